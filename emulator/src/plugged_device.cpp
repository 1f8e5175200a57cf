/*
 * Answers the usbfs ioctls that umockdev passes on for one emulated USB device and logs what
 * programs do with it. dispatch picks a handler from kRoutes under mutex_, and onIoctl logs the
 * collected events after the lock is given up. A submitted URB goes straight to ready_, or first
 * waits in inFlight_ for its timer, a discard or an unplug; its own client then reaps it from
 * ready_. Connections move from connecting_ to clients_ at their first ioctl. The signal closures
 * own the device, so release has to run before it can be destroyed.
 */
#include "plugged_device.h"

#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace boardemu {
namespace {

// URB serials are unique within the process, so that events of different
// plugs never share one.
std::atomic<std::uint64_t> nextUrbSerial{1};

using DataRef = GObjectOwner<UMockdevIoctlData>;

// A local copy of `length` bytes the pointer at `offset` of `data` points to.
DataRef resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
    // The handlers test the result for null and answer EFAULT.
    return DataRef(umockdev_ioctl_data_resolve(data, offset, length, nullptr));
}

// Goes through unsigned int and widens without sign extension, so a table entry compares equal to
// a request whose high bits are clear.
constexpr unsigned long requestCode(unsigned int code) { return code; }

// Held by a timer: finds the device again when the answer is due.
struct TimerTarget {
    // Weak, so that a timer still pending does not keep the device alive. The URB is named by
    // serial, not by pointer, because it may be gone when the timer fires.
    std::weak_ptr<PluggedDevice> device;
    std::uint64_t serial;
};

}  // namespace

// One submitted URB and what is needed to answer it. It owns a timer reference and so cannot be
// copied; it moves between inFlight_ and ready_ inside its unique_ptr.
struct PluggedDevice::PendingUrb {
    PendingUrb() = default;
    PendingUrb(const PendingUrb&) = delete;
    PendingUrb& operator=(const PendingUrb&) = delete;
    ~PendingUrb() {
        cancelTimer();
        // The buffer was resolved through the URB, so it is let go first.
        buffer.reset();
        urb.reset();
    }
    // Destroying the source detaches it from its context, and the unref gives up the reference
    // held here. Clearing the pointer makes a second call do nothing, such as the destructor's
    // after discardUrb has already cancelled.
    void cancelTimer() {
        if (!timer) return;
        g_source_destroy(timer);
        g_source_unref(timer);
        timer = nullptr;
    }
    // A view into the data of `urb`, valid only while that is held.
    usbdevfs_urb* fields() const { return reinterpret_cast<usbdevfs_urb*>(urb->data); }

    std::uint64_t serial = 0;
    UMockdevIoctlClient* client = nullptr;  // the connection it came on; held by clients_
    GObjectOwner<UMockdevIoctlData> urb;
    GObjectOwner<UMockdevIoctlData> buffer;
    SetupPacket setup;
    AnswerMode mode = AnswerMode::Normal;
    std::size_t shortLength = 0;
    // Empty when the plan names no record; makeReady then takes the configured one.
    std::optional<Record> scripted;  // the record to answer instead of the device's
    UrbOutcome outcome;              // fixed once it is ready
    GSource* timer = nullptr;        // owned; a late answer still to come
};

// One ioctl being answered: what it asks and the events it produces.
struct PluggedDevice::IoctlCall {
    UMockdevIoctlClient* client;
    UMockdevIoctlData* arg;  // not owned
    int error = 0;           // errno to answer when the handler returns -1
    std::vector<Event> events;
    // Set when this ioctl moved its client from connecting_ to clients_; onIoctl then logs the
    // open.
    bool firstOfClient = false;
};

struct PluggedDevice::IoctlRoute {
    unsigned long request;
    IoctlHandler handle;
    bool afterUnplug;  // still served once the device is gone
};

