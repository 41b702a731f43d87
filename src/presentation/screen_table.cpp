/*
 * Gives the game's screens one common set of operations (open, draw, keys, pointer, pad focus,
 * confirm, tab turns) by wrapping the pages that do the real work. The views hold little
 * themselves: they forward to the page objects owned by ScreenTable and to control tables, so a
 * key, a click and a pad confirm can end in the same action. They share the current Screen value,
 * which they assign to switch screens, and the pad focus kept in the preferences. The constructor
 * makes the pages first, because the views keep references to them, then files each view under its
 * Screen value.
 */
#include "presentation/screen_table.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/main.hpp"
#include "core/screen_links.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "input/screen_focus.hpp"
#include "online/crew_screen.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/key_codes.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/duel_screens.hpp"
#include "presentation/gate_portal.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"
#include "presentation/run_screens.hpp"
#include "presentation/run_view.hpp"
#include "presentation/shop_listing.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/shop_view.hpp"
#include "presentation/skills_screen.hpp"
#include "presentation/star_chart.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_skills.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"

namespace {
constexpr Rect2 WHOLE_CANVAS{0, 0, Main::W, Main::H};
using Home = HomeHub::Id;
// The order is the one the bumpers step through, with both ends joined. The size is written out,
// so a new section needs the count raised too; a count above the entries given would fill the rest
// with the zero value of the enum.
constexpr std::array<Home, 9> HOME_SECTIONS = {Home::hangar,    Home::star_map, Home::duel,
                                               Home::crew,      Home::missions, Home::shop,
                                               Home::inventory, Home::pilot,    Home::gates};

// Steps round a ring of count entries and always lands in 0 to count - 1; count must be above
// zero. C++ keeps the sign of the left operand in %, hence the added count: from 0 with direction
// -1 and count 9, -1 % 9 is -1, plus 9 is 8, the last entry. From 8 with +1, 9 % 9 is 0, and the
// second % brings 9 back to 0.
int wrapped(int index, int direction, int count) { return ((index + direction) % count + count) % count; }

// Index of the first element equal to value, or -1 when there is none. Callers that hand the
// result to focus_turned need no check of their own, since that turns -1 into the first target.
template <class List, class Value>
int position_of(const List& list, const Value& value) {
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? -1 : static_cast<int>(found - std::begin(list));
}

// Where the views switch the game, and the options, which hold the pad focus and the key
// bindings (null until the options node is made).
struct Shell {
    // Assigning through this reference is what changes the screen; the views keep no private copy
    // of the current one.
    Screen& state;
    // A reference to the pointer itself, not a copy of it: the views are built once, and a node
    // assigned afterwards is seen by them without rebuilding. Code that can run before then has to
    // test it for null.
    Preferences* const& options;
};

// Who plays the co-op run: the guest neither chooses nor focuses anything.
struct CoopRoles {
    // Both are asked at the moment of use, so a view built at startup still follows a co-op run
    // that begins or ends later.
    std::function<bool()> active;
    std::function<bool()> guest;
};

// The menu backdrop under the shop and the full screens.
struct Backdrop {
    SpaceBackdrop& space;
    const StarMap& star_map;
};

// Paints the plain fill first so that the whole canvas is covered before the backdrop goes over
// it. It has to run before the page's own drawing, which it would otherwise hide.
void draw_backdrop(const Backdrop& backdrop, Canvas& canvas) {
    canvas.draw_rect(WHOLE_CANVAS, Main::INK);
    CommandUi::backdrop(canvas, backdrop.space, backdrop.star_map);
}

// After a turn the next vertical move takes its column from the new focus.
void focus_turned(Preferences& options, int index) {
    // The clamp makes a failed lookup harmless: position_of gives -1 when the wanted control is
    // not among the targets, and the focus then rests on target 0.
    options.focus.nav_index = std::max(0, index);
    options.focus.nav_anchor_valid = false;
}

// == The home hub ==

// A home shortcut or click is remembered as its control, so that coming back focuses it.
class HomeView : public ScreenView {
public:
    // The duel pointer is held by reference and the guest role as a function, so both are read
    // afresh at each call, not fixed when the view is made.
    HomeView(HomeHub& hub, Shell shell, Duel* const& duel, std::function<bool()> coop_guest)
        : hub(hub), shell(shell), duel(duel), coop_guest(std::move(coop_guest)) {}
    void open() override { shell.state = Screen::menu; }
    void draw(Canvas& canvas) override {
        canvas.draw_rect(WHOLE_CANVAS, Main::INK);
        hub.draw(canvas);
    }
    void key(KeyPress& press) override {
        if (press.shared) return;
        const auto bound = [&](std::string_view action) {
            return matches_action(shell.options, action, press.event);
        };
        // press has already run the control's action by the time it returns; what follows only
        // records which control it was. Fixed keys work without the options node, while bound
        // actions do not, because matches_action answers false for null.
        const HomeHub::Control* control = HomeHub::Control::press(HomeHub::CONTROLS, hub, press.key, bound);
        if (!control) return;
        if (control->marks_handled) press.event.handled = true;
        // The centre of the control's area stands in for a pointer position, so a shortcut is
        // remembered by the same route as a click on that control.
        if (shell.options)
            shell.options->focus.remember_home_pointer(hub.targets(), control->area(hub).center());
    }
    void pointer(const InputEvent& event) override {
        const MouseButtonEvent* press = left_press(event);
        if (!press) return;
        // Remembered before the click is passed on, so the position is matched against the targets
        // as they were when the button went down, before an action can change them.
        if (shell.options) shell.options->focus.remember_home_pointer(hub.targets(), press->position);
        HomeHub::Control::click(HomeHub::CONTROLS, hub, press->position);
    }
    std::vector<Rect2> focus_targets() const override {
        // With no targets there is nothing for a pad to move to or confirm, which is how a co-op
        // guest and a running duel are kept from steering the home screen. Past this test the
        // options node must exist.
        if (coop_guest() || duel) return {};
        return shell.options->focus.home_list(hub.targets());
    }
    // The home table's row whose rectangle this is acts; the settings entry, which the cog
    // answers for the pointer, opens the panel.
    void activate(int index) override {
        Preferences& prefs = *shell.options;
        // The index counts into the list held by the focus state, not into hub.targets(), and must
        // lie inside it. The rectangle is copied out, so it stays usable whatever the calls below
        // do to that list.
        const Rect2 target = prefs.focus.home_controls[static_cast<std::size_t>(index)];
        prefs.focus.remember_home_target(target);
        // Returns before the table is searched, so a pad confirm on this rectangle toggles the
        // panel and runs no row's action.
        if (target == HomeHub::rect(HomeHub::Id::options)) return prefs.toggle();
        for (const HomeHub::Control& control : HomeHub::CONTROLS)
            if (control.action && control.present(hub) && control.area(hub) == target)
                return control.action(hub);
    }
    // Focus jumps among the home sections; nothing is activated.
    bool turn_tab(int direction) override {
        if (duel) return false;
        const std::vector<Rect2> targets = focus_targets();
        const int count = static_cast<int>(HOME_SECTIONS.size());
        // -1 means that the focus is on something other than a section, or that there are no
        // targets at all.
        int section = -1;
        if (!targets.empty()) {
            const Rect2 focused =
                targets[static_cast<std::size_t>(shell.options->focus.focused(targets.size()))];
            // A section is recognised by its rectangle alone, so the one HomeHub::rect gives and
            // the one hub.targets() lists have to be exactly equal.
            for (int i = 0; i < count; ++i)
                if (HomeHub::rect(HOME_SECTIONS[static_cast<std::size_t>(i)]) == focused) section = i;
        }
        // From star_map at 1, direction +1 gives 2, duel; from hangar at 0, direction -1 wraps to
        // 8, gates. When the focus is on no section, turning forward enters at the first and
        // turning back enters at the last, so neither end is skipped.
        const int next = section < 0 ? (direction > 0 ? 0 : count - 1) : wrapped(section, direction, count);
        focus_turned(*shell.options,
                     position_of(targets, HomeHub::rect(HOME_SECTIONS[static_cast<std::size_t>(next)])));
        return true;
    }

private:
    HomeHub& hub;
    Shell shell;
    Duel* const& duel;
    std::function<bool()> coop_guest;
};

// == The run and its overlays ==

// In play: the ability key first, then Escape pauses and the HUD's table takes the rest.
class PlayingView : public ControlTableView<Hud::Id, Hud> {
public:
    PlayingView(Hud& hud, const RunView& run, Shell shell, CoopRoles coop,
                std::function<void()> activate_pulse)
        : ControlTableView(Hud::CONTROLS, hud, shell.options),
          run(run),
          state(shell.state),
          coop(std::move(coop)),
          activate_pulse(std::move(activate_pulse)) {}
    void open() override { state = Screen::playing; }
    void draw(Canvas& canvas) override { run.draw(canvas); }
    void key(KeyPress& press) override {
        // The ability does not use up the press: the same key still goes on to the test below and
        // to the HUD's table. Shared presses and co-op runs skip the ability but can still pause.
        if (!press.shared && !coop.active() && matches_action(options, "vesk_ability", press.event))
            activate_pulse();
        // Escape is taken here and never reaches the HUD's table, so a row listing that key would
        // not act while playing.
        if (press.key == LOGICAL_ESCAPE)
            state = Screen::paused;
        else
            ControlTableView::key(press);
    }
    std::vector<Rect2> focus_targets() const override {
        // The guest gets an empty list, so the pad has no run action to land on; the host and a
        // solo player get the targets that activate below counts by.
        return coop.guest() ? std::vector<Rect2>{} : RunActions::run_action_targets(*options);
    }
    void activate(int index) override { options->run_actions.activate(*options, index); }

private:
    const RunView& run;
    Screen& state;
    CoopRoles coop;
    std::function<void()> activate_pulse;
};

class UpgradeView : public ControlTableView<RunScreens::UpgradeId, RunScreens> {
public:
    UpgradeView(RunScreens& screens, const RunView& run, Shell shell, CoopRoles coop, const DrawKit& kit,
                std::function<void()> store_upgrades)
        : ControlTableView(RunScreens::UPGRADE, screens, shell.options),
          run(run),
          state(shell.state),
          coop(std::move(coop)),
          kit(kit),
          store_upgrades(std::move(store_upgrades)) {}
    void open() override { state = Screen::upgrade; }
    // The order is the layering: the run view fills the whole canvas, so it must come first, then
    // the offers, then the co-op notice on top.
    void draw(Canvas& canvas) override {
        run.draw(canvas);
        context.draw_upgrades(canvas);
        if (coop.active())
            kit.centered(canvas, "HOST CHOOSES THE SHARED MODULE / HOST PAYS FOR REROLLS", 115, 13,
                         Main::ORANGE);
    }
    std::vector<Rect2> focus_targets() const override {
        // The list and activate_upgrade both belong to RunScreens and count in the same focus
        // order, so an index from one fits the other. A guest has no targets to confirm.
        return coop.guest() ? std::vector<Rect2>{} : context.upgrade_targets();
    }
    void activate(int index) override { context.activate_upgrade(index); }
    // Back keeps the offers for later.
    bool back() override {
        store_upgrades();
        return true;
    }

private:
    const RunView& run;
    Screen& state;
    CoopRoles coop;
    const DrawKit& kit;
    std::function<void()> store_upgrades;
};

// Confirm on the pause screen is Enter for its own keys: it offers no focus targets.
class PauseView : public ControlTableView<RunScreens::PauseId, RunScreens> {
public:
    PauseView(RunScreens& screens, const RunView& run, Shell shell)
        : ControlTableView(RunScreens::PAUSE, screens, shell.options), run(run), state(shell.state) {}
    void open() override { state = Screen::paused; }
    void draw(Canvas& canvas) override {
        run.draw(canvas);
        context.draw_pause(canvas);
    }
    std::vector<Rect2> focus_targets() const override { return {}; }
    void activate(int) override {}

private:
    const RunView& run;
    Screen& state;
};

// Lost, won or extracted: the same two buttons, again and home.
class ResultView : public ControlTableView<RunScreens::ResultId, RunScreens> {
public:
    // One class serves the three endings; the screen passed in only decides which state open sets,
    // while the controls are the same.
    ResultView(RunScreens& screens, const RunView& run, Shell shell, Screen screen)
        : ControlTableView(RunScreens::RESULTS, screens, shell.options),
          run(run),
          state(shell.state),
          screen(screen) {}
    void open() override { state = screen; }
    void draw(Canvas& canvas) override {
        run.draw(canvas);
        context.draw_results(canvas);
    }
    std::vector<Rect2> focus_targets() const override {
        // The order matters to activate, which reads an even index as again and an odd one as
        // home.
        return {RunScreens::result(RunScreens::ResultId::again).rect,
                RunScreens::result(RunScreens::ResultId::home).rect};
    }
    void activate(int index) override {
        // Index 0 gives again and 1 gives home, matching the order of focus_targets. The action is
        // called without a null check, so both rows of the results table must have one.
        const auto id = index % 2 == 1 ? RunScreens::ResultId::home : RunScreens::ResultId::again;
        RunScreens::result(id).action(context);
    }

private:
    const RunView& run;
    Screen& state;
    Screen screen;
};

// == The shop and inventory ==

class ShopScreenView : public ScreenView {
public:
    ShopScreenView(ShopScreen& page, Preferences* const& options, Backdrop backdrop, const DrawKit& kit)
        : page(page), options(options), backdrop(backdrop), kit(kit) {}
    // Opening goes to the style page each time, whichever page was shown before.
    void open() override { page.open("style"); }
    void draw(Canvas& canvas) override {
        draw_backdrop(backdrop, canvas);
        ShopView::draw_shop(page, kit, canvas);
    }
    void key(KeyPress& press) override {
        if (!press.shared) page.key(press.key);
    }
    void pointer(const InputEvent& event) override {
        if (const MouseButtonEvent* press = left_press(event)) page.click(press->position);
    }
    std::vector<Rect2> focus_targets() const override { return page.targets(); }
    void activate(int index) override { page.activate(index); }
    void focus_moved(int index) override { page.follow_focus(index); }
    bool turn_tab(int direction) override {
        const auto& pages = ShopListing::PAGES;
        // Stays 0 if no listed page has the current key, so a turn then counts from the first
        // page.
        int shown = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].key == page.linked().shop.shop_page) shown = static_cast<int>(i);
        const int next = wrapped(shown, direction, static_cast<int>(pages.size()));
        page.switch_shop(pages[static_cast<std::size_t>(next)].key);
        // The targets are read after the switch on purpose: the index has to count into the list
        // of the page now shown, not the one just left.
        focus_turned(*options, position_of(focus_targets(), ShopScreen::shop_tab_rect(next)));
        return true;
    }

