/*
 * Emulates /dev/uinput for programs that run under umockdev. Ioctls and writes arrive as signals
 * on one handler and fill in a UinputDevice for their connection; UI_DEV_CREATE then gives that
 * device an event node with its own pty, and later writes are recorded, told to the listener and
 * passed to that node. A second handler serves the programs that open the event nodes. One mutex
 * guards the shared state: the signal callbacks and the public methods take it, the helpers expect
 * it held, and requests are completed after it is released.
 */
#include "uinput_node_impl.h"

#include <linux/input.h>
#include <linux/uinput.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "input_sysfs.h"

namespace boardemu {
namespace {

using DataRef = GObjectOwner<UMockdevIoctlData>;

constexpr unsigned kUinputVersion = 5;    // UINPUT_VERSION of Linux 4.5 and later
constexpr std::size_t kPhysLimit = 1024;  // what the kernel copies of UI_SET_PHYS
constexpr unsigned kSysnameNumber = 44;   // _IOC_NR of UI_GET_SYSNAME(len)

// The ioctl's argument as a plain value (the bit ioctls pass the number itself).
unsigned long argValue(UMockdevIoctlData* arg) {
    // The data here is the argument word itself, not the memory it may point to.
    unsigned long value = 0;
    std::memcpy(&value, arg->data, sizeof value);
    return value;
}

// The NUL-terminated string the argument points to, of at most `limit`
// bytes with its NUL; nothing when it is longer or cannot be read. It is
// read a page at a time: umockdev's preload aborts the program when asked
// for memory beyond what is mapped, and the string's own page always is.
std::optional<std::string> readString(UMockdevIoctlData* arg, std::size_t limit) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    unsigned long address = argValue(arg);
    if (address == 0) return std::nullopt;
    std::string text;
    while (text.size() < limit) {
        // Each piece ends at a page boundary or at the limit. With 4096-byte pages, address 0x1ff0
        // and limit 1024, the first piece has 16 bytes and the second, from 0x2000, at most 1008.
        const std::size_t chunk = std::min(page - address % page, limit - text.size());
        if (!text.empty()) {
            // Forget the piece read before, and point the argument at the next.
            umockdev_ioctl_data_reload(arg, nullptr);
            std::memcpy(arg->data, &address, sizeof address);
        }
        DataRef piece(umockdev_ioctl_data_resolve(arg, 0, chunk, nullptr));
        if (!piece) return std::nullopt;
        const char* bytes = reinterpret_cast<const char*>(piece->data);
        const std::size_t length = strnlen(bytes, chunk);
        text.append(bytes, length);
        // A length short of the chunk means that the NUL was found. With limit 1024, a string of
        // 1023 characters passes, and one of 1024 leaves the loop without an answer.
        if (length < chunk) return text;
        address += chunk;
    }
    return std::nullopt;
}

// The bit ioctls: which set each one fills, and the highest code it takes.
struct BitRoute {
    unsigned long request;
    int type;  // EV_* whose codes it sets; -1 the event types, -2 the properties
    unsigned max;
};

// Negative, because the EV_* numbers start at 0 and share the same field.
constexpr int kEventTypes = -1;
constexpr int kProperties = -2;

const BitRoute kBitRoutes[] = {
    {UI_SET_EVBIT, kEventTypes, EV_MAX}, {UI_SET_KEYBIT, EV_KEY, KEY_MAX},
    {UI_SET_RELBIT, EV_REL, REL_MAX},    {UI_SET_ABSBIT, EV_ABS, ABS_MAX},
    {UI_SET_MSCBIT, EV_MSC, MSC_MAX},    {UI_SET_LEDBIT, EV_LED, LED_MAX},
    {UI_SET_SNDBIT, EV_SND, SND_MAX},    {UI_SET_FFBIT, EV_FF, FF_MAX},
    {UI_SET_SWBIT, EV_SW, SW_MAX},       {UI_SET_PROPBIT, kProperties, INPUT_PROP_MAX},
};

}  // namespace