// Reaping and discarding stay available after an unplug, so that a program can collect the URBs
// the unplug ended. The other requests then get ENODEV.
const PluggedDevice::IoctlRoute PluggedDevice::kRoutes[] = {
    {requestCode(USBDEVFS_GET_CAPABILITIES), &PluggedDevice::getCapabilities, false},
    {requestCode(USBDEVFS_CLAIMINTERFACE), &PluggedDevice::claimInterface, false},
    {requestCode(USBDEVFS_RELEASEINTERFACE), &PluggedDevice::releaseInterface, false},
    {requestCode(USBDEVFS_GETDRIVER), &PluggedDevice::getDriver, false},
    {requestCode(USBDEVFS_IOCTL), &PluggedDevice::driverIoctl, false},
    {requestCode(USBDEVFS_DISCONNECT_CLAIM), &PluggedDevice::disconnectClaim, false},
    {requestCode(USBDEVFS_SUBMITURB), &PluggedDevice::submitUrb, false},
    {requestCode(USBDEVFS_REAPURB), &PluggedDevice::reapUrb, true},
    {requestCode(USBDEVFS_REAPURBNDELAY), &PluggedDevice::reapUrb, true},
    {requestCode(USBDEVFS_DISCARDURB), &PluggedDevice::discardUrb, true},
};

std::shared_ptr<PluggedDevice> PluggedDevice::create(std::shared_ptr<DeviceConfig> config,
                                                     std::shared_ptr<EventLog> log,
                                                     std::unique_ptr<PtyNode> pty,
                                                     std::shared_ptr<PreloadSlots> slots,
                                                     std::string socketPath) {
    std::shared_ptr<PluggedDevice> device(new PluggedDevice(std::move(config), std::move(log),
                                                            std::move(pty), std::move(slots),
                                                            std::move(socketPath)));
    // Not done in the constructor, because shared_from_this needs a shared_ptr that already owns
    // the object.
    device->connectSignals();
    return device;
}

// ptyPath_ is read from `pty` before pty_ takes the pointer. Members are initialised in the order
// the class declares them, so ptyPath_ must stay declared ahead of pty_.
PluggedDevice::PluggedDevice(std::shared_ptr<DeviceConfig> config, std::shared_ptr<EventLog> log,
                             std::unique_ptr<PtyNode> pty, std::shared_ptr<PreloadSlots> slots,
                             std::string socketPath)
    : config_(std::move(config)),
      log_(std::move(log)),
      slots_(std::move(slots)),
      ptyPath_(pty->slavePath()),
      socketPath_(std::move(socketPath)),
      pty_(std::move(pty)) {}

PluggedDevice::~PluggedDevice() {
    // Destroying a URB cancels its timer, which is attached to workerContext_, so both lists are
    // emptied before the context reference is given up.
    inFlight_.clear();
    ready_.clear();
    handler_.reset();
    if (workerContext_) g_main_context_unref(workerContext_);
}

const std::string& PluggedDevice::ptyPath() const { return ptyPath_; }

void PluggedDevice::connectSignals() {
    handler_.reset(umockdev_ioctl_base_new());
    // Each signal closure gets its own heap-allocated shared_ptr, which `drop` deletes when the
    // closure goes. The device owns handler_ and the closures own the device, a cycle that release
    // breaks by disconnecting them.
    auto hold = [this] {
        return static_cast<gpointer>(new std::shared_ptr<PluggedDevice>(shared_from_this()));
    };
    auto drop = [](gpointer data, GClosure*) {
        delete static_cast<std::shared_ptr<PluggedDevice>*>(data);
    };
    signalIds_.push_back(g_signal_connect_data(handler_.get(), "handle-ioctl", G_CALLBACK(onIoctl),
                                               hold(), drop, GConnectFlags(0)));
    signalIds_.push_back(g_signal_connect_data(handler_.get(), "client-connected",
                                               G_CALLBACK(onClientConnected), hold(), drop,
                                               GConnectFlags(0)));
}

