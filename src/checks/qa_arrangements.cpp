#include "checks/qa_arrangements.hpp"

#include <array>

#include "checks/capture_arrangements.hpp"
#include "core/main.hpp"
#include "platform/os.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"

namespace {
constexpr std::int64_t QA_KILLS = 95;
constexpr std::int64_t QA_SHARDS = 1000;
constexpr std::int64_t CLEARED_END_SEED = 74192;
constexpr std::int64_t BANK_CHART_SEED_BASE = 910;
constexpr std::array<int, 4> BANK_CHART_MAPS = {2, 2, 2, 16};
constexpr int BANK_CHART_SELECTED_MAP = 2;
}  // namespace

void QaArrangements::bank_chart(Main& g) {
    if (!Os::has_argument("--bank-chart-ui-qa")) return;
    for (const int map : BANK_CHART_MAPS) arrange_banked_run(g, BANK_CHART_SEED_BASE + map, map);
    g.state = Screen::menu;
    g.hangar->counters["kills"] += QA_KILLS;
    g.star_map->selected = BANK_CHART_SELECTED_MAP;
}

void QaArrangements::run_late(Main& g) {
    if (Os::has_argument("--web-qa") && Os::has_argument("--mission-ui-qa")) missions_page(g);
    // "--capture-sector-recap" stages the same scene itself, in the second block.
    if (Os::has_argument("--recap-ui-qa") && !Os::has_argument("--capture-sector-recap"))
        arrange_capture_sector_recap(g, Os::has_argument("--recap-upgrades"));
    if (Os::has_argument("--home-ui-qa")) empty_home(g);
    if (Os::has_argument("--nightmare-qa")) g.selected_difficulty = "nightmare";
    if (Os::has_argument("--upgrade-bank-qa")) arrange_cleared_end(g, CLEARED_END_SEED);
}

void QaArrangements::missions_page(Main& g) {
    g.cosmetics->wallet = QA_SHARDS;
    g.cosmetics->lifetime = QA_SHARDS;
    g.selected_difficulty = "normal";
    g.hangar->counters = MissionBoard::default_counters();
    g.hangar->claimed = MissionBoard::default_claimed();
    g.hangar->counters["kills"] = QA_KILLS;
    g.hangar->counters["gates"] = 1;
    g.screens->hangar_screen().open_missions();
}

// Only the in-memory copies go: these switches keep progress in memory.
void QaArrangements::empty_home(Main& g) {
    g.run_save_store->memory_data = Value(Value::Dictionary{});
    g.run_save_store->banked = Value(Value::Dictionary{});
    g.resume_data = Value(Value::Dictionary{});
    g.state = Screen::menu;
}
