// The emulated /dev/uinput through the real libevdev, in-process: what a
// program sets up and writes arrives as the kernel would take it, the
// ioctls fail where the kernel's fail, and libevdev finds the created
// device in sysfs.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "evdev_owners.h"

namespace {

using namespace std::chrono_literals;
using boardemu::UinputDevice;

// An absolute pointer with two buttons, as a light gun is described.
EvdevOwner lightGun(const char* name) {
    // Only describes the device in memory; nothing reaches uinput until a test hands the
    // description to libevdev_uinput_create_from_device.
    EvdevOwner dev(libevdev_new());
    libevdev_set_name(dev.get(), name);
    libevdev_set_id_bustype(dev.get(), BUS_VIRTUAL);
    libevdev_set_id_vendor(dev.get(), 0x16c0);
    libevdev_set_id_product(dev.get(), 0x05dc);
    libevdev_set_id_version(dev.get(), 1);
    libevdev_enable_event_code(dev.get(), EV_KEY, BTN_LEFT, nullptr);
    libevdev_enable_event_code(dev.get(), EV_KEY, BTN_RIGHT, nullptr);
    // Both axes run from 0, left by the zeroed struct, to 65535. Their resolutions differ so that
    // a mix-up of X and Y shows in the checks.
    for (unsigned axis : {ABS_X, ABS_Y}) {
        input_absinfo info{};
        info.maximum = 65535;
        info.resolution = axis == ABS_X ? 100 : 200;
        libevdev_enable_event_code(dev.get(), EV_ABS, axis, &info);
    }
    return dev;
}

// A file that cannot be opened gives an empty string, so a missing sysfs attribute shows up as a
// failed comparison.
std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test a fresh testbed with an emulated /dev/uinput. Tests act on the device through
// ordinary system calls and then look at node_ for what arrived. node_ is not deleted here, and
// descriptors opened through openNode() are closed in TearDown, while testbed_ still exists.
class UinputNodeTest : public testing::Test {
protected:
    void SetUp() override {
        node_ = testbed_.addUinput();
        ASSERT_NE(node_, nullptr) << testbed_.error();
    }

    // Opens /dev/uinput as a program does; the descriptor is closed at the end.
    int openNode() {
        const int fd = open("/dev/uinput", O_RDWR | O_CLOEXEC);
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }

    void TearDown() override {
        for (int fd : fds_) close(fd);
    }

    // For changes that may become visible only after the call that caused them has returned, such
    // as a close; gives up after 5 seconds.
    bool waitFor(const std::function<bool(const std::vector<UinputDevice>&)>& condition) {
        return node_->waitUntil(condition, 5s);
    }

