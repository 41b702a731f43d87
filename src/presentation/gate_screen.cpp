/*
 * Turns input into actions on the gates and paints the gate assembly view from their current
 * state. A click, pad press or focus step resolves to an entry of CONTROLS, whose action gets the
 * screen back and reaches the gates and the active screen through linked(). Drawing keeps nothing
 * between frames: draw() passes the same gates to each panel painter, which reads selection,
 * parts, runs and stock afresh. The selected index ties it together, since it picks the
 * definition, the progress entry, the colours and the tab that focus returns to. It is used
 * unchecked, so it must stay within the definitions table.
 */
#include "presentation/gate_screen.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "input/preferences.hpp"
#include "platform/screen_text.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/gate_portal.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
using Id = GateScreen::Id;
using Control = GateScreen::Control;

// The three panels stand side by side, but most text inside them has absolute coordinates of its
// own. Moving a panel here leaves its contents behind, except the completion seals, which centre
// on SELECTION_PANEL.
constexpr Rect2 SELECTION_PANEL{44, 132, 244, 490};
constexpr Rect2 GATE_PANEL{296, 132, 568, 490};
constexpr Rect2 GENERATOR_PANEL{876, 132, 360, 490};
constexpr Color PANEL_FILL = opaque_rgb(0x0b1822);
constexpr Color BOX_FILL = opaque_rgb(0x08131c);
constexpr Color GOLD = opaque_rgb(0xffcb77);
constexpr double SEAL_RING_RADIUS = 4.2;
constexpr double SEAL_RING_STEP = 18;
constexpr double SEAL_TRIANGLE_SCALE = 1.4;

const GalaxyGates::Definition& shown(const GalaxyGates& gates) {
    return GalaxyGates::DEFINITIONS[gates.selected];
}
Color gate_color(const GalaxyGates::Definition& definition) { return Color::hex(definition.color); }
std::string gate_title(const GalaxyGates::Definition& definition) {
    return std::string(definition.name) + " GATE";
}

// Gives the run kept for the selected gate, or null when there is none. The pointer leads into
// gates.runs, so use it at once and do not hold it across anything that changes the runs.
const GateRun* parked_run(const GalaxyGates& gates) {
    for (const auto& [id, run] : gates.runs)
        if (id == shown(gates).id) return &run;
    return nullptr;
}

// A snapshot without a "room" entry counts as wave 1.
int parked_room(const GateRun& run) {
    const Value* room = run.snapshot.get("room");
    return room ? static_cast<int>(room->as_int()) : 1;
}

// The tab number is a template argument because a table action receives only the screen; each tab
// therefore gets a function of its own.
template <int TAB>
void select_tab(GateScreen& screen) {
    // linked() is const, yet this write is allowed because Links holds the gates by reference.
    screen.linked().gates.selected = TAB;
}

// A batch that collects pieces selects the last gate it added to; a pad focus resting on the
// gate tabs follows that selection.
template <int BUTTON>
void spin(GateScreen& screen) {
    const GateScreen::Links& links = screen.linked();
    // Forging may move the selection, so the gate id is taken from it beforehand and the selection
    // is read again below.
    links.gates.forge(GalaxyGates::DEFINITIONS[links.gates.selected].id, GalaxyGates::SPIN_AMOUNTS[BUTTON]);
    // The options pointer can still be null, and the focus belongs to this screen only while the
    // gates are showing.
    if (!links.options || links.screen != Screen::gates) return;
    const int focused = links.options->focus.nav_index;
    // Focus indexes 0 to 3 are the tabs, so they compare directly with the selected gate. With
    // focus on tab 0 and a batch ending on gate 2, focus moves to 2; with focus on spin button 5
    // it stays there.
    const bool on_a_tab = focused >= 0 && focused < static_cast<int>(GalaxyGates::DEFINITIONS.size());
    if (on_a_tab && focused != links.gates.selected) links.reset_focus(links.gates.selected);
}