private:
    ShopScreen& page;
    Preferences* const& options;
    Backdrop backdrop;
    const DrawKit& kit;
};

// == The full screens over the menu backdrop ==

// The keys of every screen pass them by; Escape goes back, home unless the screen says
// otherwise, and their clicks go to their own focus targets.
class FullScreenView : public ScreenView {
public:
    FullScreenView(Shell shell, Backdrop backdrop) : shell(shell), backdrop(backdrop) {}
    // Final, so that a derived screen cannot drop the backdrop or paint under it; it supplies only
    // draw_page, which runs on top.
    void draw(Canvas& canvas) final {
        draw_backdrop(backdrop, canvas);
        draw_page(canvas);
    }
    bool hears_shared_keys() const final { return false; }
    void key(KeyPress& press) override {
        // back does its work inside the condition. Only when it returns false, meaning that the
        // screen had nothing to go back with, does Escape fall through to the menu here; other
        // keys do nothing.
        if (press.key == LOGICAL_ESCAPE && !back()) shell.state = Screen::menu;
    }
    void pointer(const InputEvent& event) override {
        // Only a left press becomes a click; moves, releases and other buttons are dropped here,
        // so an override that needs them must look at the event first.
        if (const MouseButtonEvent* press = left_press(event)) click(press->position);
    }
    std::vector<Rect2> focus_targets() const override { return {}; }
    void activate(int) override {}
    bool back() override {
        shell.state = Screen::menu;
        return true;
    }

protected:
    virtual void draw_page(Canvas&) {}
    virtual void click(Vec2) {}
    // The pad focus the bumpers move.
    Preferences& options() const { return *shell.options; }

private:
    Shell shell;
    Backdrop backdrop;
};