void PluggedDevice::unplug() {
    std::lock_guard lock(mutex_);
    if (gone_) return;
    gone_ = true;
    // URBs still waiting end with ESHUTDOWN and join ready_ behind the answers already there, so
    // each client reaps in that order. Their timers are cancelled first, since the outcome is now
    // fixed.
    for (auto& urb : inFlight_) {
        urb->cancelTimer();
        urb->outcome = UrbOutcome{-ESHUTDOWN, {}};
    }
    ready_.splice(ready_.end(), inFlight_);
    if (pty_) pty_->hangUp();
}

void PluggedDevice::release() {
    {
        std::lock_guard lock(mutex_);
        // A callback that takes the lock after this finds the flag set: dispatch answers ENODEV
        // and onClientConnected records nothing.
        released_ = true;
        gone_ = true;
        inFlight_.clear();
        ready_.clear();
        if (pty_) pty_->hangUp();
        // A connection still open holds its own reference, so this is never
        // the last one of an open client.
        connecting_.clear();
        clients_.clear();
        sockets_.clear();
    }
    // Dropping the closures may drop the last other owner; the caller holds one.
    for (gulong id : signalIds_) g_signal_handler_disconnect(handler_.get(), id);
    // With the list empty, a second call has nothing left to disconnect.
    signalIds_.clear();
}

gboolean PluggedDevice::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    PluggedDevice& device = **static_cast<std::shared_ptr<PluggedDevice>*>(self);
    IoctlCall call{client, umockdev_ioctl_client_get_arg(client), 0, {}};
    device.dispatch(call);
    // Logged ahead of the events of the ioctl that revealed the open, so the log shows the open
    // first. mutex_ is no longer held here.
    if (call.firstOfClient) device.log_->append(device.eventFor(EventKind::Opened));
    for (Event& event : call.events) device.log_->append(std::move(event));
    // TRUE tells umockdev that the ioctl has been dealt with, whether it succeeded or failed.
    return TRUE;
}

void PluggedDevice::dispatch(IoctlCall& call) {
    const unsigned long request = umockdev_ioctl_client_get_request(call.client);
    long result = -1;
    {
        std::lock_guard lock(mutex_);
        // Taken at the first ioctl, on the thread that serves them; submitUrb later attaches its
        // timers to this context.
        if (!workerContext_) workerContext_ = g_main_context_ref_thread_default();
        if (!released_) {
            dropClosedClients();
            // extract gives an empty node when the client is not in connecting_, that is, from its
            // second ioctl on.
            auto first = connecting_.extract(call.client);
            call.firstOfClient = !first.empty();
            if (call.firstOfClient) clients_.insert(std::move(first));  // the reference moves along
        }
        const IoctlRoute* route =
            std::find_if(std::begin(kRoutes), std::end(kRoutes),
                         [&](const IoctlRoute& r) { return r.request == request; });
        // The order of the tests matters: an unknown request gets ENOTTY even when the device is
        // unplugged, while a known one gets ENODEV unless its route allows it.
        if (released_) {
            call.error = ENODEV;
        } else if (route == std::end(kRoutes)) {
            call.error = ENOTTY;
        } else if (gone_ && !route->afterUnplug) {
            call.error = ENODEV;
        } else {
            result = (this->*(route->handle))(call);
        }
    }
    // Done after the lock is given up. The errno goes along only with a negative result, so a
    // success such as the 1 from driverIoctl carries 0.
    umockdev_ioctl_client_complete(call.client, result, result < 0 ? call.error : 0);
}

Event PluggedDevice::eventFor(EventKind kind) const {
    Event event;
    event.time = Clock::now();
    event.kind = kind;
    event.device = config_->id;
    return event;
}

Faults PluggedDevice::currentFaults() const {
    // Handlers call this with mutex_ held, so the order is mutex_ first, then config_->mutex;
    // taking them the other way round could deadlock. The returned copy gives a handler one
    // consistent set of faults even if the configuration changes meanwhile.
    std::lock_guard lock(config_->mutex);
    return config_->faults;
}

std::optional<AnswerPlan> PluggedDevice::planRecordAnswer(const SetupPacket& setup) {
    // No plan means that the plain faults decide how the request is answered.
    if (!config_->answersRecord || !isRecordRequest(setup)) return std::nullopt;
    std::lock_guard lock(config_->mutex);
    return config_->shaper.plan(config_->faults, Clock::now());
}

