#include "boardemu/usb_testbed.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>

#include "glib_owners.h"
#include "plugged_device.h"
#include "pty_node.h"
#include "sysfs_description.h"
#include "uinput_node_impl.h"

namespace boardemu {
namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";
constexpr std::uint16_t kHubVendorId = 0x05e3;
constexpr std::uint16_t kHubProductId = 0x0608;
// A read-only kernel attribute: opening it read-write fails with EACCES even
// for root, which is what a node the user may not open does to libusb.
constexpr const char* kUnwritableFile = "/sys/kernel/uevent_seqnum";

bool makeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

std::string dirName(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

struct UsbTestbed::Impl {
    struct Device {
        DeviceId id = kNoDevice;
        DeviceSetup setup;
        bool hub = false;
        std::shared_ptr<DeviceConfig> config;
        std::string sysfsPath;
        std::uint8_t deviceNumber = 0;           // of the current or last plug
        std::shared_ptr<PluggedDevice> plugged;  // null while unplugged
    };

    DeviceId add(const DeviceSetup& setup, bool hub);
    bool plugIn(Device& device, std::uint8_t deviceNumber);
    // (Re)creates the node file at `nodeFile` as `kind` asks.
    bool writeNode(const std::string& nodeFile, NodeKind kind, const std::string& ptyPath);
    void pullOut(Device& device);
    Device* find(DeviceId id);
    const Device* find(DeviceId id) const;
    std::uint8_t nextDeviceNumber(std::uint8_t bus);
    bool fail(std::string reason) {
        error = std::move(reason);
        return false;
    }

    GObjectOwner<UMockdevTestbed> testbed;
    std::string rootDir;
    std::string error;
    Clock::time_point origin = Clock::now();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<PreloadSlots> preloadSlots = std::make_shared<PreloadSlots>();
    std::vector<std::shared_ptr<PluggedDevice>>
        retired;  // earlier plugs, kept for their open connections
    // Per bus: where the search for a free device number starts, as Linux
    // does (round robin over 2..127, skipping the numbers in use).
    std::uint8_t nextNumber[256] = {};

    // Guards `devices` for the getters that any thread may call; the owning
    // thread alone changes it.
    mutable std::mutex mutex;
    std::list<Device> devices;  // stable addresses: Device& is held across calls
    DeviceId lastId = kNoDevice;
    // Goes after the testbed, whose worker thread answers it.
    std::unique_ptr<UinputNode> uinput;
};

UsbTestbed::UsbTestbed() : impl_(std::make_unique<Impl>()) {
    // The preload sleeps after every emulated ioctl: with the default 50 us
    // slack a transfer takes about twice as long. Threads started from here
    // on (umockdev's worker among them) and children inherit it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (getsid(0) == getpid()) signal(SIGHUP, SIG_IGN);
    impl_->testbed.reset(umockdev_testbed_new());
    const GCharOwner root(umockdev_testbed_get_root_dir(impl_->testbed.get()));
    impl_->rootDir = root.get();
}

UsbTestbed::~UsbTestbed() {
    for (Impl::Device& device : impl_->devices)
        if (device.plugged) device.plugged->release();
    for (auto& plugged : impl_->retired) plugged->release();
    if (impl_->uinput) impl_->uinput->impl_->release();
    impl_->testbed.reset();
}

const std::string& UsbTestbed::rootDir() const { return impl_->rootDir; }
const std::string& UsbTestbed::error() const { return impl_->error; }

UsbTestbed::Impl::Device* UsbTestbed::Impl::find(DeviceId id) {
    auto found =
        std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.id == id; });
    return found == devices.end() ? nullptr : &*found;
}

const UsbTestbed::Impl::Device* UsbTestbed::Impl::find(DeviceId id) const {
    return const_cast<Impl*>(this)->find(id);
}

namespace {
// 1 is the root hub's number on a real bus.
constexpr std::uint8_t kFirstDeviceNumber = 2;
constexpr std::uint8_t kLastDeviceNumber = 127;

std::uint8_t numberAfter(std::uint8_t number) {
    return number >= kLastDeviceNumber ? kFirstDeviceNumber : static_cast<std::uint8_t>(number + 1);
}
}  // namespace

std::uint8_t UsbTestbed::Impl::nextDeviceNumber(std::uint8_t bus) {
    std::uint8_t& next = nextNumber[bus];
    if (next < kFirstDeviceNumber) next = kFirstDeviceNumber;
    for (int tries = kFirstDeviceNumber; tries <= kLastDeviceNumber; ++tries) {
        const std::uint8_t candidate = next;
        next = numberAfter(next);
        const bool taken = std::any_of(devices.begin(), devices.end(), [&](const Device& d) {
            return d.plugged && d.setup.busNumber == bus && d.deviceNumber == candidate;
        });
        if (!taken) return candidate;
    }
    return 0;
}

