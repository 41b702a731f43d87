#pragma once
// The game object: the root node of the main scene for the whole process. It owns every
// stateful component, holds the screen state, and drives the per-frame step and the 60 Hz
// fixed-rate step. Components reach one another only through it.
//
// == Map ==
// Members
//   run            the current run: mode, seed, loadout, room and wave, kills, growth  (core/run.hpp)
//   ship           the player's ship: position, hull, shield, weapon and dash timers   (core/ship.hpp)
//   world          the room's records: enemies, rounds, particles, pickups, cover,
//                  hazards, deployables, shard drops, record ids and look-ups        (core/world.hpp)
//   state          the screen shown                                                    (core/screen.hpp)
//   verification   what a self-check or capture asks of the frame and fixed steps     (core/verification.hpp)
//   components     unique_ptr members (cosmetics ... autosave) and child nodes (cloud ... duel)
//   home and presentation fields (mouse, banner, shake, the shop's state) sit under their heading
// Where each group of methods is defined
//   main.cpp            construction, frame and fixed steps, notices, duel/co-op links, sound,
//                       settle_level and the arena-body wrappers
//   step_rules.cpp      the step's context and the forwarders to the world's rules
//   startup.cpp         entering the tree (the Startup friend)
//   run_lifecycle.cpp   starting, retrying, extracting and leaving runs; home run texts
//   room_flow.cpp       rooms, waves, spawning, banners, the level clear (rules: RoomsAndWaves)
//   upgrade_choice.cpp  the upgrade screen's offers, rerolls and effects
//   local_saving.cpp    checkpoints, restoring one, the stores' operations on the run, run exit
//   pointer_handling.cpp unhandled_input
//   screen_dispatch.cpp draw_frame through the screen table

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.hpp"
#include "core/verification.hpp"
#include "input/input_command.hpp"
#include "platform/geometry.hpp"
#include "platform/rng.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "presentation/shop_state.hpp"
#include "world/damage_rewards.hpp"
#include "world/particles.hpp"
#include "world/player_fire.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"
#include "world/world_step.hpp"

enum class Rig : int;

class AudioServer;
class Display;
class WebSocketConnection;

class Cosmetics;
class Hangar;
class PilotCareer;
class Supplies;
class StarMap;
class GalaxyGates;
class SpaceBackdrop;
class EnemyRoster;
struct EnemyTurn;
class Crew;
class FleetNameDialog;
class CloudSave;
class AccountClient;
class PublicCrews;
class WebTouch;
class RunSave;
class Autosave;
class Preferences;
class Music;
class Leaderboard;
class UpdateChecker;
class NativeTouch;
class Duel;
class SoundEffects;
class ShipDrawing;
class AmmoStrip;
class SelfChecks;
class HomeLogo;
class ScreenTable;
class ScreenView;

// What the game object needs of the platform it runs on. Either pointer may be null (tests
// drive the game object without a window or a sound device).
struct GameServices {
    Display* display = nullptr;
    AudioServer* audio = nullptr;
    bool headless = true;
    // Adds the self-check scenarios and capture stagings; without it every switch reports
    // that its scenario is not in this build.
    void (*add_checks)(SelfChecks&) = nullptr;
};

// A relay connection that is being closed in the background (closing relay entry).
struct ClosingRelay {
    std::shared_ptr<WebSocketConnection> socket;
    std::int64_t deadline = 0;  // monotonic ms
    bool closing = false;
};

class Main : public Node {
public:
    // Build identity the game object keeps as its own constant.
    static const char* const BUILD_VERSION;

    static constexpr int W = DrawKit::WIDTH;
    static constexpr int H = DrawKit::HEIGHT;
    static constexpr Rect2 ARENA = World::ARENA;
    static constexpr Color CYAN = Palette::CYAN;
    static constexpr Color ORANGE = Palette::ORANGE;
    static constexpr Color INK = Palette::INK;
    static constexpr Color MUTED = Palette::MUTED;
    static constexpr Color WHITE = Palette::WHITE;
    static const std::vector<std::string> ROOM_NAMES;
    static constexpr std::size_t CLOSING_RELAY_LIMIT = 8;
    static constexpr std::int64_t RELAY_CLOSE_GRACE_MS = 2000;

