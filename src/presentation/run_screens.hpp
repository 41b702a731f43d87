#pragma once
// The run's overlays, the upgrade choice, the pause screen and the results, with their control
// tables, and the two galleries that only the screen captures open. The drawing takes its
// buttons from the tables, and the screen table's run screens walk the same tables for keys,
// clicks and the upgrade focus.

#include <array>
#include <cstddef>

#include "platform/canvas.hpp"
#include "presentation/screen_control.hpp"

class Main;

class RunScreens {
public:
    // In painting order. Up to three offer cards (a checkpoint holds no more), each taking
    // its number key.
    enum class UpgradeId { card_0, card_1, card_2, later, reroll, extract, count };
    enum class PauseId { resume, leave, count };
    enum class ResultId { again, home, count };
    using UpgradeControl = ScreenControl<UpgradeId, Main>;
    using PauseControl = ScreenControl<PauseId, Main>;
    using ResultControl = ScreenControl<ResultId, Main>;

    using UpgradeTable = std::array<UpgradeControl, static_cast<std::size_t>(UpgradeId::count)>;
    using PauseTable = std::array<PauseControl, static_cast<std::size_t>(PauseId::count)>;
    using ResultTable = std::array<ResultControl, static_cast<std::size_t>(ResultId::count)>;

    static const UpgradeTable UPGRADE;
    static const PauseTable PAUSE;
    static const ResultTable RESULTS;

    static const UpgradeControl& upgrade(UpgradeId id) { return UpgradeControl::of(UPGRADE, id); }
    static const PauseControl& pause(PauseId id) { return PauseControl::of(PAUSE, id); }
    static const ResultControl& result(ResultId id) { return ResultControl::of(RESULTS, id); }
    // Over the run view, each the whole canvas.
    static void draw_upgrades(Main& g, Canvas& canvas);
    static void draw_pause(Main& g, Canvas& canvas);
    static void draw_results(Main& g, Canvas& canvas);
    static void draw_background_gallery(Main& g, Canvas& canvas);
    static void draw_upgrade_gallery(Main& g, Canvas& canvas);

    // Offer card `index`'s control.
    static const UpgradeControl& card(int index) {
        return upgrade(static_cast<UpgradeId>(static_cast<int>(UpgradeId::card_0) + index));
    }
};