class StarChartView : public FullScreenView {
public:
    StarChartView(StarChart& chart, Shell shell, Backdrop backdrop)
        : FullScreenView(shell, backdrop), chart(chart), star_map(backdrop.star_map) {}
    void open() override { chart.open(); }
    std::vector<Rect2> focus_targets() const override { return chart.targets(); }
    void activate(int index) override { chart.activate(index); }
    std::optional<int> focus_neighbor(int current, Vec2 direction) const override {
        return chart.navigation_neighbor(current, direction);
    }
    // The other layer of the chart, with the focus on its button.
    bool turn_tab(int direction) override {
        // With two layers both directions give the same result: from layer 0, +1 gives 1 and -1
        // wraps to 1 as well.
        chart.set_layer(wrapped(star_map.layer, direction, 2));
        return true;
    }

protected:
    void draw_page(Canvas& canvas) override { chart.draw(canvas); }
    void click(Vec2 p) override { chart.click(p); }

private:
    StarChart& chart;
    const StarMap& star_map;
};

class GateScreenView : public FullScreenView {
public:
    GateScreenView(GateScreen& page, Shell shell, Backdrop backdrop, GalaxyGates& gates, Display* display)
        : FullScreenView(shell, backdrop), page(page), gates(gates), display(display) {}
    void open() override { page.open(); }
    std::vector<Rect2> focus_targets() const override { return page.targets(); }
    void activate(int index) override { page.activate(index); }
    std::optional<int> focus_neighbor(int current, Vec2 direction) const override {
        return GateScreen::navigation_neighbor(gates, current, direction);
    }
    // The focus goes to the gate tab the bumper chose.
    bool turn_tab(int direction) override {
        gates.cycle_tab(direction);
        // Relies on cycle_tab having updated gates.selected: both the tab's rectangle and the
        // target list are taken for the new gate.
        focus_turned(options(), position_of(focus_targets(), GateScreen::tab_rect(gates.selected)));
        return true;
    }

protected:
    void draw_page(Canvas& canvas) override {
        // Made here and not in the constructor, so building the screen table costs no portal;
        // later draws reuse the same one.
        if (!portal) portal = std::make_unique<GatePortal>(display);
        page.draw(*portal, canvas);
    }
    void click(Vec2 p) override { page.click(p); }

private:
    GateScreen& page;
    GalaxyGates& gates;
    Display* display;
    std::unique_ptr<GatePortal> portal;  // the preview's pictures, made on the first draw
};

