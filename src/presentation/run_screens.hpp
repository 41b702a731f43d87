#pragma once
// The run's overlays, the upgrade choice, the pause screen and the results, with their control
// tables, and the two galleries that only the screen captures open. The drawing takes its
// buttons from the tables, and the screen table's run screens walk the same tables for keys,
// clicks and the upgrade focus.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Cosmetics;
class DrawKit;
class Duel;
class GalaxyGates;
class SpaceBackdrop;
struct Run;

class RunScreens {
public:
    // In painting order. Up to three offer cards (a checkpoint holds no more), each taking
    // its number key.
    enum class UpgradeId { card_0, card_1, card_2, later, reroll, extract, count };
    enum class PauseId { resume, leave, count };
    enum class ResultId { again, home, count };
    using UpgradeControl = ScreenControl<UpgradeId, RunScreens>;
    using PauseControl = ScreenControl<PauseId, RunScreens>;
    using ResultControl = ScreenControl<ResultId, RunScreens>;

    using UpgradeTable = std::array<UpgradeControl, static_cast<std::size_t>(UpgradeId::count)>;
    using PauseTable = std::array<PauseControl, static_cast<std::size_t>(PauseId::count)>;
    using ResultTable = std::array<ResultControl, static_cast<std::size_t>(ResultId::count)>;

    static const UpgradeTable UPGRADE;
    static const PauseTable PAUSE;
    static const ResultTable RESULTS;

    static const UpgradeControl& upgrade(UpgradeId id) { return UpgradeControl::of(UPGRADE, id); }
    static const PauseControl& pause(PauseId id) { return PauseControl::of(PAUSE, id); }
    static const ResultControl& result(ResultId id) { return ResultControl::of(RESULTS, id); }

    // What the overlays show and the run operations their controls call. The duel node is
    // null outside duels and co-op.
    struct Links {
        const DrawKit& kit;
        Screen& screen;
        const Run& run;
        const Cosmetics& profile;
        GalaxyGates& gates;
        SpaceBackdrop& backdrop;
        const Vec2& pointer;
        Duel* const& duel;
        std::function<bool()> room_cleared;
        std::function<bool()> coop_active;
        std::function<bool()> coop_guest;
        // The useful upgrade kinds, the next reroll's price and the reroll notice with its
        // seconds left.
        std::function<std::vector<int>()> upgrade_pool;
        std::function<int()> reroll_cost;
        std::function<std::string()> reroll_notice;
        std::function<double()> reroll_notice_seconds;
        std::function<void(int)> choose_upgrade;
        std::function<void()> store_upgrades;
        std::function<void()> reroll_upgrades;
        std::function<void()> extract_run;
        std::function<void()> retry_run;
        std::function<void()> resume_coop_bank;
        std::function<void()> save_checkpoint;
        std::function<void()> apply_run_exit;
        std::function<void()> return_home;
    };
    explicit RunScreens(Links links) : links(std::move(links)) {}
    // For the functions of the control tables.
    const Links& linked() const { return links; }

    // Over the run view, each the whole canvas.
    void draw_upgrades(Canvas& canvas) const;
    void draw_pause(Canvas& canvas) const;
    void draw_results(Canvas& canvas) const;
    void draw_background_gallery(Canvas& canvas) const;
    void draw_upgrade_gallery(Canvas& canvas) const;

    // The upgrade screen's pad focus: its present controls in focus order, and confirm on
    // one (nothing for an index outside them).
    std::vector<Rect2> upgrade_targets() const;
    void activate_upgrade(int index);

    // Offer card `index`'s control.
    static const UpgradeControl& card(int index) {
        return upgrade(static_cast<UpgradeId>(static_cast<int>(UpgradeId::card_0) + index));
    }

private:
    Links links;
};
