#include "reading_state.h"

std::atomic<bool> keepHandlingEvents{true};
std::atomic<bool> transferPending{false};
std::atomic<bool> stopRequested{false};

static_assert(std::atomic<bool>::is_always_lock_free);
