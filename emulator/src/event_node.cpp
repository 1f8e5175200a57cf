/*
 * Emulates an evdev node: events come in through take, are filtered against the device's codes and
 * present state, and gather in packet_ until a report ends. flush then hands the packet to the
 * readers, where pass stamps it and puts it in each reader's own queue, and read empties that
 * queue. ioctl answers from the same state and can change it, through grabs, revocation, clocks
 * and axis settings. Whatever fills or empties a queue has to keep the pty's readable state in
 * step through updateReadable.
 */
#include "event_node.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace boardemu {
namespace {

using DataRef = GObjectOwner<UMockdevIoctlData>;

// evdev's smallest client buffer (EVDEV_MIN_BUFFER_SIZE); a ring of that
// many holds one fewer.
constexpr std::size_t kQueueRoom = 63;
// The input core passes a report on before it grows past its room, with a
// report of its own.
constexpr std::size_t kPacketRoom = 62;
constexpr unsigned kWordBits = sizeof(unsigned long) * CHAR_BIT;
// What the input core gives a device with EV_REP: delay and period, in ms.
constexpr unsigned kRepeat[2] = {250, 33};

// For requests whose argument is itself the number, not a pointer: the argument's own bytes are
// read and nothing is resolved.
unsigned long argValue(UMockdevIoctlData* arg) {
    unsigned long value = 0;
    std::memcpy(&value, arg->data, sizeof value);
    return value;
}

// Copies `length` bytes to the memory the argument points to.
bool copyOut(UMockdevIoctlData* arg, const void* bytes, std::size_t length) {
    // A request encoded with length 0 succeeds without its pointer being resolved.
    if (length == 0) return true;
    DataRef target(umockdev_ioctl_data_resolve(arg, 0, length, nullptr));
    if (!target) return false;
    std::memcpy(target->data, bytes, length);
    return true;
}

bool copyIn(UMockdevIoctlData* arg, void* bytes, std::size_t length) {
    DataRef source(umockdev_ioctl_data_resolve(arg, 0, length, nullptr));
    if (!source) return false;
    std::memcpy(bytes, source->data, length);
    return true;
}

// The highest code of each type, as the kernel bounds its bitmaps.
unsigned maxCode(unsigned type) {
    switch (type) {
        case 0: return EV_MAX;
        case EV_KEY: return KEY_MAX;
        case EV_REL: return REL_MAX;
        case EV_ABS: return ABS_MAX;
        case EV_MSC: return MSC_MAX;
        case EV_LED: return LED_MAX;
        case EV_SND: return SND_MAX;
        case EV_FF: return FF_MAX;
        case EV_SW: return SW_MAX;
        // Zero also stands for a type that has no bitmap, which ioctl refuses with EINVAL.
        default: return 0;
    }
}

std::vector<unsigned long> bitmap(const std::set<unsigned>& bits, unsigned max) {
    // Rounds up to whole words: with 64-bit words, KEY_MAX (767) gives 830 / 64 = 12 words, that
    // is 768 bits.
    std::vector<unsigned long> words((max + kWordBits - 1) / kWordBits, 0);
    // Bit 70 lands in word 1 as bit 6. Codes past the last word are skipped, as they would write
    // outside the vector.
    for (unsigned bit : bits)
        if (bit < words.size() * kWordBits) words[bit / kWordBits] |= 1UL << (bit % kWordBits);
    return words;
}

// bits_to_user: the whole bitmap, or as much of it as the caller has room for.
long bitsOut(UMockdevIoctlData* arg, const std::vector<unsigned long>& words, std::size_t room,
             int& error) {
    const std::size_t length = std::min(words.size() * sizeof(unsigned long), room);
    if (!copyOut(arg, words.data(), length)) {
        error = EFAULT;
        return -1;
    }
    return static_cast<long>(length);
}

// str_to_user: the text and its NUL, cut to the caller's room (then without
// the NUL); ENOENT when the device has none.
long textOut(UMockdevIoctlData* arg, const std::string* text, std::size_t room, int& error) {
    if (text == nullptr) {
        error = ENOENT;
        return -1;
    }
    // The text "pad" needs 4 bytes with its NUL; with room for 2 the caller gets "pa" and the
    // result 2.
    const std::size_t length = std::min(text->size() + 1, room);
    if (!copyOut(arg, text->c_str(), length)) {
        error = EFAULT;
        return -1;
    }
    return static_cast<long>(length);
}

timespec now(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return time;
}

input_event stamped(input_event event, const timespec& time) {
    event.input_event_sec = time.tv_sec;
    event.input_event_usec = time.tv_nsec / 1000;
    return event;
}

// The time is left empty here, because pass fills it in from each reader's clock.
constexpr input_event kReport{{}, EV_SYN, SYN_REPORT, 0};
constexpr input_event kDropped{{}, EV_SYN, SYN_DROPPED, 0};

}  // namespace