bool PluggedDevice::driverBound(const Faults& faults) const {
    // An empty name means that no driver is configured. driverDetached_ is what programs change: a
    // detach sets it and an attach clears it.
    return !faults.kernelDriver.empty() && !driverDetached_;
}

long PluggedDevice::getCapabilities(IoctlCall& call) {
    DataRef caps = resolve(call.arg, 0, sizeof(std::uint32_t));
    // The comma expression stores the errno and yields -1, the pair dispatch expects of a failed
    // call. The other handlers use the same form.
    if (!caps) return call.error = EFAULT, -1;
    // Reaping after a disconnect is announced here, so the reap routes in kRoutes have to keep
    // afterUnplug set.
    const std::uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
    std::memcpy(caps->data, &value, sizeof value);
    return 0;
}

long PluggedDevice::claimInterface(IoctlCall& call) {
    DataRef arg = resolve(call.arg, 0, sizeof(unsigned));
    if (!arg) return call.error = EFAULT, -1;
    unsigned interface;
    std::memcpy(&interface, arg->data, sizeof interface);
    // Interface 0 is the only one that can be claimed. Refused claims are logged as well, with
    // their errno.
    if (interface != 0) call.error = ENOENT;
    else if (currentFaults().claimRefused) call.error = EBUSY;
    else claimed_.insert(interface);
    Event event = eventFor(EventKind::Claim);
    event.interfaceNumber = static_cast<int>(interface);
    event.error = call.error;
    call.events.push_back(event);
    return call.error ? -1 : 0;
}

long PluggedDevice::releaseInterface(IoctlCall& call) {
    DataRef arg = resolve(call.arg, 0, sizeof(unsigned));
    if (!arg) return call.error = EFAULT, -1;
    unsigned interface;
    std::memcpy(&interface, arg->data, sizeof interface);
    // erase returns how many entries went, so releasing an interface that is not claimed gives
    // EINVAL.
    if (claimed_.erase(interface) == 0) call.error = EINVAL;
    Event event = eventFor(EventKind::Release);
    event.interfaceNumber = static_cast<int>(interface);
    event.error = call.error;
    call.events.push_back(event);
    return call.error ? -1 : 0;
}

long PluggedDevice::getDriver(IoctlCall& call) {
    DataRef arg = resolve(call.arg, 0, sizeof(usbdevfs_getdriver));
    if (!arg) return call.error = EFAULT, -1;
    auto* query = reinterpret_cast<usbdevfs_getdriver*>(arg->data);
    const Faults faults = currentFaults();
    std::string driver;
    // The first match wins: a claimed interface reports "usbfs" even if a kernel driver is
    // configured, and ENODATA is left for an interface with neither.
    if (faults.driverQueryFails) call.error = EIO;
    else if (query->interface != 0) call.error = EINVAL;
    else if (claimed_.count(query->interface)) driver = "usbfs";
    else if (driverBound(faults)) driver = faults.kernelDriver;
    else call.error = ENODATA;
    if (!call.error) {
        // copy adds no terminator; the zeroed field and the limit of one byte less than its size
        // leave one in place.
        std::memset(query->driver, 0, sizeof query->driver);
        driver.copy(query->driver, sizeof query->driver - 1);
    }
    Event event = eventFor(EventKind::DriverQuery);
    event.interfaceNumber = static_cast<int>(query->interface);
    event.error = call.error;
    event.text = driver;
    call.events.push_back(event);
    return call.error ? -1 : 0;
}