// Pointer and touch input on the equipment page hand the inspection to the pointer; keys and
// pads take it back, so the hangar watches every event it is given.
class HangarView : public FullScreenView {
public:
    HangarView(HangarScreen& page, Shell shell, Backdrop backdrop)
        : FullScreenView(shell, backdrop), page(page) {}
    void open() override { page.open(); }
    void key(KeyPress& press) override {
        // Escape leaves before the inspection is told of it, so going back does not count as a key
        // taking the inspection over.
        if (press.key == LOGICAL_ESCAPE) return FullScreenView::key(press);
        page.track_inspection(press.event);
    }
    void pointer(const InputEvent& event) override {
        // Sees every pointer event, moves included, and runs before the base class turns a left
        // press into a click, so the click finds the inspection already handed over.
        page.track_inspection(event);
        FullScreenView::pointer(event);
    }
    std::vector<Rect2> focus_targets() const override { return page.targets(); }
    void activate(int index) override {
        // An empty result means that the page asks for no move, and the focus stays where it is.
        if (const std::optional<int> next = page.activate(index)) options().focus.nav_index = *next;
    }
    // The next or previous page; the focus goes where the page puts it.
    bool turn_tab(int direction) override {
        if (const std::optional<int> next = page.bump(direction)) options().focus.nav_index = *next;
        // Cleared even when the page names no new focus, because after a turn the old column may
        // belong to another layout.
        options().focus.nav_anchor_valid = false;
        return true;
    }

protected:
    void draw_page(Canvas& canvas) override {
        // The page is told which target has the focus, worked out against the present number of
        // targets, so the list is built afresh for each draw.
        page.draw(canvas, options().focus.focused(page.targets().size()));
    }
    void click(Vec2 p) override { page.click(p); }

private:
    HangarScreen& page;
};