EventNode::EventNode(const UinputDevice& device, std::unique_ptr<PtyNode> pty)
    : name_(device.name),
      phys_(device.phys),
      types_(device.eventTypes),
      codes_(device.codes),
      properties_(device.properties),
      pty_(std::move(pty)) {
    id_.bustype = device.bustype;
    id_.vendor = device.vendor;
    id_.product = device.product;
    id_.version = device.version;
    types_.insert(EV_SYN);  // the input core adds it to every device
    // The starting values count as already reported, so a first event that repeats one is dropped
    // by take.
    for (const auto& [code, axis] : device.axes)
        axes_[code] = input_absinfo{axis.value, axis.minimum, axis.maximum,
                                    axis.fuzz,  axis.flat,    axis.resolution};
}

void EventNode::open(UMockdevIoctlClient* client) {
    Reader reader;
    reader.client = refGObject(client);
    readers_.push_back(std::move(reader));
}

// The pointer holds only until readers_ changes. take can reach flush, which erases entries, so
// write makes its checks before its loop and does not use the pointer afterwards.
EventNode::Reader* EventNode::readerOf(UMockdevIoctlClient* client) {
    for (Reader& reader : readers_)
        if (reader.client.get() == client) return &reader;
    return nullptr;
}

// The state in down_ and axes_ changes at once, while the event itself waits in packet_ for the
// end of the report. An ioctl in between therefore already shows the new state.
void EventNode::take(const input_event& event) {
    if (removed_) return;
    const unsigned type = event.type;
    const unsigned code = event.code;
    if (type == EV_SYN) {
        // Other synchronisation codes are swallowed; SYN_REPORT and SYN_DROPPED in the queues are
        // made here.
        if (code == SYN_REPORT) flush();
        return;
    }
    if (!types_.count(type) || !codes_[type].count(code)) return;
    switch (type) {
        case EV_KEY:
        case EV_SW:
        case EV_LED:
        case EV_SND: {
            std::set<unsigned>& on = down_[type];
            const bool isOn = on.count(code) > 0;
            // Value 2 is an autorepeat: it passes while the key is down and leaves down_ as it is.
            if (type == EV_KEY && event.value == 2) {
                if (!isOn) return;  // a repeat of a key that is up
                break;
            }
            // Only a change goes on: for a key that is up, the values 1, 1, 0 pass as 1, 0.
            if ((event.value != 0) == isOn) return;
            if (isOn) on.erase(code);
            else on.insert(code);
            break;
        }
        case EV_ABS: {
            input_absinfo& axis = axes_[code];
            if (axis.value == event.value) return;
            axis.value = event.value;
            break;
        }
        case EV_REL:
            // A relative movement of zero says nothing, whereas zero on an absolute axis is a
            // position like any other.
            if (event.value == 0) return;
            break;
        default: break;
    }
    packet_.push_back(event);
    // 62 events and the closing SYN_REPORT make 63, just what an empty queue holds, so a full
    // packet alone does not overflow it.
    if (packet_.size() >= kPacketRoom) flush();
}

void EventNode::flush() {
    if (packet_.empty()) return;
    packet_.push_back(kReport);
    for (Reader& reader : readers_) {
        // While a grab is held only its holder is served; the other readers miss these events for
        // good, as nothing is set aside for them.
        if (reader.revoked || (grab_ != nullptr && reader.client.get() != grab_)) continue;
        pass(reader, packet_);
    }
    packet_.clear();
    // Openings that went: their queues are not kept, their grab ends.
    const auto gone = std::remove_if(readers_.begin(), readers_.end(), [](const Reader& reader) {
        return !umockdev_ioctl_client_get_connected(reader.client.get());
    });
    for (auto reader = gone; reader != readers_.end(); ++reader)
        if (reader->client.get() == grab_) grab_ = nullptr;
    readers_.erase(gone, readers_.end());
    // Comes after the erase, so that the queues of openings that went no longer count as readable.
    updateReadable();
}

void EventNode::pass(Reader& reader, const std::vector<input_event>& packet) {
    // One time stamp for the whole report.
    const timespec time = now(reader.clock);
    for (const input_event& event : packet) {
        const input_event timed = stamped(event, time);
        reader.queue.push_back(timed);
        // With 63 queued, the next event makes 64 and leaves two: SYN_DROPPED and that event. The
        // rest of the packet is queued behind them.
        if (reader.queue.size() > kQueueRoom) {
            // evdev's overflow: all that was queued goes, SYN_DROPPED and the newest stay.
            reader.queue.clear();
            reader.queue.push_back(stamped(kDropped, time));
            reader.queue.push_back(timed);
        }
    }
}

