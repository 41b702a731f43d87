// The overlays of a run, drawn last over the arena and the HUD while the world stands still:
// the upgrade choice, the pause screen and the results with their control tables; and the two
// galleries that only the screen captures open.

#include "presentation/run_screens.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/main.hpp"
#include "world/upgrades.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/hud.hpp"
#include "presentation/number_format.hpp"
#include "platform/screen_text.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "presentation/upgrade_art.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
constexpr Color CARD_EDGE = opaque_rgb(0x365264);
constexpr Color PAUSE_VEIL{0.02f, 0.04f, 0.07f, 0.9f};
constexpr Rect2 OUTCOME_PLATE{200, 160, 880, 480};
constexpr int CARD_NAME_SIZE = 24;
constexpr double CARD_NAME_WIDTH = 250;

Color palette_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

long long wallet(const Main& g) { return static_cast<long long>(g.cosmetics->wallet); }

bool valid_kind(int kind) { return kind >= 0 && kind < Upgrades::COUNT; }

// Some useful kind is not on the table, so a reroll can show something new.
bool more_choices(const Main& g) {
    for (int kind : g.upgrade_pool())
        if (std::find(g.run.offers.begin(), g.run.offers.end(), kind) == g.run.offers.end()) return true;
    return false;
}

// == Control actions ==

template <int INDEX>
Rect2 offer_place(const Main& g) {
    return Upgrades::offer_card(INDEX, static_cast<int>(g.run.offers.size()));
}

template <int INDEX>
bool offered(const Main& g) {
    return INDEX < static_cast<int>(g.run.offers.size());
}

template <int INDEX>
void install(Main& g) {
    g.choose_upgrade(INDEX);
}

bool cleared(const Main& g) { return g.room_cleared(); }

// R, Enter and the run-again button of the results.
void run_again(Main& g) {
    if (!g.coop_active()) {
        g.retry_run();
        return;
    }
    if (g.coop_guest()) return;
    if (g.state == Screen::extracted)
        g.resume_coop_bank();
    else
        g.duel->new_match();
}

void leave_paused_run(Main& g) {
    g.save_checkpoint();
    g.apply_run_exit();
    if (g.coop_active()) {
        g.duel->leave_duel();
        return;
    }
    if (g.gates->active())
        g.gates->leave();
    else
        g.state = Screen::menu;
}

using UpgradeId = RunScreens::UpgradeId;
using UpgradeControl = RunScreens::UpgradeControl;
using PauseId = RunScreens::PauseId;
using PauseControl = RunScreens::PauseControl;
using ResultId = RunScreens::ResultId;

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

long bonus_number(const Main& g, std::string_view key) {
    const Value* value = g.run.last_bonus.get(key);
    return value ? std::lround(value->as_float()) : 0;
}

// A text centred on x at a baseline.
void centered_at(Main& g, Canvas& canvas, std::string_view text, double x, double baseline, int size,
                 Color color) {
    const std::string line = NumberFormat::ui(text);
    g.kit.txt(canvas, line, {x - UiFont::width(canvas, line, size) / 2, baseline}, size, color, false);
}

// == Upgrade choice ==

void draw_offer_card(Main& g, Canvas& canvas, int index, int kind) {
    const RunScreens::UpgradeControl& control = RunScreens::card(index);
    const Rect2 r = control.area(g);
    const Vec2 corner = r.position();
    UiTheme::card_plate(canvas, r, r.contains(g.mouse_position), CARD_EDGE);
    g.kit.txt(canvas, ScreenText::format("UNLOCKED AT LEVEL %d", Upgrades::LEVELS[kind]),
          corner + Vec2{25, 36}, 13, Main::MUTED);
    g.draw_module(canvas, corner + Vec2{150, 103}, kind);
    const std::string& name = Upgrades::NAMES[kind];
    const double measured = std::max(1.0, UiFont::width(canvas, NumberFormat::ui(name), CARD_NAME_SIZE));
    const int size =
        std::min(CARD_NAME_SIZE, static_cast<int>(std::floor(CARD_NAME_SIZE * CARD_NAME_WIDTH / measured)));
    g.kit.txt(canvas, name, corner + Vec2{25, 181}, size, Main::WHITE);
    g.kit.txt(canvas, Upgrades::DETAILS[kind], corner + Vec2{25, 213}, 15, Main::MUTED);
    g.kit.txt(canvas, ScreenText::format("[%d]  ", index + 1) + std::string(control.label),
          corner + Vec2{25, 253}, 16, Main::CYAN);
}

