#include "enemies/boss_encounter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/main.hpp"
#include "enemies/boss_signatures.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/canvas.hpp"

namespace {
// Boss bars.
constexpr double BAR_MAX_WIDTH = 500;
constexpr double BAR_ROW_WIDTH = 1000;  // what n sets of bars share, gaps included
constexpr double BAR_GAP = 14;
constexpr double BAR_TOP = 141;
constexpr double BAR_TOP_TOUCH = 210;  // clear of the touch controls' top row
constexpr double BAR_PITCH = 8;
constexpr double BAR_HEIGHT = 5;
constexpr Color BAR_TRACK{0x28 / 255.0f, 0x35 / 255.0f, 0x44 / 255.0f, 1};    // "283544"
constexpr Color BAR_WAITING{0xb7 / 255.0f, 0x95 / 255.0f, 0xf0 / 255.0f, 1};  // "b795f0"
// Warnings.
constexpr Color BREAK_RING = BAR_WAITING;
constexpr double BREAK_RING_MARGIN = 18;
constexpr Color TELEGRAPH{1.0f, 0.7f, 0.3f, 0.42f};
constexpr double CHARGE_REACH = 500;
constexpr double TARGET_RING_RADIUS = 46;
// The attacks that strike along a line from the boss: they telegraph longer, and their warning
// is a line rather than a ring around the target.
constexpr std::array<std::string_view, 3> LINE_ATTACKS = {"bull_charge", "shade_lunge", "glass_crossfire"};
// Body: the variant picks hue, corners, arms and tips; the phase quickens the spin.
constexpr double HUE_START = 0.06;
constexpr float BODY_SATURATION = 0.58f;
constexpr double SPIN_RATE = 0.14, SPIN_RATE_PER_PHASE = 0.05;  // radians per second
constexpr double HALO_MARGIN = 7;
constexpr float HALO_OPACITY = 0.08f;
constexpr float FILL_DARKENING = 0.82f, INNER_DARKENING = 0.25f;
constexpr double OUTLINE_WIDTH = 2.5;
constexpr double ARM_WIDTH = 3, ARM_REACH = 6, ARM_TURN_PER_VARIANT = 0.2;
constexpr double INNER_DISC = 0.27, INNER_ARC = 0.45;  // fractions of the body radius
constexpr int INNER_ARC_POINTS = 30;
constexpr double CORE_MARK_WIDTH = 1.5;

enum class ArmTip { arrowhead, crossbar, dot };

bool whole(const Value* value) { return value && value->is_int(); }

int whole_key(const Enemy& enemy, std::string_view key, int fallback) {
    const Value* value = enemy.extra.get(key);
    return whole(value) ? static_cast<int>(value->as_int()) : fallback;
}

double number_key(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}

// How full row `row` of `bars` is: the top row drains first.
double bar_fill(const Enemy& boss, int bars, int row) {
    if (boss.max_hp <= 0) return 0.0;
    const double bar = boss.max_hp / bars;
    return std::clamp((boss.hp - boss.max_hp * (bars - 1 - row) / bars) / bar, 0.0, 1.0);
}

void draw_boss_bars(Main& g, Canvas& canvas, const Enemy& boss, Vec2 corner, double width) {
    const int bars = std::max(1, whole_key(boss, "boss_bars", 1));
    const int phase = whole_key(boss, "boss_phase", 0);
    for (int row = 0; row < bars; ++row) {
        const double y = corner.y + BAR_PITCH * row;
        canvas.draw_rect({corner.x, y, width, BAR_HEIGHT}, BAR_TRACK);
        const double fill = width * bar_fill(boss, bars, row);
        if (fill > 0)
            canvas.draw_rect({corner.x, y, fill, BAR_HEIGHT}, row == phase ? Main::ORANGE : BAR_WAITING);
    }
    std::string label = EnemyRoster::display_name(boss);
    if (bars > 1) label += " / PHASE " + std::to_string(phase + 1) + "/" + std::to_string(bars);
    g.txt(canvas, label, {corner.x, corner.y + BAR_PITCH * bars + 17}, 11, Main::ORANGE);
}

Color body_color(const Enemy& boss, Color flash_color) {
    if (boss.flash > 0) return flash_color;
    return Color::from_hsv(static_cast<float>(std::fmod(HUE_START + boss.boss_variant / 16.0, 1.0)),
                           BODY_SATURATION, 1.0f);
}

// Odd variants turn the other way.
double body_spin(double clock_time, int variant, int phase) {
    const double spin = clock_time * (SPIN_RATE + SPIN_RATE_PER_PHASE * phase);
    return variant % 2 != 0 ? -spin : spin;
}

ArmTip arm_tip(int variant) {
    switch (variant) {
        case 2:
        case 7:
        case 15:
            return ArmTip::arrowhead;
        case 1:
        case 3:
        case 8:
        case 13:
            return ArmTip::crossbar;
        default:
            return ArmTip::dot;
    }
}

void draw_hull(Canvas& canvas, Vec2 p, double r, int corners, double spin, Color color) {
    std::vector<Vec2> outline;
    for (int i = 0; i < corners; ++i)
        outline.push_back(p + Vec2::from_angle(spin + i * FULL_TURN / corners) * r);
    canvas.draw_polygon(outline, color.darkened(FILL_DARKENING));
    canvas.draw_polyline(outline, color, OUTLINE_WIDTH, true);
}

void draw_arm(Canvas& canvas, Vec2 p, double r, double angle, ArmTip tip, Color color) {
    const Vec2 along = Vec2::from_angle(angle);
    const Vec2 side{along.y, -along.x};
    canvas.draw_line(p + along * (0.5 * r), p + along * (r + ARM_REACH), color, ARM_WIDTH);
    switch (tip) {
        case ArmTip::arrowhead:
            for (const double sign : {1.0, -1.0})
                canvas.draw_line(p + along * r + side * (7 * sign), p + along * (r + 10), color, 2);
            break;
        case ArmTip::crossbar:
            canvas.draw_line(p + along * (r + 4) + side * 7, p + along * (r + 4) - side * 7, color, 3);
            break;
        case ArmTip::dot:
            canvas.draw_circle(p + along * (r + 3), 3, color);
            break;
    }
}
}  // namespace