// All openings share one pty, so a reader with an empty queue can be woken by another's events and
// then reads EAGAIN. The pty is touched only when the combined state changes.
void EventNode::updateReadable() {
    const bool readable = std::any_of(readers_.begin(), readers_.end(), [](const Reader& reader) {
        return !reader.revoked && !reader.queue.empty();
    });
    if (readable != readable_) {
        pty_->setReadable(readable);
        readable_ = readable;
    }
}

// The readers stay listed, but removed_ is tested first in take, read, write and ioctl, so nothing
// is queued or answered from here on.
void EventNode::remove() {
    removed_ = true;
    packet_.clear();
    for (Reader& reader : readers_) reader.queue.clear();
    // A reader polling the node wakes to POLLHUP, as when evdev's device goes.
    pty_->hangUp();
}

long EventNode::read(UMockdevIoctlClient* client, UMockdevIoctlData* buffer, int& error) {
    Reader* reader = readerOf(client);
    if (removed_ || reader == nullptr || reader->revoked) {
        error = ENODEV;
        return -1;
    }
    const auto room = static_cast<std::size_t>(buffer->data_len);
    // Tested before the queue, so a buffer too small for one event gives EINVAL even when nothing
    // is waiting.
    if (room < sizeof(input_event)) {
        error = EINVAL;
        return -1;
    }
    if (reader->queue.empty()) {
        error = EAGAIN;
        return -1;
    }
    // Hands out whole events only: with 24-byte events, a 100-byte buffer takes at most 4 and the
    // result is 96.
    const std::size_t count = std::min(room / sizeof(input_event), reader->queue.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(buffer->data + i * sizeof(input_event), &reader->queue.front(),
                    sizeof(input_event));
        reader->queue.pop_front();
    }
    updateReadable();
    return static_cast<long>(count * sizeof(input_event));
}

long EventNode::write(UMockdevIoctlClient* client, UMockdevIoctlData* buffer, int& error) {
    const Reader* reader = readerOf(client);
    if (removed_ || reader == nullptr || reader->revoked) {
        error = ENODEV;
        return -1;
    }
    const auto length = static_cast<std::size_t>(buffer->data_len);
    // An empty write is accepted and returns 0.
    if (length != 0 && length < sizeof(input_event)) {
        error = EINVAL;
        return -1;
    }
    // A partial event at the end is ignored: with 24-byte events, 50 bytes count as 2 events and
    // 48 is returned.
    const std::size_t count = length / sizeof(input_event);
    for (std::size_t i = 0; i < count; ++i) {
        input_event event;
        std::memcpy(&event, buffer->data + i * sizeof event, sizeof event);
        // Takes the same path as events from uinput, so the writer can read its own events back.
        // Without a SYN_REPORT they stay in packet_ and join the next report.
        take(event);
    }
    return static_cast<long>(count * sizeof(input_event));
}

std::vector<unsigned long> EventNode::bitsOf(unsigned type) const {
    if (type == 0) return bitmap(types_, EV_MAX);
    const auto found = codes_.find(type);
    // A type without codes gives a bitmap of zeros, not an error.
    return bitmap(found == codes_.end() ? std::set<unsigned>{} : found->second, maxCode(type));
}