// A type for which no code was set has no entry, so it is looked up without creating one.
bool UinputDevice::hasCode(unsigned type, unsigned code) const {
    const auto found = codes.find(type);
    return found != codes.end() && found->second.count(code) > 0;
}

std::shared_ptr<UinputNode::Impl> UinputNode::Impl::create(std::string rootDir) {
    auto impl = std::make_shared<Impl>();
    impl->rootDir = std::move(rootDir);
    impl->socketPath = impl->rootDir + "/ioctl/dev/uinput";
    impl->handler.reset(umockdev_ioctl_base_new());
    // Each signal gets its own heap-allocated weak pointer, which GLib frees through `drop` when
    // the signal is disconnected. It is weak because the Impl owns the handlers: a strong one
    // would keep the Impl alive through its own handler for as long as the signal is connected.
    auto hold = [&impl] { return static_cast<gpointer>(new std::weak_ptr<Impl>(impl)); };
    auto drop = [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<Impl>*>(data); };
    impl->signalIds.push_back(g_signal_connect_data(
        impl->handler.get(), "handle-ioctl", G_CALLBACK(onIoctl), hold(), drop, GConnectFlags(0)));
    impl->signalIds.push_back(g_signal_connect_data(
        impl->handler.get(), "handle-write", G_CALLBACK(onWrite), hold(), drop, GConnectFlags(0)));
    impl->signalIds.push_back(g_signal_connect_data(impl->handler.get(), "client-connected",
                                                    G_CALLBACK(onConnected), hold(), drop,
                                                    GConnectFlags(0)));
    impl->eventHandler.reset(umockdev_ioctl_base_new());
    const std::pair<const char*, GCallback> eventSignals[] = {
        {"handle-ioctl", G_CALLBACK(onEventIoctl)},
        {"handle-read", G_CALLBACK(onEventRead)},
        {"handle-write", G_CALLBACK(onEventWrite)},
        {"client-connected", G_CALLBACK(onEventConnected)},
    };
    for (const auto& [name, callback] : eventSignals)
        impl->eventSignalIds.push_back(g_signal_connect_data(
            impl->eventHandler.get(), name, callback, hold(), drop, GConnectFlags(0)));
    return impl;
}

// Cuts the signals first, then takes out the event nodes that still exist. The devices are not
// marked as removed and no Removed notice goes out. A second call finds the ids cleared and the
// nodes gone, and changes nothing.
void UinputNode::Impl::release() {
    for (gulong id : signalIds) g_signal_handler_disconnect(handler.get(), id);
    signalIds.clear();
    for (gulong id : eventSignalIds) g_signal_handler_disconnect(eventHandler.get(), id);
    eventSignalIds.clear();
    std::lock_guard lock(mutex);
    for (UinputDevice& device : devices)
        if (device.created && !device.removed) takeOut(device);
    eventReaders.clear();
}

// With 0 and 2 in use this answers 1. A number becomes free again when takeOut erases its node,
// although the device's own entry stays in `devices`. UI_DEV_CREATE turns the -1 into ENFILE.
int UinputNode::Impl::freeEventNumber() const {
    // The kernel hands out the lowest free minor.
    for (int number = 0; number < kEventNodes; ++number)
        if (!eventNodes.count(number)) return number;
    return -1;
}

// Only for a device that reached UI_DEV_CREATE, because devnode is filled in there and the number
// is read back from it: /dev/input/event3 gives 3. If the node is gone already, nothing happens.
void UinputNode::Impl::takeOut(const UinputDevice& device) {
    const int number = std::stoi(device.devnode.substr(std::strlen("/dev/input/event")));
    const auto found = eventNodes.find(number);
    if (found == eventNodes.end()) return;
    removeInputDevice(rootDir, device, found->second->ptyPath());
    // Programs that have the node open share it through eventReaders, so the object outlives the
    // erase and goes on answering them.
    found->second->remove();
    eventNodes.erase(found);
}

