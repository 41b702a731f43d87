#pragma once
// The controls of the run's overlays: the upgrade choice, the pause screen and the results.
// The game object's draw_upgrades, draw_pause and draw_results (run_screens.cpp) draw them
// from these tables, and the pointer handling and the upgrade focus walk the same tables.

#include <array>
#include <cstddef>

#include "presentation/screen_control.hpp"

class RunScreens {
public:
    // In painting order. Up to three offer cards (a checkpoint holds no more), each taking
    // its number key.
    enum class UpgradeId { card_0, card_1, card_2, later, reroll, extract, count };
    enum class PauseId { resume, leave, count };
    enum class ResultId { again, home, count };
    using UpgradeControl = ScreenControl<UpgradeId>;
    using PauseControl = ScreenControl<PauseId>;
    using ResultControl = ScreenControl<ResultId>;

    using UpgradeTable = std::array<UpgradeControl, static_cast<std::size_t>(UpgradeId::count)>;
    using PauseTable = std::array<PauseControl, static_cast<std::size_t>(PauseId::count)>;
    using ResultTable = std::array<ResultControl, static_cast<std::size_t>(ResultId::count)>;

    static const UpgradeTable UPGRADE;
    static const PauseTable PAUSE;
    static const ResultTable RESULTS;

    static const UpgradeControl& upgrade(UpgradeId id) { return UpgradeControl::of(UPGRADE, id); }
    static const PauseControl& pause(PauseId id) { return PauseControl::of(PAUSE, id); }
    static const ResultControl& result(ResultId id) { return ResultControl::of(RESULTS, id); }
    // Offer card `index`'s control.
    static const UpgradeControl& card(int index) {
        return upgrade(static_cast<UpgradeId>(static_cast<int>(UpgradeId::card_0) + index));
    }
};
