#include "reconnect_schedule.h"

bool ReconnectSchedule::searchDue(bool boardConnected, double now) {
    if (boardConnected) {
        lastSearch.reset();
        return false;
    }
    if (!lastSearch) {
        // Just lost: the device is still on its way out; wait one interval.
        lastSearch = now;
        return false;
    }
    if (now - *lastSearch < interval) return false;
    lastSearch = now;
    return true;
}