// The pilot profile and its skills page; back steps through the pages first. It opens on the
// player's own profile, the only page this build serves.
class LeaderboardView : public FullScreenView {
public:
    LeaderboardView(LeaderboardScreen& page, Shell shell, Backdrop backdrop, Leaderboard* const& board)
        : FullScreenView(shell, backdrop), page(page), board(board) {}
    void open() override {
        if (board) board->open_profile();
    }
    bool back() override {
        // False lets FullScreenView::key send Escape to the menu, so the screen can be left even
        // without a board.
        if (!board) return false;
        board->back();
        return true;
    }
    std::vector<Rect2> focus_targets() const override {
        // Without a board there is nothing to focus, which also keeps activate from being given a
        // valid index.
        return board ? page.targets() : std::vector<Rect2>{};
    }
    void activate(int index) override { page.activate(index); }
    // The skill branches on the skills page, else the tab buttons in their bumper order; the
    // focus goes to the button of the new branch or tab.
    bool turn_tab(int direction) override {
        if (!board) return false;
        Rect2 chosen;
        if (board->tab == Leaderboard::SKILLS_TAB) {
            board->skill_branch =
                wrapped(board->skill_branch, direction, static_cast<int>(PilotSkills::BRANCHES.size()));
            // An armed reset belongs to the branch it was armed on; dropping it here keeps a later
            // confirm from resetting the branch just turned to.
            board->skill_reset_armed = false;
            chosen = SkillsScreen::branch_rect(board->skill_branch);
        } else {
            const auto& cycle = LeaderboardScreen::TAB_CYCLE;
            const int next = wrapped(page.tab_position(), direction, static_cast<int>(cycle.size()));
            const LeaderboardScreen::Control& button =
                LeaderboardScreen::control(cycle[static_cast<std::size_t>(next)]);
            // Runs the tab button's own action, so a bumper does just what a click on it does.
            // Each control in TAB_CYCLE therefore needs an action and a fixed rectangle, as
            // neither null nor a moving place is looked at here.
            button.action(page);
            chosen = button.rect;
        }
        // Looked up after the branch or tab has changed, so the index fits the new page's targets;
        // a button missing from them sends the focus to the first one.
        focus_turned(options(), position_of(focus_targets(), chosen));
        return true;
    }

protected:
    void draw_page(Canvas& canvas) override { page.draw(canvas); }
    void click(Vec2 p) override {
        if (board) board->click(p);
    }

private:
    LeaderboardScreen& page;
    Leaderboard* const& board;
};

