// The overlays of a run, drawn last over the arena and the HUD while the world stands still:
// the upgrade choice, the pause screen and the results with their control tables; and the two
// galleries that only the screen captures open.

#include "presentation/run_screens.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "platform/screen_text.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/hud.hpp"
#include "presentation/number_format.hpp"
#include "presentation/palette.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "presentation/upgrade_art.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "world/run.hpp"
#include "world/upgrades.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};
constexpr Color CARD_EDGE = opaque_rgb(0x365264);
constexpr Color PAUSE_VEIL{0.02f, 0.04f, 0.07f, 0.9f};
constexpr Rect2 OUTCOME_PLATE{200, 160, 880, 480};
constexpr int CARD_NAME_SIZE = 24;
constexpr double CARD_NAME_WIDTH = 250;

Color palette_color(const RunScreens::Links& links) {
    return Color::parse_hex(links.profile.color()).value_or(Palette::CYAN);
}

long long wallet(const RunScreens::Links& links) { return static_cast<long long>(links.profile.wallet); }

// Offers hold plain numbers, so this is checked before a kind indexes the level, name and detail
// tables.
bool valid_kind(int kind) { return kind >= 0 && kind < Upgrades::COUNT; }

// Some useful kind is not on the table, so a reroll can show something new.
bool more_choices(const RunScreens::Links& links) {
    // An empty pool, or one wholly on the table, gives false; the reroll button and the note line
    // then change their wording.
    for (int kind : links.upgrade_pool())
        if (std::find(links.run.offers.begin(), links.run.offers.end(), kind) == links.run.offers.end())
            return true;
    return false;
}

// == Control actions ==

template <int INDEX>
Rect2 offer_place(const RunScreens& screens) {
    // The place depends on how many cards are offered, so it is worked out on each call instead of
    // standing in the table as a fixed rect.
    return Upgrades::offer_card(INDEX, static_cast<int>(screens.linked().run.offers.size()));
}

// The table takes the address of a function that receives only the screens, so the card number has
// to be a template argument.
template <int INDEX>
bool offered(const RunScreens& screens) {
    return INDEX < static_cast<int>(screens.linked().run.offers.size());
}

template <int INDEX>
void install(RunScreens& screens) {
    screens.linked().choose_upgrade(INDEX);
}

// Serves the extract row as both `shown` and `keys_live`, so its button and the X key depend on
// the same condition.
bool cleared(const RunScreens& screens) { return screens.linked().room_cleared(); }

// R, Enter and the run-again button of the results.
void run_again(RunScreens& screens) {
    // Solo play hands every case to retry_run, gates and banked runs included. In co-op the
    // guest's press does nothing; the other pilot resumes the bank after an extraction and starts
    // a new match after any other result.
    const RunScreens::Links& links = screens.linked();
    if (!links.coop_active()) {
        links.retry_run();
        return;
    }
    if (links.coop_guest()) return;
    if (links.screen == Screen::extracted)
        links.resume_coop_bank();
    else
        links.duel->new_match();
}

// The checkpoint is saved first, before anything of the run is left, and the exit is applied
// before the mode is. Co-op is tested before the gates, so it decides when both are active. Only
// plain solo play sets the menu screen here; the other two end with their own leave call.
void leave_paused_run(RunScreens& screens) {
    const RunScreens::Links& links = screens.linked();
    links.save_checkpoint();
    links.apply_run_exit();
    if (links.coop_active()) {
        links.duel->leave_duel();
        return;
    }
    if (links.gates.active())
        links.gates.leave();
    else
        links.screen = Screen::menu;
}

using UpgradeId = RunScreens::UpgradeId;
using UpgradeControl = RunScreens::UpgradeControl;
using PauseId = RunScreens::PauseId;
using PauseControl = RunScreens::PauseControl;
using ResultId = RunScreens::ResultId;

// Builds one card's row at compile time: INDEX 2 gives the key '3' and focus 2. Focus numbers 0 to
// 2 belong to the cards, and the buttons in the table continue from 3.
template <int INDEX>
constexpr UpgradeControl offer_card(UpgradeId id) {
    return {.id = id,
            .label = "INSTALL >",
            .keys = {'1' + INDEX},
            .focus = INDEX,
            .shown = &offered<INDEX>,
            .action = &install<INDEX>,
            .place = &offer_place<INDEX>};
}

// A missing key reads as 0. Values are read as floats and rounded to the nearest whole number, as
// the long that the recap's %ld fields need.
long bonus_number(const RunScreens::Links& links, std::string_view key) {
    const Value* value = links.run.last_bonus.get(key);
    return value ? std::lround(value->as_float()) : 0;
}