    boardemu::UsbTestbed testbed_;
    boardemu::UinputNode* node_ = nullptr;
    std::vector<int> fds_;
};

TEST_F(UinputNodeTest, IsTheMiscCharacterDevice) {
    struct stat info {};
    ASSERT_EQ(stat("/dev/uinput", &info), 0) << std::strerror(errno);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // Linux gives misc devices major number 10, and uinput has minor 223 among them.
    EXPECT_EQ(major(info.st_rdev), 10u);
    EXPECT_EQ(minor(info.st_rdev), 223u);
    unsigned version = 0;
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(ioctl(fd, UI_GET_VERSION, &version), 0) << std::strerror(errno);
    EXPECT_EQ(version, 5u);
}

TEST_F(UinputNodeTest, ServedOnlyOnce) {
    // SetUp has already added the node, so this second request must be refused with a reason.
    EXPECT_EQ(testbed_.addUinput(), nullptr);
    EXPECT_NE(testbed_.error().find("/dev/uinput is served already"), std::string::npos);
}

TEST_F(UinputNodeTest, LibevdevCreatesTheDeviceItDescribes) {
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Has to come before the creation: once the device exists, this call is refused with EINVAL,
    // as the PhysAfterCreate case shows.
    ASSERT_EQ(ioctl(fd, UI_SET_PHYS, "kestova-board/1-2.3"), 0) << std::strerror(errno);
    EvdevOwner dev = lightGun("Kestova Board light gun (1-2.3)");
    libevdev_uinput* made = nullptr;
    ASSERT_EQ(libevdev_uinput_create_from_device(dev.get(), fd, &made), 0);
    // Takes over the device at once, so that a failing ASSERT below still destroys it; the plain
    // pointer stays usable while the owner lives.
    UinputOwner device(made);

    ASSERT_NE(libevdev_uinput_get_syspath(made), nullptr);
    const std::string syspath = libevdev_uinput_get_syspath(made);
    EXPECT_EQ(syspath, "/sys/devices/virtual/input/input1");
    // libevdev looks for the event node with scandir, which umockdev's
    // preload does not redirect, so it finds none here; the node's own
    // record names it.

    const std::vector<UinputDevice> devices = node_->devices();
    ASSERT_EQ(devices.size(), 1u);
    const UinputDevice& made0 = devices[0];
    EXPECT_TRUE(made0.created);
    // The two numberings are separate: the first input device is input1, while its event node is
    // event0.
    EXPECT_EQ(made0.sysname, "input1");
    EXPECT_EQ(made0.devnode, "/dev/input/event0");
    EXPECT_FALSE(made0.removed);
    EXPECT_EQ(made0.name, "Kestova Board light gun (1-2.3)");
    EXPECT_EQ(made0.phys, "kestova-board/1-2.3");
    EXPECT_EQ(made0.bustype, BUS_VIRTUAL);
    EXPECT_EQ(made0.vendor, 0x16c0);
    EXPECT_EQ(made0.product, 0x05dc);
    EXPECT_EQ(made0.version, 1);
    // EV_SYN is in the set although lightGun() enables only key and axis codes.
    EXPECT_EQ(made0.eventTypes, (std::set<unsigned>{EV_SYN, EV_KEY, EV_ABS}));
    EXPECT_EQ(made0.codes.at(EV_KEY), (std::set<unsigned>{BTN_LEFT, BTN_RIGHT}));
    EXPECT_EQ(made0.codes.at(EV_ABS), (std::set<unsigned>{ABS_X, ABS_Y}));
    EXPECT_TRUE(made0.properties.empty());
    ASSERT_EQ(made0.axes.size(), 2u);
    EXPECT_EQ(made0.axes.at(ABS_X).maximum, 65535);
    EXPECT_EQ(made0.axes.at(ABS_X).resolution, 100);
    EXPECT_EQ(made0.axes.at(ABS_Y).resolution, 200);

    // What udev's input_id reads, in the kernel's format.
    EXPECT_EQ(readText(syspath + "/name"), "Kestova Board light gun (1-2.3)\n");
    EXPECT_EQ(readText(syspath + "/phys"), "kestova-board/1-2.3\n");
    // A hexadecimal bit mask of the event types: EV_SYN is bit 0, EV_KEY bit 1 and EV_ABS bit 3,
    // so 1 + 2 + 8 = 11, written b.
    EXPECT_EQ(readText(syspath + "/capabilities/ev"), "b\n");
    // Words of 64 bits, the highest first. BTN_LEFT is 0x110 = 272 = 4 * 64 + 16 and BTN_RIGHT is
    // 273, so bits 16 and 17 of word 4 are set, which is 30000, and the four lower words are 0.
    EXPECT_EQ(readText(syspath + "/capabilities/key"), "30000 0 0 0 0\n");
    // ABS_X is bit 0 and ABS_Y bit 1, which makes 3.
    EXPECT_EQ(readText(syspath + "/capabilities/abs"), "3\n");
    EXPECT_EQ(readText(syspath + "/capabilities/rel"), "0\n");
    EXPECT_EQ(readText(syspath + "/properties"), "0\n");
    EXPECT_EQ(readText(syspath + "/id/vendor"), "16c0\n");
    // Input devices have major number 13, and the event nodes' minors start at 64, so event0 is
    // 13:64.
    EXPECT_EQ(readText(syspath + "/event0/dev"), "13:64\n");
}

TEST_F(UinputNodeTest, RecordsTheEventsAsWritten) {
    EvdevOwner dev = lightGun("gun");
    libevdev_uinput* made = nullptr;
    // In this mode libevdev opens /dev/uinput itself and closes it with the device, so openNode()
    // is not used; the raw write below asks libevdev for the descriptor.
    ASSERT_EQ(libevdev_uinput_create_from_device(dev.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &made),
              0);
    UinputOwner device(made);
    const struct {
        unsigned type, code;
        int value;
    } kSent[] = {
        {EV_ABS, ABS_X, 100},
        {EV_ABS, ABS_Y, 65535},
        {EV_SYN, SYN_REPORT, 0},
        {EV_KEY, BTN_LEFT, 1},
        {EV_SYN, SYN_REPORT, 0},
        // Repeated values are kept: the kernel would drop them, a test wants to see them.
        {EV_KEY, BTN_LEFT, 1},
        {EV_SYN, SYN_REPORT, 0},
    };
    for (const auto& event : kSent)
        ASSERT_EQ(libevdev_uinput_write_event(made, event.type, event.code, event.value), 0);
    // Two events in one write.
    const input_event pair[2] = {{{}, EV_KEY, BTN_LEFT, 0}, {{}, EV_SYN, SYN_REPORT, 0}};
    // The node must split the buffer into its events and still answer with the full byte count, as
    // for a single event.
    EXPECT_EQ(write(libevdev_uinput_get_fd(made), pair, sizeof pair),
              static_cast<ssize_t>(sizeof pair));

    const std::vector<boardemu::UinputEvent> events = node_->devices().at(0).events;
    // Seven events sent one by one and two in the last write make nine; nothing may be merged or
    // dropped at this level.
    ASSERT_EQ(events.size(), std::size(kSent) + 2);
    for (std::size_t i = 0; i < std::size(kSent); ++i) {
        EXPECT_EQ(events[i].type, kSent[i].type) << i;
        EXPECT_EQ(events[i].code, kSent[i].code) << i;
        EXPECT_EQ(events[i].value, kSent[i].value) << i;
    }
    // Index 7, the first event of the double write: the button's release.
    EXPECT_EQ(events[std::size(kSent)].code, BTN_LEFT);
    EXPECT_EQ(events[std::size(kSent)].value, 0);
    EXPECT_EQ(events.back().type, EV_SYN);
}

// Answers the ioctl's own result, so on refusal it is -1 and errno is left for the caller to
// check.
int setUpAxis(int fd, unsigned code, int minimum, int maximum) {
    uinput_abs_setup setup{};
    setup.code = static_cast<__u16>(code);
    setup.absinfo.minimum = minimum;
    setup.absinfo.maximum = maximum;
    return ioctl(fd, UI_ABS_SETUP, &setup);
}

// The struct starts zeroed and the copy stops one byte short of the field, so a long name is cut
// and still ends in a NUL. An empty name is passed on as it is, which the SetupWithoutName case
// needs.
int setUp(int fd, const char* name) {
    uinput_setup setup{};
    std::strncpy(setup.name, name, sizeof setup.name - 1);
    return ioctl(fd, UI_DEV_SETUP, &setup);
}

// Makes the smallest useful device, one button and a name, and answers 0 once it exists. The name
// has to be set before UI_DEV_CREATE, which is refused without it.
int created(int fd) {
    if (ioctl(fd, UI_SET_EVBIT, EV_KEY) != 0 || ioctl(fd, UI_SET_KEYBIT, BTN_LEFT) != 0 ||
        setUp(fd, "gun") != 0)
        return -1;
    return ioctl(fd, UI_DEV_CREATE);
}

TEST_F(UinputNodeTest, DestroyAndCloseRemoveTheDevice) {
    const int fd = openNode();
    ASSERT_GE(fd, 0);
    EvdevOwner dev = lightGun("first");
    libevdev_uinput* made = nullptr;
    ASSERT_EQ(libevdev_uinput_create_from_device(dev.get(), fd, &made), 0);
    // Copied, because the string belongs to libevdev's object, which the next call frees.
    const std::string firstPath = libevdev_uinput_get_syspath(made);
    libevdev_uinput_destroy(made);  // UI_DEV_DESTROY; the descriptor stays open
    EXPECT_TRUE(node_->devices().at(0).removed);
    // The record in the node stays, marked as removed, while the files in sysfs are gone.
    EXPECT_NE(access((firstPath + "/name").c_str(), F_OK), 0);

    // The same descriptor sets up another device ("gun")...
    ASSERT_EQ(created(fd), 0) << std::strerror(errno);
    std::vector<UinputDevice> devices = node_->devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].name, "gun");
    // Numbers are not used again: the removed device was input1, so the next is input2.
    EXPECT_EQ(devices[1].sysname, "input2");
    // Both devices were made through the same open descriptor, so they share one connection.
    EXPECT_EQ(devices[1].connection, devices[0].connection);
    EXPECT_FALSE(devices[1].removed);

    // ...which closing the node, without UI_DEV_DESTROY, removes too.
    close(fd);
    // The descriptor is closed already; left in the list, TearDown would close its number a second
    // time.
    fds_.clear();
    EXPECT_TRUE(waitFor([](const std::vector<UinputDevice>& d) { return d.at(1).removed; }));
    EXPECT_NE(access("/sys/devices/virtual/input/input2/name", F_OK), 0);
}

