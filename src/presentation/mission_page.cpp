/*
 * Lays out and draws the mission cards from the hangar's filter and sheet number. The static
 * rectangle functions hold the layout, so other code can ask for the same places the drawing uses.
 * mission_on_card turns a card slot into a mission, and draw skips the slots that have none, which
 * leaves a short last sheet partly blank. Names and details are measured first and shrunk to the
 * card's text width.
 */
#include "presentation/mission_page.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/palette.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"

namespace {
Color hex(std::string_view text) { return Color::parse_hex(text).value_or(Palette::CYAN); }
}  // namespace

Rect2 MissionPage::filter_rect(int index) { return {65.0 + index * 195, 163, 183, 32}; }

// Four cards to a row: index 5 is column 1, row 1, so its corner is (362, 415). The row relies on
// integer division.
Rect2 MissionPage::card(int index) { return {65.0 + (index % 4) * 297, 209.0 + (index / 4) * 206, 278, 190}; }

Rect2 MissionPage::action_rect(int index) {
    const Rect2 plate = card(index);
    return {plate.x + 14, plate.y + 140, 250, 36};
}

const MissionDefinition* MissionPage::mission_on_card(const Hangar& hangar, int index) {
    const auto shown = MissionBoard::filtered(hangar.mission_filter);
    // Slots count on from the earlier sheets: sheet 1, card 2 is entry 10. The index and size
    // checks below come before the lookup, so a slot past the end of the list gives null.
    const std::size_t at = static_cast<std::size_t>(hangar.sheet * CARDS_PER_SHEET + index);
    return index >= 0 && index < CARDS_PER_SHEET && at < shown.size() ? shown[at] : nullptr;
}

int MissionPage::shrunk_size(double width, int size) {
    // Text within the limit keeps its size. Wider text is scaled and rounded down so that it does
    // not come out too large: 310 wide at size 20 gives 20 * 248 / 310 = 16.
    if (width <= TEXT_WIDTH || width <= 0) return size;
    return std::min(size, static_cast<int>(std::floor(size * TEXT_WIDTH / width)));
}

void MissionPage::draw(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, double clock_time) {
    for (int i = 0; i < static_cast<int>(MissionBoard::FILTERS.size()); ++i)
        filter_button(canvas, kit, hangar, i);
    for (int i = 0; i < CARDS_PER_SHEET; ++i)
        if (const MissionDefinition* mission = mission_on_card(hangar, i))
            mission_card(canvas, kit, hangar, clock_time, i, *mission);
}

void MissionPage::filter_button(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, int index) {
    const auto& [id, label] = MissionBoard::FILTERS[static_cast<std::size_t>(index)];
    const bool current = hangar.mission_filter == id;
    const std::string text = std::string(label) + " / " + std::to_string(MissionBoard::category_count(id));
    kit.button(canvas, filter_rect(index), text, current ? hex(MissionBoard::color(id)) : Palette::MUTED);
}

void MissionPage::mission_card(Canvas& canvas, const DrawKit& kit, const Hangar& hangar, double clock_time,
                               int index, const MissionDefinition& mission) {
    const Rect2 plate = card(index);
    const Vec2 corner = plate.position();
    const std::int64_t progress = MissionBoard::progress(hangar, mission);
    const bool ready = progress == mission.goal;
    const Color tint = hex(ready ? READY_COLOR : MissionBoard::color(mission.category));
    UiTheme::draw_panel(canvas, plate, UiTheme::SURFACE, tint.with_alpha(0.8f));
    const auto fitted = [&](std::string_view text, Vec2 at, int size, Color color) {
        kit.txt(canvas, text, at, shrunk_size(canvas.measure_text(text, size).x, size), color);
    };
    fitted(mission.name, corner + Vec2{15, 32}, NAME_SIZE, hex(MissionBoard::color(mission.category)));
    fitted(mission.detail, corner + Vec2{15, 56}, DETAIL_SIZE, Palette::WHITE);
    const Rect2 bar{corner.x + 15, corner.y + 72, TEXT_WIDTH, 8};
    canvas.draw_rect(bar, UiTheme::EDGE);
    // The casts avoid integer division, which would give 0 until the goal is reached: 3 of 12 is
    // 0.25, a fill 62 wide. The goal must not be zero.
    const double share = static_cast<double>(progress) / static_cast<double>(mission.goal);
    if (share > 0) canvas.draw_rect({bar.x, bar.y, bar.w * share, bar.h}, ready ? tint : Palette::CYAN);
    kit.txt(canvas,
            std::to_string(progress) + " / " + std::to_string(mission.goal) + "   /   +" +
                std::to_string(mission.reward) + " SHARDS",
            corner + Vec2{15, 104}, 12, Palette::MUTED);
    // A mission with no entry in the claim table counts as completed 0 times.
    const auto claimed = hangar.claimed.find(mission.id);
    kit.txt(canvas,
            "REPEATABLE / COMPLETED " + std::to_string(claimed != hangar.claimed.end() ? claimed->second : 0),
            corner + Vec2{15, 126}, 11, Palette::MUTED);
    const std::string label = ready ? "CLAIM +" + std::to_string(mission.reward) + " SHARDS" : "IN PROGRESS";
    HomeHub::claim_button(canvas, kit, clock_time, action_rect(index), label, ready);
}
