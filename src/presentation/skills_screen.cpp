/*
 * Builds the pilot skills page around one fixed table of thirteen controls, which supplies the
 * focus targets, the actions and most of the button rectangles that drawing uses. A press arrives
 * in `activate` as an index into that table and runs a small function that calls back into the
 * screen. The screen then asks PilotSkills to change the account, or edits the branch, tab and
 * armed flag held by the leaderboard node. Drawing reads the same account and node afresh, so a
 * change appears with the next draw and nothing has to be refreshed by hand. The node may still be
 * null: drawing then falls back to branch 0 and an unarmed reset, while `activate` does nothing.
 */
#include "presentation/skills_screen.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "input/preferences.hpp"
#include "online/leaderboard.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"

namespace {
using Id = SkillsScreen::Id;
using Control = SkillsScreen::Control;

constexpr double LEFT = 64;
constexpr double WIDTH = 1152;
constexpr double BUTTON_Y = 632;

// Text that does not parse as a colour gives cyan, so a bad colour entry still draws.
Color hex(std::string_view text) { return Color::parse_hex(text).value_or(Palette::CYAN); }

// The slot is a template argument because a table action receives only the screen; every slot thus
// gets a function of its own.
template <int Slot>
void invest(SkillsScreen& screen) {
    screen.invest(Slot);
}

template <int Branch>
void select_branch(SkillsScreen& screen) {
    screen.select_branch(Branch);
}

void buy(SkillsScreen& screen) { screen.buy_logs(); }
void research_point(SkillsScreen& screen) { screen.research(); }
void reset_skills(SkillsScreen& screen) { screen.reset(); }
void profile(SkillsScreen& screen) { screen.show_profile(); }

// The label is left out because `skill_card` words the button by the skill's state: locked, maxed
// or open.
template <int Slot>
Control invest_control() {
    return {.id = static_cast<Id>(Slot),
            .rect = SkillsScreen::invest_rect(Slot),
            .focus = Slot,
            .action = invest<Slot>};
}

// Buttons are 184 wide and start 196 apart, which leaves a gap of 12: their left edges are 64, 260
// and 456. The id is counted on from `branch_0`, so the three branch ids must stay consecutive.
template <int Branch>
Control branch_control() {
    return {.id = static_cast<Id>(static_cast<int>(Id::branch_0) + Branch),
            .rect = {LEFT + Branch * 196.0, 196, 184, 34},
            .label = PilotSkills::BRANCHES[Branch],
            .focus = static_cast<int>(Id::branch_0) + Branch,
            .action = select_branch<Branch>};
}

// Four columns fill the page width exactly: they start at 64, 355, 646 and 937, and the last ends
// at 937 + 279 = 1216, which is LEFT + WIDTH.
Control bottom(Id id, int column, Control::Action action) {
    return {.id = id,
            .rect = {LEFT + column * 291.0, BUTTON_Y, 279, 40},
            .focus = static_cast<int>(id),
            .action = action};
}
}  // namespace

// The rows must stand in the order of Id. `branches` and `buttons` use an id's number as the index
// here, and `activate` uses the focus index, so a row out of place would draw one button and run
// another.
const std::array<Control, 13> SkillsScreen::CONTROLS = {
    invest_control<0>(),
    invest_control<1>(),
    invest_control<2>(),
    invest_control<3>(),
    invest_control<4>(),
    invest_control<5>(),
    branch_control<0>(),
    branch_control<1>(),
    branch_control<2>(),
    bottom(Id::buy_logs, 0, buy),
    bottom(Id::research, 1, research_point),
    bottom(Id::reset, 2, reset_skills),
    bottom(Id::profile, 3, profile),
};

// Three columns, two rows. Index 4 is column 1 of row 1: x = 64 + 388 = 452, y = 240 + 186 = 426.
Rect2 SkillsScreen::card(int index) {
    return {LEFT + (index % 3) * 388.0, 240.0 + (index / 3) * 186, 376, 176};
}

