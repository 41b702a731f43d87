#include "enemies/enemy_roster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/main.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/npc_names.hpp"
#include "platform/canvas.hpp"

namespace {
constexpr std::array<std::string_view, 3> BASE_KIND_NAMES = {"Chaser", "Gunner", "Charger"};
constexpr Color HAZARD_ARMING{0xff / 255.0f, 0xa5 / 255.0f, 0x58 / 255.0f, 1};  // "ffa558"
constexpr Color HAZARD_ARMED{0xff / 255.0f, 0x4e / 255.0f, 0x92 / 255.0f, 1};   // "ff4e92"
constexpr float ARMING_FILL = 0.1f, ARMED_FILL = 0.35f;
constexpr Color CAST_RING{0xff / 255.0f, 0xe5 / 255.0f, 0x87 / 255.0f, 1};  // "ffe587"
constexpr double CAST_RING_MARGIN = 11;
constexpr Color AIM_LINE{1.0f, 0.8f, 0.3f, 0.4f};
constexpr double AIM_LINE_LENGTH = 1300;  // past the far side of the arena from anywhere in it
constexpr std::array<std::string_view, 3> AIMED_ATTACKS = {"pounce", "beam", "sniper"};

void draw_hazard(Canvas& canvas, const Hazard& hazard) {
    const bool arming = hazard.delay > 0;
    const Color color = arming ? HAZARD_ARMING : HAZARD_ARMED;
    if (hazard.kind == "line") {
        canvas.draw_line(hazard.pos, hazard.end, color, arming ? 2 : 2 * hazard.radius);
        return;
    }
    canvas.draw_circle(hazard.pos, hazard.radius, color.with_alpha(arming ? ARMING_FILL : ARMED_FILL));
    canvas.draw_arc(hazard.pos, hazard.radius, 0, FULL_TURN, 40, color, 2);
}

void draw_enemy_warnings(Canvas& canvas, const Enemy& enemy) {
    if (BossEncounter::active(enemy)) BossEncounter::draw_warning(canvas, enemy);
    if (enemy.cast <= 0) return;
    canvas.draw_arc(enemy.pos, enemy.radius + CAST_RING_MARGIN, 0, FULL_TURN, 32, CAST_RING, 2);
    if (std::find(AIMED_ATTACKS.begin(), AIMED_ATTACKS.end(), enemy.attack_name) != AIMED_ATTACKS.end())
        canvas.draw_line(enemy.pos, enemy.pos + enemy.locked_aim.normalized() * AIM_LINE_LENGTH, AIM_LINE, 2);
}

double distance_to_segment(Vec2 point, Vec2 from, Vec2 to) {
    const Vec2 span = to - from;
    const double length_squared = span.length_squared();
    const double t =
        length_squared > 0.0 ? std::clamp((point - from).dot(span) / length_squared, 0.0, 1.0) : 0.0;
    return point.distance_to(from + span * t);
}

const Value* extra_key(const Enemy& enemy, std::string_view key) { return enemy.extra.get(key); }
}  // namespace

int EnemyRoster::boss_for_room(int room) {
    const int count = static_cast<int>(BOSSES.size());
    return ((room / 6 - 1) % count + count) % count;
}

void EnemyRoster::configure(Main& g, Enemy& enemy, int archetype, int boss_variant) {
    enemy.velocity = {};
    enemy.bob_phase = enemy.pos.x * 0.037 + enemy.pos.y * 0.019;
    enemy.archetype = archetype;
    enemy.boss_variant = boss_variant;
    enemy.cast = 0.0;
    enemy.locked_aim = {1, 0};
    enemy.locked_pos = g.ship.player;
    enemy.pattern_step = 0;
    enemy.attack_name.clear();
    enemy.summons = 0;
    if (enemy.kind == EnemyKind::boss && archetype < 0) {
        BossEncounter::configure(enemy);
        return;
    }
    if (archetype < 0 || archetype >= static_cast<int>(ENEMIES.size())) return;
    const Archetype& row = ENEMIES[archetype];
    enemy.hp *= row.hp;
    enemy.max_hp = enemy.hp;
    if (row.attack == "shield") enemy.shield = enemy.max_shield = SHIELD_ATTACKER_SHIELD;
    if (archetype == HEXANEST || archetype == SHARDLING) DedevizEncounter::configure(g, enemy);
}