TEST_F(UinputNodeTest, ReadsAPhysThatCrossesAPage) {
    const long page = sysconf(_SC_PAGESIZE);
    void* pages = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    const std::string phys = "kestova-board/1-2.3.4";
    // Puts the string 5 bytes before the page boundary: "kesto" ends the first page, and the rest
    // with its NUL lies on the second. Reading only up to the page's end would lose most of it.
    char* text = static_cast<char*>(pages) + page - 5;
    std::memcpy(text, phys.c_str(), phys.size() + 1);
    const int fd = openNode();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ioctl(fd, UI_SET_PHYS, text), 0) << std::strerror(errno);
    // The buffer is gone before the comparison, so the node must have kept its own copy of the
    // text.
    munmap(pages, static_cast<std::size_t>(2 * page));
    ASSERT_EQ(node_->devices().size(), 1u);
    EXPECT_EQ(node_->devices()[0].phys, phys);
}

// The event node of a created device, read in-process as evdev's clients
// read it (libevdev, read(), poll()).
class EventNodeTest : public UinputNodeTest {
protected:
    void SetUp() override {
        UinputNodeTest::SetUp();
        const int fd = openNode();
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(ioctl(fd, UI_SET_PHYS, "kestova-board/1-2.3"), 0);
        EvdevOwner dev = lightGun("Kestova Board light gun (1-2.3)");
        libevdev_uinput* made = nullptr;
        ASSERT_EQ(libevdev_uinput_create_from_device(dev.get(), fd, &made), 0);
        // Keeps the device alive for the test; resetting it earlier removes the device while
        // readers still have it open.
        gun_.reset(made);
    }