// The public crews: the directory, the own crew, a viewed crew and the crew bank.
class CrewView : public FullScreenView {
public:
    CrewView(CrewScreen& page, Shell shell, Backdrop backdrop)
        : FullScreenView(shell, backdrop), page(page) {}
    void open() override { page.open(); }
    std::vector<Rect2> focus_targets() const override { return page.targets(); }
    void activate(int index) override { page.activate(index); }
    // The focus goes to the tab button the bumper ran.
    bool turn_tab(int direction) override {
        // The page returns the index of the tab button itself, so no rectangle is looked up here;
        // a negative one would become 0.
        focus_turned(options(), page.turn_tab(direction));
        return true;
    }

protected:
    void draw_page(Canvas& canvas) override { page.draw(canvas); }
    void click(Vec2 p) override {
        const std::vector<Rect2> targets = page.targets();
        // Clicks are resolved through the pad's own target list, so whatever can be focused can be
        // clicked and does the same. Where rectangles overlap, the earlier target wins; a press
        // outside them all does nothing.
        const auto hit =
            std::find_if(targets.begin(), targets.end(), [p](const Rect2& r) { return r.contains(p); });
        if (hit != targets.end()) page.activate(static_cast<int>(hit - targets.begin()));
    }

private:
    CrewScreen& page;
};

// == The capture galleries ==

class GalleryView : public ScreenView {
public:
    using Draw = void (RunScreens::*)(Canvas&) const;
    // The painting method comes in as a member pointer, so both galleries share this class and
    // differ only in screen and picture. Input is ignored throughout.
    GalleryView(Screen& state, Screen screen, const RunScreens& screens, Draw paint)
        : state(state), screen(screen), screens(screens), paint(paint) {}
    void open() override { state = screen; }
    void draw(Canvas& canvas) override { (screens.*paint)(canvas); }
    void key(KeyPress&) override {}
    void pointer(const InputEvent&) override {}
    std::vector<Rect2> focus_targets() const override { return {}; }
    void activate(int) override {}

private:
    Screen& state;
    Screen screen;
    const RunScreens& screens;
    Draw paint;
};

