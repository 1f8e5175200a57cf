#include "game_state.h"

// Not yet built: draws nothing.
void calibrationScene() {}