long PluggedDevice::driverIoctl(IoctlCall& call) {
    DataRef arg = resolve(call.arg, 0, sizeof(usbdevfs_ioctl));
    if (!arg) return call.error = EFAULT, -1;
    const auto* command = reinterpret_cast<const usbdevfs_ioctl*>(arg->data);
    const Faults faults = currentFaults();
    long result = 0;
    Event event;
    // The code nested in the argument selects the action: DISCONNECT detaches the driver and
    // CONNECT attaches it again. Any other code returns ENOTTY without logging an event.
    if (command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        event = eventFor(EventKind::Detach);
        if (command->ifno != 0) call.error = EINVAL;
        else if (faults.detachFails) call.error = EPERM;
        else if (!driverBound(faults)) call.error = ENODATA;
        else driverDetached_ = true;
    } else if (command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
        event = eventFor(EventKind::Attach);
        if (command->ifno != 0) call.error = EINVAL;
        else if (claimed_.count(0)) call.error = EBUSY;
        else if (!faults.kernelDriver.empty()) {
            driverDetached_ = false;
            result = 1;  // a driver was bound
        }
    } else {
        call.error = ENOTTY;
        return -1;
    }
    event.interfaceNumber = command->ifno;
    event.error = call.error;
    call.events.push_back(event);
    return call.error ? -1 : result;
}

long PluggedDevice::disconnectClaim(IoctlCall& call) {
    DataRef arg = resolve(call.arg, 0, sizeof(usbdevfs_disconnect_claim));
    if (!arg) return call.error = EFAULT, -1;
    const auto* request = reinterpret_cast<const usbdevfs_disconnect_claim*>(arg->data);
    const Faults faults = currentFaults();
    // The field may be filled to its end without a terminator, so the length is bounded by its
    // size.
    const std::string except(request->driver, strnlen(request->driver, sizeof request->driver));
    // With "usbhid" as the bound driver, EXCEPT_DRIVER naming "usbhid" leaves it in place, while
    // IF_DRIVER naming "usbhid" lets it be detached. Without either flag a bound driver is always
    // to be detached.
    const bool wantsDetach =
        driverBound(faults) &&
        !((request->flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) &&
          except == faults.kernelDriver) &&
        !((request->flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER) && except != faults.kernelDriver);
    if (request->interface != 0) {
        call.error = ENOENT;
    } else if (wantsDetach) {
        Event detach = eventFor(EventKind::Detach);
        detach.interfaceNumber = 0;
        if (faults.detachFails) call.error = EPERM;
        else driverDetached_ = true;
        detach.error = call.error;
        call.events.push_back(detach);
    }
    // A failed detach stops here, so the log then holds only the Detach event. When a driver was
    // detached, Detach comes before Claim.
    if (!call.error) {
        if (faults.claimRefused) call.error = EBUSY;
        else claimed_.insert(0);
        Event claim = eventFor(EventKind::Claim);
        claim.interfaceNumber = 0;
        claim.error = call.error;
        call.events.push_back(claim);
    }
    return call.error ? -1 : 0;
}