bool UsbTestbed::Impl::plugIn(Device& device, std::uint8_t deviceNumber) {
    const std::uint8_t bus = device.setup.busNumber;
    for (const Device& other : devices) {
        if (&other == &device || !other.plugged) continue;
        if (other.sysfsPath == device.sysfsPath)
            return fail("a device is already plugged in at " + device.sysfsPath);
        if (other.setup.busNumber == bus && other.deviceNumber == deviceNumber)
            return fail("device number " + std::to_string(deviceNumber) + " is taken on bus " +
                        std::to_string(bus));
    }
    if (deviceNumber == 0 || deviceNumber > 127)
        return fail("no free device number on bus " + std::to_string(bus));
    // A number given by the caller moves the search on as if handed out here.
    if (deviceNumber >= nextNumber[bus]) nextNumber[bus] = numberAfter(deviceNumber);

    const std::string node = nodePath(bus, deviceNumber);
    const std::string nodeFile = rootDir + node;
    if (!makeDirectories(dirName(nodeFile))) return fail("cannot create " + dirName(nodeFile));

    std::string reason;
    std::unique_ptr<PtyNode> pty = PtyNode::open(reason);
    if (!pty) return fail(reason);
    const std::string ptyPath = pty->slavePath();
    if (!writeNode(nodeFile, device.setup.node, ptyPath)) return false;

    // umockdev listens for the node's ioctls at ROOT/ioctl/NODE.
    std::shared_ptr<PluggedDevice> plugged = PluggedDevice::create(
        device.config, log, std::move(pty), preloadSlots, rootDir + "/ioctl" + node);
    {
        // Before the sysfs entry, so that the node answers by the time a
        // program hears of the device.
        GErrorOwner failure;
        if (!umockdev_testbed_attach_ioctl(testbed.get(), node.c_str(), plugged->handler(),
                                           failure.out())) {
            std::string reason = failure ? failure->message : "unknown error";
            unlink(nodeFile.c_str());
            plugged->release();
            return fail("cannot attach to " + node + ": " + reason);
        }
    }

    SysfsDevice description{DevicePlace{bus, device.setup.portPath}, deviceNumber,
                            device.setup.vendorId, device.setup.productId, device.hub};
    GErrorOwner failure;
    if (!umockdev_testbed_add_from_string(testbed.get(), describeDevice(description).c_str(),
                                          failure.out())) {
        std::string reason = failure ? failure->message : "unknown error";
        umockdev_testbed_detach_ioctl(testbed.get(), node.c_str(), nullptr);
        unlink(nodeFile.c_str());
        plugged->release();
        return fail("cannot describe the device: " + reason);
    }

    {
        std::lock_guard lock(mutex);
        device.deviceNumber = deviceNumber;
        device.plugged = plugged;
    }
    Event event;
    event.time = Clock::now();
    event.kind = EventKind::Plugged;
    event.device = device.id;
    log->append(event);
    return true;
}

bool UsbTestbed::Impl::writeNode(const std::string& nodeFile, NodeKind kind,
                                 const std::string& ptyPath) {
    unlink(nodeFile.c_str());
    const char* target = nullptr;
    switch (kind) {
        case NodeKind::Normal: target = ptyPath.c_str(); break;
        case NodeKind::AccessDenied:
            // faccessat, not access: the preload redirects access("/sys/...") into the testbed.
            if (faccessat(AT_FDCWD, kUnwritableFile, F_OK, 0) == 0) {
                target = kUnwritableFile;
            } else {
                // Only refuses programs without root's rights.
                FILE* file = std::fopen(nodeFile.c_str(), "w");
                if (!file) return fail("cannot create " + nodeFile);
                std::fclose(file);
                chmod(nodeFile.c_str(), 0);
            }
            break;
        case NodeKind::Missing: break;
    }
    if (target && symlink(target, nodeFile.c_str()) != 0)
        return fail("cannot create " + nodeFile + ": " + std::strerror(errno));
    return true;
}

void UsbTestbed::Impl::pullOut(Device& device) {
    device.plugged->unplug();
    umockdev_testbed_uevent(testbed.get(), device.sysfsPath.c_str(), "remove");
    umockdev_testbed_remove_device(testbed.get(), device.sysfsPath.c_str());  // also its node
    const std::string node = nodePath(device.setup.busNumber, device.deviceNumber);
    unlink((rootDir + node).c_str());
    umockdev_testbed_detach_ioctl(testbed.get(), node.c_str(), nullptr);
    retired.push_back(device.plugged);
    {
        std::lock_guard lock(mutex);
        device.plugged.reset();
    }
    Event event;
    event.time = Clock::now();
    event.kind = EventKind::Unplugged;
    event.device = device.id;
    log->append(event);
}

