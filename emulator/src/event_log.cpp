/*
 * Keeps a log of board events that several threads can append to, read and wait on, and turns an
 * event into one line of text. append stores the event, wakes the waiters and then calls the
 * listener. mutex_ guards the stored events, while appendMutex_ is held across the whole append
 * and guards the listener, so it is taken first.
 */
#include "boardemu/event_log.h"

#include <algorithm>
#include <cstdio>

namespace boardemu {

const char* eventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::Plugged: return "plugged";
        case EventKind::Unplugged: return "unplugged";
        case EventKind::Opened: return "opened";
        case EventKind::Claim: return "claim";
        case EventKind::Release: return "release";
        case EventKind::DriverQuery: return "driver-query";
        case EventKind::Detach: return "detach";
        case EventKind::Attach: return "attach";
        case EventKind::Request: return "request";
        case EventKind::Answer: return "answer";
        case EventKind::Discard: return "discard";
        case EventKind::DescriptorsLow: return "descriptors-low";
    }
    // Reached only by a value that is none of the kinds above.
    return "?";
}

// Every line starts with the seconds since `origin`, the device and the kind; the switch adds what
// the kind needs. A claim 1.5 s in reads "1.500000 dev 2 claim interface 0 errno 0". Kinds without
// a case end after the head.
std::string formatEvent(const Event& event, Clock::time_point origin) {
    const double seconds = std::chrono::duration<double>(event.time - origin).count();
    char head[96];
    std::snprintf(head, sizeof head, "%.6f dev %d %s", seconds, event.device,
                  eventKindName(event.kind));
    std::string line = head;
    char part[96];
    switch (event.kind) {
        case EventKind::Claim:
        case EventKind::Release:
        case EventKind::Detach:
        case EventKind::Attach:
        case EventKind::DriverQuery:
            std::snprintf(part, sizeof part, " interface %d errno %d", event.interfaceNumber,
                          event.error);
            line += part;
            if (!event.text.empty()) line += " driver " + event.text;
            break;
        case EventKind::Request:
        case EventKind::Answer:
        case EventKind::Discard:
            std::snprintf(part, sizeof part, " urb %llu %02x %u %u %u %u",
                          static_cast<unsigned long long>(event.urb), event.setup.requestType,
                          event.setup.request, event.setup.value, event.setup.index,
                          event.setup.length);
            line += part;
            if (event.kind == EventKind::Answer) {
                std::snprintf(part, sizeof part, " status %d length %zu \"", event.status,
                              event.data.size());
                line += part;
                for (std::uint8_t byte : event.data) {
                    // Quotes and backslashes are escaped along with unprintable bytes, so the
                    // first bare quote after the opening one ends the data. A newline becomes \x0a
                    // and a quote \x22.
                    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
                        line += static_cast<char>(byte);
                    } else {
                        std::snprintf(part, sizeof part, "\\x%02x", byte);
                        line += part;
                    }
                }
                line += '"';
            }
            break;
        case EventKind::DescriptorsLow:
            std::snprintf(part, sizeof part, " held %d of 50", event.count);
            line += part;
            break;
        default: break;
    }
    return line;
}

void EventLog::append(const Event& event) {
    // Appends are serialised so that the listener sees them in log order.
    std::lock_guard order(appendMutex_);
    {
        std::lock_guard lock(mutex_);
        // With keeping off the event still reaches the listener, but snapshots, counts and waits
        // do not see it.
        if (keeping_) events_.push_back(event);
    }
    changed_.notify_all();
    // Runs with mutex_ released, so the listener can read the log, but with appendMutex_ held, so
    // a slow listener holds back other appends.
    if (listener_) listener_(event);
}

std::vector<Event> EventLog::snapshot() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t EventLog::count(EventKind kind, DeviceId device) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
            return e.kind == kind && (device == kNoDevice || e.device == device);
        }));
}

void EventLog::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

bool EventLog::waitUntil(const std::function<bool(const std::vector<Event>&)>& condition,
                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep and after each wake, with mutex_ held, so it
    // should look only at the vector it is given. On timeout the result is whatever the condition
    // says then.
    return changed_.wait_for(lock, timeout, [&] { return condition(events_); });
}

// Counts everything still kept, not just what arrives during the call: with one match already
// logged, n = 2 waits for one more. Call clear() first to count afresh.
bool EventLog::waitForCount(EventKind kind, std::size_t n, std::chrono::milliseconds timeout,
                            DeviceId device) const {
    return waitUntil(
        [&](const std::vector<Event>& events) {
            return static_cast<std::size_t>(
                       std::count_if(events.begin(), events.end(), [&](const Event& e) {
                           return e.kind == kind && (device == kNoDevice || e.device == device);
                       })) >= n;
        },
        timeout);
}

void EventLog::setKeeping(bool keep) {
    std::lock_guard lock(mutex_);
    keeping_ = keep;
}

void EventLog::setListener(std::function<void(const Event&)> listener) {
    // append holds the same mutex while it calls the listener, so the exchange waits for a running
    // call to finish.
    std::lock_guard order(appendMutex_);
    listener_ = std::move(listener);
}

}  // namespace boardemu