bool BossEncounter::active(const Enemy& enemy) {
    const Value* pilot = enemy.extra.get("enemy_pilot");
    return enemy.kind == EnemyKind::boss && enemy.archetype == -1 && !(pilot && pilot->as_bool());
}

void BossEncounter::configure(Enemy& enemy, bool scale_hull) {
    enemy.extra.set("boss_bars", PHASES);
    enemy.extra.set("boss_phase", 0);
    enemy.extra.set("boss_transition", 0.0);
    enemy.extra.set("boss_fragment", 0);
    if (scale_hull) {
        enemy.hp *= PHASES;
        enemy.max_hp = enemy.hp;
    }
    if (enemy.boss_variant == AEGIS_VARIANT) {
        enemy.max_shield = std::max(enemy.max_shield, AEGIS_SHIELD);
        enemy.shield = enemy.max_shield;
    }
}

// == Boss state ==

namespace {
constexpr Color BREAK_BURST = Main::ORANGE;
constexpr int SEQUENCE_LENGTH = 4;
constexpr double INFERRED_PHASE_SLACK = 0.00001;

int phase_of(const Enemy& boss) { return whole_key(boss, "boss_phase", 0); }
int bars_of(const Enemy& boss) { return std::max(1, whole_key(boss, "boss_bars", 1)); }
int fragment_of(const Enemy& boss) { return whole_key(boss, "boss_fragment", 0); }
double transition_of(const Enemy& boss) { return number_key(boss, "boss_transition"); }

// The arena is cleared of hostile fire and the boss recovers before its next bar.
void break_phase(Main& g, Enemy& boss) {
    const int phase = phase_of(boss) + 1;
    boss.extra.set("boss_phase", phase);
    boss.extra.set("boss_transition", BossEncounter::BREAK_TIME);
    boss.timer = BossEncounter::BREAK_TIME;
    boss.cast = 0.0;
    boss.charge = {};
    boss.pattern_step = 0;
    std::erase_if(g.world.bullets, [](const Bullet& b) { return !b.friendly; });
    g.world.hazards.clear();
    g.show_banner(EnemyRoster::display_name(boss) + " / PHASE " + std::to_string(phase + 1) + " / BREAK AWAY",
                  2.0);
    g.emit_particles(boss.pos, BREAK_BURST, 24, 150.0);
    g.sound("spawn");
}

// Aim lock from the second bar on leads the target by its current motion.
void lock_aim(const Main& g, Enemy& boss, int phase) {
    Vec2 lead = g.ship.player;
    if (phase >= 1) lead += g.ship.visual_move * BossEncounter::LEAD_TIME;
    lead = World::ARENA.grown(-BossEncounter::AIM_INSET).clamp_point(lead);
    boss.locked_pos = lead;
    const Vec2 towards = lead - boss.pos;
    if (towards.length_squared() > 0.0) boss.locked_aim = towards.normalized();
}

void choose_attack(const Main& g, Enemy& boss, int phase) {
    const std::string_view attack = BossEncounter::sequence_attack(boss, phase);
    boss.attack_name = std::string(attack);
    const bool long_cast = std::find(LINE_ATTACKS.begin(), LINE_ATTACKS.end(), attack) != LINE_ATTACKS.end();
    boss.cast = long_cast ? 1.05 : phase >= 2 ? 0.7 : 0.85;
    lock_aim(g, boss, phase);
}

Vec2 pattern_motion(const Main& g, const Enemy& boss, int phase, Vec2 direction, double distance) {
    const int variant = std::clamp(boss.boss_variant, 0, 15);
    using Movement = BossEncounter::Movement;
    const Movement kind = BossEncounter::MOVEMENT[static_cast<std::size_t>(variant)];
    const int fragment = fragment_of(boss);
    const double s = (65.0 + 18.0 * phase) * (fragment > 0 ? 1.25 : 1.0);
    const double sigma = variant % 2 != 0 || fragment == 2 ? -1.0 : 1.0;
    const double c = g.clock_time;
    const Vec2 side{direction.y, -direction.x};
    const int step = ((boss.pattern_step % SEQUENCE_LENGTH) + SEQUENCE_LENGTH) % SEQUENCE_LENGTH;
    auto toward = [&](double hold, double limit) {
        return direction * std::clamp(distance - hold, -limit, limit);
    };
    if (kind == Movement::orbit) return side * (s * sigma) + toward(250, 60);
    if (kind == Movement::reverse) return side * (s * sigma * (step >= 2 ? -1.0 : 1.0)) + toward(280, 65);
    if (kind == Movement::retreat) return toward(340, s) + side * (std::sin(1.5 * c) * 35);
    if (kind == Movement::anchor) return side * (std::sin(c) * phase * 35);
    if (kind == Movement::bastion) return toward(220, 35);
    if (kind == Movement::square)
        return Vec2::from_angle(step * std::numbers::pi / 2) * (0.7 * s) + toward(300, 30);
    if (kind == Movement::weave)
        return (direction + side * (std::sin(2.5 * c + fragment) * 0.8)).normalized() * s;
    return direction * s;  // chase
}

void end_charge(Main& g, Enemy& boss) {
    boss.charge = {};
    boss.timer = BossEncounter::AFTER_CHARGE_WAIT;
    EnemyRoster::execute(g, boss, "shotgun", true);
}

void finish_cast(Main& g, Enemy& boss, int phase) {
    const RecordId id = boss.id;
    const std::string attack = boss.attack_name;
    BossEncounter::execute(g, boss, attack, phase);
    Enemy* moved = g.world.find_enemy(id);  // a summon may have moved the list
    Enemy& self = moved ? *moved : boss;
    self.pattern_step += 1;
    if (self.charge == Vec2{}) self.timer = std::max(0.6, 1.35 - 0.25 * phase);
}

Enemy& spawn_core(Main& g, const Enemy& empress, Vec2 offset, int fragment) {
    Enemy& core =
        g.spawn_enemy(EnemyKind::boss, g.move_body(empress.pos, offset, BossEncounter::CORE_RADIUS));
    core.boss_variant = BossEncounter::SPLIT_VARIANT;
    core.extra.set("boss_fragment", fragment);
    core.extra.set("boss_bars", 1);
    core.extra.set("boss_phase", 0);
    core.extra.set("boss_transition", BossEncounter::BREAK_TIME);
    core.radius = BossEncounter::CORE_RADIUS;
    core.hp = core.max_hp = empress.max_hp / 6;  // half of one of the Empress's bars
    core.shield = core.max_shield = 0.0;
    core.timer = fragment == 1 ? 0.9 : 1.35;  // the cores open out of step
    return core;
}
}  // namespace