    // event0 is the node of the device made in SetUp. Non-blocking mode lets drain() end with
    // EAGAIN when the queue is empty, where a blocking read would hang the test.
    int openEvents() {
        const int fd = open("/dev/input/event0", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }

    // Only type, code and value are passed on, so the empty time stamps in the tests' events have
    // no effect.
    void send(std::vector<input_event> events) {
        for (const input_event& event : events)
            ASSERT_EQ(libevdev_uinput_write_event(gun_.get(), event.type, event.code, event.value),
                      0);
    }

    // Everything queued for `fd`, by plain reads until EAGAIN.
    static std::vector<input_event> drain(int fd) {
        std::vector<input_event> events;
        input_event chunk[8];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            // Stops on errors as well as on an empty queue, so tests that care which one it was
            // read once more themselves and look at errno.
            if (got <= 0) break;
            // The read hands out whole events, so the division is exact: with 24-byte events, 48
            // bytes are two of them.
            events.insert(events.end(), chunk, chunk + got / static_cast<ssize_t>(sizeof *chunk));
        }
        return events;
    }

    static bool readable(int fd) {
        // A time-out of 0 asks for the state at this moment without waiting. A hang-up without
        // POLLIN does not count as readable.
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN) != 0;
    }

    UinputOwner gun_;
};