// A text centred on x at a baseline.
void centered_at(const RunScreens::Links& links, Canvas& canvas, std::string_view text, double x,
                 double baseline, int size, Color color) {
    // The text is converted before it is measured, so the width that is halved belongs to the very
    // string handed on for drawing.
    const std::string line = NumberFormat::ui(text);
    links.kit.txt(canvas, line, {x - UiFont::width(canvas, line, size) / 2, baseline}, size, color, false);
}

// == Upgrade choice ==

// The icon of upgrade kind 0..23 centred at p.
void draw_module(const RunScreens::Links& links, Canvas& canvas, Vec2 p, int kind) {
    UpgradeArt::draw(canvas, p, kind, links.kit.glow());
}

// `index` is the seat on the table and picks the control and the shown digit; `kind` picks the
// level, name, details and icon. The caller must have checked `kind` with valid_kind, since it
// indexes the tables directly.
void draw_offer_card(const RunScreens& screens, Canvas& canvas, int index, int kind) {
    const RunScreens::Links& links = screens.linked();
    const RunScreens::UpgradeControl& control = RunScreens::card(index);
    const Rect2 r = control.area(screens);
    const Vec2 corner = r.position();
    UiTheme::card_plate(canvas, r, r.contains(links.pointer), CARD_EDGE);
    links.kit.txt(canvas, ScreenText::format("UNLOCKED AT LEVEL %d", Upgrades::LEVELS[kind]),
                  corner + Vec2{25, 36}, 13, Palette::MUTED);
    draw_module(links, canvas, corner + Vec2{150, 103}, kind);
    const std::string& name = Upgrades::NAMES[kind];
    // The lower limit of 1 keeps the division below from meeting a zero width.
    const double measured = std::max(1.0, UiFont::width(canvas, NumberFormat::ui(name), CARD_NAME_SIZE));
    // Shrinks long names to the card's text width: 300 measured at size 24 gives 24 * 250 / 300 =
    // 20. Rounding down avoids a size slightly too wide, and names that already fit stay at 24.
    const int size =
        std::min(CARD_NAME_SIZE, static_cast<int>(std::floor(CARD_NAME_SIZE * CARD_NAME_WIDTH / measured)));
    links.kit.txt(canvas, name, corner + Vec2{25, 181}, size, Palette::WHITE);
    links.kit.txt(canvas, Upgrades::DETAILS[kind], corner + Vec2{25, 213}, 15, Palette::MUTED);
    links.kit.txt(canvas, ScreenText::format("[%d]  ", index + 1) + std::string(control.label),
                  corner + Vec2{25, 253}, 16, Palette::CYAN);
}

void draw_clear_recap(const RunScreens::Links& links, Canvas& canvas) {
    if (links.run.last_bonus.size() == 0) return;
    // Read apart from the others because it keeps a decimal; bonus_number would round 12.6 to 13.
    const Value* seconds = links.run.last_bonus.get("seconds");
    const std::string line = ScreenText::format(
        "CLEAR +%ld / HEALTH %ld%% +%ld / SPEED %.1fs +%ld / TOTAL +%ld SHARDS", bonus_number(links, "clear"),
        bonus_number(links, "health_percent"), bonus_number(links, "health"),
        seconds ? seconds->as_float() : 0.0, bonus_number(links, "speed"), bonus_number(links, "paid"));
    CommandUi::fit(canvas, links.kit, line, {90, 587}, 1100, 16, palette_color(links));
}

// Three offers give "1, 2, 3", and none gives an empty string.
std::string card_numbers(std::size_t count) {
    std::string numbers;
    for (std::size_t i = 1; i <= count; ++i) numbers += (i > 1 ? ", " : "") + std::to_string(i);
    return numbers;
}

// The button is drawn in every case; `more` and the wallet change just its words and colour. Muted
// does not itself block a press, which the control table passes to reroll_upgrades.
void draw_reroll(const RunScreens::Links& links, Canvas& canvas, bool more) {
    const int cost = links.reroll_cost();
    const UpgradeControl& reroll = RunScreens::upgrade(UpgradeId::reroll);
    const std::string label = more ? std::string(reroll.label) + ScreenText::format(" / %d SHARDS [R]", cost)
                                   : "ALL USEFUL UPGRADES SHOWN";
    links.kit.button(canvas, reroll.rect, label,
                     more && links.profile.wallet >= cost ? Palette::CYAN : Palette::MUTED);
}