void BossEncounter::ensure(Enemy& enemy) {
    if (enemy.extra.get("boss_bars")) return;
    configure(enemy, false);
    const double lost = enemy.max_hp > 0 ? 1.0 - enemy.hp / enemy.max_hp : 0.0;
    enemy.extra.set(
        "boss_phase",
        std::clamp(static_cast<int>(std::floor(lost * PHASES + INFERRED_PHASE_SLACK)), 0, PHASES - 1));
}

int BossEncounter::phase_index(const Enemy& boss) {
    return fragment_of(boss) > 0 ? PHASES - 1 : phase_of(boss);
}

std::string_view BossEncounter::sequence_attack(const Enemy& boss, int phase) {
    const int variant = std::clamp(boss.boss_variant, 0, 15);
    const std::string_view signature = SIGNATURES[static_cast<std::size_t>(variant)];
    const EnemyRoster::Boss& row = EnemyRoster::BOSSES[static_cast<std::size_t>(variant)];
    const std::array<std::array<std::string_view, SEQUENCE_LENGTH>, PHASES> sequences = {{
        {row.a, signature, row.b, signature},
        {signature, row.b, signature, row.a},
        {signature, "pressure_fan", signature, row.b},
    }};
    const int step = ((boss.pattern_step % SEQUENCE_LENGTH) + SEQUENCE_LENGTH) % SEQUENCE_LENGTH;
    return sequences[static_cast<std::size_t>(std::clamp(phase, 0, PHASES - 1))]
                    [static_cast<std::size_t>(step)];
}

