// The emulated /dev/uinput through the real libevdev, in-process: what a
// program sets up and writes arrives as the kernel would take it, the
// ioctls fail where the kernel's fail, and libevdev finds the created
// device in sysfs.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/uinput.h>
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

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "evdev_owners.h"

namespace {

using namespace std::chrono_literals;
using boardemu::UinputDevice;

// An absolute pointer with two buttons, as a light gun is described.
EvdevOwner lightGun(const char* name) {
    EvdevOwner dev(libevdev_new());
    libevdev_set_name(dev.get(), name);
    libevdev_set_id_bustype(dev.get(), BUS_VIRTUAL);
    libevdev_set_id_vendor(dev.get(), 0x16c0);
    libevdev_set_id_product(dev.get(), 0x05dc);
    libevdev_set_id_version(dev.get(), 1);
    libevdev_enable_event_code(dev.get(), EV_KEY, BTN_LEFT, nullptr);
    libevdev_enable_event_code(dev.get(), EV_KEY, BTN_RIGHT, nullptr);
    for (unsigned axis : {ABS_X, ABS_Y}) {
        input_absinfo info{};
        info.maximum = 65535;
        info.resolution = axis == ABS_X ? 100 : 200;
        libevdev_enable_event_code(dev.get(), EV_ABS, axis, &info);
    }
    return dev;
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    EXPECT_EQ(major(info.st_rdev), 10u);
    EXPECT_EQ(minor(info.st_rdev), 223u);
    unsigned version = 0;
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(ioctl(fd, UI_GET_VERSION, &version), 0) << std::strerror(errno);
    EXPECT_EQ(version, 5u);
}

TEST_F(UinputNodeTest, ServedOnlyOnce) {
    EXPECT_EQ(testbed_.addUinput(), nullptr);
    EXPECT_NE(testbed_.error().find("/dev/uinput is served already"), std::string::npos);
}

TEST_F(UinputNodeTest, LibevdevCreatesTheDeviceItDescribes) {
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(ioctl(fd, UI_SET_PHYS, "kestova-board/1-2.3"), 0) << std::strerror(errno);
    EvdevOwner dev = lightGun("Kestova Board light gun (1-2.3)");
    libevdev_uinput* made = nullptr;
    ASSERT_EQ(libevdev_uinput_create_from_device(dev.get(), fd, &made), 0);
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
    EXPECT_EQ(made0.sysname, "input1");
    EXPECT_EQ(made0.devnode, "/dev/input/event0");
    EXPECT_FALSE(made0.removed);
    EXPECT_EQ(made0.name, "Kestova Board light gun (1-2.3)");
    EXPECT_EQ(made0.phys, "kestova-board/1-2.3");
    EXPECT_EQ(made0.bustype, BUS_VIRTUAL);
    EXPECT_EQ(made0.vendor, 0x16c0);
    EXPECT_EQ(made0.product, 0x05dc);
    EXPECT_EQ(made0.version, 1);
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
    EXPECT_EQ(readText(syspath + "/capabilities/ev"), "b\n");
    EXPECT_EQ(readText(syspath + "/capabilities/key"), "30000 0 0 0 0\n");
    EXPECT_EQ(readText(syspath + "/capabilities/abs"), "3\n");
    EXPECT_EQ(readText(syspath + "/capabilities/rel"), "0\n");
    EXPECT_EQ(readText(syspath + "/properties"), "0\n");
    EXPECT_EQ(readText(syspath + "/id/vendor"), "16c0\n");
    EXPECT_EQ(readText(syspath + "/event0/dev"), "13:64\n");
}

TEST_F(UinputNodeTest, RecordsTheEventsAsWritten) {
    EvdevOwner dev = lightGun("gun");
    libevdev_uinput* made = nullptr;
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
    EXPECT_EQ(write(libevdev_uinput_get_fd(made), pair, sizeof pair),
              static_cast<ssize_t>(sizeof pair));

    const std::vector<boardemu::UinputEvent> events = node_->devices().at(0).events;
    ASSERT_EQ(events.size(), std::size(kSent) + 2);
    for (std::size_t i = 0; i < std::size(kSent); ++i) {
        EXPECT_EQ(events[i].type, kSent[i].type) << i;
        EXPECT_EQ(events[i].code, kSent[i].code) << i;
        EXPECT_EQ(events[i].value, kSent[i].value) << i;
    }
    EXPECT_EQ(events[std::size(kSent)].code, BTN_LEFT);
    EXPECT_EQ(events[std::size(kSent)].value, 0);
    EXPECT_EQ(events.back().type, EV_SYN);
}

int setUpAxis(int fd, unsigned code, int minimum, int maximum) {
    uinput_abs_setup setup{};
    setup.code = static_cast<__u16>(code);
    setup.absinfo.minimum = minimum;
    setup.absinfo.maximum = maximum;
    return ioctl(fd, UI_ABS_SETUP, &setup);
}

int setUp(int fd, const char* name) {
    uinput_setup setup{};
    std::strncpy(setup.name, name, sizeof setup.name - 1);
    return ioctl(fd, UI_DEV_SETUP, &setup);
}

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
    const std::string firstPath = libevdev_uinput_get_syspath(made);
    libevdev_uinput_destroy(made);  // UI_DEV_DESTROY; the descriptor stays open
    EXPECT_TRUE(node_->devices().at(0).removed);
    EXPECT_NE(access((firstPath + "/name").c_str(), F_OK), 0);