void UinputNode::Impl::onEventConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                                        gpointer data) {
    std::shared_ptr<Impl> self = lockImpl(data);
    if (!self) return;
    std::lock_guard lock(self->mutex);
    // Entries of ended connections are swept at the next open of an event node. Until then they
    // hold their client and node.
    for (auto reader = self->eventReaders.begin(); reader != self->eventReaders.end();) {
        if (umockdev_ioctl_client_get_connected(reader->first)) ++reader;
        else reader = self->eventReaders.erase(reader);
    }
    // One handler serves all event nodes, so the client's path decides which one was opened.
    const std::string node = umockdev_ioctl_client_get_devnode(client);
    std::shared_ptr<EventNode> opened;
    for (const auto& [number, eventNode] : self->eventNodes)
        if (eventNodePath(number) == node) opened = eventNode;
    if (opened) opened->open(client);
    // The reference keeps the client's address from being reused while it is a key here. A client
    // whose node was not found is entered with a null node, and its requests then fail with
    // ENODEV.
    self->eventReaders[client] = {refGObject(client), opened};
}

// The common frame of the event nodes' ioctl, read and write: finds the client's node, runs
// `answer` under the lock and completes the request after it. ENODEV is the preset error, so an
// `answer` that returns a negative result has to set its own. FALSE tells umockdev that the
// request was not handled.
gboolean UinputNode::Impl::answerEvent(
    gpointer data, UMockdevIoctlClient* client,
    const std::function<long(EventNode*, UMockdevIoctlClient*, int&)>& answer) {
    std::shared_ptr<Impl> self = lockImpl(data);
    if (!self) return FALSE;
    int error = ENODEV;
    long result = -1;
    {
        std::lock_guard lock(self->mutex);
        const auto found = self->eventReaders.find(client);
        if (found != self->eventReaders.end() && found->second.second)
            result = answer(found->second.second.get(), client, error);
    }
    umockdev_ioctl_client_complete(client, result, result < 0 ? error : 0);
    return TRUE;
}

gboolean UinputNode::Impl::onEventIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                                        gpointer data) {
    return answerEvent(data, client, [](EventNode* node, UMockdevIoctlClient* c, int& error) {
        return node->ioctl(c, umockdev_ioctl_client_get_request(c),
                           umockdev_ioctl_client_get_arg(c), error);
    });
}

gboolean UinputNode::Impl::onEventRead(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                                       gpointer data) {
    return answerEvent(data, client, [](EventNode* node, UMockdevIoctlClient* c, int& error) {
        return node->read(c, umockdev_ioctl_client_get_arg(c), error);
    });
}

gboolean UinputNode::Impl::onEventWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                                        gpointer data) {
    return answerEvent(data, client, [](EventNode* node, UMockdevIoctlClient* c, int& error) {
        return node->write(c, umockdev_ioctl_client_get_arg(c), error);
    });
}

// Null once the Impl is destroyed. Otherwise the shared pointer keeps it alive until the callback
// returns.
std::shared_ptr<UinputNode::Impl> UinputNode::Impl::lockImpl(gpointer data) {
    return static_cast<std::weak_ptr<Impl>*>(data)->lock();
}

void UinputNode::Impl::onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    std::shared_ptr<Impl> self = lockImpl(data);
    if (!self) return;
    {
        std::lock_guard lock(self->mutex);
        // Connections that ended give up their sockets here, so that `taken` below lists open ones
        // only.
        self->noticeClosed();
        Connection connection;
        // The entry stays in the map after the connection closes, and its reference keeps the
        // address from going to a later client, so the emplace below does not meet an old key.
        connection.client = refGObject(client);
        connection.number = ++self->connectionCount;
        // umockdev announces each connection before it accepts the next, so
        // the new socket is the one not yet known.
        std::vector<ConnectionSocket> taken;
        for (const auto& known : self->connections)
            if (known.second.socket) taken.push_back(*known.second.socket);
        connection.socket = ConnectionSocket::findNew(self->socketPath, taken);
        self->connections.emplace(client, std::move(connection));
    }
    self->changed.notify_all();
}

