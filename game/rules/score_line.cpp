/*
 * Words the one-player result from its hit count.
 */
#include "score_line.h"

std::string scoreLine(std::int32_t hitCount) {
    return "YOU HIT " + std::to_string(hitCount) + " TARGET(S)";
}
