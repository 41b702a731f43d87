// The game object's side of the world's rules: the context it gives each step, and the
// forwarders its many callers (components, self-checks, tests) use.

#include <algorithm>

#include "core/main.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/ship_drawing.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "world/ability_pulse.hpp"
#include "world/enemy_tick.hpp"
#include "world/player_fire.hpp"
#include "world/world_step.hpp"

// Built once: every sink reaches the game through `this`. The option and the clock are read
// afresh at each use.
StepContext& Main::step_context() {
    // The lambdas inside capture only `this`, so one build serves the whole life of the game
    // object. Later calls return the same object, and a reference held by a running step stays
    // valid when a sink asks for the context again.
    if (!step_rules) step_rules = std::make_unique<StepContext>(make_step_context());
    // These three are plain values, not sinks, so they go stale unless they are written again on
    // each call.
    step_rules->particle_factor = option_value("particles", 1.0);
    step_rules->clock_time = clock_time;
    // `duel` is followed only while co-op is active; otherwise the guest pointer is null. A co-op
    // game begun after the first build is picked up here.
    step_rules->guest = coop_active() ? &duel->coop.guest : nullptr;
    return *step_rules;
}

// Going through step_context() means each turn is handed out with the option, clock and guest just
// refreshed.
EnemyTurn Main::enemy_turn() { return EnemyTurn{world, ship, run, step_context()}; }

// Ties each request the world rules can make to the component that answers it. The sinks look up
// `supplies`, `gates`, `crew` and the rest when they are called, not when they are built.
// `unit_navigation` is the exception: it is dereferenced during the build, so it must exist before
// the first step_context() call.
StepContext Main::make_step_context() {
    // Designated initialisers have to follow the order in which StepContext declares its members,
    // so a new entry belongs at its declared position, not at the end of the list.
    return StepContext{
        .rng = rng,
        .navigation = *unit_navigation,
        .run_over = [this] { return state != Screen::playing; },
        .sound = [this](std::string_view name) { sound(name); },
        .show_banner = [this](std::string text, double seconds) { show_banner(std::move(text), seconds); },
        .shake = [this](double strength) { shake = strength; },
        .hit_flash = [this](double seconds) { hit_flash = seconds; },
        .save_checkpoint = [this] { save_checkpoint(); },
        .lose_ship = [this] { return lose_ship(); },
        .gate_factor = [this] { return gate_factor(); },
        .skill_factor = [this](std::string_view skill) { return PilotSkills::factor(run, skill); },
        .skill_bonus = [this](std::string_view skill) {
            return PilotSkills::bonus(PilotSkills::run_ranks(run), skill);
        },
        .booster_factor = [this](std::string_view booster) { return supplies->booster_factor(booster); },
        .award_shards = [this](std::int64_t shards) { return cosmetics->award_run(shards); },
        .record_model_progress = [this] { record_model_progress(); },
        .record_level = [this](int level) { cosmetics->record_level(level); },
        .record_defeat = [this](const Enemy& enemy) {
            // One defeat is counted twice on purpose, for the hangar and for the pilot's career.
            hangar->record_defeat(enemy);
            pilot->record_enemy(enemy);
        },
        .enemy_died = [this](const Enemy& enemy) { roster->on_death(world, step_context(), enemy); },
        .spawn_enemy = [this](EnemyKind kind, Vec2 position, int archetype) -> Enemy& {
            // The lambda spells out Enemy& as its return type. Without it the type would be
            // deduced as a plain Enemy and callers such as the boss's spawn_core() would set up a
            // copy instead of the enemy in the world.
            return spawn_enemy(kind, position, archetype);
        },
        .boss_damage = [this](Enemy& boss, double amount) {
            // The context is asked for when the call happens. It cannot be captured, because
            // step_rules is still empty while this lambda is being built.
            BossEncounter::damage(world, step_context(), boss, amount);
        },
        .boss_split = [this](const Enemy& boss) { return BossEncounter::split(world, step_context(), boss); },
        .protected_enemy = [this](const Enemy& enemy) { return gates->protected_enemy(enemy); },
        .absorb_damage = [this](double amount) { return gates->absorb_damage(amount); },
        .fade_effects = [this](double dt, double shake_decay) {
            // The shake drops by an amount the caller has worked out, the other two by elapsed
            // seconds. All three stop at zero: a shake of 3 with a decay of 5 ends at 0, not at
            // -2.
            shake = std::max(0.0, shake - shake_decay);
            hit_flash = std::max(0.0, hit_flash - dt);
            banner_time = std::max(0.0, banner_time - dt);
        },
        .advance_trail = [this](double dt) { ship_drawing->update_trail(dt); },
        .equipment_tick = [this](double dt, bool shooting) { hangar->tick(dt, shooting); },
        .supplies_tick = [this](double dt) { supplies->tick(dt); },
        .wing_tick = [this](double dt) {
            // A co-op guest does not advance the crew from its own step.
            if (!coop_guest()) crew->tick(dt);
        },
        .hazards_tick = [this](double dt) {
            return EnemyRoster::update_hazards(world.hazards, ship.player, dt);
        },
        .wave_pressure = [this](double dt) { update_wave_pressure(dt); },
        .spawn_wave = [this] { spawn_wave(); },
        .announce_level_clear = [this] { announce_level_clear(); },
        .jump_gate_tick = [this] { JumpGate::tick(run, ship, gates->active(), [this](int target) { jump(target); }); },
        .gate_exit_open = [this] { return gates->active() && room_cleared(); },
        .continue_sector = [this] { continue_sector(); },
        .take_supply = [this](std::string_view category) { return supplies->take(category); },
        .leech_shield = [this](Enemy& enemy, double amount) { supplies->leech(enemy, amount); },
        .steer_missile = [this](Bullet& rocket, double dt) { hangar->steer_missile(rocket, dt); },
        .wing_units = [this] { return crew->units(); },
        .hit_wing_unit = [this](std::size_t unit, const Bullet& bullet) { crew->hit_unit_bullet(unit, bullet); },
        .pilot_motion = [this](Enemy& enemy, double dt, Vec2 direction,
                               double distance) { return crew->hostile_motion(enemy, dt, direction, distance); },
        .roster_motion = [this](Enemy& enemy, double dt, Vec2 direction, double distance) {
            // Builds a fresh EnemyTurn per call, which refreshes the shared context as well.
            return roster->movement(enemy_turn(), enemy, dt, direction, distance);
        },
        .choose_target = [this](const Enemy& enemy) { crew->choose_target(enemy); },
        .release_target = [this] { crew->contact_target.clear(); },
        .contact_radius = [this](double ship_radius) { return crew->contact_radius(ship_radius); },
        .redirect_contact = [this](double amount) { return crew->redirect_contact(amount); },
        .round_tint = [this] { return cosmetics->bullet_color(); },
        .pilot_color = [this] { return cosmetics->color(); },
    };
}