// Looks for connections that ended and removes their devices. Closing sends no signal here, so the
// callbacks for uinput, devices() and waitUntil() call this before they rely on the state. Each
// connection is handled once, after which its `closed` flag skips it.
void UinputNode::Impl::noticeClosed() {
    for (auto& [client, connection] : connections) {
        if (connection.closed) continue;
        // Either sign is enough: umockdev's own flag, or the socket found at connect time. Where
        // no socket was found, only the flag counts.
        const bool closed = !umockdev_ioctl_client_get_connected(client) ||
                            (connection.socket && connection.socket->closed());
        if (!closed) continue;
        // Closing the node removes its device, as the kernel's release does.
        removeDevice(connection);
        connection.closed = true;
        connection.socket.reset();
    }
}

// A connection keeps an index because `devices` is a vector and moves its elements when setupOf
// adds one. The pointer is therefore good only until the next device is added.
UinputDevice* UinputNode::Impl::deviceOf(Connection& connection) {
    if (connection.device < 0) return nullptr;
    return &devices[static_cast<std::size_t>(connection.device)];
}

// The first setup request of a connection appends a device, and later ones get the same device
// back. Entries are not erased after a removal, so indices, and the numbers in notices, stay
// valid. Callers check the request first, so that a refused one leaves no empty device behind.
UinputDevice& UinputNode::Impl::setupOf(Connection& connection) {
    if (UinputDevice* device = deviceOf(connection)) return *device;
    UinputDevice device;
    device.connection = connection.number;
    devices.push_back(device);
    connection.device = static_cast<int>(devices.size() - 1);
    connection.state = State::New;
    return devices.back();
}

// The listener runs with the mutex held, so it must not call back into UinputNode, whose methods
// take the same mutex. `event` is null for Created and Removed, which then carry the current time.
void UinputNode::Impl::tell(UinputNotice::Kind kind, const Connection& connection,
                            const UinputEvent* event) {
    if (!listener || connection.device < 0) return;
    const UinputDevice& device = devices[static_cast<std::size_t>(connection.device)];
    UinputNotice notice;
    notice.kind = kind;
    notice.time = event ? event->time : Clock::now();
    // Notices count devices from 1: index 0 is device 1.
    notice.device = connection.device + 1;
    if (kind == UinputNotice::Kind::Created) {
        notice.name = device.name;
        notice.phys = device.phys;
    }
    if (event) notice.event = *event;
    listener(notice);
}

// Ends the connection's device, whether by UI_DEV_DESTROY or by closing. A device that was set up
// but not created is only let go, without a notice.
void UinputNode::Impl::removeDevice(Connection& connection) {
    UinputDevice* device = deviceOf(connection);
    if (device && device->created && !device->removed) {
        device->removed = true;
        takeOut(*device);
        // Must come before the index is reset, because tell() finds the device through it and
        // stays silent when it is negative.
        tell(UinputNotice::Kind::Removed, connection, nullptr);
    }
    // The next setup request on this connection starts a new device.
    connection.device = -1;
    connection.state = State::New;
}

gboolean UinputNode::Impl::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    std::shared_ptr<Impl> self = lockImpl(data);
    if (!self) return FALSE;
    int error = 0;
    long result = -1;
    {
        std::lock_guard lock(self->mutex);
        self->noticeClosed();
        const auto found = self->connections.find(client);
        if (found == self->connections.end()) {
            // A client that is not in the map was not announced through onConnected.
            error = ENODEV;
        } else {
            result = self->answer(found->second, umockdev_ioctl_client_get_request(client),
                                  umockdev_ioctl_client_get_arg(client), error);
        }
    }
    // Wakes waitUntil() after every request, also a failed one; it then evaluates its condition
    // again.
    self->changed.notify_all();
    umockdev_ioctl_client_complete(client, result, result < 0 ? error : 0);
    return TRUE;
}