// Derived from the card so that the pressed area moves with it. Card 0 at (64, 240) gives (80,
// 368), 344 wide, with 12 left free below the button.
Rect2 SkillsScreen::invest_rect(int index) {
    const Rect2 plate = card(index);
    return {plate.x + 16, plate.y + 128, plate.w - 32, 36};
}

// Expands the template in one pass: "%d" becomes the value rounded to a whole number, "%%" a
// percent sign, and a lone "%" is copied as it stands. The extra `++i` skips the second character
// of a pair. "+%d%% speed" at 4.6 gives "+5% speed".
std::string SkillsScreen::effect(const SkillNode& node, double value) {
    std::string text;
    for (std::size_t i = 0; i < node.effect.size(); ++i) {
        const std::string_view rest = node.effect.substr(i);
        if (rest.starts_with("%d")) {
            text += std::to_string(std::lround(value));
            ++i;
        } else if (rest.starts_with("%%")) {
            text += '%';
            ++i;
        } else {
            text += node.effect[i];
        }
    }
    return text;
}

// A slot counts within the branch shown, while PilotSkills counts through all branches: with six
// skills to a branch, slot 2 of branch 1 is node 8.
void SkillsScreen::invest(int slot) {
    if (!PilotSkills::invest(links.account, branch() * PilotSkills::BRANCH_SIZE + slot))
        refused(INVEST_REFUSED);
    // Disarmed even after a refusal. Otherwise a reset armed earlier would go through on a single
    // press later, long after its warning was read.
    board().skill_reset_armed = false;
}

// Focus is reset because the cards now stand for other skills, and the old target would point at
// one the player did not pick.
void SkillsScreen::select_branch(int shown) {
    board().skill_branch = shown;
    board().skill_reset_armed = false;
    links.reset_focus();
}

void SkillsScreen::buy_logs() {
    if (!PilotSkills::buy_logs(links.account)) refused(BUY_REFUSED);
    board().skill_reset_armed = false;
}

void SkillsScreen::research() {
    if (!PilotSkills::research(links.account)) refused(RESEARCH_REFUSED);
    board().skill_reset_armed = false;
}

// Works as a toggle. The first press finds the flag clear and only sets it; the second finds it
// set, resets the skills and clears it. Every other control clears it too, so the two presses must
// follow each other without another control between them.
void SkillsScreen::reset() {
    if (board().skill_reset_armed) PilotSkills::reset(links.account);
    board().skill_reset_armed = !board().skill_reset_armed;
}

// Leaves this page by changing the leaderboard's tab. The reset is disarmed first, so that it is
// not found armed on return.
void SkillsScreen::show_profile() {
    board().tab = Leaderboard::PROFILE_TAB;
    board().skill_reset_armed = false;
    links.reset_focus();
}

int SkillsScreen::branch() const { return links.board ? links.board->skill_branch : 0; }

// Returns a reference, so the empty fallback is static: a local one would be gone before the
// caller read it. With no "ranks" in the record the lookups run against an empty dictionary.
const Value& SkillsScreen::ranks() const {
    static const Value NONE{Value::Dictionary{}};
    const Value* held = links.account.career.skills.get("ranks");
    return held ? *held : NONE;
}

// The career record must hold "points": there is no fallback here as there is for the ranks.
std::int64_t SkillsScreen::points() const { return links.account.career.skills.get("points")->as_int(); }

std::vector<Rect2> SkillsScreen::targets() const { return Control::targets(CONTROLS, *this); }

// The null check on the leaderboard node matters as much as the range check, since every action
// goes through `board()`, which dereferences it. Code that calls the actions directly must make
// sure that the node exists.
void SkillsScreen::activate(int index) {
    if (index < 0 || index >= static_cast<int>(CONTROLS.size()) || !links.board) return;
    CONTROLS[static_cast<std::size_t>(index)].action(*this);
}