// Requests of fixed size are matched whole in the first switch. The others carry the caller's
// buffer length or an axis or type number inside the request, so they are taken apart into
// direction, number and size below.
long EventNode::ioctl(UMockdevIoctlClient* client, unsigned long request, UMockdevIoctlData* arg,
                      int& error) {
    auto fail = [&error](int code) {
        error = code;
        return -1L;
    };
    Reader* reader = readerOf(client);
    if (removed_ || reader == nullptr || reader->revoked) return fail(ENODEV);

    switch (request) {
        case EVIOCGVERSION: {
            const int version = EV_VERSION;
            return copyOut(arg, &version, sizeof version) ? 0 : fail(EFAULT);
        }
        case EVIOCGID: return copyOut(arg, &id_, sizeof id_) ? 0 : fail(EFAULT);
        case EVIOCGREP:
            if (!types_.count(EV_REP)) return fail(ENOSYS);
            return copyOut(arg, kRepeat, sizeof kRepeat) ? 0 : fail(EFAULT);
        case EVIOCGRAB:
            if (argValue(arg) != 0) {
                // A second grab is refused even when it comes from the holder.
                if (grab_ != nullptr) return fail(EBUSY);
                grab_ = client;
                return 0;
            }
            if (grab_ != client) return fail(EINVAL);
            grab_ = nullptr;
            return 0;
        case EVIOCREVOKE:
            if (argValue(arg) != 0) return fail(EINVAL);
            // A grab left with a revoked reader would keep events from everyone, since flush skips
            // both that reader and those without the grab.
            if (grab_ == client) grab_ = nullptr;
            reader->revoked = true;
            reader->queue.clear();
            updateReadable();
            return 0;
        case EVIOCSCLOCKID: {
            int clock = 0;
            if (!copyIn(arg, &clock, sizeof clock)) return fail(EFAULT);
            if (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC && clock != CLOCK_BOOTTIME)
                return fail(EINVAL);
            if (clock != reader->clock) {
                reader->clock = clock;
                // Time stamps of two clocks never share a queue.
                if (!reader->queue.empty()) {
                    // The queue goes from non-empty to non-empty, so the pty's readable state
                    // needs no update.
                    reader->queue.clear();
                    reader->queue.push_back(stamped(kDropped, now(clock)));
                }
            }
            return 0;
        }
        default: break;
    }

    if (_IOC_TYPE(request) != 'E') return fail(EINVAL);
    const unsigned number = _IOC_NR(request);
    const std::size_t size = _IOC_SIZE(request);

    // ABS_MAX is 0x3f, so the mask splits the number into base and axis: 0xc5 is base 0xc0, axis
    // 5.
    if (_IOC_DIR(request) == _IOC_WRITE && (number & ~ABS_MAX) == _IOC_NR(EVIOCSABS(0))) {
        const unsigned code = number & ABS_MAX;
        if (!types_.count(EV_ABS) || size < sizeof(input_absinfo) || code == ABS_MT_SLOT)
            return fail(EINVAL);
        input_absinfo axis{};
        if (!copyIn(arg, &axis, sizeof axis)) return fail(EFAULT);
        // Replaces the present value as well as the limits, without sending an event; take
        // compares later events with this value.
        axes_[code] = axis;
        return 0;
    }
    if (_IOC_DIR(request) != _IOC_READ) return fail(EINVAL);
    if ((number & ~ABS_MAX) == _IOC_NR(EVIOCGABS(0))) {
        if (!types_.count(EV_ABS)) return fail(EINVAL);
        const auto found = axes_.find(number & ABS_MAX);
        // An axis without an entry reads as all zeros, provided the device has EV_ABS at all.
        const input_absinfo axis = found == axes_.end() ? input_absinfo{} : found->second;
        return copyOut(arg, &axis, std::min(size, sizeof axis)) ? 0 : fail(EFAULT);
    }
    if (number >= _IOC_NR(EVIOCGBIT(0, 0)) && number <= _IOC_NR(EVIOCGBIT(EV_MAX, 0))) {
        // The type is the distance from the first EVIOCGBIT number: 0x21 - 0x20 = 1, which is
        // EV_KEY.
        const unsigned type = number - _IOC_NR(EVIOCGBIT(0, 0));
        if (type != 0 && maxCode(type) == 0) return fail(EINVAL);
        return bitsOut(arg, bitsOf(type), size, error);
    }
    // The number leaves out the length, so EVIOCGNAME(0) here matches a request made with any
    // length.
    switch (number) {
        case _IOC_NR(EVIOCGNAME(0)): return textOut(arg, &name_, size, error);
        case _IOC_NR(EVIOCGPHYS(0)):
            return textOut(arg, phys_.empty() ? nullptr : &phys_, size, error);
        // uinput gives no way to set one.
        case _IOC_NR(EVIOCGUNIQ(0)): return textOut(arg, nullptr, size, error);
        case _IOC_NR(EVIOCGPROP(0)):
            return bitsOut(arg, bitmap(properties_, INPUT_PROP_MAX), size, error);
        case _IOC_NR(EVIOCGKEY(0)):
            // Shows the keys as take last left them, which can be ahead of what this reader has
            // read from its queue.
            return bitsOut(arg, bitmap(down_[EV_KEY], KEY_MAX), size, error);
        case _IOC_NR(EVIOCGLED(0)):
            return bitsOut(arg, bitmap(down_[EV_LED], LED_MAX), size, error);
        case _IOC_NR(EVIOCGSND(0)):
            return bitsOut(arg, bitmap(down_[EV_SND], SND_MAX), size, error);
        case _IOC_NR(EVIOCGSW(0)): return bitsOut(arg, bitmap(down_[EV_SW], SW_MAX), size, error);
        default: return fail(EINVAL);
    }
}

}  // namespace boardemu