void draw_clear_recap(Main& g, Canvas& canvas) {
    if (g.run.last_bonus.size() == 0) return;
    const Value* seconds = g.run.last_bonus.get("seconds");
    const std::string line = ScreenText::format(
        "CLEAR +%ld / HEALTH %ld%% +%ld / SPEED %.1fs +%ld / TOTAL +%ld SHARDS", bonus_number(g, "clear"),
        bonus_number(g, "health_percent"), bonus_number(g, "health"), seconds ? seconds->as_float() : 0.0,
        bonus_number(g, "speed"), bonus_number(g, "paid"));
    CommandUi::fit(canvas, g.kit, line, {90, 587}, 1100, 16, palette_color(g));
}

std::string card_numbers(std::size_t count) {
    std::string numbers;
    for (std::size_t i = 1; i <= count; ++i) numbers += (i > 1 ? ", " : "") + std::to_string(i);
    return numbers;
}

void draw_reroll(Main& g, Canvas& canvas, bool more) {
    const int cost = g.reroll_cost();
    const UpgradeControl& reroll = RunScreens::upgrade(UpgradeId::reroll);
    const std::string label = more ? std::string(reroll.label) + ScreenText::format(" / %d SHARDS [R]", cost)
                                   : "ALL USEFUL UPGRADES SHOWN";
    g.kit.button(canvas, reroll.rect, label, more && g.cosmetics->wallet >= cost ? Main::CYAN : Main::MUTED);
}

// A reroll notice shows fully, then fades over its last second.
void draw_note_line(Main& g, Canvas& canvas, bool more) {
    if (!g.reroll_notice().empty()) {
        const float opacity = static_cast<float>(std::clamp(g.reroll_notice_seconds(), 0.0, 1.0));
        return g.kit.centered(canvas, g.reroll_notice(), 694, 13, Main::MUTED.with_alpha(opacity));
    }
    const std::string note = more ? ScreenText::format("Next reroll: %d shards / price resets with a new run",
                                                       g.reroll_cost() + Upgrades::REROLL_PRICE_STEP)
                                  : "Only upgrades that can improve your rig are shown.";
    g.kit.centered(canvas, note, 694, 13, Main::MUTED);
}

// == Results ==

Color outcome_color(const Main& g) { return g.state == Screen::dead ? Main::ORANGE : Main::CYAN; }

// The again button says what going on means here: the next gate wave, the banked run or a new run.
void draw_result_buttons(Main& g, Canvas& canvas, std::string_view again) {
    g.kit.button(canvas, RunScreens::result(RunScreens::ResultId::again).rect, again);
    const RunScreens::ResultControl& home = RunScreens::result(RunScreens::ResultId::home);
    g.kit.button(canvas, home.rect, home.label);
}

void draw_gate_results(Main& g, Canvas& canvas) {
    const std::string outcome = g.state == Screen::won         ? "COMPLETE"
                                : g.state == Screen::extracted ? "CHECKPOINT SAVED"
                                                               : "LIFE LOST";
    const std::string gate(g.gates->current().name);
    g.kit.centered(canvas, ScreenText::format("%s GATE / %s", gate.c_str(), outcome.c_str()), 230, 42,
               Main::CYAN);
    g.kit.centered(canvas,
               ScreenText::format("WAVE %d / 10   ·   %d LIVES REMAINING", g.run.room, g.gates->lives()), 295,
               23, Main::MUTED);
    g.kit.centered(canvas, ScreenText::format("+%d SHARDS THIS GATE / WALLET %lld", g.run.run_shards, wallet(g)),
               350, 20, palette_color(g));
    const bool go_on = g.gates->lives() > 0 && g.state != Screen::won;
    draw_result_buttons(g, canvas, go_on ? "CONTINUE GATE" : "BACK TO GATES");
    g.kit.centered(canvas, "Defeated enemies stay defeated / leaving between waves keeps your progress", 625, 16,
               Main::MUTED);
}

