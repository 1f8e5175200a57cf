/*
 * Asks the schedule whether a search is due, runs it by port or by list order, and carries one
 * flag from search to search that decides whether a failed open is printed.
 */
#include "board_search.h"

bool BoardSearch::update(UsbContext& usb, std::unique_ptr<KestovaUsbDevice>& board,
                         const std::string& place, double now) {
    const bool connected = board != nullptr && board->isOpen();
    if (!schedule.searchDue(connected, now)) return false;
    const OpenFailureReport report =
        openFailureReported ? OpenFailureReport::Silent : OpenFailureReport::Printed;
    // Either search replaces the closed device only when it opened a new one.
    const bool found =
        place.empty() ? usb.findBoard(board, report) : usb.findBoardAt(place, board, report);
    if (found) {
        // Cleared on success, so the next time away can report a failure of its own.
        openFailureReported = false;
    } else if (usb.lastOpenError() != 0) {
        openFailureReported = true;
    }
    return found;
}
