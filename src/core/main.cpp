/*
 * Builds the game's parts and drives them through two steps: one per frame for the pointer,
 * notices, autosave and closing relay sockets, and one at a fixed rate that turns input into a
 * step of the world. Duel and co-op share one node, and the fixed step leaves the world alone
 * while co-op is active. Leaving the app settles the run before saving, and the end of a
 * verification waits for the retired sockets. Room settlement and wall collisions are passed to
 * helpers that work on the game's own state.
 */
#include "core/main.hpp"

#include <algorithm>

#include "core/autosave.hpp"
#include "core/input_links.hpp"
#include "core/multiplayer_links.hpp"
#include "core/screen_links.hpp"
#include "core/self_checks.hpp"
#include "core/startup.hpp"
#include "enemies/crew.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/input_command.hpp"
#include "input/music.hpp"
#include "input/preferences.hpp"
#include "input/web_touch.hpp"
#include "multiplayer/coop.hpp"
#include "multiplayer/duel.hpp"
#include "online/cloud_save.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"
#include "platform/websocket.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/home_logo.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/sound_effects.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/arena_bodies.hpp"
#include "world/level_settlement.hpp"
#include "world/machinery.hpp"
#include "world/run_save.hpp"
#include "world/unit_navigation.hpp"
#include "world/upgrades.hpp"

const char* const Main::BUILD_VERSION = BuildInfo::VERSION;
const std::vector<std::string> Main::ROOM_NAMES = {"INTAKE",  "RELAY",   "FOUNDRY",
                                                   "ARCHIVE", "REACTOR", "THE WARDEN"};

namespace {
constexpr double REROLL_NOTICE_SECONDS = 4.0;
// Distance from the ship at which fixed_step puts the aim point: a ship at (100, 200) aiming along
// (1, 0) targets (400, 200).
constexpr double AIM_REACH = 300.0;
const Vec2 HOME_SHIP_CENTER{600, 277};
// Aim point for auto play while the world has no enemies.
const Vec2 AUTO_PLAY_DEFAULT_AIM{900, 380};

Value default_run_loadout() {
    Value loadout = Value(Value::Dictionary{});
    loadout.set("ship", Value(Hangar::DEFAULT_SHIP));
    for (const auto& [slot, piece] : Hangar::DEFAULT_LOADOUT) loadout.set(std::string(slot), Value(piece));
    return loadout;
}

}  // namespace

// Only builds and wires the parts; Startup runs later, from enter_tree. The order counts where a
// part is used while another is being made, as with cosmetics, hangar and gates, which come before
// the links that may need them.
Main::Main(GameServices services) : Node("Main"), platform(services) {
    now_msec = [] { return static_cast<std::int64_t>(Os::ticks_msec()); };
    cosmetics = std::make_unique<Cosmetics>();
    hangar = std::make_unique<Hangar>();
    pilot = std::make_unique<PilotCareer>();
    // The callback looks up hangar when a message arrives, so it needs hangar alive then.
    supplies = std::make_unique<Supplies>([this](std::string text) { hangar->tell(std::move(text)); });
    star_map = std::make_unique<StarMap>();
    gates = std::make_unique<GalaxyGates>();
    space_backdrop = std::make_unique<SpaceBackdrop>(platform.display);
    roster = std::make_unique<EnemyRoster>();
    crew = std::make_unique<Crew>();
    web_touch = std::make_unique<WebTouch>();
    // The save stores, hud and screens below are still null here, so whatever setup calls at once
    // must not need them.
    web_touch->setup(InputLinks::web_touch(*this));
    machinery = std::make_unique<Machinery>();
    unit_navigation = std::make_unique<UnitNavigation>();
    run_save_store = std::make_unique<RunSave>();
    coop_run_save = std::make_unique<RunSave>();
    // A plain pointer to the store that run_save_store owns; it must not be deleted through this
    // name.
    run_save = run_save_store.get();
    autosave = std::make_unique<Autosave>();
    sound_effects = std::make_unique<SoundEffects>();
    ship_drawing = std::make_unique<ShipDrawing>(ScreenLinks::ship_drawing(*this));
    ammo_strip = std::make_unique<AmmoStrip>(ScreenLinks::ammo_strip(*this));
    hud = std::make_unique<Hud>(ScreenLinks::hud(*this));
    arena_view = std::make_unique<ArenaView>(ScreenLinks::arena_view(*this));
    screens = std::make_unique<ScreenTable>(*this);
    checks = std::make_unique<SelfChecks>(*this);
    if (platform.add_checks) platform.add_checks(*checks);
    run.run_loadout = default_run_loadout();
    run.last_bonus = Value(Value::Dictionary{});
    run.rig_mods = Upgrades::RIG_DEFAULTS;
    // An empty dictionary means no saved run: enter_vault tests its size and otherwise starts a
    // new one.
    resume_data = Value(Value::Dictionary{});
    coop_resume_data = Value(Value::Dictionary{});
}