// Answers one ioctl with the value the program gets, or with -1 and `error` set. The usual order
// is the bit ioctls, UI_DEV_SETUP and UI_ABS_SETUP in any sequence, then UI_DEV_CREATE. From then
// on the setup requests fail with EINVAL until UI_DEV_DESTROY resets the state.
long UinputNode::Impl::answer(Connection& connection, unsigned long request, UMockdevIoctlData* arg,
                              int& error) {
    auto fail = [&error](int code) {
        error = code;
        return -1L;
    };
    const bool created = connection.state == State::Created;

    for (const BitRoute& route : kBitRoutes) {
        if (route.request != request) continue;
        const unsigned long bit = argValue(arg);
        // The highest code is itself allowed: KEY_MAX passes and KEY_MAX + 1 fails.
        if (created || bit > route.max) return fail(EINVAL);
        UinputDevice& device = setupOf(connection);
        const auto code = static_cast<unsigned>(bit);
        if (route.type == kEventTypes) device.eventTypes.insert(code);
        else if (route.type == kProperties) device.properties.insert(code);
        else device.codes[static_cast<unsigned>(route.type)].insert(code);
        return 0;
    }

    switch (request) {
        case UI_GET_VERSION: {
            DataRef version(umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned), nullptr));
            if (!version) return fail(EFAULT);
            // This writes to umockdev's local copy, which reaches the program when the request is
            // completed.
            std::memcpy(version->data, &kUinputVersion, sizeof kUinputVersion);
            return 0;
        }
        case UI_SET_PHYS: {
            if (created) return fail(EINVAL);
            std::optional<std::string> phys = readString(arg, kPhysLimit);
            if (!phys) return fail(EFAULT);
            setupOf(connection).phys = *phys;
            return 0;
        }
        case UI_DEV_SETUP: {
            if (created) return fail(EINVAL);
            DataRef setup(umockdev_ioctl_data_resolve(arg, 0, sizeof(uinput_setup), nullptr));
            if (!setup) return fail(EFAULT);
            const auto* fields = reinterpret_cast<const uinput_setup*>(setup->data);
            if (fields->name[0] == '\0') return fail(EINVAL);
            UinputDevice& device = setupOf(connection);
            // The name may fill its array without a NUL, so the length is bounded by the array.
            device.name.assign(fields->name, strnlen(fields->name, sizeof fields->name));
            device.bustype = fields->id.bustype;
            device.vendor = fields->id.vendor;
            device.product = fields->id.product;
            device.version = fields->id.version;
            // Bits and axes may still be added in this state; only creation closes the setup.
            connection.state = State::SetupComplete;
            return 0;
        }
        case UI_ABS_SETUP: {
            if (created) return fail(EINVAL);
            DataRef setup(umockdev_ioctl_data_resolve(arg, 0, sizeof(uinput_abs_setup), nullptr));
            if (!setup) return fail(EFAULT);
            const auto* fields = reinterpret_cast<const uinput_abs_setup*>(setup->data);
            if (fields->code > ABS_MAX) return fail(ERANGE);
            const input_absinfo& info = fields->absinfo;
            // The range is computed in long long because it can exceed an int: from -2147483648 to
            // 2147483647 it is 4294967295. A flat of 10 on an axis from 0 to 5 is refused.
            if (info.minimum > info.maximum ||
                static_cast<long long>(info.flat) >
                    static_cast<long long>(info.maximum) - info.minimum)
                return fail(EINVAL);
            UinputDevice& device = setupOf(connection);
            // This enables the axis code but not the EV_ABS type, which the program sets with
            // UI_SET_EVBIT.
            device.codes[EV_ABS].insert(fields->code);
            device.axes[fields->code] = UinputAxis{info.value, info.minimum, info.maximum,
                                                   info.fuzz,  info.flat,    info.resolution};
            return 0;
        }
        case UI_DEV_CREATE: {
            UinputDevice* device = deviceOf(connection);
            // Without an earlier UI_DEV_SETUP the device has no name or IDs, so creation is
            // refused.
            if (created || connection.state != State::SetupComplete || !device) return fail(EINVAL);
            // Every absolute axis needs its range (the kernel's validation).
            if (device->eventTypes.count(EV_ABS))
                for (unsigned code : device->codes[EV_ABS])
                    if (!device->axes.count(code)) return fail(EINVAL);
            const int number = freeEventNumber();
            if (number < 0) return fail(ENFILE);
            std::string why;
            std::unique_ptr<PtyNode> pty = PtyNode::open(why, true);
            if (!pty) return fail(ENOMEM);
            // Input numbers only go up, while event numbers are reused, so the two can differ for
            // one device. Both names are set before the event node and the sysfs entries are made
            // from the device.
            device->sysname = "input" + std::to_string(nextInput++);
            device->devnode = eventNodePath(number);
            auto eventNode = std::make_shared<EventNode>(*device, std::move(pty));
            if (!addInputDevice(rootDir, *device, eventNode->ptyPath())) {
                // Takes back whatever part was added. The event number is still free, since
                // eventNodes is filled in only below, and the state stays SetupComplete, so the
                // program can try again and gets the next input number.
                removeInputDevice(rootDir, *device, eventNode->ptyPath());
                return fail(ENOMEM);
            }
            eventNodes[number] = std::move(eventNode);
            device->created = true;
            connection.state = State::Created;
            tell(UinputNotice::Kind::Created, connection, nullptr);
            return 0;
        }
        // Succeeds also when the connection has no device.
        case UI_DEV_DESTROY: removeDevice(connection); return 0;
        default: break;
    }

    // UI_GET_SYSNAME(len): the length is part of the request.
    if (_IOC_TYPE(request) == UINPUT_IOCTL_BASE && _IOC_NR(request) == kSysnameNumber &&
        _IOC_DIR(request) == _IOC_READ) {
        UinputDevice* device = deviceOf(connection);
        if (!created || !device) return fail(ENOENT);
        const std::size_t room = _IOC_SIZE(request);
        // With no room, `length - 1` below would wrap around.
        if (room == 0) return 0;
        // The answer counts the NUL: "input12" gives 8 when there is room. With room for 4 the
        // program gets "inp" and a NUL, and the answer is 4.
        const std::size_t length = std::min(device->sysname.size() + 1, room);
        DataRef name(umockdev_ioctl_data_resolve(arg, 0, length, nullptr));
        if (!name) return fail(EFAULT);
        std::memcpy(name->data, device->sysname.c_str(), length);
        name->data[length - 1] = '\0';
        return static_cast<long>(length);
    }
    return fail(EINVAL);
}