DeviceId UsbTestbed::Impl::add(const DeviceSetup& setup, bool hub) {
    if (std::any_of(setup.portPath.begin(), setup.portPath.end(),
                    [](std::uint8_t p) { return p == 0; })) {
        fail("port numbers start at 1");
        return kNoDevice;
    }
    Device device;
    device.id = lastId + 1;
    device.setup = setup;
    device.hub = hub;
    device.sysfsPath = sysfsPath(DevicePlace{setup.busNumber, setup.portPath});
    const bool board =
        !hub && setup.vendorId == kBoardVendorId && setup.productId == kBoardProductId;
    device.config = std::make_shared<DeviceConfig>(device.id, board, setup.record, setup.faults);
    {
        std::lock_guard lock(mutex);
        devices.push_back(std::move(device));
    }
    Device& added = devices.back();
    const std::uint8_t number =
        setup.deviceNumber ? setup.deviceNumber : nextDeviceNumber(setup.busNumber);
    if (!plugIn(added, number)) {
        std::lock_guard lock(mutex);
        devices.pop_back();
        return kNoDevice;
    }
    lastId = added.id;
    return added.id;
}

DeviceId UsbTestbed::addDevice(const DeviceSetup& setup) { return impl_->add(setup, false); }

DeviceId UsbTestbed::addHub(std::uint8_t busNumber, std::vector<std::uint8_t> portPath) {
    DeviceSetup setup;
    setup.vendorId = kHubVendorId;
    setup.productId = kHubProductId;
    setup.busNumber = busNumber;
    setup.portPath = std::move(portPath);
    return impl_->add(setup, true);
}

bool UsbTestbed::unplug(DeviceId id) {
    Impl::Device* device = impl_->find(id);
    if (!device) return impl_->fail("no device " + std::to_string(id));
    if (!device->plugged) return impl_->fail("device " + std::to_string(id) + " is not plugged in");
    impl_->pullOut(*device);
    return true;
}

bool UsbTestbed::plug(DeviceId id) {
    Impl::Device* device = impl_->find(id);
    if (!device) return impl_->fail("no device " + std::to_string(id));
    if (device->plugged)
        return impl_->fail("device " + std::to_string(id) + " is plugged in already");
    return impl_->plugIn(*device, impl_->nextDeviceNumber(device->setup.busNumber));
}

bool UsbTestbed::setNode(DeviceId id, NodeKind node) {
    Impl::Device* device = impl_->find(id);
    if (!device) return impl_->fail("no device " + std::to_string(id));
    device->setup.node = node;
    if (!device->plugged) return true;
    const std::string nodeFile =
        impl_->rootDir + nodePath(device->setup.busNumber, device->deviceNumber);
    return impl_->writeNode(nodeFile, node, device->plugged->ptyPath());
}

bool UsbTestbed::setRecord(DeviceId id, const Record& record) {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return false;
    std::lock_guard configLock(device->config->mutex);
    device->config->shaper.recordChanged(device->config->record, record, Clock::now());
    device->config->record = record;
    return true;
}

bool UsbTestbed::setRecord(DeviceId id, const RecordFields& fields) {
    return setRecord(id, formatRecord(fields));
}

std::optional<Record> UsbTestbed::record(DeviceId id) const {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return std::nullopt;
    std::lock_guard configLock(device->config->mutex);
    return device->config->record;
}

bool UsbTestbed::setFaults(DeviceId id, const Faults& faults) {
    return updateFaults(id, [&](Faults& current) { current = faults; });
}

bool UsbTestbed::updateFaults(DeviceId id, const std::function<void(Faults&)>& change) {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return false;
    std::lock_guard configLock(device->config->mutex);
    const Faults before = device->config->faults;
    change(device->config->faults);
    device->config->shaper.faultsChanged(before, device->config->faults, Clock::now());
    return true;
}

bool UsbTestbed::setAnswerScript(DeviceId id, std::vector<ScriptedAnswer> script) {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return false;
    std::lock_guard configLock(device->config->mutex);
    device->config->shaper.setScript(std::deque<ScriptedAnswer>(script.begin(), script.end()));
    return true;
}

std::optional<Faults> UsbTestbed::faults(DeviceId id) const {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return std::nullopt;
    std::lock_guard configLock(device->config->mutex);
    return device->config->faults;
}