// A reroll notice shows fully, then fades over its last second.
void draw_note_line(const RunScreens::Links& links, Canvas& canvas, bool more) {
    // The notice and the price note share one baseline, so a notice replaces the note until its
    // text is empty.
    if (!links.reroll_notice().empty()) {
        // Caps the remaining seconds at 1 and uses them as the opacity: 3 s left draws fully, 0.4
        // s at 0.4.
        const float opacity = static_cast<float>(std::clamp(links.reroll_notice_seconds(), 0.0, 1.0));
        return links.kit.centered(canvas, links.reroll_notice(), 694, 13, Palette::MUTED.with_alpha(opacity));
    }
    const std::string note = more ? ScreenText::format("Next reroll: %d shards / price resets with a new run",
                                                       links.reroll_cost() + Upgrades::REROLL_PRICE_STEP)
                                  : "Only upgrades that can improve your rig are shown.";
    links.kit.centered(canvas, note, 694, 13, Palette::MUTED);
}

// == Results ==

Color outcome_color(const RunScreens::Links& links) {
    return links.screen == Screen::dead ? Palette::ORANGE : Palette::CYAN;
}

// The again button says what going on means here: the next gate wave, the banked run or a new run.
void draw_result_buttons(const RunScreens::Links& links, Canvas& canvas, std::string_view again) {
    // The again row has no label in the table, so the caller passes the words; home draws its own.
    links.kit.button(canvas, RunScreens::result(RunScreens::ResultId::again).rect, again);
    const RunScreens::ResultControl& home = RunScreens::result(RunScreens::ResultId::home);
    links.kit.button(canvas, home.rect, home.label);
}

void draw_gate_results(const RunScreens::Links& links, Canvas& canvas) {
    const std::string outcome = links.screen == Screen::won         ? "COMPLETE"
                                : links.screen == Screen::extracted ? "CHECKPOINT SAVED"
                                                                    : "LIFE LOST";
    const std::string gate(links.gates.current().name);
    links.kit.centered(canvas, ScreenText::format("%s GATE / %s", gate.c_str(), outcome.c_str()), 230, 42,
                       Palette::CYAN);
    links.kit.centered(
        canvas,
        ScreenText::format("WAVE %d / 10   ·   %d LIVES REMAINING", links.run.room, links.gates.lives()), 295,
        23, Palette::MUTED);
    links.kit.centered(
        canvas, ScreenText::format("+%d SHARDS THIS GATE / WALLET %lld", links.run.run_shards, wallet(links)),
        350, 20, palette_color(links));
    // A won gate offers the way back even with lives left, and so does one without lives. This
    // chooses only the words: the press runs run_again in both cases.
    const bool go_on = links.gates.lives() > 0 && links.screen != Screen::won;
    draw_result_buttons(links, canvas, go_on ? "CONTINUE GATE" : "BACK TO GATES");
    links.kit.centered(canvas, "Defeated enemies stay defeated / leaving between waves keeps your progress",
                       625, 16, Palette::MUTED);
}

void draw_summary_card(const RunScreens::Links& links, Canvas& canvas, int index, std::string_view label,
                       const std::string& value) {
    // Three cards start at x 320, 545 and 770 and the last ends at 960, so the row is centred on
    // 640 like OUTCOME_PLATE.
    const Rect2 card{320.0 + 225 * index, 308, 190, 66};
    UiTheme::card_plate(canvas, card, false);
    const double middle = card.x + card.w / 2;
    centered_at(links, canvas, label, middle, card.y + 21, 11, UiTheme::SECONDARY);
    centered_at(links, canvas, value, middle, card.y + 51, 24, Palette::WHITE);
}

