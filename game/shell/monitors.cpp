/*
 * Bridges Allegro's adapter indexes, which start at 0, and the monitor numbers a player types,
 * which start at 1. The adapters are counted again on each call, so nothing is remembered between
 * the listing and the check.
 */
#include "monitors.h"

#include <allegro5/allegro.h>

namespace {

std::string describe(int adapter) {
    ALLEGRO_MONITOR_INFO info;
    if (!al_get_monitor_info(adapter, &info)) return "size unknown";
    // The second corner lies just past the last pixel, so the plain difference is the size: x1
    // 1920 and x2 3840 give 1920.
    return std::to_string(info.x2 - info.x1) + " x " + std::to_string(info.y2 - info.y1) + " at " +
           std::to_string(info.x1) + ", " + std::to_string(info.y1);
}

}  // namespace

std::string monitorList() {
    std::string list;
    const int count = al_get_num_video_adapters();
    for (int adapter = 0; adapter < count; ++adapter)
        list += std::to_string(adapter + 1) + ": " + describe(adapter) + "\n";
    if (list.empty()) list = "No monitor can be found.\n";
    return list;
}

bool monitorExists(int number, std::string& problem) {
    const int count = al_get_num_video_adapters();
    if (number >= 1 && number <= count) return true;
    problem = "There is no monitor " + std::to_string(number) + ": ";
    if (count <= 0) {
        problem += "no monitor can be found.";
        return false;
    }
    problem += count == 1 ? "there is only " : "the monitors are ";
    for (int adapter = 0; adapter < count; ++adapter) {
        // With three monitors, index 1 gets a comma and index 2, the last, gets "and".
        if (adapter > 0) problem += adapter + 1 == count ? " and " : ", ";
        problem += std::to_string(adapter + 1) + " (" + describe(adapter) + ")";
    }
    problem += ".";
    return false;
}