void SkillsScreen::draw(Canvas& canvas) const {
    links.kit.txt(canvas, "PILOT SKILLS / NEURAL RESEARCH", {LEFT, 72}, 28, Palette::WHITE);
    links.kit.txt(canvas,
                  "PERMANENT PILOT PROGRESSION / NEW SOLO, CO-OP AND GATE RUNS / DUEL KEEPS ARENA BALANCE",
                  {LEFT, 98}, 12, Palette::MUTED);
    header(canvas);
    branches(canvas);
    for (int slot = 0; slot < PilotSkills::BRANCH_SIZE; ++slot) skill_card(canvas, slot);
    links.kit.txt(
        canvas,
        "Earn Neural Logs: 1 per 25 NPC defeats / 2 per mission claim / Alpha 2, Beta 4, Gamma 10, Delta 8 "
        "per clear.",
        {LEFT, 620}, 12, Palette::MUTED);
    buttons(canvas);
    links.kit.txt(
        canvas,
        "Reset refunds all allocated points. Next research costs +10%. Each reset doubles the next reset's "
        "shard cost.",
        {LEFT, 700}, 12, Palette::MUTED);
    if (const std::string_view line = status_line(); !line.empty())
        links.kit.txt(canvas, line, {LEFT + 640, 98}, 12, Palette::ORANGE);
}

// A save failure wins over a refusal. Refusals are recognised by their text, so a new refusal
// message must also join REFUSALS or it will never show here. The notice counts only while its
// alpha is above zero.
std::string_view SkillsScreen::status_line() const {
    if (links.board && links.board->status == PilotSkills::SAVE_FAILED) return PilotSkills::SAVE_FAILED;
    // Other notices (the options' start-up hint) belong to the screens they were shown on.
    constexpr std::array<std::string_view, 3> REFUSALS{INVEST_REFUSED, BUY_REFUSED, RESEARCH_REFUSED};
    const bool refused =
        links.options && links.options->notice_alpha() > 0 &&
        std::find(REFUSALS.begin(), REFUSALS.end(), links.options->notice()) != REFUSALS.end();
    return refused ? std::string_view(links.options->notice()) : std::string_view{};
}

Rect2 SkillsScreen::branch_rect(int branch) {
    return Control::of(CONTROLS, static_cast<Id>(static_cast<int>(Id::branch_0) + branch)).rect;
}

void SkillsScreen::header(Canvas& canvas) const {
    UiTheme::draw_panel(canvas, {LEFT, 112, WIDTH, 70}, UiTheme::SURFACE, UiTheme::EDGE);
    const std::int64_t researched = points();
    // The cost is asked for only below the limit; at the limit there is no next point to price.
    const std::string next = researched >= PilotSkills::LIMIT
                                 ? "MAXIMUM REACHED"
                                 : std::to_string(PilotSkills::cost(researched)) + " LOGS";
    const std::array<std::pair<std::string_view, std::string>, 5> figures = {{
        {"PILOT POINTS", std::to_string(researched) + " / " + std::to_string(PilotSkills::LIMIT)},
        {"UNALLOCATED", std::to_string(PilotSkills::unused(links.account.career))},
        {"NEURAL LOGS", std::to_string(PilotSkills::available_logs(links.account.logs))},
        {"NEXT POINT", next},
        {"VESK SHARDS", std::to_string(links.account.profile.wallet)},
    }};
    // Captions start 228 apart, at x = 84, 312, 540, 768 and 996, with the figure 28 below. The
    // last one, the shards, is drawn in gold.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Vec2 at{LEFT + 20 + static_cast<double>(i) * 228, 138};
        links.kit.txt(canvas, figures[i].first, at, 11, Palette::MUTED);
        links.kit.txt(canvas, figures[i].second, at + Vec2{0, 28}, 20,
                      i + 1 == figures.size() ? hex(GOLD) : Palette::CYAN);
    }
}

void SkillsScreen::branches(Canvas& canvas) const {
    for (int i = 0; i < static_cast<int>(PilotSkills::BRANCHES.size()); ++i) {
        const Control& button = CONTROLS[static_cast<std::size_t>(static_cast<int>(Id::branch_0) + i)];
        const bool selected = branch() == i;
        const Color colour =
            selected ? hex(PilotSkills::COLORS[static_cast<std::size_t>(i)]) : Palette::MUTED;
        links.kit.button(canvas, button.rect, button.label, colour);
        if (selected) UiTheme::selected_mark(canvas, button.rect, colour);
    }
}