// One action serves both resuming and starting. Neither the label nor its muted colour is
// consulted here, so the outcome rests with enter().
void jump(GateScreen& screen) {
    GalaxyGates& gates = screen.linked().gates;
    gates.enter(GalaxyGates::DEFINITIONS[gates.selected].id);
}
void go_home(GateScreen& screen) { screen.linked().screen = Screen::menu; }

template <int TAB>
constexpr Control tab_control(Id id) {
    // The focus number must equal the control's position in CONTROLS, because activate() indexes
    // the table by position. That holds for the tabs only while they come first.
    return {.id = id,
            .rect = GateScreen::tab_rect(TAB),
            .label = " GATE",
            .focus = TAB,
            .action = &select_tab<TAB>};
}

template <int BUTTON>
constexpr Control spin_control(Id id) {
    // BUTTON picks the rectangle, the focus slot and, through spin(), the amount, so all three
    // stay in step. Button 2 has focus 4 + 2 = 6, its position in CONTROLS.
    return {.id = id,
            .rect = GateScreen::spin_rect(BUTTON),
            .label = "SPIN",
            .focus = GateScreen::FIRST_SPIN + BUTTON,
            .action = &spin<BUTTON>};
}

// Two lines on one plate, as the spin buttons read.
void two_line_button(const GateScreen::Links& links, Canvas& canvas, const Rect2& rect,
                     const std::string& top, const std::string& bottom, Color color, Color bottom_color) {
    const bool hover = rect.contains(links.pointer);
    UiTheme::button_plate(canvas, rect, color, hover);
    // Each line is measured and centred separately, as the two differ in text and size.
    const auto line = [&](const std::string& text, double y, int size, Color tint) {
        const double width = UiFont::width(canvas, text, size);
        links.kit.txt(canvas, text, {rect.x + (rect.w - width) / 2, y}, size, tint);
    };
    // Only the top line takes its tint from the hover state; the price keeps the colour the caller
    // chose.
    line(top, rect.y + 21, 15, UiTheme::label_color(color, hover));
    line(bottom, rect.y + 39, 12, bottom_color);
}

void caption(const DrawKit& kit, Canvas& canvas, const std::string& text, Vec2 p, int size, Color color) {
    kit.txt(canvas, text, p, size, color);
}

// One line centred on `at`, the middle of its baseline.
void centre_text(const DrawKit& kit, Canvas& canvas, const std::string& text, Vec2 at, int size,
                 Color color) {
    kit.txt(canvas, text, {at.x - UiFont::width(canvas, text, size) / 2, at.y}, size, color);
}

// The value gets the box width less a margin of 10 on each side, so a box 150 wide leaves 130 for
// it.
void boxed_value(const DrawKit& kit, Canvas& canvas, const Rect2& rect, const std::string& title,
                 const std::string& value, Color color) {
    kit.panel(canvas, rect, BOX_FILL);
    caption(kit, canvas, title, {rect.x + 10, rect.y + 16}, 10, Palette::MUTED);
    CommandUi::fit(canvas, kit, value, {rect.x + 10, rect.y + 36}, rect.w - 20, 17, color);
}
}  // namespace

// The order is a contract: a position here is the index activate() takes, the row in NEIGHBORS and
// the focus number. A new or moved control needs all of them changed together. The jump entry has
// no label because jump_label() works it out at drawing time.
const std::array<Control, 10> GateScreen::CONTROLS = {
    tab_control<0>(Id::tab_alpha),
    tab_control<1>(Id::tab_beta),
    tab_control<2>(Id::tab_gamma),
    tab_control<3>(Id::tab_delta),
    spin_control<0>(Id::spin_1),
    spin_control<1>(Id::spin_5),
    spin_control<2>(Id::spin_20),
    spin_control<3>(Id::spin_100),
    {.id = Id::jump, .rect = JUMP, .focus = 8, .action = &jump},
    {.id = Id::back, .rect = BACK, .label = "BACK / ESC", .focus = 9, .action = &go_home},
};

