#pragma once

#include <atomic>

// Flags shared by the main thread and the event thread while the board is
// being read. Lock-free atomics, so a stop can be requested from anywhere.

// The event thread keeps handling libusb events while this is true. Cleared
// by the main thread once a stop signal has arrived.
extern std::atomic<bool> keepHandlingEvents;

// True while the transfer is with libusb (submitted, callback not yet run).
// Set by the main thread before the first submission; cleared by the
// callback when it does not hand the transfer back. The event thread does
// not end while it is true, so the transfer is never freed while pending.
extern std::atomic<bool> transferPending;

// Set by the main thread when the user asked to stop: the callback then
// stops re-submitting and takes a cancellation as expected, not as an error.
extern std::atomic<bool> stopRequested;
