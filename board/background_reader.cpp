// The background reader of KestovaUsbDevice: a loop on `readerThread` that
// requests the record again and again and publishes every complete answer by
// exchanging the back and the front buffer; `copyLatest` hands out the latest.

#include <chrono>
#include <cstring>

#include "board_identity.h"
#include "kestova_usb_device.h"

void KestovaUsbDevice::setReaderPause(std::chrono::microseconds pause) {
    // Keeps the board from being asked more than once per pause plus the transfer.
    if (!readerStarted) readerPause = pause;
}

bool KestovaUsbDevice::startReader(ReaderPace pace) {
    if (readerStarted) return false;
    {
        std::lock_guard lock(bufferMutex);
        if (handle == nullptr || frontBuffer == nullptr) return false;
    }
    readerPace = pace;
    readerRunning = true;
    readerStarted = true;
    readerThread = std::thread(&KestovaUsbDevice::usbEventHandler, this);
    return true;
}

void KestovaUsbDevice::stopReader() {
    if (!readerThread.joinable()) return;
    readerRunning = false;
    {
        // A paced reader that has not begun to wait sees the flag; one
        // that waits is woken.
        std::lock_guard lock(bufferMutex);
    }
    recordCopied.notify_all();
    readerThread.join();
    readerStarted = false;
}

void KestovaUsbDevice::observeReaderRequests(ReaderRequestObserver observer) {
    if (!readerStarted) requestObserver = std::move(observer);
}

void KestovaUsbDevice::reportReaderDisconnect(bool report) {
    if (!readerStarted) readerReportsDisconnect = report;
}

void KestovaUsbDevice::usbEventHandler() {
    while (readerRunning) {
        ReaderRequest request;
        request.sent = std::chrono::steady_clock::now();
        const int result = libusb_control_transfer(
            handle.get(), kBoardRequestType, kBoardRequest, 0, 0, backBuffer.get(),
            static_cast<std::uint16_t>(recordLength), kBoardRequestTimeoutMs);
        request.ended = std::chrono::steady_clock::now();
        request.result = result;
        if (result == LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_OTHER) {
            if (requestObserver) requestObserver(request);
            if (readerReportsDisconnect) reportDisconnect();
            release();  // not close(): a thread cannot join itself
            return;
        }
        // Short answers, time-outs and other errors publish nothing; the
        // next transfer overwrites whatever they left in the back buffer.
        if (result == recordLength) {
            std::unique_lock lock(bufferMutex);
            bufferFree.wait(lock, [this] { return !copyInProgress; });
            swapBuffers();
        }
        if (requestObserver) requestObserver(request);
        if (readerPace == ReaderPace::OnePerCopy && result == recordLength) {
            waitForCopy();
            // Still never more than once per pause plus the transfer.
            std::this_thread::sleep_until(request.ended + readerPause);
        } else if (readerPause.count() > 0) {
            std::this_thread::sleep_for(readerPause);
        }
    }
}

void KestovaUsbDevice::waitForCopy() {
    std::unique_lock lock(bufferMutex);
    recordCopied.wait(lock, [this] { return copiedSincePublish || !readerRunning; });
}

void KestovaUsbDevice::swapBuffers() {
    frontBuffer.swap(backBuffer);
    recordPublished = true;
    copiedSincePublish = false;
}

bool KestovaUsbDevice::copyLatest(std::uint8_t* buffer) {
    {
        std::lock_guard lock(bufferMutex);
        if (frontBuffer == nullptr || !recordPublished) return false;
        copyInProgress = true;
        std::memcpy(buffer, frontBuffer.get(), static_cast<std::size_t>(recordLength));
        copyInProgress = false;
        copiedSincePublish = true;
    }
    bufferFree.notify_one();
    recordCopied.notify_one();
    return true;
}
