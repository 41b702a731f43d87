// The game object's side of the world's rules: the context it gives each step, and the
// forwarders its many callers (components, self-checks, tests) use.

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "progression/pilot_skills.hpp"
#include "world/ability_pulse.hpp"
#include "world/enemy_tick.hpp"
#include "world/player_fire.hpp"

StepContext Main::step_context() {
    return StepContext{
        .rng = rng,
        .navigation = *unit_navigation,
        .particle_factor = option_value("particles", 1.0),
        .clock_time = clock_time,
        .run_over = [this] { return state != Screen::playing; },
        .sound = [this](std::string_view name) { sound(name); },
        .show_banner = [this](std::string text, double seconds) { show_banner(std::move(text), seconds); },
        .hurt_ship = [this](double amount) { take_damage(amount); },
        .damage_enemy = [this](Enemy& enemy, double amount, bool rail,
                               std::string_view source) { damage_enemy(enemy, amount, rail, source); },
        .defeat_enemy = [this](int index) { defeat_enemy(index); },
        .heal = [this](double amount) { heal(amount); },
        .restore_lifesteal = [this](double amount) { restore_lifesteal(amount); },
        .take_supply = [this](std::string_view category) { return supplies->take(category); },
        .leech_shield = [this](Enemy& enemy, double amount) { supplies->leech(enemy, amount); },
        .steer_missile = [this](Bullet& rocket, double dt) { hangar->steer_missile(rocket, dt); },
        .wing_units = [this] { return crew->units(); },
        .hit_wing_unit = [this](std::size_t unit, const Bullet& bullet) { crew->hit_unit_bullet(unit, bullet); },
        .pilot_motion = [this](Enemy& enemy, double dt, Vec2 direction,
                               double distance) { return crew->hostile_motion(enemy, dt, direction, distance); },
        .roster_motion = [this](Enemy& enemy, double dt, Vec2 direction,
                                double distance) { return roster->movement(*this, enemy, dt, direction, distance); },
        .choose_target = [this](const Enemy& enemy) { crew->choose_target(enemy); },
        .release_target = [this] { crew->contact_target.clear(); },
        .contact_radius = [this](double ship_radius) { return crew->contact_radius(ship_radius); },
        .round_tint = [this] { return cosmetics->bullet_color(); },
        .pilot_color = [this] { return cosmetics->color(); },
        .skill_factor = [this](std::string_view skill) { return PilotSkills::factor(*this, skill); },
    };
}

// ---- Player fire and rounds ----

void Main::shoot_player() {
    StepContext context = step_context();
    PlayerFire::shoot(world, ship, run, context);
}

Bullet& Main::add_bullet(Vec2 p, Vec2 direction, bool friendly, double power, double speed) {
    StepContext context = step_context();
    return PlayerFire::add_bullet(world, ship, run, context, p, direction, friendly, power, speed);
}

void Main::update_bullets(double dt) {
    StepContext context = step_context();
    PlayerFire::update_bullets(world, ship, run, context, dt);
}

// ---- The run's ability ----

double Main::ability_power() const { return AbilityPulse::power(run); }

void Main::activate_pulse() {
    StepContext context = step_context();
    AbilityPulse::activate(world, ship, run, context);
}

void Main::update_deployables(double dt) {
    StepContext context = step_context();
    AbilityPulse::update_deployables(world, ship, run, context, dt);
}

// ---- The enemies' turn ----

void Main::update_enemies(double dt) {
    StepContext context = step_context();
    EnemyTick::update_enemies(world, ship, run, context, dt);
}