// The game's end of a ship whose hull is gone; false while a gate run only loses a life.
bool Main::lose_ship() {
    // The death is recorded and the supplies saved in both outcomes, so these stay ahead of the
    // gate test.
    pilot->record_death();
    supplies->save();
    if (gates->active()) {
        gates->died();  // a life goes and the run stays
        return false;
    }
    // The run is secured before its checkpoint is cleared; if the program stopped between the two,
    // the checkpoint would still be there.
    cosmetics->secure_run();
    // From here the run_over sink answers true and step_world() returns at once.
    state = Screen::dead;
    clear_checkpoint();
    return true;
}

// current() is read only while a gate run is active; in every other run the factor is 1.
int Main::gate_factor() const { return gates->active() ? gates->current().factor : 1; }

// ---- Damage, defeat and rewards ----

void Main::damage_enemy(Enemy& enemy, double amount, bool rail, std::string_view source) {
    // Fetching the context here, as the forwarders below do too, refreshes it first, so components
    // and tests can call them outside a world step.
    StepContext& context = step_context();
    DamageRewards::damage_enemy(ship, run, context, enemy, amount, rail, source);
}

void Main::defeat_enemy(int index) {
    StepContext& context = step_context();
    DamageRewards::defeat_enemy(world, ship, run, context, index);
}

void Main::take_damage(double amount) {
    StepContext& context = step_context();
    DamageRewards::take_damage(world, ship, run, context, amount);
}

// This and the lifesteal forwarder hand over no context, so neither refreshes nor builds one.
void Main::heal(double amount) { DamageRewards::heal(ship, run, amount); }

void Main::restore_lifesteal(double amount) { DamageRewards::restore_lifesteal(ship, run, amount); }

void Main::update_pickups(double dt) {
    StepContext& context = step_context();
    DamageRewards::update_pickups(world, ship, run, context, dt);
}

void Main::emit_particles(Vec2 pos, Color colour, int count, double speed) {
    // Reads the particle option directly, so particles can be emitted before a step context has
    // ever been built.
    Particles::emit(world, rng, option_value("particles", 1.0), pos, colour, count, speed);
}

void Main::update_particles(double dt) { Particles::update(world, dt); }

int Main::xp_needed() const { return DamageRewards::xp_needed(run); }

void Main::grant_xp(int amount) {
    StepContext& context = step_context();
    DamageRewards::grant_xp(run, context, amount);
}

void Main::spawn_shard_flow(Vec2 origin, int amount) { DamageRewards::spawn_shard_flow(world, run, origin, amount); }

void Main::update_shard_flow(double dt) { DamageRewards::update_shard_flow(world, ship, dt); }

// ---- The world step ----

void Main::step_world(double dt, Vec2 move, Vec2 aim_point, bool fire, bool dash) {
    // Every other screen freezes the world here. Opening the upgrade screen sets Screen::upgrade,
    // and nothing moves until choosing or storing sets Screen::playing again.
    if (state != Screen::playing) return;
    // The call after this needs its leading `::` to reach the free function; the bare name would
    // find this member, which takes other arguments.
    StepContext& context = step_context();
    ::step_world(world, ship, run, context, dt, ShipCommand{move, aim_point, fire, dash});
}

// ---- Player fire and rounds ----

void Main::shoot_player() {
    StepContext& context = step_context();
    PlayerFire::shoot(world, ship, run, context);
}

// Returns a reference and not a copy, so the caller can go on adjusting the round that was added.
Bullet& Main::add_bullet(Vec2 p, Vec2 direction, bool friendly, double power, double speed) {
    StepContext& context = step_context();
    return PlayerFire::add_bullet(world, ship, run, context, p, direction, friendly, power, speed);
}

void Main::update_bullets(double dt) {
    StepContext& context = step_context();
    PlayerFire::update_bullets(world, ship, run, context, dt);
}

// ---- The run's ability ----

double Main::ability_power() const { return AbilityPulse::power(run); }

void Main::activate_pulse() {
    StepContext& context = step_context();
    AbilityPulse::activate(world, ship, run, context);
}

void Main::update_deployables(double dt) {
    StepContext& context = step_context();
    AbilityPulse::update_deployables(world, ship, run, context, dt);
}

// ---- The enemies' turn ----

void Main::update_enemies(double dt) {
    StepContext& context = step_context();
    EnemyTick::update_enemies(world, ship, run, context, dt);
}
