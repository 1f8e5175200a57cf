#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "boardemu/event_log.h"

namespace boardemu {

// One event a program wrote to its uinput device, as it wrote it (the
// kernel's input core would drop repeated values; this keeps them, so that
// a test sees exactly what was sent). The time is when it arrived; the
// program's own time stamp is ignored, as the kernel ignores it.
struct UinputEvent {
    Clock::time_point time;
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;
};

// An absolute axis as UI_ABS_SETUP gave it (struct input_absinfo).
struct UinputAxis {
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t fuzz = 0;
    std::int32_t flat = 0;
    std::int32_t resolution = 0;
};

// A device a program made through the emulated /dev/uinput. Every opening of
// the node sets up at most one device at a time; UI_DEV_DESTROY or closing
// the node removes it, and the same opening may then set up another one,
// which is another UinputDevice.
struct UinputDevice {
    int connection = 0;  // which opening of the node made it, counted from 1
    std::string name;    // UI_DEV_SETUP
    std::string phys;    // UI_SET_PHYS; empty when never set
    std::uint16_t bustype = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    std::set<unsigned> eventTypes;                 // UI_SET_EVBIT: EV_KEY, EV_ABS, ...
    std::map<unsigned, std::set<unsigned>> codes;  // per event type: UI_SET_KEYBIT, ...
    std::set<unsigned> properties;                 // UI_SET_PROPBIT: INPUT_PROP_*
    std::map<unsigned, UinputAxis> axes;           // UI_ABS_SETUP, per ABS_* code

    bool created = false;             // UI_DEV_CREATE succeeded
    bool removed = false;             // after creation: UI_DEV_DESTROY, or the node was closed
    std::string sysname;              // "inputN" once created, as UI_GET_SYSNAME answers
    std::string devnode;              // "/dev/input/eventM" once created
    std::vector<UinputEvent> events;  // written while created, in order

    bool hasCode(unsigned type, unsigned code) const;
};

// What happened to a device made through the node, as it happens.
struct UinputNotice {
    enum class Kind { Created, Event, Removed };
    Kind kind = Kind::Created;
    Clock::time_point time;
    int device = 0;    // its place in UinputNode::devices(), counted from 1
    std::string name;  // Created: the device's name and phys
    std::string phys;
    UinputEvent event;  // Event
};

// One line without line end, e.g. "0.012345 uinput 1 event 3 0 32768"
// (type, code and value of the event) or
// "0.010000 uinput 1 created \"NAME\" phys \"PHYS\"".
// `origin` is the instant counted as 0.
std::string formatUinputNotice(const UinputNotice& notice, Clock::time_point origin);

// The emulated /dev/uinput (misc character device 10:223, uinput version 5)
// of a UsbTestbed (UsbTestbed::addUinput). A program under the testbed's
// preload opens it and talks to it as to the kernel's: the ioctls that
// libevdev's uinput API sends are answered as Linux answers them
// (UI_GET_VERSION, UI_SET_EVBIT and the other bit ioctls, UI_SET_PHYS,
// UI_DEV_SETUP, UI_ABS_SETUP, UI_DEV_CREATE, UI_DEV_DESTROY, UI_GET_SYSNAME),
// every other one with EINVAL; the legacy setup by writing a struct
// uinput_user_dev is refused (EINVAL). A created device appears in sysfs as
// /sys/devices/virtual/input/inputN (name, phys, id/, capabilities/,
// properties) with its child eventM, where libevdev looks for it.
//
// Threads: the node is answered on umockdev's worker thread; the getters
// and waits may be called from any thread.
class UinputNode {
public:
    ~UinputNode();
    UinputNode(const UinputNode&) = delete;
    UinputNode& operator=(const UinputNode&) = delete;

    // Every device set up so far (created or not yet), in the order their
    // setup began.
    std::vector<UinputDevice> devices() const;
    // How many times the node was opened.
    int connections() const;

    // Keeps at most about the newest `events` events of each device (between
    // `events` and twice as many), for a program that runs for hours; every
    // event still reaches the listener. Without it every event is kept.
    void setEventWindow(std::size_t events);

    // Called for every creation, event and removal, in order, on umockdev's
    // worker thread with the node locked: keep it short, and do not call
    // back into the node. Pass {} to remove it.
    void setListener(std::function<void(const UinputNotice&)> listener);

    // Waits until `condition` holds for the devices so far, at most
    // `timeout`. `condition` runs with the node locked: it must not call back.
    bool waitUntil(const std::function<bool(const std::vector<UinputDevice>&)>& condition,
                   std::chrono::milliseconds timeout) const;

private:
    friend class UsbTestbed;
    struct Impl;
    explicit UinputNode(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace boardemu