void BossEncounter::damage(Main& g, Enemy& boss, double amount) {
    ensure(boss);
    if (transition_of(boss) > 0.0) return;
    const int bars = bars_of(boss), phase = phase_of(boss);
    const double floor = boss.max_hp * (bars - phase - 1) / bars;
    boss.hp = std::max(floor, boss.hp - amount);
    if (boss.hp <= floor && phase < bars - 1) break_phase(g, boss);
}

Vec2 BossEncounter::movement(Main& g, Enemy& boss, double dt, Vec2 direction, double distance) {
    ensure(boss);
    const int p = phase_index(boss);
    if (const double left = transition_of(boss); left > 0.0) {
        boss.extra.set("boss_transition", std::max(0.0, left - dt));
        return {};
    }
    if (boss.charge != Vec2{}) {
        if (boss.timer > 0.0) return boss.charge * (560.0 + 40.0 * p);
        end_charge(g, boss);
    }
    if (boss.cast > 0.0) {
        boss.cast = std::max(0.0, boss.cast - dt);
        if (boss.cast == 0.0) finish_cast(g, boss, p);
        return {};  // the boss stands still while it casts
    }
    if (boss.timer <= 0.0) choose_attack(g, boss, p);
    return pattern_motion(g, boss, p, direction, distance);
}

void BossEncounter::execute(Main& g, Enemy& boss, std::string_view attack, int phase) {
    if (BossSignatures::perform(g, boss, attack, phase)) return;
    EnemyRoster::execute(g, boss, attack, true);
    if (attack == "pounce") boss.timer = POUNCE_SECONDS;
}

void BossEncounter::line(Main& g, Vec2 a, Vec2 b, double delay, double damage) {
    EnemyRoster::line(g.world, a, b, LINE_HALF_WIDTH, delay, LINE_LIFE, damage);
}

void BossEncounter::disk(Main& g, Vec2 point, double radius, double delay) {
    EnemyRoster::disk(g.world, World::ARENA.grown(-HAZARD_INSET).clamp_point(point), radius, delay, DISK_DAMAGE);
}

bool BossEncounter::split(Main& g, const Enemy& boss) {
    if (!active(boss) || boss.boss_variant != SPLIT_VARIANT || fragment_of(boss) != 0) return false;
    if (g.world.enemies.size() > SPLIT_ENEMY_LIMIT) return false;
    spawn_core(g, boss, {-75, 0}, 1);
    spawn_core(g, boss, {75, 0}, 2);
    g.show_banner("FISSION EMPRESS / TWIN CORES / DESTROY BOTH", 3.0);
    return true;
}