// Hands the event to the device's node for its readers. An event for a node that is gone is
// dropped.
void UinputNode::Impl::deliver(const UinputDevice& device, const input_event& event) {
    const int number = std::stoi(device.devnode.substr(std::strlen("/dev/input/event")));
    const auto found = eventNodes.find(number);
    if (found != eventNodes.end()) found->second->take(event);
}

gboolean UinputNode::Impl::onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    std::shared_ptr<Impl> self = lockImpl(data);
    if (!self) return FALSE;
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    const auto length = static_cast<std::size_t>(buffer->data_len);
    long result = -1;
    int error = 0;
    {
        std::lock_guard lock(self->mutex);
        self->noticeClosed();
        const auto found = self->connections.find(client);
        UinputDevice* device =
            found == self->connections.end() ? nullptr : self->deviceOf(found->second);
        if (!device || found->second.state != State::Created) {
            // Before creation the kernel takes a write as the legacy setup
            // (struct uinput_user_dev), which is not emulated.
            error = EINVAL;
        } else if (length != 0 && length < sizeof(input_event)) {
            error = EINVAL;
        } else {
            // All events of one write share this time in the record and the notices; deliver()
            // passes the event on as the program wrote it.
            const Clock::time_point now = Clock::now();
            // Only whole events are taken, and the answer counts only their bytes. With 24-byte
            // events, a write of 60 bytes takes two and answers 48; an empty write answers 0.
            const std::size_t count = length / sizeof(input_event);
            for (std::size_t i = 0; i < count; ++i) {
                input_event event;
                // Copied out because the buffer need not be aligned for an input_event.
                std::memcpy(&event, buffer->data + i * sizeof event, sizeof event);
                device->events.push_back(UinputEvent{now, event.type, event.code, event.value});
                self->tell(UinputNotice::Kind::Event, found->second, &device->events.back());
                self->deliver(*device, event);
            }
            // The oldest half goes at once, so that the trimming costs a
            // copy per event at most.
            std::vector<UinputEvent>& events = device->events;
            // With a window of 100, the write that brings the list to 201 events cuts it back to
            // the newest 100. A window of 0 keeps everything.
            if (self->eventWindow != 0 && events.size() > 2 * self->eventWindow)
                events.erase(events.begin(),
                             events.end() - static_cast<std::ptrdiff_t>(self->eventWindow));
            result = static_cast<long>(count * sizeof(input_event));
        }
    }
    self->changed.notify_all();
    umockdev_ioctl_client_complete(client, result, result < 0 ? error : 0);
    return TRUE;
}

