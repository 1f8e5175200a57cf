// One absolute pointer device per board, made through libevdev's uinput API.
//
// udev's input_id takes a device with ABS_X, ABS_Y and a mouse button, and
// without touch or tool buttons and without INPUT_PROP_DIRECT, for a mouse
// (ID_INPUT_MOUSE): so it has just those. The desktop maps its whole range
// onto the screen (or onto all monitors), as it does with a virtual machine's
// tablet. As a joystick (--device joystick) it has the same axes with
// BTN_TRIGGER and BTN_THUMB, which udev takes for a joystick
// (ID_INPUT_JOYSTICK).
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "evdev_owners.h"
#include "fd_owner.h"
#include "pointer_output.h"

namespace {

constexpr const char* kNode = "/dev/uinput";
constexpr int kAxisMaximum = 65535;
// Units per millimetre, for a nominal screen of 350 x 200 mm (the game's
// fixed seat): 65536 / 350 and 65536 / 200. Programs that ask the size of an
// absolute device get that screen's shape.
constexpr int kResolutionX = 187;
constexpr int kResolutionY = 328;
constexpr int kDeviceVersion = 1;
constexpr unsigned kBoardVendor = 0x16c0;
constexpr unsigned kBoardProduct = 0x05dc;

std::string errorText(int error) { return std::strerror(error); }

unsigned buttonCode(PointerDevice kind, PointerButton button) {
    const bool onScreen = button == PointerButton::Left;
    if (kind == PointerDevice::Joystick) return onScreen ? BTN_TRIGGER : BTN_THUMB;
    return onScreen ? BTN_LEFT : BTN_RIGHT;
}

class UinputOutput final : public PointerOutput {
public:
    UinputOutput(FdOwner node, UinputOwner device, PointerDevice kind, std::string name)
        : node_(std::move(node)), device_(std::move(device)), kind_(kind), name_(std::move(name)) {}
    UinputOutput(const UinputOutput&) = delete;
    UinputOutput& operator=(const UinputOutput&) = delete;

    PointerExtent extent() const override { return {kAxisMaximum + 1, kAxisMaximum + 1}; }

    // An axis whose value is already in force is left out, as evdev itself
    // would drop it.
    bool moveTo(int x, int y) override { return sendAxis(ABS_X, x, x_) && sendAxis(ABS_Y, y, y_); }

    bool setButton(PointerButton button, bool down) override {
        return send(EV_KEY, buttonCode(kind_, button), down ? 1 : 0);
    }

    // A record that changed nothing (every axis already in force) gets no
    // report either.
    bool endRecord() override {
        if (!changed_) return true;
        if (!send(EV_SYN, SYN_REPORT, 0)) return false;
        changed_ = false;
        return true;
    }

    const std::string& lastError() const override { return error_; }

    std::string describe() const override {
        const char* node = libevdev_uinput_get_devnode(device_.get());
        std::string text = std::string("uinput as a ") +
                           (kind_ == PointerDevice::Joystick ? "joystick" : "mouse") + " \"" +
                           name_ + "\"";
        if (node != nullptr) text += std::string(" at ") + node;
        return text;
    }

private:
    bool sendAxis(unsigned code, int value, std::optional<int>& last) {
        if (last == value) return true;
        if (!send(EV_ABS, code, value)) return false;
        last = value;
        return true;
    }

    bool send(unsigned type, unsigned code, int value) {
        const int result = libevdev_uinput_write_event(device_.get(), type, code, value);
        if (result == 0) {
            if (type != EV_SYN) changed_ = true;
            return true;
        }
        error_ = "uinput: cannot write to the device: " + errorText(-result);
        return false;
    }

    FdOwner node_;  // declared first: the node is not libevdev's, closed after the device
    UinputOwner device_;
    PointerDevice kind_;
    std::string name_;
    std::optional<int> x_;
    std::optional<int> y_;
    bool changed_ = false;  // an event was sent since the last report
    std::string error_;
};

EvdevOwner describeDevice(const std::string& name, PointerDevice kind) {
    EvdevOwner dev(libevdev_new());
    if (!dev) return dev;
    libevdev_set_name(dev.get(), name.c_str());
    libevdev_set_id_bustype(dev.get(), BUS_VIRTUAL);
    libevdev_set_id_vendor(dev.get(), kBoardVendor);
    libevdev_set_id_product(dev.get(), kBoardProduct);
    libevdev_set_id_version(dev.get(), kDeviceVersion);
    for (const PointerButton button : {PointerButton::Left, PointerButton::Right})
        libevdev_enable_event_code(dev.get(), EV_KEY, buttonCode(kind, button), nullptr);
    for (const auto& [axis, resolution] :
         {std::pair{ABS_X, kResolutionX}, std::pair{ABS_Y, kResolutionY}}) {
        input_absinfo info{};
        info.minimum = 0;
        info.maximum = kAxisMaximum;
        info.resolution = resolution;
        libevdev_enable_event_code(dev.get(), EV_ABS, axis, &info);
    }
    return dev;
}

}  // namespace

std::unique_ptr<PointerOutput> openUinputOutput(const PointerIdentity& identity, std::string& why) {
    FdOwner node(open(kNode, O_RDWR | O_CLOEXEC));
    if (!node) {
        const int error = errno;
        why = std::string("uinput: cannot open ") + kNode + ": " + errorText(error);
        // What to do about it.
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            why += " (load the module: modprobe uinput, as root)";
        else if (error == EACCES || error == EPERM)
            why +=
                " (the package's udev rule 70-boardpointer-uinput.rules gives it to the user "
                "at the seat)";
        return nullptr;
    }
    // libevdev sets no phys; it must come before the device is created.
    const std::string phys = "kestova-board/" + identity.port;
    if (ioctl(node.get(), UI_SET_PHYS, phys.c_str()) != 0) {
        why = std::string("uinput: cannot name the device: ") + errorText(errno);
        return nullptr;
    }
    const std::string name = "Kestova Board light gun (" + identity.port + ")";
    const EvdevOwner dev = describeDevice(name, identity.device);
    if (!dev) {
        why = "uinput: out of memory";
        return nullptr;
    }
    libevdev_uinput* device = nullptr;
    const int result = libevdev_uinput_create_from_device(dev.get(), node.get(), &device);
    if (result != 0) {
        why = "uinput: cannot create the device: " + errorText(-result);
        return nullptr;
    }
    return std::make_unique<UinputOutput>(std::move(node), UinputOwner(device), identity.device,
                                          name);
}