// A record without `boss_bars` is an older boss that gets its state on first use; it must then
// hold none of the other three keys.
bool BossEncounter::valid(const Enemy& enemy) {
    const Value* bars = enemy.extra.get("boss_bars");
    const Value* phase = enemy.extra.get("boss_phase");
    const Value* transition = enemy.extra.get("boss_transition");
    const Value* fragment = enemy.extra.get("boss_fragment");
    if (!bars) return !phase && !transition && !fragment;
    if (!active(enemy) || !whole(bars) || !whole(phase) || !whole(fragment)) return false;
    if (!transition || !transition->is_number() || !std::isfinite(transition->as_float())) return false;
    if (transition->as_float() < 0.0 || transition->as_float() > BREAK_TIME) return false;
    const std::int64_t core = fragment->as_int();
    if (core < 0 || core > 2) return false;
    if (bars->as_int() != (core == 0 ? PHASES : 1)) return false;
    if (phase->as_int() < 0 || phase->as_int() >= bars->as_int()) return false;
    return core == 0 || enemy.boss_variant == SPLIT_VARIANT;
}

double BossEncounter::bar_width(int bosses) {
    if (bosses <= 0) return 0.0;
    return std::min(BAR_MAX_WIDTH, BAR_ROW_WIDTH / bosses - BAR_GAP);
}

void BossEncounter::draw_hud(Main& g, Canvas& canvas) {
    std::vector<const Enemy*> bosses;
    for (const Enemy& enemy : g.world.enemies)
        if (enemy.kind == EnemyKind::boss) bosses.push_back(&enemy);
    if (bosses.empty()) return;
    const int n = static_cast<int>(bosses.size());
    const double width = bar_width(n);
    const double left = (Main::W - (width + BAR_GAP) * n + BAR_GAP) / 2;
    const double top = g.native_touch_layout() ? BAR_TOP_TOUCH : BAR_TOP;
    for (int i = 0; i < n; ++i)
        draw_boss_bars(g, canvas, *bosses[static_cast<std::size_t>(i)], {left + (width + BAR_GAP) * i, top},
                       width);
}

void BossEncounter::draw_warning(Canvas& canvas, const Enemy& boss) {
    if (number_key(boss, "boss_transition") > 0)
        canvas.draw_arc(boss.pos, boss.radius + BREAK_RING_MARGIN, 0, FULL_TURN, 40, BREAK_RING, 3);
    if (boss.cast <= 0) return;
    const bool charge =
        std::find(LINE_ATTACKS.begin(), LINE_ATTACKS.end(), boss.attack_name) != LINE_ATTACKS.end();
    if (charge)
        canvas.draw_line(boss.pos, boss.locked_pos + boss.locked_aim * CHARGE_REACH, TELEGRAPH, 3);
    else
        canvas.draw_arc(boss.locked_pos, TARGET_RING_RADIUS, 0, FULL_TURN, 32, TELEGRAPH, 1.5);
}

void BossEncounter::draw_body(const Main& g, Canvas& canvas, const Enemy& boss, Vec2 p, Color flash_color) {
    const int variant = boss.boss_variant;
    const double r = boss.radius;
    const Color color = body_color(boss, flash_color);
    // An older saved boss without `boss_phase` spins as phase 0.
    const double spin = body_spin(g.clock_time, variant, whole_key(boss, "boss_phase", 0));
    canvas.draw_circle(p, r + HALO_MARGIN, color.with_alpha(HALO_OPACITY));
    draw_hull(canvas, p, r, 4 + variant % 5, spin, color);
    const int arms = 2 + variant % 4;
    for (int k = 0; k < arms; ++k)
        draw_arm(canvas, p, r, k * FULL_TURN / arms - spin + ARM_TURN_PER_VARIANT * variant, arm_tip(variant),
                 color);
    canvas.draw_circle(p, INNER_DISC * r, color.darkened(INNER_DARKENING));
    canvas.draw_arc(p, INNER_ARC * r, spin, spin + 0.75 * FULL_TURN, INNER_ARC_POINTS, color, 1.5);
    if (whole_key(boss, "boss_fragment", 0) > 0)
        canvas.draw_line(p - Vec2{0, 0.5 * r}, p + Vec2{0, 0.5 * r}, Main::WHITE, CORE_MARK_WIDTH);
}
