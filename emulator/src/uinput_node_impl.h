#pragma once

#include <umockdev.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "boardemu/uinput_node.h"
#include "connection_socket.h"
#include "event_node.h"
#include "glib_owners.h"

namespace boardemu {

// The state behind a UinputNode, shared with umockdev's signal closures
// (which hold it weakly, so that a late callback after the testbed's end
// finds nothing).
//
// Threads: the handlers run on umockdev's worker thread; the UinputNode
// getters on any. `mutex` guards everything below it.
struct UinputNode::Impl {
    // Where one opening of the node is, as the kernel's uinput keeps it.
    enum class State { New, SetupComplete, Created };
    struct Connection {
        GObjectOwner<UMockdevIoctlClient> client;
        int number = 0;
        int device = -1;  // index into `devices` of its device, -1: none
        State state = State::New;
        bool closed = false;
        std::optional<ConnectionSocket> socket;  // where found: tells when it closes
    };

    static std::shared_ptr<Impl> create(std::string rootDir);
    // How many event nodes there can be at once: umockdev attaches a node's
    // handler on its owner's thread, so /dev/input/event0 and on are
    // attached beforehand (UsbTestbed::addUinput), and a device made while
    // all are taken is refused (ENFILE).
    static constexpr int kEventNodes = 32;
    static std::string eventNodePath(int number) {
        return "/dev/input/event" + std::to_string(number);
    }
    // Disconnects from umockdev and takes the created devices out of sysfs.
    // The testbed's owning thread, before the testbed goes.
    void release();

    // The state a signal closure holds weakly; null once it has gone.
    static std::shared_ptr<Impl> lockImpl(gpointer data);
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    // The same for the event nodes.
    static gboolean onEventIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static gboolean onEventRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static gboolean onEventWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static void onEventConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    // Runs `answer` on the client's event node (nullptr: the device is gone) and completes.
    static gboolean answerEvent(
        gpointer data, UMockdevIoctlClient* client,
        const std::function<long(EventNode*, UMockdevIoctlClient*, int&)>& answer);

    // Callers hold `mutex`.
    long answer(Connection& connection, unsigned long request, UMockdevIoctlData* arg, int& error);
    UinputDevice* deviceOf(Connection& connection);
    UinputDevice& setupOf(Connection& connection);  // the one in setup, begun if none
    void removeDevice(Connection& connection);
    // The lowest event number no device has, -1 when all are taken.
    int freeEventNumber() const;
    // Takes a created device's sysfs entries and event node away.
    void takeOut(const UinputDevice& device);
    // Hands a written event to the device's event node.
    void deliver(const UinputDevice& device, const input_event& event);
    void tell(UinputNotice::Kind kind, const Connection& connection, const UinputEvent* event);
    // umockdev tells nobody when a program closes the node, so the
    // connections' sockets are looked at whenever the node is asked or used.
    void noticeClosed();

    std::string rootDir;
    std::string socketPath;  // where umockdev listens for the node's ioctls
    GObjectOwner<UMockdevIoctlBase> handler;
    GObjectOwner<UMockdevIoctlBase> eventHandler;  // of every /dev/input/eventM
    std::vector<gulong> signalIds;
    std::vector<gulong> eventSignalIds;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<UinputDevice> devices;
    std::map<UMockdevIoctlClient*, Connection> connections;
    int connectionCount = 0;
    int nextInput = 1;
    // Per event number, the node of the device that has it now.
    std::map<int, std::shared_ptr<EventNode>> eventNodes;
    // Per opening of an event node, the node it opened (null: none was there).
    std::map<UMockdevIoctlClient*,
             std::pair<GObjectOwner<UMockdevIoctlClient>, std::shared_ptr<EventNode>>>
        eventReaders;
    std::function<void(const UinputNotice&)> listener;
    std::size_t eventWindow = 0;  // 0: every event is kept
};

}  // namespace boardemu