void SkillsScreen::skill_card(Canvas& canvas, int slot) const {
    const int index = branch() * PilotSkills::BRANCH_SIZE + slot;
    const SkillNode& node = PilotSkills::NODES[static_cast<std::size_t>(index)];
    const std::int64_t rank = PilotSkills::rank(ranks(), node.id);
    // Being open depends on the ranks held, not on free points. Those affect only the button's
    // colour, further down.
    const bool open = PilotSkills::unlocked(ranks(), index);
    const bool maxed = rank >= node.max;
    const Color colour = hex(PilotSkills::COLORS[static_cast<std::size_t>(branch())]);
    const Rect2 plate = card(slot);
    const Vec2 corner = plate.position();
    UiTheme::draw_panel(canvas, plate, UiTheme::SURFACE, open ? colour : Palette::MUTED);
    links.kit.txt(canvas, node.name, corner + Vec2{16, 28}, 17, colour);
    links.kit.txt(canvas, std::to_string(rank) + " / " + std::to_string(node.max),
                  corner + Vec2{plate.w - 64, 28}, 15, Palette::WHITE);
    // `values[n]` holds the bonus of rank n + 1. At rank 2 the current bonus is therefore
    // values[1] and the next values[2]. Rank 0 and the top rank get fixed texts, because their
    // index would fall outside the list.
    const std::string current =
        rank > 0 ? effect(node, node.values[static_cast<std::size_t>(rank - 1)]) : std::string("NO BONUS");
    const std::string next = maxed ? std::string("MAX RANK / FULL BONUS")
                                   : effect(node, node.values[static_cast<std::size_t>(rank)]);
    links.kit.txt(canvas, "CURRENT / " + current, corner + Vec2{16, 56}, 12, Palette::WHITE);
    links.kit.txt(canvas, "NEXT / " + next, corner + Vec2{16, 78}, 12, Palette::CYAN);
    // A locked skill names the node just before it as its prerequisite, so node 0 must never be
    // locked: the index would be -1.
    const std::string hint =
        open
            ? std::string("One pilot point per rank / applies next run")
            : "Needs 2 ranks in " + std::string(PilotSkills::NODES[static_cast<std::size_t>(index - 1)].name);
    links.kit.txt(canvas, hint, corner + Vec2{16, 104}, 11, Palette::MUTED);
    const std::string_view label = !open ? "LOCKED" : maxed ? "MAXED" : "INVEST / 1 POINT";
    // Only the colour depends on this. A grey button is still a target, and pressing it leads to
    // the refusal notice that explains why.
    const bool live = open && !maxed && PilotSkills::unused(links.account.career) > 0;
    links.kit.button(canvas, invest_rect(slot), label, live ? colour : Palette::MUTED);
}

void SkillsScreen::buttons(Canvas& canvas) const {
    const auto rect = [](Id id) { return CONTROLS[static_cast<std::size_t>(id)].rect; };
    const std::int64_t researched = points();
    links.kit.button(canvas, rect(Id::buy_logs), "BUY 10 LOGS / 200 SHARDS", Palette::CYAN);
    links.kit.button(canvas, rect(Id::research),
                     researched >= PilotSkills::LIMIT
                         ? std::string("50 POINT LIMIT REACHED")
                         : "RESEARCH POINT / " + std::to_string(PilotSkills::cost(researched)) + " LOGS",
                     Palette::CYAN);
    // While armed, the reset button changes both its wording and its colour, so the second press
    // is made knowing what it does and what it costs.
    const bool armed = links.board && links.board->skill_reset_armed;
    links.kit.button(canvas, rect(Id::reset),
                     std::string(armed ? "CONFIRM RESET / " : "RESET SKILLS / ") +
                         std::to_string(PilotSkills::reset_cost(links.account.career)) + " SHARDS",
                     armed ? Palette::ORANGE : Palette::CYAN);
    links.kit.button(canvas, rect(Id::profile), "PILOT PROFILE", Palette::CYAN);
}