    explicit Main(GameServices services);
    ~Main() override;

    // ---- Components created together with the game object ----
    std::unique_ptr<Cosmetics> cosmetics;
    std::unique_ptr<Hangar> hangar;
    std::unique_ptr<PilotCareer> pilot;
    std::unique_ptr<Supplies> supplies;
    std::unique_ptr<StarMap> star_map;
    std::unique_ptr<GalaxyGates> gates;
    std::unique_ptr<SpaceBackdrop> space_backdrop;
    std::unique_ptr<EnemyRoster> roster;
    std::unique_ptr<Crew> crew;
    FleetNameDialog* fleet_name_dialog = nullptr;  // owned by the scene tree, made on first use
    std::unique_ptr<WebTouch> web_touch;
    std::unique_ptr<RunSave> run_save_store;  // the solo store; `run_save` points at the one in use
    std::unique_ptr<RunSave> coop_run_save;
    RunSave* run_save = nullptr;
    std::unique_ptr<Autosave> autosave;
    std::unique_ptr<SoundEffects> sound_effects;
    // Ship figures and the player's trail for every screen (presentation/ship_drawing.hpp).
    std::unique_ptr<ShipDrawing> ship_drawing;
    // The HUD's ammunition cells and their keys (presentation/ammo_strip.hpp).
    std::unique_ptr<AmmoStrip> ammo_strip;
    Rng rng;

    // ---- Nodes: children of the game object, owned by the tree; null until added ----
    CloudSave* cloud = nullptr;
    AccountClient* account = nullptr;
    PublicCrews* public_crews = nullptr;
    Preferences* prefs = nullptr;
    Music* music = nullptr;
    Leaderboard* leaderboard = nullptr;
    UpdateChecker* updater = nullptr;
    NativeTouch* native_touch = nullptr;
    HomeLogo* home_logo = nullptr;
    Duel* duel = nullptr;

    // ---- Screen, home and presentation ----
    Screen state = Screen::menu;
    // Each state's screen (presentation/screen_table.hpp); every frame and every input event
    // goes to the current one.
    std::unique_ptr<ScreenTable> screens;
    ScreenView* screen_view() const;
    std::string selected_difficulty = "normal";
    Vec2 mouse_position{800, 360};
    Vec2 home_facing = Vec2{0.8, -0.3}.normalized();
    double clock_time = 0.0;
    std::string banner;
    double banner_time = 0.0;
    double shake = 0.0;
    double hit_flash = 0.0;
    ShopState shop;
    // Text, panels and buttons for every screen (presentation/draw_kit.hpp).
    DrawKit kit{state, mouse_position, prefs};

    // ---- The run, the ship and the room's records ----
    Run run;
    Ship ship;
    World world;

    // ---- Saves and links ----
    std::string profile_root_path;
    Value resume_data;
    Value coop_resume_data;
    std::vector<ClosingRelay> closing_relay_sockets;

    // ---- Sound, and what a self-check or capture asks of the game ----
    bool muted = false;
    Verification verification;

    // ---- Operations of the game object itself ----
    void update_notifications(double dt);
    bool gameplay_cursor_hidden() const;
    void update_cursor();
    void toggle_audio();
    void begin_duel();
    void begin_coop();
    bool coop_active() const;
    void end_duel();
    void retire_relay(std::shared_ptr<WebSocketConnection> socket);
    void poll_closing_relays();

    // The upgrade screen's notice; setting it starts or clears its 4 seconds.
    void set_reroll_notice(std::string text);
    const std::string& reroll_notice() const { return reroll_notice_text; }
    double reroll_notice_seconds() const { return reroll_notice_left; }

    // The common end of every self-check and capture; quits with `code` once relays closed.
    void finish_verification(int code);
    // Saves immediately (close request, focus loss, pause).
    bool save_now();

    // Plays a sound effect by name; silent when muted, under a self-check or headless.
    void sound(std::string_view name);