Vec2 EnemyRoster::movement(Main& /*g*/, Enemy& /*enemy*/, double /*dt*/, Vec2 /*direction*/,
                           double /*distance*/) {
    return {};
}

std::vector<double> EnemyRoster::update_hazards(Main& g, double dt) {
    return update_hazards(g.world.hazards, g.ship.player, dt);
}

// Last to first, so removing one never skips another. A hazard never hurts in the step in
// which its warning ends, and a step of 0 ages nothing and only tests contact.
std::vector<double> EnemyRoster::update_hazards(std::vector<Hazard>& hazards, Vec2 target, double dt) {
    std::vector<double> hits;
    for (std::size_t i = hazards.size(); i-- > 0;) {
        Hazard& hazard = hazards[i];
        if (hazard.delay > 0.0) {
            hazard.delay -= dt;
            continue;
        }
        hazard.life -= dt;
        if (touches(hazard, target)) hits.push_back(hazard.damage);
        if (hazard.life <= 0.0) hazards.erase(hazards.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return hits;
}

bool EnemyRoster::touches(const Hazard& hazard, Vec2 target) {
    const double reach = hazard.radius + Ship::RADIUS;
    if (hazard.kind == "line") return distance_to_segment(target, hazard.pos, hazard.end) < reach;
    return target.distance_to(hazard.pos) < reach;
}

std::vector<WaveSpawn> EnemyRoster::on_death(const Main& g, const Enemy& enemy) const {
    if (enemy.archetype != SLIME || g.world.enemies.size() >= SPLIT_ENEMY_LIMIT) return {};
    std::vector<WaveSpawn> pieces;
    for (const Vec2 offset : {Vec2{35, 20}, Vec2{-35, 20}}) {
        WaveSpawn scout;
        scout.kind = EnemyKind::chaser;
        scout.archetype = SCOUT;
        scout.spawn_position = enemy.pos + offset;
        pieces.push_back(scout);
    }
    return pieces;
}

std::string EnemyRoster::display_name(const Enemy& enemy) {
    const Value* fragment = extra_key(enemy, "boss_fragment");
    if (fragment && fragment->is_int() && (fragment->as_int() == 1 || fragment->as_int() == 2))
        return std::string("FISSION SHARD / ") + (fragment->as_int() == 1 ? "ALPHA" : "BETA");
    if (const Value* alien = extra_key(enemy, "alien_name"); alien && alien->is_string())
        return NpcNames::display(alien->as_string());
    if (enemy.kind == EnemyKind::boss) {
        const int variant = enemy.boss_variant >= 0 && enemy.boss_variant < static_cast<int>(BOSSES.size())
                                ? enemy.boss_variant
                                : 0;
        return std::string(BOSSES[variant].name);
    }
    if (enemy.archetype >= 0 && enemy.archetype < static_cast<int>(ENEMIES.size()))
        return std::string(ENEMIES[enemy.archetype].name);
    return std::string(BASE_KIND_NAMES[std::min(kind_index(enemy.kind), BASE_KIND_NAMES.size() - 1)]);
}

Vec2 EnemyRoster::render_offset(const Main& g, const Enemy& enemy) const {
    return render_offset(g.clock_time, enemy);
}

Vec2 EnemyRoster::render_offset(double clock_time, const Enemy& enemy) {
    const double phase = 9.0 * clock_time + enemy.bob_phase;
    const double strength = std::clamp(enemy.velocity.length() / SWAY_FULL_SPEED, 0.0, 1.0);
    return Vec2{1.2 * std::sin(phase), 2.6 * std::cos(2.0 * phase)} * strength;
}

void EnemyRoster::draw_hazards(Main& g, Canvas& canvas) {
    for (const Hazard& hazard : g.world.hazards) draw_hazard(canvas, hazard);
    for (const Enemy& enemy : g.world.enemies) draw_enemy_warnings(canvas, enemy);
}