void draw_summary_card(Main& g, Canvas& canvas, int index, std::string_view label, const std::string& value) {
    const Rect2 card{320.0 + 225 * index, 308, 190, 66};
    UiTheme::card_plate(canvas, card, false);
    const double middle = card.x + card.w / 2;
    centered_at(g, canvas, label, middle, card.y + 21, 11, UiTheme::SECONDARY);
    centered_at(g, canvas, value, middle, card.y + 51, 24, Main::WHITE);
}

void draw_run_results(Main& g, Canvas& canvas) {
    const bool banked = g.state == Screen::extracted, won = g.state == Screen::won;
    const char* title = banked ? "RUN BANKED" : won ? "VAULT OPEN" : "SIGNAL LOST";
    g.kit.centered(canvas, title, 241, 58, banked || won ? UiTheme::ACCENT : Main::ORANGE);
    const char* line = banked ? "Shards secured. Your build is saved / continue now or from Home."
                       : won  ? "The Warden is down. You made it out."
                              : "Your run ended. A new route is one restart away.";
    g.kit.centered(canvas, line, 287, 20, Main::MUTED);
    draw_summary_card(g, canvas, 0, "SECTOR", ScreenText::format("%02d", g.run.room));
    draw_summary_card(g, canvas, 1, "HOSTILES DOWN", ScreenText::format("%02d", g.run.kills));
    draw_summary_card(g, canvas, 2, "FLIGHT TIME", ScreenText::clock(g.run.elapsed));
    g.kit.centered(canvas, ScreenText::format("SCORE / %05d", g.run.score), 403, 28, Main::CYAN);
    g.kit.centered(canvas, ScreenText::format("EARNED %d VESK SHARDS / WALLET %lld", g.run.run_shards, wallet(g)),
               433, 17, palette_color(g));
    draw_result_buttons(g, canvas, banked ? "CONTINUE RUN  >" : "RUN AGAIN  >");
    g.kit.centered(canvas, banked ? "R / ENTER continue   ·   ESC home" : "R / ENTER restart   ·   ESC home", 605,
               16, Main::MUTED);
    g.kit.centered(canvas, ScreenText::format("ROUTE SEED / %06lld", static_cast<long long>(g.run.run_seed)), 654,
               13, Main::MUTED);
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
     .action = [](Main& g) { g.store_upgrades(); }},
    {.id = UpgradeId::reroll,
     .rect = {465, 624, 350, 46},
     .label = "REROLL",
     .keys = {'r'},
     .focus = 3,
     .action = [](Main& g) { g.reroll_upgrades(); }},
    {.id = UpgradeId::extract,
     .rect = {875, 624, 315, 46},
     .label = "BANK + SAVE RUN [X]",
     .keys = {'x'},
     .focus = 5,
     .shown = &cleared,
     .keys_live = &cleared,
     .action = [](Main& g) { g.extract_run(); }},
}};
static_assert(UpgradeControl::in_id_order(RunScreens::UPGRADE));

constexpr RunScreens::PauseTable RunScreens::PAUSE = {{
    {.id = PauseId::resume,
     .rect = {490, 377, 300, 60},
     .label = "RESUME",
     .keys = {LOGICAL_ESCAPE},
     .action = [](Main& g) { g.state = Screen::playing; }},
    // Q has no button: the line under the title names it.
    {.id = PauseId::leave, .keys = {'q'}, .action = &leave_paused_run},
}};
static_assert(RunScreens::PauseControl::in_id_order(RunScreens::PAUSE));