TEST_F(EventNodeTest, IsInSysfsAsTheKernelPutsIt) {
    char target[256] = {};
    // readlink() writes no NUL; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink("/sys/devices/virtual/input/input1/subsystem", target, sizeof target - 1),
              0);
    // Relative to the device's directory: four steps up from /sys/devices/virtual/input/input1 is
    // /sys.
    EXPECT_STREQ(target, "../../../../class/input");
    EXPECT_EQ(access("/sys/class/input/event0/dev", F_OK), 0);
    EXPECT_EQ(access("/sys/class/input/input1/name", F_OK), 0);
    EXPECT_EQ(readText("/sys/dev/char/13:64/uevent"), "MAJOR=13\nMINOR=64\nDEVNAME=input/event0\n");
    // Hexadecimal fields: bus 6 (BUS_VIRTUAL), vendor, product and version, then the codes by
    // type. Here e0,1,3 are the event types, k110,111 the two buttons and a0,1 the two axes; the r
    // before the a is the empty list of relative axes.
    EXPECT_EQ(readText("/sys/devices/virtual/input/input1/modalias"),
              "input:b0006v16C0p05DCe0001-e0,1,3,k110,111,ra0,1,mlsfw\n");
    struct stat info {};
    ASSERT_EQ(stat("/dev/input/event0", &info), 0) << std::strerror(errno);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(major(info.st_rdev), 13u);
    EXPECT_EQ(minor(info.st_rdev), 64u);
}