UinputNode* UsbTestbed::addUinput(NodeKind node) {
    constexpr const char* kNode = "/dev/uinput";
    if (impl_->uinput) {
        impl_->fail(std::string(kNode) + " is served already");
        return nullptr;
    }
    if (node == NodeKind::Missing) {
        impl_->fail(std::string("a missing ") + kNode + " is one not added");
        return nullptr;
    }
    std::shared_ptr<UinputNode::Impl> state = UinputNode::Impl::create(impl_->rootDir);
    std::vector<std::string> attached;
    auto giveUp = [&](const std::string& reason) {
        impl_->fail(reason);
        for (const std::string& path : attached)
            umockdev_testbed_detach_ioctl(impl_->testbed.get(), path.c_str(), nullptr);
        state->release();
        return nullptr;
    };
    GErrorOwner failure;
    // Before the node exists, so that it answers from its first opening;
    // the event nodes of the devices to come with it (see
    // UinputNode::Impl::kEventNodes).
    std::vector<std::pair<std::string, UMockdevIoctlBase*>> handlers{{kNode, state->handler.get()}};
    for (int number = 0; number < UinputNode::Impl::kEventNodes; ++number)
        handlers.emplace_back(UinputNode::Impl::eventNodePath(number), state->eventHandler.get());
    for (const auto& [path, handler] : handlers) {
        if (!umockdev_testbed_attach_ioctl(impl_->testbed.get(), path.c_str(), handler,
                                           failure.out()))
            return giveUp("cannot attach to " + path + ": " +
                          (failure ? failure->message : "unknown error"));
        attached.push_back(path);
    }
    // The misc device as the kernel lists it; umockdev makes its node a pty
    // (whose reads block as uinput's do while no force-feedback request waits).
    constexpr const char* kDescription =
        "P: /devices/virtual/misc/uinput\n"
        "N: uinput\n"
        "E: DEVNAME=/dev/uinput\n"
        "E: SUBSYSTEM=misc\n"
        "E: MAJOR=10\n"
        "E: MINOR=223\n"
        "A: dev=10:223\\n\n";
    if (!umockdev_testbed_add_from_string(impl_->testbed.get(), kDescription, failure.out()))
        return giveUp(std::string("cannot describe ") + kNode + ": " +
                      (failure ? failure->message : "unknown error"));
    if (node == NodeKind::AccessDenied &&
        !impl_->writeNode(impl_->rootDir + kNode, NodeKind::AccessDenied, ""))
        return giveUp(impl_->error);
    impl_->uinput.reset(new UinputNode(std::move(state)));
    return impl_->uinput.get();
}

std::optional<DeviceInfo> UsbTestbed::info(DeviceId id) const {
    std::lock_guard lock(impl_->mutex);
    const Impl::Device* device = impl_->find(id);
    if (!device) return std::nullopt;
    DeviceInfo info;
    info.id = id;
    info.plugged = device->plugged != nullptr;
    info.busNumber = device->setup.busNumber;
    info.deviceNumber = device->deviceNumber;
    info.sysfsPath = device->sysfsPath;
    info.nodePath = nodePath(device->setup.busNumber, device->deviceNumber);
    return info;
}

std::vector<DeviceId> UsbTestbed::devices() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<DeviceId> ids;
    for (const Impl::Device& device : impl_->devices) ids.push_back(device.id);
    return ids;
}

EventLog& UsbTestbed::events() { return *impl_->log; }
const EventLog& UsbTestbed::events() const { return *impl_->log; }
Clock::time_point UsbTestbed::origin() const { return impl_->origin; }

std::vector<std::string> UsbTestbed::childEnvironment() const {
    std::string preload = kPreload;
    if (const char* current = std::getenv("LD_PRELOAD"); current && *current) {
        preload = current;
        if (preload.find("libumockdev-preload") == std::string::npos)
            preload += std::string(":") + kPreload;
    }
    return {"UMOCKDEV_DIR=" + impl_->rootDir, "LD_PRELOAD=" + preload};
}

std::unique_ptr<process::ChildProcess> UsbTestbed::spawn(process::ChildOptions options) const {
    std::vector<std::string> environment = childEnvironment();
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    options.environment = std::move(environment);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // inherited by the child
    return std::make_unique<process::ChildProcess>(options);
}

void UsbTestbed::reexecUnderPreload(char** argv) {
    if (inMockEnvironment()) return;
    const char* current = std::getenv("LD_PRELOAD");
    std::string preload = current && *current ? std::string(current) + ":" + kPreload : kPreload;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    // By its real path, so that the process keeps its name.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        execv(self, argv);
    }
    if (current) setenv("LD_PRELOAD", current, 1);
    else unsetenv("LD_PRELOAD");
}

bool UsbTestbed::inMockEnvironment() {
    // Not umockdev_in_mock_environment(): it caches its first answer, and
    // asked before a testbed exists it would answer false for good, which
    // also silences umockdev's own "add" uevents.
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libumockdev-preload");
}

}  // namespace boardemu