// Gives one line per notice, with the seconds since `origin` first: type 1, code 30, value 1 from
// device 1 after 1.5 s reads "1.500000 uinput 1 event 1 30 1".
std::string formatUinputNotice(const UinputNotice& notice, Clock::time_point origin) {
    char head[64];
    std::snprintf(head, sizeof head, "%.6f uinput %d ",
                  std::chrono::duration<double>(notice.time - origin).count(), notice.device);
    switch (notice.kind) {
        case UinputNotice::Kind::Created:
            return head + std::string("created \"") + notice.name + "\" phys \"" + notice.phys +
                   "\"";
        case UinputNotice::Kind::Removed: return head + std::string("removed");
        case UinputNotice::Kind::Event: break;
    }
    return head + std::string("event ") + std::to_string(notice.event.type) + " " +
           std::to_string(notice.event.code) + " " + std::to_string(notice.event.value);
}

// Notices go out under the same mutex, so once this returns the previous listener is no longer
// running. An empty function turns the notices off.
void UinputNode::setListener(std::function<void(const UinputNotice&)> listener) {
    std::lock_guard lock(impl_->mutex);
    impl_->listener = std::move(listener);
}

// Takes effect at a device's next write.
void UinputNode::setEventWindow(std::size_t events) {
    std::lock_guard lock(impl_->mutex);
    impl_->eventWindow = events;
}

UinputNode::UinputNode(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

UinputNode::~UinputNode() = default;

// Answers a copy that includes removed devices and those never created. If a closing is noticed
// here, the Removed notice reaches the listener on the calling thread.
std::vector<UinputDevice> UinputNode::devices() const {
    std::lock_guard lock(impl_->mutex);
    impl_->noticeClosed();
    return impl_->devices;
}

// Counts every connection made so far, not those open now.
int UinputNode::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connectionCount;
}

// The condition runs with the mutex held, so it must not call other methods of this class. It is
// checked at least once, even with a timeout of zero.
bool UinputNode::waitUntil(const std::function<bool(const std::vector<UinputDevice>&)>& condition,
                           std::chrono::milliseconds timeout) const {
    // A closing is seen only when looked for: look again every few milliseconds.
    constexpr std::chrono::milliseconds kLookAgain{10};
    const Clock::time_point end = Clock::now() + timeout;
    std::unique_lock lock(impl_->mutex);
    for (;;) {
        impl_->noticeClosed();
        if (condition(impl_->devices)) return true;
        const Clock::time_point now = Clock::now();
        if (now >= end) return false;
        // The callbacks for uinput cut this wait short through `changed`. The shorter of the two
        // times keeps the last wait from running past the end.
        impl_->changed.wait_for(lock, std::min<Clock::duration>(kLookAgain, end - now));
    }
}

}  // namespace boardemu