void draw_run_results(const RunScreens::Links& links, Canvas& canvas) {
    // Whatever is neither banked nor won is shown as a loss in the title, the line and the colour.
    const bool banked = links.screen == Screen::extracted, won = links.screen == Screen::won;
    const char* title = banked ? "RUN BANKED" : won ? "VAULT OPEN" : "SIGNAL LOST";
    links.kit.centered(canvas, title, 241, 58, banked || won ? UiTheme::ACCENT : Palette::ORANGE);
    const char* line = banked ? "Shards secured. Your build is saved / continue now or from Home."
                       : won  ? "The Warden is down. You made it out."
                              : "Your run ended. A new route is one restart away.";
    links.kit.centered(canvas, line, 287, 20, Palette::MUTED);
    draw_summary_card(links, canvas, 0, "SECTOR", ScreenText::format("%02d", links.run.room));
    draw_summary_card(links, canvas, 1, "HOSTILES DOWN", ScreenText::format("%02d", links.run.kills));
    draw_summary_card(links, canvas, 2, "FLIGHT TIME", ScreenText::clock(links.run.elapsed));
    links.kit.centered(canvas, ScreenText::format("SCORE / %05d", links.run.score), 403, 28, Palette::CYAN);
    links.kit.centered(
        canvas,
        ScreenText::format("EARNED %d VESK SHARDS / WALLET %lld", links.run.run_shards, wallet(links)), 433,
        17, palette_color(links));
    draw_result_buttons(links, canvas, banked ? "CONTINUE RUN  >" : "RUN AGAIN  >");
    links.kit.centered(canvas,
                       banked ? "R / ENTER continue   ·   ESC home" : "R / ENTER restart   ·   ESC home", 605,
                       16, Palette::MUTED);
    links.kit.centered(canvas,
                       ScreenText::format("ROUTE SEED / %06lld", static_cast<long long>(links.run.run_seed)),
                       654, 13, Palette::MUTED);
}
}  // namespace

// == Control tables ==

// Escape on the upgrade screen keeps the choices for later, as its button says. The options
// node takes it first once its menu exists; until then it reaches this row.
constexpr RunScreens::UpgradeTable RunScreens::UPGRADE = {{
    offer_card<0>(UpgradeId::card_0),
    offer_card<1>(UpgradeId::card_1),
    offer_card<2>(UpgradeId::card_2),
    {.id = UpgradeId::later,
     .rect = {90, 624, 270, 46},
     .label = "LATER / KEEP CHOICES [ESC]",
     .keys = {LOGICAL_ESCAPE},
     .focus = 4,
     .action = [](RunScreens& screens) { screens.linked().store_upgrades(); }},
    {.id = UpgradeId::reroll,
     .rect = {465, 624, 350, 46},
     .label = "REROLL",
     .keys = {'r'},
     .focus = 3,
     .action = [](RunScreens& screens) { screens.linked().reroll_upgrades(); }},
    {.id = UpgradeId::extract,
     .rect = {875, 624, 315, 46},
     .label = "BANK + SAVE RUN [X]",
     .keys = {'x'},
     .focus = 5,
     .shown = &cleared,
     .keys_live = &cleared,
     .action = [](RunScreens& screens) { screens.linked().extract_run(); }},
}};
// The build stops when a row stands out of the order of its ids, so a new or moved row needs the
// matching change in UpgradeId.
static_assert(UpgradeControl::in_id_order(RunScreens::UPGRADE));

// Resuming only sets the screen back to playing; leaving runs the whole exit sequence of
// leave_paused_run.
constexpr RunScreens::PauseTable RunScreens::PAUSE = {{
    {.id = PauseId::resume,
     .rect = {490, 377, 300, 60},
     .label = "RESUME",
     .keys = {LOGICAL_ESCAPE},
     .action = [](RunScreens& screens) { screens.linked().screen = Screen::playing; }},
    // Q has no button: the line under the title names it.
    {.id = PauseId::leave, .keys = {'q'}, .action = &leave_paused_run},
}};
static_assert(RunScreens::PauseControl::in_id_order(RunScreens::PAUSE));

// One `again` row covers every result and mode: run_again decides what it does, and
// draw_result_buttons is given the matching label.
constexpr RunScreens::ResultTable RunScreens::RESULTS = {{
    {.id = ResultId::again, .rect = {490, 452, 300, 60}, .keys = {'r', LOGICAL_ENTER}, .action = &run_again},
    {.id = ResultId::home,
     .rect = {490, 528, 300, 48},
     .label = "RETURN HOME",
     .keys = {LOGICAL_ESCAPE},
     .action = [](RunScreens& screens) { screens.linked().return_home(); }},
}};
static_assert(RunScreens::ResultControl::in_id_order(RunScreens::RESULTS));