long PluggedDevice::submitUrb(IoctlCall& call) {
    DataRef urbData = resolve(call.arg, 0, sizeof(usbdevfs_urb));
    if (!urbData) return call.error = EFAULT, -1;
    const auto* fields = reinterpret_cast<const usbdevfs_urb*>(urbData->data);
    // Only control transfers on endpoint 0 are taken, and the buffer must hold at least the 8-byte
    // setup packet. The length test also turns away negative values before the cast to size_t
    // below.
    if (fields->type != USBDEVFS_URB_TYPE_CONTROL || fields->endpoint != 0 ||
        fields->buffer_length < 8)
        return call.error = EINVAL, -1;
    DataRef buffer = resolve(urbData.get(), offsetof(usbdevfs_urb, buffer),
                             static_cast<std::size_t>(fields->buffer_length));
    if (!buffer) return call.error = EFAULT, -1;

    // Mode, short length and delay are fixed at submission; makeReady reads the configured record
    // only when the answer is due.
    const Faults faults = currentFaults();
    auto urb = std::make_unique<PendingUrb>();
    urb->serial = nextUrbSerial++;
    urb->client = call.client;
    urb->setup = parseSetup(buffer->data);
    urb->mode = faults.answer;
    urb->shortLength = faults.shortLength;
    std::chrono::milliseconds delay = faults.answerDelay;
    // For a record request the plan replaces all three values taken from the faults above, and may
    // add a record of its own.
    if (std::optional<AnswerPlan> plan = planRecordAnswer(urb->setup)) {
        urb->mode = plan->mode;
        urb->shortLength = plan->shortLength;
        urb->scripted = plan->record;
        delay = plan->delay;
    }
    // `fields` points into this data; moving the owner does not move the data itself.
    urb->urb = std::move(urbData);
    urb->buffer = std::move(buffer);

    Event event = eventFor(EventKind::Request);
    event.urb = urb->serial;
    event.setup = urb->setup;
    call.events.push_back(event);

    // No timer is set, so only discardUrb, unplug or the end of the connection or device takes
    // this URB out of the list.
    if (urb->mode == AnswerMode::None) {
        inFlight_.push_back(std::move(urb));  // until discarded or unplugged
    } else if (delay.count() > 0) {
        // The answer comes from a timer on this (the worker) thread, so a
        // late device does not hold up the others.
        urb->timer = g_timeout_source_new(static_cast<guint>(delay.count()));
        // GLib frees the target through the last argument when the source goes, whether it fired
        // or was cancelled.
        g_source_set_callback(urb->timer, onAnswerDue,
                              new TimerTarget{weak_from_this(), urb->serial},
                              [](gpointer target) { delete static_cast<TimerTarget*>(target); });
        // The context takes its own reference, and the one from creation stays with urb->timer.
        // mutex_ is held here, so even a very short delay cannot reach answerDue's search before
        // the URB is in the list.
        g_source_attach(urb->timer, workerContext_);
        inFlight_.push_back(std::move(urb));
    } else {
        makeReady(std::move(urb));
    }
    return 0;
}

// Computes the answer and queues it for reaping. The caller holds mutex_, and config_->mutex is
// taken inside it, the same order as in currentFaults.
void PluggedDevice::makeReady(std::unique_ptr<PendingUrb> urb) {
    Record record;
    {
        std::lock_guard lock(config_->mutex);
        // A scripted record comes before the configured one. For record requests the shaper then
        // works on whichever was chosen, with the faults and time of this moment.
        record = urb->scripted ? *urb->scripted : config_->record;
        if (config_->answersRecord && isRecordRequest(urb->setup))
            record = config_->shaper.shape(record, config_->faults, Clock::now());
    }
    urb->outcome = answerControlRequest(urb->setup, config_->answersRecord, record, urb->mode,
                                        urb->shortLength);
    // The first 8 bytes of the buffer are the setup packet, and submitUrb made sure they are
    // there, so this cannot go below 0. A buffer of 12 leaves room for 4 bytes, and a 7-byte
    // answer is cut to 4.
    const std::size_t room = static_cast<std::size_t>(urb->fields()->buffer_length) - 8;
    if (urb->outcome.data.size() > room) urb->outcome.data.resize(room);
    ready_.push_back(std::move(urb));
    // Marks the node as having something to reap; reapUrb and dropClosedClients take the mark back
    // once ready_ is empty.
    if (pty_) pty_->setReapable(true);
}

gboolean PluggedDevice::onAnswerDue(gpointer target) {
    const auto* due = static_cast<TimerTarget*>(target);
    // The lock gives a strong reference for the length of the call, or nothing if the device has
    // already gone.
    if (std::shared_ptr<PluggedDevice> device = due->device.lock()) device->answerDue(due->serial);
    return G_SOURCE_REMOVE;
}

void PluggedDevice::answerDue(std::uint64_t serial) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                              [&](const auto& u) { return u->serial == serial; });
    if (found == inFlight_.end()) return;  // discarded or unplugged meanwhile
    std::unique_ptr<PendingUrb> urb = std::move(*found);
    inFlight_.erase(found);
    g_source_unref(urb->timer);  // it is being dispatched and goes away on return
    // Cleared so that the destructor's cancelTimer does not give up the same reference twice.
    urb->timer = nullptr;
    makeReady(std::move(urb));
}