// Up, down, left, right from each target: tabs 0 to 3, spin cells 4 to 7, jump 8, back 9.
const std::array<std::array<int, 4>, 10> GateScreen::NEIGHBORS = {{
    {0, 1, 0, 4},
    {0, 2, 1, 4},
    {1, 3, 2, 6},
    {2, 8, 3, 6},
    {4, 6, SELECTED_TAB, 5},
    {5, 7, 4, 5},
    {4, 8, SELECTED_TAB, 7},
    {5, 8, 6, 7},
    {6, 9, 9, 7},
    {3, 9, 9, 8},
}};

std::vector<Rect2> GateScreen::targets() const { return Control::targets(CONTROLS, *this); }

void GateScreen::open() {
    // Nothing has been changed before this return, so a failed leave() keeps the current screen
    // and focus.
    if (!links.gates.leave()) return;
    links.screen = Screen::gates;
    links.reset_focus(links.gates.selected);  // the targets begin with the gate tabs
}

void GateScreen::activate(int index) {
    // The range is checked while the index is still signed; cast first, -1 would become a huge
    // position.
    if (index < 0 || index >= static_cast<int>(CONTROLS.size())) return;
    CONTROLS[static_cast<std::size_t>(index)].action(*this);
}

// Looks up the row of the focused target and the column of the direction, with y growing
// downwards. Only the four exact unit steps count; a diagonal, a zero vector or an unknown target
// returns the focus unchanged. SELECTED_TAB is resolved last, because the table is constant and
// the selection is not: left from spin cell 4 lands on tab 2 when gate 2 is selected.
int GateScreen::navigation_neighbor(const GalaxyGates& gates, int focused, Vec2 direction) {
    if (focused < 0 || focused >= static_cast<int>(NEIGHBORS.size())) return focused;
    int column = -1;
    if (direction == Vec2{0, -1}) column = 0;
    if (direction == Vec2{0, 1}) column = 1;
    if (direction == Vec2{-1, 0}) column = 2;
    if (direction == Vec2{1, 0}) column = 3;
    if (column < 0) return focused;
    const int next = NEIGHBORS[static_cast<std::size_t>(focused)][static_cast<std::size_t>(column)];
    return next == SELECTED_TAB ? gates.selected : next;
}

bool GateScreen::click(Vec2 p) { return Control::click(CONTROLS, *this, p); }

// A parked run takes precedence over ready gates, so the button offers to resume even when a spare
// could be started. draw_gate() compares the result with "PORTAL INCOMPLETE" to mute the button,
// so that wording must change in both places.
std::string GateScreen::jump_label(const GalaxyGates& gates) {
    if (const GateRun* run = parked_run(gates))
        return ScreenText::format("RESUME / WAVE %d", parked_room(*run));
    return gates.ready_count(gates.selected) > 0 ? "PREPARE JUMP" : "PORTAL INCOMPLETE";
}

// Capacity is tested before the cost, so a full stock reads "STOCK FULL" even when the spins would
// be free. The index is not checked and must be 0 to 3. draw_spin_buttons() compares the result
// with "FREE".
std::string GateScreen::spin_price(const GalaxyGates& gates, int index) {
    if (gates.generator_capacity() == 0) return "STOCK FULL";
    const std::int64_t cost = gates.spin_cost(GalaxyGates::SPIN_AMOUNTS[static_cast<std::size_t>(index)]);
    return cost == 0 ? "FREE" : ScreenText::format("%lld SHARDS", static_cast<long long>(cost));
}

// A text of 50 characters passes unchanged; one of 51 becomes its first 50 plus the dots, 53 in
// all.
std::string GateScreen::shortened(const std::string& text) {
    return text.size() > RECENT_CHARACTERS ? text.substr(0, RECENT_CHARACTERS) + "..." : text;
}

// == Drawing ==

