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
    // Disconnects from umockdev and takes the created devices out of sysfs.
    // The testbed's owning thread, before the testbed goes.
    void release();

    // The state a signal closure holds weakly; null once it has gone.
    static std::shared_ptr<Impl> lockImpl(gpointer data);
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data);

    // Callers hold `mutex`.
    long answer(Connection& connection, unsigned long request, UMockdevIoctlData* arg, int& error);
    UinputDevice* deviceOf(Connection& connection);
    UinputDevice& setupOf(Connection& connection);  // the one in setup, begun if none
    void removeDevice(Connection& connection);
    void tell(UinputNotice::Kind kind, const Connection& connection, const UinputEvent* event);
    // umockdev tells nobody when a program closes the node, so the
    // connections' sockets are looked at whenever the node is asked or used.
    void noticeClosed();

    std::string rootDir;
    std::string socketPath;  // where umockdev listens for the node's ioctls
    GObjectOwner<UMockdevIoctlBase> handler;
    std::vector<gulong> signalIds;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<UinputDevice> devices;
    std::map<UMockdevIoctlClient*, Connection> connections;
    int connectionCount = 0;
    int nextInput = 1;
    int nextEvent = 0;
    std::function<void(const UinputNotice&)> listener;
};

}  // namespace boardemu
