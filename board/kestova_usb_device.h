#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <libusb.h>

#include "reader_request.h"
#include "usb_owners.h"

// The opened board. Construction opens the device, claims interface 0
// (detaching a kernel driver when the claim is refused because one is bound)
// and allocates the two record buffers of the background reader. It never
// fails loudly: it prints what went wrong and leaves the device in a state
// that `isOpen` and `poll` respect.
//
// Two ways to read the board, never at the same time:
//  - `poll`: one blocking request into the caller's buffer (the game's way);
//  - the background reader: `startReader` runs `usbEventHandler` on
//    `readerThread`, which requests the record again and again and publishes
//    every complete one; any thread takes the latest with `copyLatest`.
//    While a reader is started `poll` does nothing.
//
// Threads: construction, `poll`, `startReader`, `stopReader`, `close` and
// destruction belong to the owning thread; `copyLatest` and `isOpen` may be
// called from any thread while the object lives. After a disconnect the
// reader closes the device on its own thread; the owner's next
// `stopReader`, `close` or the destruction joins it.
//
// Ownership: the object owns `handle` and both buffers; `device` is only
// borrowed for opening (the open handle holds libusb's own reference).
// Must be destroyed before the libusb context that produced `device` ends.
// Whether a board that cannot be opened says so ("CANNOT CONNECT KESTOVA
// BOARD", and the permission hint of UsbContext::findBoard): a program that
// keeps trying tells the player once, not on every try (Silent). Nothing
// leaves out every line, "UNABLE TO DETACH KERNEL DRIVER" too, for a program
// that says what went wrong in its own words (openError, kernelDriverKept).
enum class OpenFailureReport { Printed, Silent, Nothing };

// How often the background reader asks the board.
enum class ReaderPace {
    // Again and again, 5 ms apart.
    Continuous,
    // Once more after each `copyLatest` of a record it published: a loop that
    // copies once a frame gets one fresh record a frame, asked for while it
    // did the rest of its frame, and never waits for a slow board.
    OnePerCopy,
};

class KestovaUsbDevice {
public:
    explicit KestovaUsbDevice(libusb_device* matchedDevice,
                              OpenFailureReport openFailure = OpenFailureReport::Printed);
    ~KestovaUsbDevice();

    KestovaUsbDevice(const KestovaUsbDevice&) = delete;
    KestovaUsbDevice& operator=(const KestovaUsbDevice&) = delete;

    // One synchronous vendor request for the 26-byte record into `buffer`
    // (at least 26 bytes). Blocks up to 500 ms. Bytes that do not arrive keep
    // what they held; the caller learns of a record only by parsing it.
    // When the board is gone the disconnect message is printed once and the
    // device closes itself; on a closed or never opened device, and while a
    // background reader is started, `poll` returns at once and leaves
    // `buffer` untouched. Owning thread only.
    void poll(std::uint8_t* buffer);

    // Stops and joins a started reader, then releases the buffers and the
    // handle. Safe to call more than once. Neither releases interface 0 nor
    // re-attaches a detached kernel driver.
    void close();

    // True while the device holds an open handle. Any thread.
    bool isOpen() const;

    // The libusb error of a failed open (LIBUSB_ERROR_ACCESS, ...), 0 otherwise.
    int openError() const { return openResult; }

    // Whether interface 0 stayed with a kernel driver that could not be
    // detached: the device is open but cannot be read.
    bool kernelDriverKept() const { return driverKept; }

    // Where the board is plugged in, as sysfs names it: bus and port path,
    // "1-2.3" ("usb1" on a root hub port without a path). Fixed at
    // construction, so it stays known after a disconnect. Any thread.
    const std::string& location() const { return busLocation; }

    // How long the background reader pauses after each answer: 5 ms unless
    // told otherwise; 0 asks again at once. Set it before `startReader`
    // (owning thread).
    void setReaderPause(std::chrono::microseconds pause);

    // Starts the background reader on `readerThread`, asking at `pace`.
    // Returns false, and starts nothing, when the device has no buffers (open
    // or detach failed, or closed) or a reader was started and not yet
    // stopped.
    bool startReader(ReaderPace pace = ReaderPace::Continuous);

    // Clears `readerRunning` and joins the reader: returns once the loop has
    // ended, which takes at most the pending transfer's 500 ms time-out plus
    // the pause (a paced reader waiting for a copy ends at once). Also joins a reader that
    // ended after a disconnect. Does nothing when no reader was started. Owning thread only.
    void stopReader();

    // Copies the latest record published by the reader (26 bytes) into
    // `buffer` and returns true. Returns false, leaving `buffer` untouched,
    // when nothing has been published yet or the device is closed or has no
    // buffers. Never blocks for longer than one buffer exchange. Any thread.
    bool copyLatest(std::uint8_t* buffer);

    // `observer` is told of every request the reader makes, on the reader's
    // thread: after a complete record is published (so `copyLatest` already
    // hands it out) and before the pause; for a disconnect before the device
    // closes. It must return quickly and may call `copyLatest` and `isOpen`
    // only. Set it before `startReader` (owning thread); empty: nobody.
    void observeReaderRequests(ReaderRequestObserver observer);

    // Whether the reader prints the disconnect message when the board goes
    // away, as `poll` does, or leaves saying so to the owner (who learns of
    // it from the observer or `isOpen`). Printed unless told otherwise. Set
    // it before `startReader` (owning thread).
    void reportReaderDisconnect(bool report);

private:
    // The reader loop; runs on `readerThread` only.
    void usbEventHandler();
    // Exchanges the front and back buffer; the reader calls it holding
    // `bufferMutex`.
    void swapBuffers();
    // The paced reader's wait after a publish: until the record was copied
    // or the reader is stopped.
    void waitForCopy();
    // Releases the buffers and the handle without waiting for the reader,
    // so the reader itself may call it after a disconnect.
    void release();
    static void reportDisconnect();

    int bufferSize = 64;
    libusb_device* device = nullptr;
    // Set by construction, cleared by `release` under bufferMutex. While a
    // reader runs only the reader may release it, so the reader itself reads
    // it without the lock.
    HandleOwner handle;
    std::unique_ptr<std::uint8_t[]> frontBuffer;  // guarded by bufferMutex
    std::unique_ptr<std::uint8_t[]> backBuffer;   // written by the reader alone
    mutable std::mutex bufferMutex;
    std::condition_variable bufferFree;  // the reader waits here while a copy runs
    std::atomic<bool> copyInProgress{false};
    std::atomic<bool> readerRunning{false};  // loop condition of the reader
    std::thread readerThread;
    int recordLength = 26;
    int openResult = 0;
    bool driverKept = false;
    std::string busLocation;
    bool recordPublished = false;                    // guarded by bufferMutex
    bool copiedSincePublish = false;                 // guarded by bufferMutex
    std::condition_variable recordCopied;            // the paced reader waits here for a copy
    ReaderPace readerPace = ReaderPace::Continuous;  // set while no reader runs
    std::atomic<bool> readerStarted{false};          // from startReader until joined
    ReaderRequestObserver requestObserver;           // set while no reader runs
    bool readerReportsDisconnect = true;             // set while no reader runs
    std::chrono::microseconds readerPause{5000};     // set while no reader runs
};
