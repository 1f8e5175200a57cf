/*
 * Lets fire change only 30 ms or more after its last change.
 */
#include "fire_debounce.h"

bool FireDebounce::settle(bool fire, double seconds) {
    if (fire != level_ && seconds - changedAt_ >= kSettleSeconds) {
        level_ = fire;
        changedAt_ = seconds;
    }
    return level_;
}