void GateScreen::draw(GatePortal& portal, Canvas& canvas) const {
    const GalaxyGates& gates = links.gates;
    links.kit.centered(canvas, "GALAXY GATE ASSEMBLY", 70, 30, Palette::WHITE);
    caption(links.kit, canvas, "< LB / PREVIOUS GATE", {60, 112}, 12, Palette::MUTED);
    const std::string next = "RB / NEXT GATE >";
    // Right-aligned by subtracting the measured width, so the hint ends at x 1220 whatever its
    // length.
    caption(links.kit, canvas, next, {1220 - UiFont::width(canvas, next, 12), 112}, 12, Palette::MUTED);
    draw_selection(gates, canvas);
    draw_gate(gates, portal, canvas);
    draw_generator(gates, canvas);
    draw_bottom(gates, canvas);
}

void GateScreen::draw_selection(const GalaxyGates& gates, Canvas& canvas) const {
    links.kit.panel(canvas, SELECTION_PANEL, PANEL_FILL);
    caption(links.kit, canvas, "GATE SELECTION", {60, 152}, 13, Palette::MUTED);
    for (int tab = 0; tab < TABS; ++tab) {
        const GalaxyGates::Definition& definition = GalaxyGates::DEFINITIONS[tab];
        const Rect2 rect = tab_rect(tab);
        const bool chosen = tab == gates.selected;
        // The plate is 36 high while tab_rect() is 52 high; the remaining strip holds the parts
        // line, which thus belongs to the tab's rectangle too.
        links.kit.button(canvas, {rect.x, rect.y, rect.w, 36}, gate_title(definition),
                         chosen ? gate_color(definition) : Palette::MUTED);
        if (chosen) UiTheme::selected_mark(canvas, {rect.x, rect.y, rect.w, 36}, gate_color(definition));
        caption(links.kit, canvas,
                ScreenText::format("%d/%d PARTS / %d READY", gates.progress[tab].parts, definition.parts,
                                   gates.ready_count(tab)),
                {rect.x + 8, rect.y + 49}, 11, chosen ? Palette::WHITE : Palette::MUTED);
    }
    // The last tab ends at 160 + 66 * 3 + 52 = 410, so a heading at 440 clears it. More or taller
    // tabs would need this moved.
    draw_seals(gates, canvas, 440);
    caption(links.kit, canvas, "One ring per gate type", {60, 520}, 11, Palette::MUTED);
    caption(links.kit, canvas, "Triangle replaces the rings", {60, 538}, 11, Palette::MUTED);
    caption(links.kit, canvas, "Delta needs all four clears.", {60, 556}, 11, Palette::MUTED);
}

void GateScreen::draw_seals(const GalaxyGates& gates, Canvas& canvas, double y) const {
    caption(links.kit, canvas, "COMPLETION SEALS", {60, y}, 13, GOLD);
    const std::vector<std::string> icons = GateSeals::completion_icons(gates.completion_mask());
    const double centre_x = SELECTION_PANEL.x + SELECTION_PANEL.w / 2, row = y + 36;
    if (icons.empty()) {
        const std::string none = "NO COMPLETIONS YET";
        caption(links.kit, canvas, none, {centre_x - UiFont::width(canvas, none, 12) / 2, row + 4}, 12,
                Palette::MUTED);
        return;
    }
    // The triangle is only ever returned alone, so looking at the first icon is enough.
    if (icons.front() == "triangle")
        return GateSeals::delta_badge(canvas, {centre_x, row}, SEAL_TRIANGLE_SCALE);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Spreads the rings evenly about the panel's middle at x 166: three stand at 148, 166 and
        // 184, two at 157 and 175. The empty list has returned above, so the unsigned size() - 1
        // cannot wrap.
        const Vec2 at{centre_x + (static_cast<double>(i) - (icons.size() - 1) / 2.0) * SEAL_RING_STEP, row};
        // The dark disc goes first, as a backing that shows 2 beyond the ring's radius.
        canvas.draw_circle(at, SEAL_RING_RADIUS + 2, GateSeals::SEAL_DARK);
        canvas.draw_ring(at, SEAL_RING_RADIUS, 20, GateSeals::SEAL_GOLD, 2);
    }
}