    // ---- Operations of the run, defined in the files of their own behaviour ----
    bool nightmare() const { return run.nightmare(); }
    // One 60 Hz step of the world (`step_world`, world_step.hpp); nothing outside "playing".
    void step_world(double dt, Vec2 move, Vec2 aim_point, bool fire, bool dash);
    // What the world's rules need of the game during a step (step_rules.cpp).
    StepContext& step_context();
    // The world, ship, run and step context an enemy's rules work with.
    EnemyTurn enemy_turn();
    // Saving (local_saving.cpp).
    bool save_checkpoint();
    bool save_local_progress();
    int apply_run_exit();
    // Room rules (room_flow.cpp) and the clear payment (level_settlement.cpp).
    bool room_cleared() const;
    void settle_level();
    // ==== run operations (helper region: run) ====
    // The arena-body rules, for components that move bodies (`Main::Bodies::move_player`).
    using Bodies = class ArenaBodies;

    // Run lifecycle (run_lifecycle.cpp).
    void select_difficulty(const std::string& value);
    bool home_resume_selected() const;
    void play_selected();
    std::string home_run_title() const;
    std::string home_run_detail() const;
    // No mode keeps the run's own; an empty difficulty takes the home's selection.
    void start_run(std::int64_t seed_value = -1, std::optional<RunMode> mode = std::nullopt,
                   const std::string& difficulty = "");
    void retry_run();
    void return_results_home();
    void resume_coop_bank();
    bool extract_run();
    bool boss_level() const;
    std::string room_name() const;
    int map_index() const;
    bool coop_guest() const;
    bool final_room_of_run() const { return run.final_room(); }
    // The options' value `name`, or the fallback before the options node exists.
    double option_value(std::string_view name, double fallback) const;
    void show_notice(const std::string& text);
    // Puts the pad focus on target `index` of the current screen and lets the next vertical
    // move take its column afresh.
    void reset_focus(int index = 0);

    // Rooms and waves (room_flow.cpp; the rules are RoomsAndWaves').
    void make_room();
    // The record stays valid until `enemies` next changes.
    Enemy& spawn_enemy(EnemyKind kind, Vec2 position_value, int archetype = -1);
    void spawn_wave();
    void pump_wave_spawns();
    void update_wave_pressure(double dt);
    void announce_level_clear();
    bool continue_sector();
    void interact_run();
    // Jumps through the jump gate to `target` (-1: its destination) with the game's steps
    // (`JumpGate::travel`); false when refused.
    bool jump(int target = -1);
    void show_banner(std::string text, double seconds);

    // Player fire and rounds (PlayerFire, through step_rules.cpp).
    void shoot_player();
    // The record stays valid until `bullets` next changes.
    Bullet& add_bullet(Vec2 p, Vec2 direction, bool friendly, double power,
                       double speed = PlayerFire::ROUND_SPEED);
    void update_bullets(double dt);

    // Damage, defeat and rewards (DamageRewards, through step_rules.cpp).
    void damage_enemy(Enemy& enemy, double amount, bool rail = false, std::string_view source = "weapon");
    void defeat_enemy(int index);
    void take_damage(double amount);
    void heal(double amount);
    void restore_lifesteal(double amount);
    void update_pickups(double dt);
    void emit_particles(Vec2 pos, Color colour, int count, double speed);
    void update_particles(double dt);
    int xp_needed() const;
    void grant_xp(int amount);
    void spawn_shard_flow(Vec2 origin, int amount);
    void update_shard_flow(double dt);
    int gate_factor() const;  // the active gate's strength, 1 outside gate runs
    // The game's end of a ship whose hull is gone: the career, the supplies, and a gate's
    // life or the end of the run. True when the run is over.
    bool lose_ship();

    // Upgrades: the rules with the progression's factors and the upgrade screen's operations
    // (upgrade_choice.cpp; the tables and rules are Upgrades').
    double rig(Rig id) const;
    bool upgrades_available() const;
    void open_upgrades(bool advance_sector = true);
    void store_upgrades();
    void choose_upgrade(int index);
    void apply_upgrade(int kind);
    bool upgrade_has_effect(int kind) const;
    std::vector<int> upgrade_pool() const;
    void refresh_offers();
    void roll_offers(const std::vector<int>& previous = {});
    int reroll_cost() const;
    bool reroll_upgrades();

    // Settlement (level_settlement.cpp).
    void record_model_progress(bool banked = false);

    // Arena bodies (arena_bodies.cpp).
    bool inside_wall(Vec2 p, double radius) const;
    bool circle_intersects_rect(Vec2 p, double radius, const Rect2& rect) const;
    Vec2 move_body(Vec2 p, Vec2 motion, double radius) const;
    // ==== end run ====