TEST_F(EventNodeTest, AnswersLibevdevWithWhatUinputWasTold) {
    const int fd = openEvents();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    libevdev* reader = nullptr;
    // libevdev fills this object by querying the event node with ioctls, so the checks below test
    // the node's answers and not the description that lightGun() built.
    ASSERT_EQ(libevdev_new_from_fd(fd, &reader), 0);
    EvdevOwner owner(reader);
    EXPECT_STREQ(libevdev_get_name(reader), "Kestova Board light gun (1-2.3)");
    EXPECT_STREQ(libevdev_get_phys(reader), "kestova-board/1-2.3");
    // No unique id was set, and libevdev reports that as a null pointer.
    EXPECT_EQ(libevdev_get_uniq(reader), nullptr);
    EXPECT_EQ(libevdev_get_id_bustype(reader), BUS_VIRTUAL);
    EXPECT_EQ(libevdev_get_id_vendor(reader), 0x16c0);
    EXPECT_EQ(libevdev_get_id_product(reader), 0x05dc);
    EXPECT_EQ(libevdev_get_driver_version(reader), EV_VERSION);
    EXPECT_TRUE(libevdev_has_event_code(reader, EV_KEY, BTN_LEFT));
    EXPECT_TRUE(libevdev_has_event_code(reader, EV_KEY, BTN_RIGHT));
    EXPECT_FALSE(libevdev_has_event_code(reader, EV_KEY, BTN_MIDDLE));
    EXPECT_FALSE(libevdev_has_event_type(reader, EV_REL));
    EXPECT_EQ(libevdev_get_abs_maximum(reader, ABS_X), 65535);
    EXPECT_EQ(libevdev_get_abs_resolution(reader, ABS_Y), 200);
    EXPECT_FALSE(libevdev_has_property(reader, INPUT_PROP_DIRECT));

    // A name cut to the caller's room, without its NUL, as the kernel cuts it.
    char name[5];
    // The result is the number of bytes copied. With no NUL among them, the string below has to be
    // built with an explicit length.
    EXPECT_EQ(ioctl(fd, EVIOCGNAME(sizeof name), name), 5);
    EXPECT_EQ(std::string(name, 5), "Kesto");
    // The key state, the axes' values.
    send({{{}, EV_ABS, ABS_X, 700}, {{}, EV_KEY, BTN_RIGHT, 1}, {{}, EV_SYN, SYN_REPORT, 0}});
    unsigned long keys[KEY_CNT / (8 * sizeof(unsigned long))] = {};
    ASSERT_GE(ioctl(fd, EVIOCGKEY(sizeof keys), keys), 0);
    const unsigned bits = 8 * sizeof(unsigned long);
    // The state is a bit array in unsigned longs: with 64-bit words, BTN_RIGHT = 273 is bit 17 of
    // word 4.
    EXPECT_TRUE((keys[BTN_RIGHT / bits] >> (BTN_RIGHT % bits)) & 1UL);
    EXPECT_FALSE((keys[BTN_LEFT / bits] >> (BTN_LEFT % bits)) & 1UL);
    input_absinfo axis{};
    ASSERT_EQ(ioctl(fd, EVIOCGABS(ABS_X), &axis), 0);
    // The current value, taken from the event just sent, next to the range given when the device
    // was made.
    EXPECT_EQ(axis.value, 700);
    EXPECT_EQ(axis.maximum, 65535);
    // The device has no key repeat, so asking for its repeat settings must fail; the buffer only
    // serves as a valid address.
    EXPECT_EQ(ioctl(fd, EVIOCGREP, keys), -1);
    EXPECT_EQ(errno, ENOSYS);
}

