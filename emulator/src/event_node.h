#pragma once

#include <linux/input.h>
#include <umockdev.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "boardemu/uinput_node.h"
#include "glib_owners.h"
#include "pty_node.h"

namespace boardemu {

// The event node /dev/input/eventM of one device made through the emulated
// /dev/uinput, answering its readers as the kernel's evdev does:
//  - the events written to uinput go through the input core's rules: codes
//    the device lacks, keys and axes that already hold the value and empty
//    reports are dropped; a report's events reach each reader together,
//    with one time stamp of the reader's clock (EVIOCSCLOCKID);
//  - each opening of the node has its own queue from the moment it opened
//    (what came before is not seen), of 64 events: a reader that falls
//    behind loses what it had queued and reads SYN_DROPPED instead;
//  - the ioctls that libevdev, libinput and udev send: EVIOCGVERSION,
//    EVIOCGID, EVIOCGREP, EVIOCGNAME, EVIOCGPHYS, EVIOCGUNIQ and EVIOCGPROP
//    with the caller's length, EVIOCGBIT of every type, EVIOCGKEY, EVIOCGLED,
//    EVIOCGSND, EVIOCGSW, EVIOCGABS, EVIOCSABS, EVIOCGRAB, EVIOCREVOKE,
//    EVIOCSCLOCKID; everything else EINVAL;
//  - a write injects events, as the kernel's does.
// Reads never wait: with nothing queued they answer EAGAIN, as for a
// descriptor opened O_NONBLOCK (every evdev client of the desktop opens it
// so; the emulation cannot tell how it was opened). The node's file is a
// pty that polls readable while any reader has events queued, so that
// poll() and epoll wake a reader as the kernel's node does; once the
// device is removed it hangs up and reads and ioctls answer ENODEV.
//
// Not thread-safe: the owner (UinputNode's state) serialises the calls
// under its lock, on umockdev's worker thread.
class EventNode {
public:
    EventNode(const UinputDevice& device, std::unique_ptr<PtyNode> pty);

    const std::string& ptyPath() const { return pty_->slavePath(); }

    void open(UMockdevIoctlClient* client);
    // One event as the program wrote it to uinput.
    void take(const input_event& event);
    // The device was destroyed.
    void remove();

    // The answer to a client's ioctl, read or write; -1 with `error` set on failure.
    long ioctl(UMockdevIoctlClient* client, unsigned long request, UMockdevIoctlData* arg,
               int& error);
    long read(UMockdevIoctlClient* client, UMockdevIoctlData* buffer, int& error);
    long write(UMockdevIoctlClient* client, UMockdevIoctlData* buffer, int& error);

private:
    struct Reader {
        GObjectOwner<UMockdevIoctlClient> client;
        std::deque<input_event> queue;
        clockid_t clock = CLOCK_REALTIME;
        bool revoked = false;
    };

    Reader* readerOf(UMockdevIoctlClient* client);
    void flush();
    void pass(Reader& reader, const std::vector<input_event>& packet);
    void updateReadable();
    // The bitmap of `type`'s codes (0: the event types), as EVIOCGBIT gives it.
    std::vector<unsigned long> bitsOf(unsigned type) const;

    std::string name_;
    std::string phys_;
    input_id id_{};
    std::set<unsigned> types_;
    std::map<unsigned, std::set<unsigned>> codes_;
    std::set<unsigned> properties_;
    std::map<unsigned, input_absinfo> axes_;
    std::map<unsigned, std::set<unsigned>> down_;  // EV_KEY, EV_SW, EV_LED, EV_SND: codes now on
    std::vector<input_event> packet_;              // the report being gathered
    std::vector<Reader> readers_;
    UMockdevIoctlClient* grab_ = nullptr;
    bool removed_ = false;
    bool readable_ = false;
    std::unique_ptr<PtyNode> pty_;
};

}  // namespace boardemu