// Builds a View in place and files it under its screen, replacing any view already there. The
// Screen value is the index and is not range-checked, so it must be below the number of names in
// SCREEN_NAMES.
template <class View, class... Args>
void put(std::array<std::unique_ptr<ScreenView>, SCREEN_NAMES.size()>& views, Screen screen, Args&&... args) {
    views[static_cast<std::size_t>(screen)] = std::make_unique<View>(std::forward<Args>(args)...);
}
}  // namespace

// Null options match nothing, so callers may ask before the node exists: a bound action then
// simply does not fire.
bool ScreenView::matches_action(const Preferences* options, std::string_view action,
                                const InputEvent& event) {
    return options && options->input_actions().event_matches(action, event);
}

// home_page is given references to five of the other pages, and members are initialised in the
// order the class declares them, not the order written here. It must therefore stay declared after
// chart, hangar_page, shop_page, crews_page and gates_page.
ScreenTable::ScreenTable(Main& g)
    : chart(std::make_unique<StarChart>(ScreenLinks::star_chart(g))),
      gates_page(std::make_unique<GateScreen>(ScreenLinks::gate_screen(g))),
      crews_page(std::make_unique<CrewScreen>(ScreenLinks::crew_screen(g))),
      leaderboard_page(
          std::make_unique<LeaderboardScreen>(ScreenLinks::leaderboard(g), ScreenLinks::skills(g))),
      // ==== home-side screens ====
      shop_page(std::make_unique<ShopScreen>(ScreenLinks::shop_screen(g))),
      hangar_page(std::make_unique<HangarScreen>(ScreenLinks::hangar_screen(g))),
      home_page(std::make_unique<HomeHub>(
          ScreenLinks::home_hub(g, {*chart, *hangar_page, *shop_page, *crews_page, *gates_page}))),
      run_view(std::make_unique<RunView>(ScreenLinks::run_view(g))),
      run_overlays(std::make_unique<RunScreens>(ScreenLinks::run_screens(g))) {
    // These bundles are local, but the views copy them, and the references inside lead to members
    // of g, not to the bundles. The game object must outlive the table, as the lambdas hold it by
    // reference too.
    const Shell shell{g.state, g.prefs};
    const CoopRoles coop{[&g] { return g.coop_active(); }, [&g] { return g.coop_guest(); }};
    // Dereferenced now, so the backdrop and the star map must exist before the table is built; the
    // same goes for the HUD and the gates below. The options, duel and leaderboard pointers are
    // passed on undereferenced and may still be null.
    const Backdrop backdrop{*g.space_backdrop, *g.star_map};
    put<PlayingView>(views, Screen::playing, *g.hud, *run_view, shell, coop, [&g] { g.activate_pulse(); });
    put<UpgradeView>(views, Screen::upgrade, *run_overlays, *run_view, shell, coop, g.kit,
                     [&g] { g.store_upgrades(); });
    put<PauseView>(views, Screen::paused, *run_overlays, *run_view, shell);
    // Three separate views over the same overlay object, each remembering its own ending.
    for (const Screen result : {Screen::dead, Screen::won, Screen::extracted})
        put<ResultView>(views, result, *run_overlays, *run_view, shell, result);
    put<StarChartView>(views, Screen::star_map, *chart, shell, backdrop);
    put<GateScreenView>(views, Screen::gates, *gates_page, shell, backdrop, *g.gates, g.services().display);
    put<CrewView>(views, Screen::crew, *crews_page, shell, backdrop);
    put<LeaderboardView>(views, Screen::leaderboard, *leaderboard_page, shell, backdrop, g.leaderboard);
    put<DuelView>(views, Screen::duel, ScreenLinks::duel_screens(g));
    put<GalleryView>(views, Screen::upgrade_gallery, g.state, Screen::upgrade_gallery, *run_overlays,
                     &RunScreens::draw_upgrade_gallery);
    put<GalleryView>(views, Screen::background_gallery, g.state, Screen::background_gallery, *run_overlays,
                     &RunScreens::draw_background_gallery);
    // ==== home-side screens ====
    put<ShopScreenView>(views, Screen::shop, *shop_page, g.prefs, backdrop, g.kit);
    put<HangarView>(views, Screen::hangar, *hangar_page, shell, backdrop);
    put<HomeView>(views, Screen::menu, *home_page, shell, g.duel, [&g] { return g.coop_guest(); });
}
