#pragma once

#include <umockdev.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "answer_shaper.h"
#include "boardemu/control_requests.h"
#include "boardemu/device_setup.h"
#include "boardemu/event_log.h"
#include "boardemu/record.h"
#include "connection_socket.h"
#include "glib_owners.h"
#include "pty_node.h"

namespace boardemu {

// The settings of one device that outlive its plugs. Shared by the testbed
// (any thread) and the device's plugs (umockdev's worker thread).
struct DeviceConfig {
    DeviceConfig(DeviceId id, bool answersRecord, const Record& record, const Faults& faults)
        : id(id),
          answersRecord(answersRecord),
          record(record),
          faults(faults),
          shaper(static_cast<unsigned>(id), Clock::now()) {}

    const DeviceId id;
    const bool answersRecord;  // has the board's IDs
    mutable std::mutex mutex;
    Record record;        // guarded by mutex
    Faults faults;        // guarded by mutex
    AnswerShaper shaper;  // guarded by mutex
};

// The umockdev preload of a program keeps the descriptors of the emulated
// nodes it opened in a table of kCapacity slots. Every open of a node takes
// one, also an open that failed, and a failed open never gives it back; the
// program aborts ("fd_map_add(): overflow") at the open after the last. So
// the connections that programs hold to the testbed's nodes are counted,
// and one DescriptorsLow event goes out when they reach kWarnAt (again after
// they fell below it). Shared by every plug of every device; worker thread.
struct PreloadSlots {
    static constexpr int kCapacity = 50;
    static constexpr int kWarnAt = 40;
    std::atomic<int> held{0};
    std::atomic<bool> warned{false};
};

// One plug of a device: its pty node, its umockdev ioctl handler, and the
// URBs of the programs that opened it. A later plug of the same device is
// another PluggedDevice with another node.
//
// Threads: the ioctl handler, the late-answer timers and the connection
// notifications run on umockdev's worker thread; unplug and release on the
// testbed's owning thread. `mutex_` serialises them; nothing in here blocks
// or sleeps. Events are appended to the log after the lock is released.
//
// Ownership: the handler's signal closures and the timers hold the device
// (shared or weak), so it outlives any late callback; release() cuts those
// ties. Every URB holds references on umockdev's local copies of the
// program's struct usbdevfs_urb and buffer until it is reaped or dropped.
class PluggedDevice : public std::enable_shared_from_this<PluggedDevice> {
public:
    // `pty` is the node's pty; it must not be null. `socketPath` is where
    // umockdev listens for the node's ioctls.
    static std::shared_ptr<PluggedDevice> create(std::shared_ptr<DeviceConfig> config,
                                                 std::shared_ptr<EventLog> log,
                                                 std::unique_ptr<PtyNode> pty,
                                                 std::shared_ptr<PreloadSlots> slots,
                                                 std::string socketPath);
    ~PluggedDevice();

    PluggedDevice(const PluggedDevice&) = delete;
    PluggedDevice& operator=(const PluggedDevice&) = delete;

    // The handler to attach to the node. Owned.
    UMockdevIoctlBase* handler() const { return handler_.get(); }
    const std::string& ptyPath() const;

    // Pending URBs end with -ESHUTDOWN and stay reapable, every other ioctl
    // answers ENODEV from now on, and the pty hangs up.
    void unplug();
    // For the testbed's end: drops every URB and timer, hangs up, and
    // disconnects from umockdev. Later ioctls (there should be none) fail.
    void release();

private:
    struct PendingUrb;
    struct IoctlCall;
    using UrbList = std::list<std::unique_ptr<PendingUrb>>;
    using IoctlHandler = long (PluggedDevice::*)(IoctlCall&);
    struct IoctlRoute;
    static const IoctlRoute kRoutes[];

    PluggedDevice(std::shared_ptr<DeviceConfig> config, std::shared_ptr<EventLog> log,
                  std::unique_ptr<PtyNode> pty, std::shared_ptr<PreloadSlots> slots,
                  std::string socketPath);
    // Counts the connection until it ends; answers the event to log, if any.
    std::optional<Event> watchSlot(UMockdevIoctlClient* client);
    void connectSignals();

    static gboolean onIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, gpointer self);
    static void onClientConnected(UMockdevIoctlBase* base, UMockdevIoctlClient* client,
                                  gpointer self);
    static gboolean onAnswerDue(gpointer target);

    void dispatch(IoctlCall& call);
    long getCapabilities(IoctlCall& call);
    long claimInterface(IoctlCall& call);
    long releaseInterface(IoctlCall& call);
    long getDriver(IoctlCall& call);
    long driverIoctl(IoctlCall& call);
    long disconnectClaim(IoctlCall& call);
    long submitUrb(IoctlCall& call);
    long reapUrb(IoctlCall& call);
    long discardUrb(IoctlCall& call);

    void dropClosedClients();                              // callers hold mutex_; worker thread
    bool clientClosed(UMockdevIoctlClient* client) const;  // callers hold mutex_
    void answerDue(std::uint64_t serial);
    // Fixes the URB's outcome from the record and faults of now and queues it.
    void makeReady(std::unique_ptr<PendingUrb> urb);
    // Callers hold mutex_.
    bool driverBound(const Faults& faults) const;
    Event eventFor(EventKind kind) const;
    Faults currentFaults() const;
    // The plan for a record request of a board, nothing for other requests.
    std::optional<AnswerPlan> planRecordAnswer(const SetupPacket& setup);

    const std::shared_ptr<DeviceConfig> config_;
    const std::shared_ptr<EventLog> log_;
    const std::shared_ptr<PreloadSlots> slots_;
    GObjectOwner<UMockdevIoctlBase> handler_;
    std::vector<gulong> signalIds_;
    const std::string ptyPath_;
    const std::string socketPath_;

    mutable std::mutex mutex_;
    std::unique_ptr<PtyNode> pty_;           // guarded by mutex_
    GMainContext* workerContext_ = nullptr;  // owned reference; guarded by mutex_
    UrbList inFlight_;                       // submitted, not yet answered; guarded by mutex_
    UrbList ready_;                          // answered, waiting to be reaped; guarded by mutex_
    std::set<unsigned> claimed_;             // guarded by mutex_
    // Connections (owned references): not yet, and already sent an ioctl.
    using ClientRefs = std::map<UMockdevIoctlClient*, GObjectOwner<UMockdevIoctlClient>>;
    ClientRefs connecting_;  // guarded by mutex_
    ClientRefs clients_;     // guarded by mutex_
    // Their sockets, where one was found; guarded by mutex_.
    std::map<UMockdevIoctlClient*, ConnectionSocket> sockets_;
    bool driverDetached_ = false;  // guarded by mutex_
    bool gone_ = false;            // unplugged; guarded by mutex_
    bool released_ = false;        // guarded by mutex_
};

}  // namespace boardemu