constexpr RunScreens::ResultTable RunScreens::RESULTS = {{
    {.id = ResultId::again, .rect = {490, 452, 300, 60}, .keys = {'r', LOGICAL_ENTER}, .action = &run_again},
    {.id = ResultId::home,
     .rect = {490, 528, 300, 48},
     .label = "RETURN HOME",
     .keys = {LOGICAL_ESCAPE},
     .action = [](Main& g) { g.return_results_home(); }},
}};
static_assert(RunScreens::ResultControl::in_id_order(RunScreens::RESULTS));

void Main::draw_module(Canvas& canvas, Vec2 p, int kind) const {
    UpgradeArt::draw(canvas, p, kind, kit.glow());
}

void RunScreens::draw_upgrades(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, UiTheme::BACKDROP.with_alpha(0.93f));
    g.kit.centered(canvas,
               ScreenText::format("%s / RUN LEVEL %d", Hud::saved_count_text(g.run.pending_upgrades).c_str(),
                                  g.run.player_level),
               163, 17, Main::CYAN);
    g.kit.centered(canvas, "RECONFIGURE YOUR RIG", 220, 40, Main::WHITE);
    g.kit.centered(canvas, "Install one module, or save your choices for later. The run is paused.", 252, 18,
               Main::MUTED);
    for (std::size_t i = 0; i < g.run.offers.size(); ++i)
        if (valid_kind(g.run.offers[i])) draw_offer_card(g, canvas, static_cast<int>(i), g.run.offers[i]);
    draw_clear_recap(g, canvas);
    g.kit.centered(canvas,
               ScreenText::format("Choose a card / %s    ·    Wallet: %lld shards",
                                  card_numbers(g.run.offers.size()).c_str(), wallet(g)),
               612, 14, Main::MUTED);
    const UpgradeControl& later = RunScreens::upgrade(UpgradeId::later);
    g.kit.button(canvas, later.rect, later.label);
    const bool more = more_choices(g);
    draw_reroll(g, canvas, more);
    draw_note_line(g, canvas, more);
    const UpgradeControl& extract = RunScreens::upgrade(UpgradeId::extract);
    if (extract.present(g)) g.kit.button(canvas, extract.rect, extract.label);
}

void RunScreens::draw_pause(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, PAUSE_VEIL);
    g.kit.centered(canvas, "SYSTEM PAUSED", 282, 42, Main::WHITE);
    g.kit.centered(canvas, "ESC to resume  /  Q to return to title", 329, 18, Main::MUTED);
    const PauseControl& resume = RunScreens::pause(PauseId::resume);
    g.kit.button(canvas, resume.rect, resume.label);
}

void RunScreens::draw_results(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, UiTheme::BACKDROP.with_alpha(0.93f));
    UiTheme::outcome_plate(canvas, OUTCOME_PLATE, outcome_color(g));
    if (g.gates->active()) return draw_gate_results(g, canvas);
    draw_run_results(g, canvas);
}

// == Galleries of the screen captures ==

void RunScreens::draw_background_gallery(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    g.kit.txt(canvas, "32 SPACE SECTORS / ORIGINAL BACKDROPS", {70, 53}, 28, Main::CYAN);
    for (int i = 0; i < SpaceBackdrop::COUNT; ++i) {
        const Rect2 cell{60.0 + 146 * (i % 8), 100.0 + 145 * (i / 8), 136, 130};
        g.space_backdrop->draw(canvas, cell, i);
        g.kit.txt(canvas, SpaceBackdrop::NAMES[static_cast<std::size_t>(i)], cell.position() + Vec2{12, 24}, 18,
              Main::WHITE);
    }
}

void RunScreens::draw_upgrade_gallery(Main& g, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    g.kit.txt(canvas, "24 RIG MODULES", {76, 64}, 30, Main::CYAN);
    g.kit.txt(canvas, "Weapon / defense / movement / ability upgrades", {76, 91}, 16, Main::MUTED);
    for (int kind = 0; kind < Upgrades::COUNT; ++kind) {
        const Vec2 center{130.0 + 204 * (kind % 6), 171.0 + 142 * (kind / 6)};
        g.draw_module(canvas, center, kind);
        centered_at(g, canvas, Upgrades::NAMES[static_cast<std::size_t>(kind)], center.x, center.y + 65,
                    13, Main::WHITE);
    }
}