TEST_F(EventNodeTest, DeliversReportsAsTheInputCorePassesThem) {
    send({{{}, EV_ABS, ABS_X, 1}, {{}, EV_SYN, SYN_REPORT, 0}});  // before the opening: not seen
    const int fd = openEvents();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // A reader's queue starts empty at its opening, although the axis keeps the value 1 from the
    // earlier report.
    EXPECT_FALSE(readable(fd));
    send({
        {{}, EV_ABS, ABS_X, 100},
        {{}, EV_ABS, ABS_Y, 200},
        {{}, EV_SYN, SYN_REPORT, 0},
        {{}, EV_ABS, ABS_X, 100},
        {{}, EV_SYN, SYN_REPORT, 0},  // nothing new: no report
        {{}, EV_KEY, BTN_LEFT, 1},
        {{}, EV_KEY, BTN_LEFT, 1},    // a key down once
        {{}, EV_KEY, BTN_MIDDLE, 1},  // one it lacks
        {{}, EV_SYN, SYN_REPORT, 0},
        {{}, EV_ABS, ABS_Y, 300},  // not yet reported
    });
    EXPECT_TRUE(readable(fd));
    const std::vector<input_event> events = drain(fd);
    // Of the ten events sent, five arrive. X goes from 1 to 100 and Y to 200, which makes the
    // first report. The second 100 changes nothing, so its report vanishes whole. The button's
    // repeat and the unknown BTN_MIDDLE drop out of the last report.
    const std::vector<std::vector<int>> expected = {
        {EV_ABS, ABS_X, 100},  {EV_ABS, ABS_Y, 200},    {EV_SYN, SYN_REPORT, 0},
        {EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ((std::vector<int>{events[i].type, events[i].code, events[i].value}), expected[i])
            << i;
    // One report, one time stamp.
    EXPECT_EQ(events[0].input_event_sec, events[2].input_event_sec);
    EXPECT_EQ(events[0].input_event_usec, events[2].input_event_usec);
    // The final Y value of 300 has no SYN_REPORT after it, so it is held back and the reader sees
    // an empty queue.
    EXPECT_FALSE(readable(fd));
    input_event one;
    EXPECT_EQ(read(fd, &one, sizeof one), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST_F(EventNodeTest, AReaderThatFallsBehindReadsSynDropped) {
    const int fd = openEvents();
    ASSERT_GE(fd, 0);
    // Forty reports of three events are 120, more than the 64 that the test allows in the queue.
    // Both axes change in each round, so none of these events is dropped as a repeat.
    for (int i = 1; i <= 40; ++i)
        send({{{}, EV_ABS, ABS_X, i}, {{}, EV_ABS, ABS_Y, i}, {{}, EV_SYN, SYN_REPORT, 0}});
    const std::vector<input_event> events = drain(fd);
    ASSERT_FALSE(events.empty());
    EXPECT_LE(events.size(), 64u);
    EXPECT_EQ(events[0].type, EV_SYN);
    // Tells the reader that events were lost and that its picture of the device is out of date.
    EXPECT_EQ(events[0].code, SYN_DROPPED);
    EXPECT_EQ(events.back().code, SYN_REPORT);
    // The last event is SYN_REPORT, so the one before it is the Y value of report 40: the newest
    // events survive and the older ones are lost.
    EXPECT_EQ(events[events.size() - 2].value, 40);
}

TEST_F(EventNodeTest, AGrabKeepsTheEventsToItsReaderAndARevokeEndsOne) {
    // Two separate openings make two readers, each with its own queue.
    const int grabber = openEvents();
    const int other = openEvents();
    ASSERT_GE(grabber, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(grabber, EVIOCGRAB, 1), 0);
    EXPECT_EQ(ioctl(other, EVIOCGRAB, 1), -1);
    EXPECT_EQ(errno, EBUSY);
    // Releasing a grab that another reader holds is refused as invalid, while taking it, just
    // above, is refused as busy.
    EXPECT_EQ(ioctl(other, EVIOCGRAB, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    send({{{}, EV_ABS, ABS_X, 5}, {{}, EV_SYN, SYN_REPORT, 0}});
    EXPECT_EQ(drain(grabber).size(), 2u);
    EXPECT_TRUE(drain(other).empty());
    // Ends the grab so that it cannot be the reason why the other reader gets nothing in the
    // second half.
    ASSERT_EQ(ioctl(grabber, EVIOCGRAB, 0), 0);

    ASSERT_EQ(ioctl(other, EVIOCREVOKE, 0), 0);
    // The value has to differ from the 5 sent before, or the event would be dropped as unchanged.
    send({{{}, EV_ABS, ABS_X, 6}, {{}, EV_SYN, SYN_REPORT, 0}});
    EXPECT_EQ(drain(grabber).size(), 2u);
    input_event one;
    EXPECT_EQ(read(other, &one, sizeof one), -1);
    // ENODEV tells a revoked descriptor from one whose queue is merely empty, which would give
    // EAGAIN.
    EXPECT_EQ(errno, ENODEV);
}

TEST_F(EventNodeTest, ARemovedDeviceHangsItsReadersUp) {
    const int fd = openEvents();
    ASSERT_GE(fd, 0);
    gun_.reset();  // UI_DEV_DESTROY
    pollfd wait{fd, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 1000), 1);
    // poll() reports POLLHUP even though only POLLIN was asked for.
    EXPECT_NE(wait.revents & POLLHUP, 0);
    input_event one;
    EXPECT_EQ(read(fd, &one, sizeof one), -1);
    EXPECT_EQ(errno, ENODEV);
    // The open descriptor remains valid for the calls above, but the paths must be gone for new
    // readers.
    EXPECT_NE(access("/dev/input/event0", F_OK), 0);
    EXPECT_NE(access("/sys/class/input/event0", F_OK), 0);
}

// Where the kernel's uinput refuses a call, and with what.
struct Refusal {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::function<int(int fd)> call;  // the refused call's result, after any set-up calls
    int error;
};

// Each row runs on a fresh descriptor of its own. Rows that need an existing device answer 0 when
// created() fails, so that a broken set-up fails the check for -1 instead of passing for the
// refusal. Calls made before the refused one must leave that one as the last to set errno.
const Refusal kRefusals[] = {
    {"CreateBeforeSetup", [](int fd) { return ioctl(fd, UI_DEV_CREATE); }, EINVAL},
    {"SetupWithoutName", [](int fd) { return setUp(fd, ""); }, EINVAL},
    {"KeyBeyondKeyMax", [](int fd) { return ioctl(fd, UI_SET_KEYBIT, KEY_MAX + 1); }, EINVAL},
    {"AxisCodeBeyondAbsMax", [](int fd) { return setUpAxis(fd, ABS_MAX + 1, 0, 1); }, ERANGE},
    {"AxisMinimumAboveMaximum", [](int fd) { return setUpAxis(fd, ABS_X, 10, 0); }, EINVAL},
    {"AxisWithoutRange",
     [](int fd) {
         // The axis is enabled and the name is set, so the missing range, with minimum and maximum
         // both 0, is what is left to refuse.
         ioctl(fd, UI_SET_EVBIT, EV_ABS);
         ioctl(fd, UI_SET_ABSBIT, ABS_X);
         setUp(fd, "gun");
         return ioctl(fd, UI_DEV_CREATE);
     },
     EINVAL},
    {"SysnameBeforeCreate",
     [](int fd) {
         char name[64];
         return ioctl(fd, UI_GET_SYSNAME(sizeof name), name);
     },
     ENOENT},
    {"BitAfterCreate",
     [](int fd) { return created(fd) != 0 ? 0 : ioctl(fd, UI_SET_KEYBIT, BTN_RIGHT); }, EINVAL},
    {"PhysAfterCreate",
     [](int fd) { return created(fd) != 0 ? 0 : ioctl(fd, UI_SET_PHYS, "late"); }, EINVAL},
    {"CreateTwice", [](int fd) { return created(fd) != 0 ? 0 : ioctl(fd, UI_DEV_CREATE); }, EINVAL},
    {"WriteBeforeCreate",
     [](int fd) {
         const input_event event{{}, EV_SYN, SYN_REPORT, 0};
         return static_cast<int>(write(fd, &event, sizeof event));
     },
     EINVAL},
    {"WriteOfPartEvent",
     [](int fd) {
         const char bytes[8] = {};
         // The device is created first, so that the refusal comes from the 8 bytes, too few for
         // one event, and not from a missing device.
         return created(fd) != 0 ? 0 : static_cast<int>(write(fd, bytes, sizeof bytes));
     },
     EINVAL},
    {"ForceFeedbackUpload",
     [](int fd) {
         uinput_ff_upload upload{};
         return ioctl(fd, UI_BEGIN_FF_UPLOAD, &upload);
     },
     EINVAL},
};

// GoogleTest finds this overload when it prints a parameter; without it, a failure would show the
// struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Joins the fixture to the table, so that a row starts with its own testbed and node and sees no
// device left by another.
class UinputNodeRefusal : public UinputNodeTest, public testing::WithParamInterface<Refusal> {};

TEST_P(UinputNodeRefusal, AnswersAsTheKernel) {
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Cleared so that an error code left by an earlier call cannot pass for the expected one.
    errno = 0;
    EXPECT_EQ(GetParam().call(fd), -1);
    EXPECT_EQ(errno, GetParam().error) << std::strerror(errno);
}

INSTANTIATE_TEST_SUITE_P(Calls, UinputNodeRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             // Names a case after its row, as in
                             // Calls/UinputNodeRefusal.AnswersAsTheKernel/CreateTwice, where the
                             // default would be the row's index.
                             return std::string(info.param.name);
                         });

}  // namespace