void GateScreen::draw_gate(const GalaxyGates& gates, GatePortal& portal, Canvas& canvas) const {
    const GalaxyGates::Definition& definition = shown(gates);
    const Color color = gate_color(definition);
    links.kit.panel(canvas, GATE_PANEL, PANEL_FILL);
    caption(links.kit, canvas, gate_title(definition), {312, 160}, 18, color);
    const std::string wins = ScreenText::format("TIMES COMPLETED / %lld",
                                                static_cast<long long>(gates.progress[gates.selected].wins));
    caption(links.kit, canvas, wins, {848 - UiFont::width(canvas, wins, 12), 160}, 12, Palette::MUTED);
    // The preview covers y 174 to 541, where the lives, run and parts lines below also lie. It
    // must be painted after the panel and before those lines, or it would cover them.
    portal.draw(canvas, gates, links.backdrop, links.clock);

    const GateRun* run = parked_run(gates);
    // Without a parked run this shows the lives a new run starts with.
    caption(links.kit, canvas, ScreenText::format("LIVES / %d", run ? run->lives : GalaxyGates::START_LIVES),
            {318, 196}, 13, Palette::WHITE);
    const std::string active =
        run ? ScreenText::format("ACTIVE / WAVE %d", parked_room(*run)) : "NO ACTIVE RUN";
    caption(links.kit, canvas, active, {842 - UiFont::width(canvas, active, 13), 196}, 13,
            run ? color : Palette::MUTED);

    const GalaxyGates::Progress& entry = gates.progress[gates.selected];
    // Compares the counts and not the rounded share: 200 of 201 parts would round to 100 % while a
    // piece is still lacking.
    const bool finished = entry.parts >= definition.parts;
    const int share = static_cast<int>(std::lround(100.0 * entry.parts / definition.parts));
    // The middle of GATE_PANEL is 296 + 568 / 2 = 580, the x all three lines centre on.
    centre_text(links.kit, canvas, finished ? "PORTAL ASSEMBLED" : "ASSEMBLING PORTAL", {580, 500}, 15,
                color);
    centre_text(links.kit, canvas,
                ScreenText::format("%d / %d PARTS / %d%%", entry.parts, definition.parts, share), {580, 518},
                12, Palette::WHITE);
    centre_text(links.kit, canvas,
                ScreenText::format("%d READY / %d OF 4 STOCK", gates.ready_count(gates.selected),
                                   gates.stock_count(gates.selected)),
                {580, 535}, 12, Palette::MUTED);
    const std::string label = jump_label(gates);
    links.kit.button(canvas, JUMP, label, label == "PORTAL INCOMPLETE" ? Palette::MUTED : color);
}

void GateScreen::draw_generator(const GalaxyGates& gates, Canvas& canvas) const {
    const Color color = gate_color(shown(gates));
    links.kit.panel(canvas, GENERATOR_PANEL, PANEL_FILL);
    caption(links.kit, canvas, "GATE GENERATOR", {895, 160}, 16, color);
    // The two boxes use the columns of the spin buttons below, at x 895 and 1059, each 150 wide.
    boxed_value(links.kit, canvas, {895, 170, 150, 44}, "VESK SHARDS",
                ScreenText::format("%lld", static_cast<long long>(links.profile.wallet)), GOLD);
    boxed_value(links.kit, canvas, {1059, 170, 150, 44}, "FREE SPINS",
                ScreenText::format("%lld", static_cast<long long>(gates.free_spins)), Palette::WHITE);
    // The odds and the price in these captions are fixed text, as are the odds in draw_bottom().
    // They do not follow the gates' rules, so a change of those rules must be repeated here.
    caption(links.kit, canvas, "ANY GATE / 55% PART ROLL", {895, 232}, 11, Palette::WHITE);
    caption(links.kit, canvas, "12 shards per spin / free spins used first", {895, 247}, 11, Palette::MUTED);
    draw_spin_buttons(gates, canvas);
    draw_rewards(gates, canvas);
    draw_recent(gates, canvas);
}