    // ==== enemy, cover and aiming operations (helper region: enemies) ====
    // The moving cover and the navigation route cache. `class X` inside the template
    // argument names the class at namespace scope (machinery.hpp, unit_navigation.hpp).
    std::unique_ptr<class Machinery> machinery;
    std::unique_ptr<class UnitNavigation> unit_navigation;
    // Every enemy's turn for one tick (EnemyTick, through step_rules.cpp).
    void update_enemies(double dt);
    // The run's ability and its mines and turret (AbilityPulse, through step_rules.cpp).
    void activate_pulse();
    double ability_power() const;
    void update_deployables(double dt);
    // ==== end enemies ====

    // ==== checkpoint operations (helper region: checkpoints) ====
    // Resumes the saved run (a banked one through the library), or starts a new Endless run
    // when there is none (local_saving.cpp).
    void enter_vault();
    // Forgets the active run of the store in use, with its banked entry unless kept, and the
    // game's copy of it. When the device refuses, the store's notice is shown and the next
    // `save_checkpoint` finishes the clear, so a finished run never comes back.
    bool clear_checkpoint(bool preserve_banked = false);
    // Forgets the saved co-op run while co-op is active: the run moved on or ended.
    void forget_coop_run();
    // The run's checkpoint (RunCheckpoint), and putting one back: false, with the game
    // untouched, for one that fails its check.
    Value checkpoint() const;
    bool restore_checkpoint(const Value& data);
    // A store's operations on the game's run. Only a run in play ("playing", "upgrade",
    // "paused") with hull above 0 is written, and only a cleared and paid room's is banked.
    bool save_run(RunSave& store);
    bool bank_run(RunSave& store);
    bool resume_banked_run(RunSave& store, const std::string& key);
    // ==== end checkpoints ====

    // ==== home hub and pointer handling (helper region: home) ====
    // Pointer and key handling (pointer_handling.cpp): what the options node, the touch
    // controls and the layout editor leave of each input event.
    void unhandled_input(InputEvent& event) override;
    // ==== end home ====

    // ==== screen dispatch, arena view, HUD and run screens (helper region: screens) ====
    // The HUD, the arena view and the run screens are objects of their own (the members at the
    // end of the class; the screen table's run_screens), with their control tables.
    // True while the native touch controls are in use (hides keyboard hints and clickable rows).
    bool native_touch_layout() const;
    // ==== end screens ====

    // The drawing pass (screen_dispatch.cpp).
    void draw_frame(Canvas& canvas);

    const GameServices& services() const { return platform; }
    SelfChecks& self_checks() { return *checks; }
    // The monotonic clock, replaceable in tests.
    std::function<std::int64_t()> now_msec;
    // The per-frame step; public so that the headless drivers and tests can call it.
    void frame_step(double delta);
    void fixed_step(double dt);
    // Work that needs the finished picture (a capture) runs once the frame has been shown;
    // the loop that drives the tree calls `frame_shown` after presenting each frame.
    void after_frame_shown(std::function<void()> work);
    void frame_shown();

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;
    void physics_process(double dt) override;
    void notification(Notice notice) override;
    void draw(Canvas& canvas) override;

private:
    friend class Startup;
    void on_close_request();
    void finish_when_relays_closed(int code);
    void turn_home_ship_toward_pointer();
    void count_capture_frame();
    void set_home_logo_visible(bool visible);
    InputCommand local_command();
    StepContext make_step_context();

    GameServices platform;
    std::unique_ptr<SelfChecks> checks;
    std::string reroll_notice_text;
    double reroll_notice_left = 0.0;
    bool started = false;
    bool pointer_hidden = false;
    bool finishing = false;
    std::vector<std::function<void()>> after_shown;
    std::unique_ptr<StepContext> step_rules;

    // ==== the run's screens (helper region: run screens) ====
public:
    // The in-run HUD (presentation/hud.hpp).
    std::unique_ptr<class Hud> hud;
    // The arena and its entities under the HUD (presentation/arena_view.hpp).
    std::unique_ptr<class ArenaView> arena_view;
    // ==== end run screens ====
};
