#include "checks/qa_arrangements.hpp"

#include <array>

#include "platform/os.hpp"
#include "platform/value.hpp"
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

void QaArrangements::bank_chart(const Links& game) {
    if (!Os::has_argument("--bank-chart-ui-qa")) return;
    for (const int map : BANK_CHART_MAPS) game.bank_run(BANK_CHART_SEED_BASE + map, map);
    game.screen = Screen::menu;
    game.hangar.counters["kills"] += QA_KILLS;
    game.star_map.selected = BANK_CHART_SELECTED_MAP;
}

void QaArrangements::run_late(const Links& game) {
    if (Os::has_argument("--web-qa") && Os::has_argument("--mission-ui-qa")) missions_page(game);
    // "--capture-sector-recap" stages the same scene itself, in the second block.
    if (Os::has_argument("--recap-ui-qa") && !Os::has_argument("--capture-sector-recap"))
        game.sector_recap(Os::has_argument("--recap-upgrades"));
    if (Os::has_argument("--home-ui-qa")) empty_home(game);
    if (Os::has_argument("--nightmare-qa")) game.difficulty = "nightmare";
    if (Os::has_argument("--upgrade-bank-qa")) game.cleared_end(CLEARED_END_SEED);
}

void QaArrangements::missions_page(const Links& game) {
    game.profile.wallet = QA_SHARDS;
    game.profile.lifetime = QA_SHARDS;
    game.difficulty = "normal";
    game.hangar.counters = MissionBoard::default_counters();
    game.hangar.claimed = MissionBoard::default_claimed();
    game.hangar.counters["kills"] = QA_KILLS;
    game.hangar.counters["gates"] = 1;
    game.open_missions();
}

// Only the in-memory copies go: these switches keep progress in memory.
void QaArrangements::empty_home(const Links& game) {
    game.solo_store->memory_data = Value(Value::Dictionary{});
    game.solo_store->banked = Value(Value::Dictionary{});
    game.resume_data = Value(Value::Dictionary{});
    game.screen = Screen::menu;
}