void GateScreen::draw_spin_buttons(const GalaxyGates& gates, Canvas& canvas) const {
    const bool full = gates.generator_capacity() == 0;
    const Color color = full ? Palette::MUTED : gate_color(shown(gates));
    for (int i = 0; i < SPIN_BUTTONS; ++i) {
        const int amount = GalaxyGates::SPIN_AMOUNTS[static_cast<std::size_t>(i)];
        const std::string price = spin_price(gates, i);
        // "FREE" cannot occur with a full stock, as spin_price() tests capacity first, so gold
        // never appears on a muted button.
        two_line_button(links, canvas, spin_rect(i),
                        ScreenText::format("%d SPIN%s", amount, amount == 1 ? "" : "S"), price, color,
                        price == "FREE" ? GOLD : (full ? Palette::MUTED : Palette::WHITE));
    }
}

void GateScreen::draw_rewards(const GalaxyGates& gates, Canvas& canvas) const {
    const GalaxyGates::Definition& definition = shown(gates);
    caption(links.kit, canvas, "GATE CLEAR REWARDS", {895, 384}, 12, GOLD);
    caption(links.kit, canvas,
            ScreenText::format("%d SHARDS + %d x4 AMMO", definition.reward, definition.ammo_reward),
            {895, 401}, 12, Palette::WHITE);
    caption(links.kit, canvas, "Permanent completion seal", {895, 416}, 11, Palette::MUTED);
    // Delta is recognised as the last definition, so appending or reordering gates would give this
    // text to another one.
    const bool delta = definition.id == GalaxyGates::DEFINITIONS.back().id;
    caption(links.kit, canvas,
            delta ? std::string("MIXED WAVES / ESCORT SHIELDS")
                  : ScreenText::format("%dx ALIEN STRENGTH / 10 WAVES", definition.factor),
            {895, 431}, 11, Palette::MUTED);
    // 314 is both button columns and the gap between them: 150 + 14 + 150.
    const Rect2 box{895, 442, 314, 40};
    links.kit.panel(canvas, box, BOX_FILL);
    caption(links.kit, canvas, "OVERHEALTH", {box.x + 10, box.y + 16}, 10, Palette::MUTED);
    caption(links.kit, canvas,
            ScreenText::format("+%d HP / 2x TOTAL CAP", static_cast<int>(std::lround(gates.bonus_health()))),
            {box.x + 10, box.y + 33}, 14, Palette::CYAN);
}

void GateScreen::draw_recent(const GalaxyGates& gates, Canvas& canvas) const {
    caption(links.kit, canvas, "RECENT RESULTS", {895, 502}, 12, Palette::MUTED);
    if (gates.recent.empty()) {
        caption(links.kit, canvas, "Spin to collect individual gate parts.", {895, 521}, 11, Palette::MUTED);
        return;
    }
    const Color color = gate_color(shown(gates));
    // Fewer than four results leave the lower rows blank. The first entry alone takes the gate's
    // colour.
    const std::size_t count = std::min(RECENT_SHOWN, gates.recent.size());
    for (std::size_t i = 0; i < count; ++i)
        CommandUi::fit(canvas, links.kit, shortened(gates.recent[i]), {895, 521 + 18.0 * i}, 314, 11,
                       i == 0 ? color : Palette::MUTED);
}

void GateScreen::draw_bottom(const GalaxyGates& gates, Canvas& canvas) const {
    // The rectangle and label come from the control table, so the drawn button matches the area
    // that clicks use.
    const Control& back = Control::of(CONTROLS, Id::back);
    links.kit.button(canvas, back.rect, back.label, Palette::CYAN);
    caption(links.kit, canvas, "Each type: four gates total / one active + three ready spares.", {300, 655},
            12, Palette::MUTED);
    caption(links.kit, canvas, "Odds: part 55% / x2 15% / x3 15% / x4 9.9% / +25 HP 5% / shards 0.1%",
            {300, 673}, 12, Palette::MUTED);
    // The message shows only while its time is above zero; nothing here counts that time down. Its
    // width of 920 ends it at x 1220, level with the hint at the top.
    if (gates.message_time > 0)
        CommandUi::fit(canvas, links.kit, gates.message, {300, 700}, 920, 15, gate_color(shown(gates)));
}