// Defaulted here, where the headers of the owned parts are included, because unique_ptr needs a
// complete type to delete its object.
Main::~Main() = default;

// ---- Scene callbacks ----

void Main::enter_tree() {
    // A node can enter the tree again after leaving it; the flag keeps the start-up to the first
    // time.
    if (started) return;
    started = true;
    Startup(*this).run();
}

void Main::exit_tree() { Startup(*this).leave_tree(); }

void Main::process(double dt) { frame_step(dt); }

void Main::physics_process(double dt) { fixed_step(dt); }

void Main::notification(Notice notice) {
    switch (notice) {
        case Notice::CloseRequest:
            on_close_request();
            break;
        // Saves at once, because a mobile system may end a paused app without another notice.
        case Notice::AppPaused:
            save_now();
            break;
        case Notice::FocusOut:
            if (platform.display) platform.display->set_pointer_visible(true);
            // Must match the pointer just shown. If this stayed true and focus came back before
            // the next frame, update_cursor would see no change and leave the pointer visible
            // during play.
            pointer_hidden = false;
            save_now();
            break;
        case Notice::GoBack:
            if (Os::is_android()) web_touch->perform("back");
            break;
        case Notice::FocusIn:
        case Notice::AppResumed:
            break;
    }
}

// Settles or charges the run first and saves last, so that the save includes the outcome.
void Main::on_close_request() {
    apply_run_exit();
    // The disconnect penalty applies to a host or client during a countdown, a fight or the end of
    // a round. Co-op uses the same node and is left out.
    if (duel && !coop_active() && (duel->mode == DuelMode::host || duel->mode == DuelMode::client) &&
        (duel->screen == DuelScreen::fight || duel->screen == DuelScreen::countdown ||
         duel->screen == DuelScreen::round_over))
        cosmetics->disconnect_penalty();
    save_now();
    if (tree()) tree()->quit(0);
}

bool Main::save_now() { return autosave->save_now(); }

// ---- Per-frame step ----

void Main::frame_step(double delta) {
    web_touch->tick();
    poll_closing_relays();
    update_notifications(delta);
    update_cursor();
    if (state == Screen::playing && !(prefs && prefs->active())) update_shard_flow(delta);
    if (home_logo) set_home_logo_visible(state == Screen::menu);
    gates->message_time = std::max(0.0, gates->message_time - delta);
    hangar->notice_time = std::max(0.0, hangar->notice_time - delta);
    clock_time += delta;
    // A headless display has no pointer: the aim a capture or a scenario set stands.
    if (platform.display && !platform.headless) mouse_position = platform.display->pointer_position();
    // Comes after the pointer is read, so that the capture's hover replaces it, and before the
    // ship turns, so that the ship faces the hovered model.
    if (verification.capture_model_hover >= 0 && verification.capturing())
        mouse_position = HomeHub::model_rect(verification.capture_model_hover).center();
    turn_home_ship_toward_pointer();
    autosave->tick(delta);
    count_capture_frame();
}

void Main::turn_home_ship_toward_pointer() {
    if (state != Screen::menu || (prefs && prefs->active())) return;
    // With no display this check passes, so a position set by code can still turn the ship.
    if (platform.display && !platform.display->pointer_in_canvas()) return;
    const Vec2 to_pointer = mouse_position - HOME_SHIP_CENTER;
    // Within 4 units of the centre the old facing stays, which avoids jitter and a direction of
    // zero length. A pointer at (600, 267) is 10 units away and gives (0, -1).
    if (to_pointer.length_squared() > 16.0) home_facing = to_pointer.normalized();
}

void Main::count_capture_frame() {
    // The capture waits for frame_shown, so it runs after the frame has been presented rather than
    // in the middle of the step.
    if (verification.capture_falls_due(run.elapsed)) after_frame_shown([this] { checks->capture_frame(); });
}

void Main::after_frame_shown(std::function<void()> work) { after_shown.push_back(std::move(work)); }

void Main::frame_shown() {
    std::vector<std::function<void()>> due;
    // Swapped out before running, so work that queues more work adds it for the next call instead
    // of changing the vector being walked.
    due.swap(after_shown);
    for (auto& work : due) work();
}