long PluggedDevice::reapUrb(IoctlCall& call) {
    // The list is shared by all connections, so the search takes the oldest ready URB of this
    // client and passes over those of others.
    auto found = std::find_if(ready_.begin(), ready_.end(),
                              [&](const auto& u) { return u->client == call.client; });
    // ENODEV comes only when nothing is left for this client, so answers and URBs ended by an
    // unplug are still handed out first.
    if (found == ready_.end()) return call.error = gone_ ? ENODEV : EAGAIN, -1;

    // Resolved before the URB leaves ready_, so a bad pointer loses nothing and the URB can be
    // reaped again.
    DataRef pointer = resolve(call.arg, 0, sizeof(void*));
    if (!pointer) return call.error = EFAULT, -1;
    std::unique_ptr<PendingUrb> urb = std::move(*found);
    ready_.erase(found);
    // After an unplug the pty has been hung up, and its state is left alone.
    if (ready_.empty() && pty_ && !gone_) pty_->setReapable(false);

    usbdevfs_urb* fields = urb->fields();
    fields->status = urb->outcome.status;
    // Counts the data only, without the 8 setup bytes that stay at the front of the buffer.
    // makeReady has cut the data to fit behind them, and URBs ended by an unplug or discard have
    // none.
    fields->actual_length = static_cast<int>(urb->outcome.data.size());
    std::copy(urb->outcome.data.begin(), urb->outcome.data.end(), urb->buffer->data + 8);
    // The program's pointer now names its URB; umockdev writes the URB, its
    // buffer and the pointer back when the ioctl completes.
    umockdev_ioctl_data_set_ptr(pointer.get(), 0, urb->urb.get());

    Event event = eventFor(EventKind::Answer);
    event.urb = urb->serial;
    event.setup = urb->setup;
    event.status = urb->outcome.status;
    event.data = urb->outcome.data;
    call.events.push_back(event);
    return 0;
}

long PluggedDevice::discardUrb(IoctlCall& call) {
    gulong address;
    // The argument is the address of the program's own URB, so its bytes are compared with
    // client_addr and nothing is resolved.
    std::memcpy(&address, call.arg->data, sizeof address);
    auto found = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const auto& u) {
        // Two programs may use the same address for their URBs, so the client has to match as
        // well.
        return u->client == call.client && u->urb->client_addr == address;
    });
    // Already answered: libusb then reaps it as it is.
    if (found == inFlight_.end()) return call.error = gone_ ? ENODEV : EINVAL, -1;

    std::unique_ptr<PendingUrb> urb = std::move(*found);
    inFlight_.erase(found);
    // The timer must not answer a URB that is about to be queued as cancelled.
    urb->cancelTimer();
    Event event = eventFor(EventKind::Discard);
    event.urb = urb->serial;
    event.setup = urb->setup;
    call.events.push_back(event);
    // Handed back later, as the kernel does: answering EINVAL here instead
    // would leave libusb waiting for ever.
    urb->outcome = UrbOutcome{-ENOENT, {}};
    ready_.push_back(std::move(urb));
    if (pty_) pty_->setReapable(true);
    return 0;
}

// The preload connects also for an open that failed, so a connection counts
// as an open only once it sends its first ioctl (libusb asks for the
// capabilities right after opening).
void PluggedDevice::onClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                                      gpointer self) {
    PluggedDevice& device = **static_cast<std::shared_ptr<PluggedDevice>*>(self);
    // Done before the lock and before the test of released_, so a connection to a released device
    // is counted as well.
    const std::optional<Event> slotsLow = device.watchSlot(client);
    {
        std::lock_guard lock(device.mutex_);
        if (device.released_) return;
        device.dropClosedClients();
        // The reference keeps the object alive while its address serves as a key, so no new
        // connection can turn up under the same address.
        device.connecting_.emplace(client, refGObject(client));
        std::vector<ConnectionSocket> taken;
        for (const auto& known : device.sockets_) taken.push_back(known.second);
        // Sockets already tied to a connection are handed over as taken. If none is found the
        // client gets no entry, and clientClosed then goes by umockdev's state alone.
        if (std::optional<ConnectionSocket> socket =
                ConnectionSocket::findNew(device.socketPath_, taken))
            device.sockets_.emplace(client, *socket);
    }
    if (slotsLow) device.log_->append(*slotsLow);
}

