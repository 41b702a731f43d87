/*
 * Maps a completion mask to icon names; the fourth bit alone adds no ring.
 */
#include "sectors/gate_ui.hpp"

std::vector<std::string> GateUi::completion_icons(int mask) {
    if ((mask & ALL_GATES) == ALL_GATES) return {"triangle"};
    std::vector<std::string> icons;
    for (int bit = 0; bit < 3; ++bit)
        if (mask & (1 << bit)) icons.emplace_back("ring");
    return icons;
}