// ---- Fixed-rate step ----

void Main::fixed_step(double dt) {
    // Any of these guards skips the whole tick, before input is read, so neither movement nor an
    // ability gets through.
    if (cloud && cloud->active()) return;
    if (coop_active()) return;
    if (verification.testing) return;
    if (prefs && prefs->active()) return;
    if (updater && updater->active()) return;
    if (verification.auto_plays()) {
        // Auto play bypasses local_command: it aims at the first enemy in the list, holds fire,
        // never dashes and drifts slowly along y.
        const Vec2 aim_point = world.enemies.empty() ? AUTO_PLAY_DEFAULT_AIM : world.enemies.front().pos;
        mouse_position = aim_point;
        step_world(dt, Vec2{0, 0.15}, aim_point, true, false);
        return;
    }
    const InputCommand command = local_command();
    step_world(dt, command.move, ship.player + command.aim * AIM_REACH, command.fire, command.dash);
    // The screen is checked after the step, which may have changed it, so a pulse or rocket asked
    // for on the tick that ends play is not used.
    if (command.ability && state == Screen::playing) activate_pulse();
    if (command.rocket && state == Screen::playing) hangar->launch();
}

// Starts from the keyboard and replaces the whole command, rather than merging, when a pad or
// touch is in use. Active touch beats the pad. Auto-aim comes last, so it applies to whichever
// source was chosen.
InputCommand Main::local_command() {
    // Without the options node the ship gets no orders and keeps its facing.
    if (!prefs) return InputCommand{.aim = ship.facing};
    InputCommand command = prefs->keyboard_command(ship.player, ship.facing);
    const int pad = prefs->pad_for(0, false);
    if (pad >= 0 && prefs->input_kind(0) == "pad" && !web_touch->active_input()) {
        command = prefs->pad_command(pad, ship.facing);
    } else if (web_touch->enabled() && (web_touch->active_input() || prefs->input_kind(0) == "touch")) {
        command = web_touch->command(prefs->manual_direction(ship.facing));
    }
    return prefs->auto_aim_command(command);
}

// ---- Notices, pointer and audio ----

void Main::set_reroll_notice(std::string text) {
    // Tested before the move below, after which the contents of text are unspecified. An empty
    // text ends the notice at once.
    reroll_notice_left = text.empty() ? 0.0 : REROLL_NOTICE_SECONDS;
    reroll_notice_text = std::move(text);
}

void Main::update_notifications(double dt) {
    cosmetics->advance_notice(dt);
    cosmetics->retry_pending_save(dt);
    reroll_notice_left = std::max(0.0, reroll_notice_left - dt);
    if (reroll_notice_left <= 0.0) reroll_notice_text.clear();
}

bool Main::gameplay_cursor_hidden() const {
    if (!prefs || prefs->active()) return false;
    // Co-op must be in play and then also pass the duel rule below, since it runs on the duel
    // node.
    if (coop_active() && state != Screen::playing) return false;
    if (duel) return duel->screen == DuelScreen::fight && !duel->overlay && !duel->chat_open();
    return state == Screen::playing;
}

void Main::update_cursor() {
    if (platform.headless || !platform.display) return;
    const bool hide = gameplay_cursor_hidden() && platform.display->has_focus();
    // The display is called only on a change, not on every frame.
    if (hide == pointer_hidden) return;
    pointer_hidden = hide;
    platform.display->set_pointer_visible(!hide);
}

void Main::sound(std::string_view name) {
    sound_effects->sound(name, SoundConditions{muted, verification.testing, platform.headless});
}

// Needs home_logo to exist; frame_step checks that before calling.
void Main::set_home_logo_visible(bool visible) { home_logo->set_visible(visible); }

void Main::toggle_audio() {
    muted = !muted;
    if (music) {
        music->all_muted = muted;
        music->update_volume();
    }
    // Sounds already playing have to be stopped here, because sound() hands over the muted flag
    // only when a new one is asked for.
    if (muted) sound_effects->stop_all();
}

// ---- Duel and co-op hooks ----

void Main::begin_duel() {
    // A second call changes nothing, so the existing node is not lost behind a new one.
    if (duel) return;
    state = Screen::duel;
    Duel& node = add<Duel>(MultiplayerLinks::duel(*this));
    duel = &node;
    node.connect_leave_requested([this] { end_duel(); });
}

