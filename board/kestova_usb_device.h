#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <libusb.h>

// The opened board. Construction opens the device, claims interface 0
// (detaching a kernel driver when the claim is refused because one is bound)
// and allocates the two record buffers of the background reader. It never
// fails loudly: it prints what went wrong and leaves the device in a state
// that `isOpen` and `poll` respect.
//
// Ownership: the object owns `handle` and both buffers; `device` is only
// borrowed for opening (the open handle holds libusb's own reference).
// Must be destroyed before the libusb context that produced `device` ends.
class KestovaUsbDevice {
public:
    explicit KestovaUsbDevice(libusb_device* matchedDevice);
    ~KestovaUsbDevice();

    KestovaUsbDevice(const KestovaUsbDevice&) = delete;
    KestovaUsbDevice& operator=(const KestovaUsbDevice&) = delete;

    // One synchronous vendor request for the 26-byte record into `buffer`
    // (at least 26 bytes). Blocks up to 500 ms. Bytes that do not arrive keep
    // what they held; the caller learns of a record only by parsing it.
    // When the board is gone the disconnect message is printed once and the
    // device closes itself; on a closed or never opened device `poll`
    // returns at once and leaves `buffer` untouched. Main thread only.
    void poll(std::uint8_t* buffer);

    // Releases the buffers and the handle. Safe to call more than once.
    // Neither releases interface 0 nor re-attaches a detached kernel driver.
    void close();

    // True while the device holds an open handle.
    bool isOpen() const { return handle != nullptr; }

    // The libusb error of a failed open (LIBUSB_ERROR_ACCESS, ...), 0 otherwise.
    int openError() const { return openResult; }

private:
    void disconnected();

    int bufferSize = 64;
    libusb_device* device = nullptr;
    libusb_device_handle* handle = nullptr;
    std::unique_ptr<std::uint8_t[]> frontBuffer;
    std::unique_ptr<std::uint8_t[]> backBuffer;
    std::mutex bufferMutex;
    std::condition_variable bufferFree;
    std::atomic<bool> copyInProgress{false};
    std::atomic<bool> readerRunning{false};
    std::thread readerThread;
    int recordLength = 26;
    int openResult = 0;
};