void RunScreens::draw_upgrades(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, UiTheme::BACKDROP.with_alpha(0.93f));
    links.kit.centered(
        canvas,
        ScreenText::format("%s / RUN LEVEL %d", Hud::saved_count_text(links.run.pending_upgrades).c_str(),
                           links.run.player_level),
        163, 17, Palette::CYAN);
    links.kit.centered(canvas, "RECONFIGURE YOUR RIG", 220, 40, Palette::WHITE);
    links.kit.centered(canvas, "Install one module, or save your choices for later. The run is paused.", 252,
                       18, Palette::MUTED);
    // A kind outside the tables is skipped, but the others keep their seat, so with a bad second
    // offer the third card still shows [3] and answers to that key.
    for (std::size_t i = 0; i < links.run.offers.size(); ++i)
        if (valid_kind(links.run.offers[i]))
            draw_offer_card(*this, canvas, static_cast<int>(i), links.run.offers[i]);
    draw_clear_recap(links, canvas);
    links.kit.centered(canvas,
                       ScreenText::format("Choose a card / %s    ·    Wallet: %lld shards",
                                          card_numbers(links.run.offers.size()).c_str(), wallet(links)),
                       612, 14, Palette::MUTED);
    const UpgradeControl& later = RunScreens::upgrade(UpgradeId::later);
    links.kit.button(canvas, later.rect, later.label);
    // Worked out once and passed on, so the button and the note line cannot disagree.
    const bool more = more_choices(links);
    draw_reroll(links, canvas, more);
    draw_note_line(links, canvas, more);
    // Drawn only while present, which its `shown` test ties to a cleared room.
    const UpgradeControl& extract = RunScreens::upgrade(UpgradeId::extract);
    if (extract.present(*this)) links.kit.button(canvas, extract.rect, extract.label);
}

void RunScreens::draw_pause(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, PAUSE_VEIL);
    links.kit.centered(canvas, "SYSTEM PAUSED", 282, 42, Palette::WHITE);
    links.kit.centered(canvas, "ESC to resume  /  Q to return to title", 329, 18, Palette::MUTED);
    const PauseControl& resume = RunScreens::pause(PauseId::resume);
    links.kit.button(canvas, resume.rect, resume.label);
}

void RunScreens::draw_results(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, UiTheme::BACKDROP.with_alpha(0.93f));
    UiTheme::outcome_plate(canvas, OUTCOME_PLATE, outcome_color(links));
    // An active gate has its own results page, drawn over the same backdrop and plate in place of
    // the run's.
    if (links.gates.active()) return draw_gate_results(links, canvas);
    draw_run_results(links, canvas);
}

// == Galleries of the screen captures ==

void RunScreens::draw_background_gallery(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, Palette::INK);
    links.kit.txt(canvas, "32 SPACE SECTORS / ORIGINAL BACKDROPS", {70, 53}, 28, Palette::CYAN);
    // Eight to a row, by remainder and whole division: sector 9 lands in column 1 of row 1, at x
    // 206 and y 245. Steps of 146 by 145 leave gaps of 10 and 15 between the 136 by 130 cells.
    for (int i = 0; i < SpaceBackdrop::COUNT; ++i) {
        const Rect2 cell{60.0 + 146 * (i % 8), 100.0 + 145 * (i / 8), 136, 130};
        links.backdrop.draw(canvas, cell, i);
        links.kit.txt(canvas, SpaceBackdrop::NAMES[static_cast<std::size_t>(i)],
                      cell.position() + Vec2{12, 24}, 18, Palette::WHITE);
    }
}

void RunScreens::draw_upgrade_gallery(Canvas& canvas) const {
    canvas.draw_rect(WHOLE_CANVAS, Palette::INK);
    links.kit.txt(canvas, "24 RIG MODULES", {76, 64}, 30, Palette::CYAN);
    links.kit.txt(canvas, "Weapon / defense / movement / ability upgrades", {76, 91}, 16, Palette::MUTED);
    // Six to a row: kind 7 is in column 1 of row 1, centred at 334, 313, with its name 65 below.
    for (int kind = 0; kind < Upgrades::COUNT; ++kind) {
        const Vec2 center{130.0 + 204 * (kind % 6), 171.0 + 142 * (kind / 6)};
        draw_module(links, canvas, center, kind);
        centered_at(links, canvas, Upgrades::NAMES[static_cast<std::size_t>(kind)], center.x, center.y + 65,
                    13, Palette::WHITE);
    }
}

// == The upgrade screen's pad focus ==

std::vector<Rect2> RunScreens::upgrade_targets() const { return UpgradeControl::targets(UPGRADE, *this); }

// `index` is a position in the focus order, not an UpgradeId: the table lists `later` before
// `reroll` but gives them focus 4 and 3. The list is made anew on each call from the current state
// of the screen.
void RunScreens::activate_upgrade(int index) {
    const auto order = UpgradeControl::focus_order(UPGRADE, *this);
    // A position outside the list, such as one kept from when more controls were present, does
    // nothing; the sign is tested before the cast to an unsigned type.
    if (index >= 0 && index < static_cast<int>(order.size()))
        order[static_cast<std::size_t>(index)]->action(*this);
}