void Main::begin_coop() {
    begin_duel();
    // Joins a difficulty prefix to the saved co-op run's mode, or to "endless" without one:
    // nightmare with a saved "classic" run gives "nightmare_classic".
    std::string mode = selected_difficulty == "nightmare" ? "nightmare_" : "";
    const Value* saved_mode = coop_resume_data.get("run_mode");
    mode += saved_mode && saved_mode->is_string() ? saved_mode->as_string() : "endless";
    duel->coop_mode = mode;
}

bool Main::coop_active() const { return duel && duel->coop.active; }

void Main::end_duel() {
    if (!duel) return;
    duel->close_network();
    if (duel->coop.active) duel->coop.stop();
    // Freed through the queue because this can run inside the node's own leave callback. The
    // pointer is cleared right away, so later checks already see no duel.
    duel->queue_free();
    duel = nullptr;
    state = Screen::menu;
}

// ---- Closing relay connections ----

void Main::retire_relay(std::shared_ptr<WebSocketConnection> socket) {
    // Null and already listed sockets are ignored, so a socket has one entry and one deadline.
    if (!socket) return;
    for (const ClosingRelay& entry : closing_relay_sockets)
        if (entry.socket == socket) return;
    // New entries go to the back, so the front is the oldest. It is closed at once, even with data
    // still buffered, to make room.
    while (closing_relay_sockets.size() >= CLOSING_RELAY_LIMIT) {
        ClosingRelay oldest = closing_relay_sockets.front();
        closing_relay_sockets.erase(closing_relay_sockets.begin());
        if (!oldest.socket->is_closed()) oldest.socket->close(1000, "Connection replaced");
    }
    closing_relay_sockets.push_back({std::move(socket), now_msec() + RELAY_CLOSE_GRACE_MS, false});
}

void Main::poll_closing_relays() {
    const std::int64_t now = now_msec();
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = closing_relay_sockets.size(); i-- > 0;) {
        ClosingRelay& entry = closing_relay_sockets[i];
        entry.socket->poll();
        if (entry.socket->is_closed() || now >= entry.deadline) {
            closing_relay_sockets.erase(closing_relay_sockets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Closes once, and only when the buffer is empty, so that the last messages can leave
        // first. The entry stays until the socket reports closed or its deadline passes.
        if (!entry.closing && entry.socket->buffered_amount() == 0) {
            entry.socket->close(1000, "Leaving session");
            entry.closing = true;
        }
    }
}

// ---- Verification end ----

void Main::finish_verification(int code) {
    // The first call decides the exit code; later ones are ignored.
    if (finishing) return;
    finishing = true;
    if (music) music->stop();
    sound_effects->release();
    if (duel) duel->close_network();
    finish_when_relays_closed(code);
}

void Main::finish_when_relays_closed(int code) {
    if (!tree()) return;
    if (!closing_relay_sockets.empty()) {
        // Checks again after each physics step and polls the sockets itself, so it does not rely
        // on frame_step. The deadlines bound the wait as long as now_msec advances.
        tree()->create_timer(SceneTree::PHYSICS_DT, [this, code] {
            poll_closing_relays();
            finish_when_relays_closed(code);
        });
        return;
    }
    constexpr double FINAL_PAUSE_SECONDS = 0.15;
    tree()->create_timer(FINAL_PAUSE_SECONDS, [this, code] { tree()->quit(code); });
}

void Main::draw(Canvas& canvas) { draw_frame(canvas); }

// ---- Settling the room (LevelSettlement), which the clear, the saves and the checks ask for ----

void Main::settle_level() {
    // Nothing is settled for a room that is not cleared, whoever asks.
    if (!room_cleared()) return;
    LevelSettlement::settle(run, ship, *cosmetics, *supplies, *hangar, boss_level());
}

void Main::record_model_progress(bool banked) {
    LevelSettlement::record_model_progress(run, *cosmetics, banked);
}

// ---- The arena-body rules on the room's cover, which many components call ----

bool Main::inside_wall(Vec2 p, double radius) const { return ArenaBodies::inside_wall(world, p, radius); }

// Works on the given rectangle alone and does not read the world's cover, unlike the two methods
// around it.
bool Main::circle_intersects_rect(Vec2 p, double radius, const Rect2& rect) const {
    return ArenaBodies::circle_intersects_rect(p, radius, rect);
}

// Returns the new position without storing it; the caller has to assign it to the body.
Vec2 Main::move_body(Vec2 p, Vec2 motion, double radius) const {
    return ArenaBodies::move_body(world, p, motion, radius);
}