namespace {

// Held by a connection's "notify::connected" handler until the connection
// object goes.
struct SlotWatch {
    // Shared, because a connection can outlast the device it was opened on and still has to lower
    // the count when it ends.
    std::shared_ptr<PreloadSlots> slots;
    bool counted = true;  // until the connection ends
};

void onConnectedChanged(UMockdevIoctlClient* client, GParamSpec*, gpointer data) {
    auto* watch = static_cast<SlotWatch*>(data);
    // Only the first call that finds the connection ended goes on, so each connection is taken off
    // the count once.
    if (!watch->counted || umockdev_ioctl_client_get_connected(client)) return;
    watch->counted = false;
    // Falling below the threshold arms the warning again for the next time it is reached.
    if (--watch->slots->held < PreloadSlots::kWarnAt) watch->slots->warned = false;
}

}  // namespace

std::optional<Event> PluggedDevice::watchSlot(UMockdevIoctlClient* client) {
    auto* watch = new SlotWatch{slots_};
    g_signal_connect_data(
        client, "notify::connected", G_CALLBACK(onConnectedChanged), watch,
        [](gpointer data, GClosure*) { delete static_cast<SlotWatch*>(data); }, GConnectFlags(0));
    // Counted after the handler is connected. A connection that ended before that raises no
    // signal, which is why the state is checked by hand just below.
    const int held = ++slots_->held;
    if (!umockdev_ioctl_client_get_connected(client)) {
        onConnectedChanged(client, nullptr, watch);  // ended before it was watched
        return std::nullopt;
    }
    // exchange returns the old value, so of several connections at or above the threshold only the
    // first reports it, until the count has dropped below again.
    if (held < PreloadSlots::kWarnAt || slots_->warned.exchange(true)) return std::nullopt;
    Event event = eventFor(EventKind::DescriptorsLow);
    event.count = held;
    return event;
}

bool PluggedDevice::clientClosed(UMockdevIoctlClient* client) const {
    // umockdev's own state is asked first; the socket is the second source, and a client without a
    // known socket counts as open.
    if (!umockdev_ioctl_client_get_connected(client)) return true;
    // A program that died while umockdev answered it stays "connected".
    const auto socket = sockets_.find(client);
    return socket != sockets_.end() && socket->second.closed();
}

// umockdev tells nobody when a connection ends, so ended ones are looked for
// whenever a program connects or sends an ioctl: their URBs go, so that
// answers nobody will reap no longer keep the node writable for the others.
void PluggedDevice::dropClosedClients() {
    // Runs with mutex_ held, as it changes both URB lists and all three connection maps.
    auto closed = [this](UMockdevIoctlClient* client) { return clientClosed(client); };
    for (ClientRefs* clients : {&connecting_, &clients_}) {
        for (auto it = clients->begin(); it != clients->end();) {
            UMockdevIoctlClient* client = it->first;
            if (!closed(client)) {
                ++it;
                continue;
            }
            auto ofClient = [&](const std::unique_ptr<PendingUrb>& u) {
                return u->client == client;
            };
            // The URBs go before the reference, since each holds a plain pointer to its client.
            inFlight_.remove_if(ofClient);
            ready_.remove_if(ofClient);
            // Moved out of the map so that the connection lives until its entry in sockets_ is
            // gone too; it is let go at the end of this round.
            const GObjectOwner<UMockdevIoctlClient> dropped = std::move(it->second);
            it = clients->erase(it);
            sockets_.erase(client);
        }
    }
    // The removed URBs may have been the last in ready_, so the pty mark is brought back in line.
    if (ready_.empty() && pty_ && !gone_) pty_->setReapable(false);
}

}  // namespace boardemu
