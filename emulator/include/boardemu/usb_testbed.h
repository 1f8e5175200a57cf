#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardemu/device_setup.h"
#include "boardemu/event_log.h"
#include "boardemu/record.h"
#include "boardemu/uinput_node.h"
#include "process/child_process.h"

namespace boardemu {

// A umockdev testbed with emulated USB devices that the real libusb finds,
// opens and talks to through usbfs ioctls.
//
// Two ways to use it:
//  - in-process: the process runs under LD_PRELOAD=libumockdev-preload.so.0
//    (CTest ENVIRONMENT or umockdev-wrapper); creating the testbed sets
//    UMOCKDEV_DIR in this process, so libusb called from here sees the
//    devices. Close every libusb handle and end every libusb context before
//    the testbed is destroyed: afterwards nobody answers their ioctls.
//  - spawn: `spawn` starts a program with the preload and this UMOCKDEV_DIR.
//    Hot-plug uevents (plug, unplug) reach it only when this process itself
//    runs under the preload.
// Only one testbed may exist in a process at a time (UMOCKDEV_DIR is
// process-wide).
//
// Threads: construction, destruction, addDevice, addHub, plug, unplug and
// setNode belong to the owning thread. The setters and getters of a device, events()
// and spawn may be called from any thread. The ioctls of every device are
// answered on umockdev's single worker thread; no handler blocks it, late
// answers come from timers on that thread.
//
// Failures: addDevice, addHub, plug, unplug and setNode answer kNoDevice or
// false and leave the reason in error(). The setters and getters of a device
// fail only for an id that names no device: they answer false or nothing and
// leave error() alone (they may run on any thread; error() is the owning
// thread's). spawn always answers a ChildProcess, whose own started() and
// error() tell how its start went. Nothing throws.
//
// Construction also sets the calling thread's timer slack to 1 ns (the
// preload sleeps after every ioctl; children inherit the slack), and, when
// this process is a session leader, ignores SIGHUP (a session leader that
// opens a pty node would get it when the node goes away).
class UsbTestbed {
public:
    UsbTestbed();
    ~UsbTestbed();

    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    // The testbed directory (UMOCKDEV_DIR), removed on destruction.
    const std::string& rootDir() const;
    // Why the last failing addDevice, addHub, plug, unplug or setNode failed;
    // empty before the first. Owning thread.
    const std::string& error() const;

    // Adds and plugs in one device. Answers its handle, or kNoDevice when the
    // `setup` clashes with a plugged device (same sysfs name or same bus and
    // device number) or the device cannot be created.
    DeviceId addDevice(const DeviceSetup& setup);
    // The board with all defaults (bus 1, port 1).
    DeviceId addBoard() { return addDevice(DeviceSetup{}); }
    // A USB hub (05e3:0608, class 9) at `portPath`, so that devices behind it
    // get their whole port path. It has a node but answers nothing but stalls.
    DeviceId addHub(std::uint8_t busNumber, std::vector<std::uint8_t> portPath);

    // Unplugs: pending URBs end with -ESHUTDOWN (LIBUSB_ERROR_NO_DEVICE,
    // LIBUSB_TRANSFER_NO_DEVICE), every later ioctl fails with ENODEV, the
    // node's pty hangs up, a "remove" uevent goes out and the device leaves
    // sysfs and /dev. False when the device is unknown or already unplugged.
    bool unplug(DeviceId device);
    // Plugs an unplugged device in again at the same place with a new device
    // number (as on Linux, the next free one after the last given, going
    // round 2 to 127, so freed numbers come back), its record and faults kept, the kernel driver of
    // its faults bound again, no interface claimed. False when unknown or plugged.
    bool plug(DeviceId device);

    // Makes the node what `node` says from now on (for the opens that come
    // later; a program that has it open keeps it), and at later plugs.
    // Owning thread.
    bool setNode(DeviceId device, NodeKind node);

    bool setRecord(DeviceId device, const Record& record);
    bool setRecord(DeviceId device, const RecordFields& fields);
    std::optional<Record> record(DeviceId device) const;

    bool setFaults(DeviceId device, const Faults& faults);
    // Changes some switches, e.g. [](Faults& f) { f.answer = AnswerMode::Stall; }.
    bool updateFaults(DeviceId device, const std::function<void(Faults&)>& change);
    std::optional<Faults> faults(DeviceId device) const;

    // The board's next record requests are answered by `script`, one answer
    // each, in order, before the faults and the record take over again
    // (the faults' noise, drift and bounce still apply). Replaces a script
    // not yet used up.
    bool setAnswerScript(DeviceId device, std::vector<ScriptedAnswer> script);

    // Serves /dev/uinput (see boardemu/uinput_node.h) from now on, for the
    // testbed's lifetime. Answers the node, owned by the testbed, or nullptr
    // with the reason in error() when it is served already or cannot be
    // made. Owning thread; the node itself may be read on any.
    // NodeKind::AccessDenied makes a node that may not be opened (EACCES, as
    // for a user without the udev rule); NodeKind::Missing is refused.
    UinputNode* addUinput(NodeKind node = NodeKind::Normal);

    std::optional<DeviceInfo> info(DeviceId device) const;
    std::vector<DeviceId> devices() const;  // in the order they were added

    EventLog& events();
    const EventLog& events() const;
    // The instant of construction; formatEvent counts time from here.
    Clock::time_point origin() const;

    // "UMOCKDEV_DIR=...", "LD_PRELOAD=..." (the preload added to any
    // preload of this process) for a program that is to see this testbed.
    std::vector<std::string> childEnvironment() const;
    // Starts a program with that environment added to `options`.
    std::unique_ptr<process::ChildProcess> spawn(process::ChildOptions options) const;

    // True when this process runs under the umockdev preload.
    static bool inMockEnvironment();
    // For a program's main: unless it runs under the preload already, runs
    // the program again (/proc/self/exe with `argv`) with the preload added
    // to LD_PRELOAD, so that its hot-plug uevents reach the programs it
    // spawns. Returns only when it runs under the preload or the exec failed.
    static void reexecUnderPreload(char** argv);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace boardemu