    // The same descriptor sets up another device ("gun")...
    ASSERT_EQ(created(fd), 0) << std::strerror(errno);
    std::vector<UinputDevice> devices = node_->devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].name, "gun");
    EXPECT_EQ(devices[1].sysname, "input2");
    EXPECT_EQ(devices[1].connection, devices[0].connection);
    EXPECT_FALSE(devices[1].removed);

    // ...which closing the node, without UI_DEV_DESTROY, removes too.
    close(fd);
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
    char* text = static_cast<char*>(pages) + page - 5;
    std::memcpy(text, phys.c_str(), phys.size() + 1);
    const int fd = openNode();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ioctl(fd, UI_SET_PHYS, text), 0) << std::strerror(errno);
    munmap(pages, static_cast<std::size_t>(2 * page));
    ASSERT_EQ(node_->devices().size(), 1u);
    EXPECT_EQ(node_->devices()[0].phys, phys);
}

// Where the kernel's uinput refuses a call, and with what.
struct Refusal {
    const char* name;
    std::function<int(int fd)> call;  // the refused call's result, after any set-up calls
    int error;
};

const Refusal kRefusals[] = {
    {"CreateBeforeSetup", [](int fd) { return ioctl(fd, UI_DEV_CREATE); }, EINVAL},
    {"SetupWithoutName", [](int fd) { return setUp(fd, ""); }, EINVAL},
    {"KeyBeyondKeyMax", [](int fd) { return ioctl(fd, UI_SET_KEYBIT, KEY_MAX + 1); }, EINVAL},
    {"AxisCodeBeyondAbsMax", [](int fd) { return setUpAxis(fd, ABS_MAX + 1, 0, 1); }, ERANGE},
    {"AxisMinimumAboveMaximum", [](int fd) { return setUpAxis(fd, ABS_X, 10, 0); }, EINVAL},
    {"AxisWithoutRange",
     [](int fd) {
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

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class UinputNodeRefusal : public UinputNodeTest, public testing::WithParamInterface<Refusal> {};

TEST_P(UinputNodeRefusal, AnswersAsTheKernel) {
    const int fd = openNode();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    errno = 0;
    EXPECT_EQ(GetParam().call(fd), -1);
    EXPECT_EQ(errno, GetParam().error) << std::strerror(errno);
}

INSTANTIATE_TEST_SUITE_P(Calls, UinputNodeRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
