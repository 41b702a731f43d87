/*
 * Plays the duel tick by tick: step() looks at the screen and either runs a timer down or plays
 * one tick of fighting, and finish_round() leads to the break, after which begin_round() sets up
 * the next round. In a fight each slot in turn moves, meets the map's feature and lands its pulse;
 * bullets fly once both are done, and only then is the round judged. Pulse and bullet damage both
 * pass through hurt(). Walls depend on current_map and arena_time, so both must be right before a
 * body or bullet moves. Callers write inputs before a tick and collect sounds after it.
 */
#include "world/duel_match.hpp"

#include <algorithm>
#include <cmath>

#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "sectors/arena_maps.hpp"
#include "world/arena_bodies.hpp"
#include "world/projectile_sweep.hpp"

namespace {
constexpr double BODY_STEP = 7.0;  // no wall is thinner, so a swept body never skips one
// One more than BODY_RADIUS, so a centre put this far from a wall's edge no longer touches that
// wall.
constexpr double UNSTICK_GAP = 16.0;
constexpr double MAP_HP_FALLBACK = 100.0;
// Hull shares are quotients of doubles, so two this close count as equal when time runs out.
constexpr double DRAW_MARGIN = 0.00001;

// Stops at exactly 0, which is what the "<= 0.0" readiness tests and the "> 0.0" active tests rely
// on.
void count_down(double& timer, double dt) { timer = std::max(0.0, timer - dt); }

// The fallback keeps the hull shares at time-up from dividing by zero.
double max_hull(const DuelPlayer& player) { return player.max_hp > 0.0 ? player.max_hp : MAP_HP_FALLBACK; }

// Projects p onto the line and clamps to the ends: for p (5, 3), a (0, 0), b (10, 0) the factor is
// 50 / 100, giving (5, 0). A segment without length returns a, since the division would have no
// meaning.
Vec2 nearest_on_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double length_squared = ab.length_squared();
    if (length_squared <= 0.0) return a;
    return a + ab * std::clamp((p - a).dot(ab) / length_squared, 0.0, 1.0);
}

// Where a body centre may stand: the arena shrunk by `margin` on every side.
Rect2 body_bounds(double margin) {
    // With BODY_MARGIN of 40 the centre may range over x 110 to 1170 and y 180 to 590.
    const Rect2& arena = DuelMatch::ARENA;
    return {arena.x + margin, arena.y + margin, arena.w - 2 * margin, arena.h - 2 * margin};
}

bool within(const Rect2& bounds, Vec2 p) {
    return p.x >= bounds.x && p.x <= bounds.x + bounds.w && p.y >= bounds.y && p.y <= bounds.y + bounds.h;
}

// One direction of travel between two pads: the pad that triggers it and the landing point.
struct RiftJump {
    Vec2 from;
    Vec2 to;
};
}  // namespace

std::optional<DuelScreen> duel_screen_from(std::string_view name) {
    // The loop ends at match_over, so a screen added after it would not be found by name.
    for (int i = 0; i <= static_cast<int>(DuelScreen::match_over); ++i)
        if (duel_screen_name(static_cast<DuelScreen>(i)) == name) return static_cast<DuelScreen>(i);
    return std::nullopt;
}

// == Match flow ==

void DuelMatch::new_match() {
    score = {0, 0};
    rematch_flags = {false, false};
    round_number = 1;
    // select_map() empties the cycle, so an empty one means the picked map is still to be played;
    // after a match it is filled and the next map is drawn instead.
    if (map_cycle.empty())
        current_map = selected_map;
    else
        rotate_map();
    // The cycle restarts with the opening map, so the later rounds of this match avoid it until
    // the others have been used.
    map_cycle = {current_map};
    begin_round();
}

// Needs match_number, round_number and current_map set beforehand, because the history entry and
// the spawn points read them. Fighters are built anew, so no hull, cooldown or shield carries
// over, while the score stays.
void DuelMatch::begin_round() {
    arena_time = 0.0;
    feature_cooldowns = {0.0, 0.0};
    maps_seen.insert(current_map);
    push_map_history({match_number, round_number, current_map});
    players = {make_player(0), make_player(1)};
    bullets.clear();
    effects.clear();
    inputs = {neutral_command(), neutral_command()};
    screen = DuelScreen::countdown;
    phase_timer = count_duration;
    round_time = ROUND_SECONDS;
    round_winner = -1;
}

DuelPlayer DuelMatch::make_player(int slot) const {
    DuelPlayer player;
    player.pos = ArenaMaps::spawn_points(current_map)[static_cast<std::size_t>(slot)];
    // The fighters start facing each other, slot 0 to the right and slot 1 to the left.
    player.aim = slot == 0 ? Vec2{1, 0} : Vec2{-1, 0};
    player.hp = player.max_hp = class_of(slot).hull;
    return player;
}

void DuelMatch::step(double dt, const DuelPayee& payee) {
    if (screen == DuelScreen::countdown) {
        count_down(phase_timer, dt);
        if (phase_timer <= 0.0) {
            screen = DuelScreen::fight;
            // Commands written during the countdown are dropped here, so a button pressed early
            // does not fire on the first fight tick. That tick comes with the next call.
            inputs = {neutral_command(), neutral_command()};
        }
        return;
    }
    if (screen == DuelScreen::round_over) {
        count_down(phase_timer, dt);
        if (phase_timer <= 0.0) {
            ++round_number;
            rotate_map();
            begin_round();
        }
        return;
    }
    // The size test protects the slot indexing below; the list is empty before the first round.
    if (screen != DuelScreen::fight || players.size() != 2) return;
    round_time -= dt;
    arena_time += dt;
    // Slot 0 goes first, so its pulse measures to where slot 1 stood before moving this tick,
    // while slot 1's pulse sees slot 0 already moved.
    for (int slot = 0; slot < 2; ++slot) {
        // The command stays in inputs after use and repeats every tick until the caller replaces
        // it or a round resets it.
        advance_player(slot, inputs[static_cast<std::size_t>(slot)], dt, true);
        apply_map_feature(slot, dt);
        const DuelPlayer& self = players[static_cast<std::size_t>(slot)];
        DuelPlayer& other = players[static_cast<std::size_t>(1 - slot)];
        // pulse_started holds only for the tick of the cast, so a pulse strikes at most once
        // although player.pulse runs on for 0.34 s.
        if (!self.pulse_started || self.pos.distance_to(other.pos) >= PULSE_REACH) continue;
        hurt(1 - slot, PULSE_POWER * class_of(slot).power, slot);
        const Vec2 away = other.pos - self.pos;
        // Two centres on the same spot give no direction to push, so the push is skipped. It
        // applies even when a shield or immunity refused the damage.
        if (away.length_squared() > 0.0) other.pos = move_body(other.pos, away.normalized() * PULSE_PUSH);
    }
    update_bullets(dt);
    for (DuelEffect& effect : effects) effect.life -= dt;
    std::erase_if(effects, [](const DuelEffect& effect) { return effect.life <= 0.0; });
    // Both are tested after all damage of the tick, so two fighters downed together make a draw,
    // not a win for the slot handled first.
    const bool slot0_down = players[0].hp <= 0.0, slot1_down = players[1].hp <= 0.0;
    if (slot0_down || slot1_down) {
        finish_round(slot0_down && slot1_down ? -1 : (slot0_down ? 1 : 0), payee);
        return;
    }
    if (round_time > 0.0) return;
    // Time-up compares shares of the hull, not points: 60 of 120 against 50 of 100 is a draw.
    const double share0 = players[0].hp / max_hull(players[0]);
    const double share1 = players[1].hp / max_hull(players[1]);
    finish_round(std::abs(share0 - share1) <= DRAW_MARGIN ? -1 : (share0 > share1 ? 0 : 1), payee);
}

void DuelMatch::finish_round(int winner, const DuelPayee& payee) {
    round_winner = winner;
    // A draw (-1) scores for nobody, so draws can stretch a match past five rounds.
    if (winner == 0 || winner == 1) ++score[static_cast<std::size_t>(winner)];
    bullets.clear();
    const bool match_over = score[0] >= WINNING_SCORE || score[1] >= WINNING_SCORE;
    screen = match_over ? DuelScreen::match_over : DuelScreen::round_over;
    if (payee.career) payee.career->duel_round(career_session, match_number, round_number, winner, 0);
    // A draw pays both slots the loss amount. Only slot 0's share goes to this profile; slot 1's
    // is just added to its total, which the snapshot carries to the guest.
    if (payee.profile) {
        for (std::size_t slot = 0; slot < 2; ++slot)
            reward_totals[slot] += winner == static_cast<int>(slot) ? ROUND_WIN_SHARDS : ROUND_LOSS_SHARDS;
        payee.profile->award_duel(winner == 0 ? ROUND_WIN_SHARDS : ROUND_LOSS_SHARDS);
        if (match_over) payee.profile->finish_duel();
    }
    // Only round_over counts this down; match_over stays until a new match is started.
    phase_timer = break_duration;
    if (match_over) rematch_flags = {false, false};
    sounds.push_back("upgrade");
}

void DuelMatch::request_local_rematch() {
    if (screen != DuelScreen::match_over) return;
    // Raised before new_match(), which does not touch the number but records it in the map
    // history.
    ++match_number;
    new_match();
}

// == One fighter ==

void DuelMatch::advance_player(int slot, const DuelCommand& command, double dt, bool authoritative) {
    // With `authoritative` false, only the fighter's own motion and timers advance: no bullets,
    // sounds, counts or hull cost. The guest uses that to replay its unconfirmed commands, so
    // anything new that affects more than this fighter belongs behind the flag.
    DuelPlayer& player = players[static_cast<std::size_t>(slot)];
    const ClassStats& stats = class_of(slot);
    player.pulse_started = false;
    // Timers fall before the command is read, so a cooldown that ends this tick can be used at
    // once and a fresh timer keeps its full value until the next tick.
    for (double* timer : {&player.rocket_cd, &player.fire_cd, &player.dash_cd, &player.dash_left,
                          &player.immune, &player.ability_cd, &player.pulse, &player.shield, &player.flash})
        count_down(*timer, dt);
    player.aim = command.aim;
    if (command.dash && player.dash_cd <= 0.0) {
        // Without movement the dash follows the aim. The direction is fixed for the whole dash.
        player.dash_dir = command.move.length_squared() > 0.0 ? command.move.normalized() : command.aim;
        player.dash_left = DASH_SECONDS;
        player.dash_cd = DASH_WAIT * stats.dash;
        // Immunity lasts 0.2 s against 0.16 s of dash, so it covers a moment after the dash ends.
        player.immune = DASH_IMMUNITY;
        if (authoritative) {
            ++dash_uses[static_cast<std::size_t>(slot)];
            sounds.push_back("dash");
        }
    }
    // A dash ignores the class speed and the stick. At 1/60 s a tick, ten ticks have dash time
    // left, so it covers about 820 / 60 * 10 = 137 units in the open.
    const Vec2 motion = player.dash_left > 0.0 ? player.dash_dir * DASH_SPEED * dt
                                               : command.move * MOVE_SPEED * stats.speed * dt;
    player.pos = move_body(player.pos, motion);
    if (command.ability && player.ability_cd <= 0.0) {
        player.ability_cd = ABILITY_WAIT * stats.cooldown;
        const int loadout = loadouts[static_cast<std::size_t>(slot)];
        if (loadout == 0) {
            player.pulse = PULSE_SECONDS;
            player.pulse_started = true;
        } else if (loadout == 1) {
            player.shield = AEGIS_SECONDS * stats.power;
        }
        if (authoritative) {
            ++ability_uses[static_cast<std::size_t>(slot)];
            // Each shot of the burst checks BULLET_LIMIT by itself: with 46 bullets flying, only
            // two of the five appear.
            if (loadout == 2)
                for (double angle : BURST_ANGLES)
                    spawn_bullet(slot, player.aim.rotated(angle), BURST_POWER, true);
            sounds.push_back("upgrade");
        }
    }
    if (command.rocket && player.rocket_cd <= 0.0) {
        player.rocket_cd = ROCKET_WAIT;
        // The limit is tested here as well as in spawn_bullet(), because the next lines edit
        // bullets.back(); had nothing been added, they would turn an older bullet into a rocket.
        if (authoritative && bullets.size() < BULLET_LIMIT) {
            spawn_bullet(slot, player.aim, ROCKET_POWER, false);
            bullets.back().rocket = true;
            bullets.back().vel = player.aim * ROCKET_SPEED;
            sounds.push_back("dash");
        }
    }
    if (command.fire && player.fire_cd <= 0.0) {
        player.fire_cd = SHOT_WAIT;
        const bool bloodrunner = class_ids[static_cast<std::size_t>(slot)] == "bloodrunner";
        // This class pays 2 hull per shot and cannot fire at 2 or less, so its own fire never
        // downs it. The cost skips hurt(), so armor and shield do not reduce it.
        if (authoritative && bullets.size() < BULLET_LIMIT && (!bloodrunner || player.hp > 2.0)) {
            if (bloodrunner) player.hp -= 2.0;
            spawn_bullet(slot, player.aim, SHOT_POWER, false);
            sounds.push_back("shot");
        }
    }
}

void DuelMatch::spawn_bullet(int owner, Vec2 direction, double power, bool ability) {
    if (bullets.size() >= BULLET_LIMIT) return;
    const DuelPlayer& shooter = players[static_cast<std::size_t>(owner)];
    const ClassStats& stats = class_of(owner);
    ++shot_counts[static_cast<std::size_t>(owner)];
    DuelBullet bullet;
    // Rounds and matches do not reset the counter, so an id is not reused between them.
    bullet.id = ++bullet_id;
    bullet.owner = owner;
    // The first sweep starts at the shooter's centre, not at the muzzle 27 units ahead, so a wall
    // or foe closer than the muzzle is still struck.
    bullet.launch_origin = shooter.pos;
    bullet.pos = shooter.pos + direction * MUZZLE;
    bullet.vel = direction * SHOT_SPEED;
    bullet.damage = power * (ability ? stats.power : stats.weapon);
    bullet.life = BULLET_LIFE;
    bullet.tint = tint_for(owner);
    bullets.push_back(std::move(bullet));
}

void DuelMatch::update_bullets(double dt) {
    const std::vector<Rect2> walls = ArenaMaps::walls(current_map, arena_time);
    // Runs backwards so that erasing a bullet does not shift the ones still to be visited.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        DuelBullet& bullet = bullets[i];
        const Vec2 start = bullet.launch_origin.value_or(bullet.pos);
        bullet.launch_origin.reset();
        bullet.pos += bullet.vel * dt;
        bullet.life -= dt;
        bool gone = bullet.life <= 0.0 || !ARENA.contains(bullet.pos);
        // Walls are tested before the target, so a bullet whose path crosses a wall this tick
        // deals no damage.
        for (std::size_t w = 0; !gone && w < walls.size(); ++w)
            gone = ProjectileSweep::edge_crossing(start, bullet.pos, walls[w]).has_value();
        const int victim = 1 - bullet.owner;
        const DuelPlayer& target = players[static_cast<std::size_t>(victim)];
        // A running pulse removes the bullet instead of turning it back.
        if (!gone && target.pulse > 0.0 && bullet.pos.distance_to(target.pos) <= PULSE_DEFLECT) gone = true;
        // Measures to the whole path of this tick, not just its end, so a target passed on the way
        // counts.
        if (!gone &&
            nearest_on_segment(target.pos, start, bullet.pos).distance_to(target.pos) < HIT_DISTANCE) {
            hurt(victim, bullet.damage, bullet.owner);
            effects.push_back({bullet.pos, EFFECT_SECONDS, bullet.owner});
            // The bullet is spent even when hurt() refuses the damage because of a shield or
            // immunity.
            gone = true;
        }
        if (gone) bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DuelMatch::hurt(int victim, double amount, int attacker) {
    DuelPlayer& target = players[static_cast<std::size_t>(victim)];
    if (target.immune > 0.0 || target.shield > 0.0 || target.hp <= 0.0 || amount <= 0.0) return;
    // Armor is the fraction taken off: at 0.25 a hit of 14 costs 10.5.
    target.hp = std::max(0.0, target.hp - amount * (1.0 - class_of(victim).armor));
    target.flash = FLASH_SECONDS;
    ++hits[static_cast<std::size_t>(attacker)];
    DuelPlayer& shooter = players[static_cast<std::size_t>(attacker)];
    // A downed shooter is not healed, so a double knock-out stays a draw. The finishing hit
    // restores 7, others 1.
    if (class_ids[static_cast<std::size_t>(attacker)] == "bloodrunner" && shooter.hp > 0.0) {
        const double heal = target.hp <= 0.0 ? 7.0 : 1.0;
        shooter.hp = std::min(max_hull(shooter), shooter.hp + heal);
    }
    sounds.push_back("hurt");
}

// == Maps ==

bool DuelMatch::blocked(Vec2 point) const {
    for (const Rect2& wall : ArenaMaps::walls(current_map, arena_time))
        if (ArenaBodies::circle_intersects_rect(point, BODY_RADIUS, wall)) return true;
    return false;
}

Vec2 DuelMatch::move_body(Vec2 position, Vec2 motion) const {
    const Rect2 bounds = body_bounds(BODY_MARGIN);
    // Splits the move into steps of at most BODY_STEP: a push of 55 becomes 8 steps of 6.875. At
    // least one step keeps the division valid when there is no motion.
    const int steps = std::max(1, static_cast<int>(std::ceil(motion.length() / BODY_STEP)));
    const Vec2 step = motion / steps;
    Vec2 at = position;
    for (int i = 0; i < steps; ++i) {
        // Each axis is tried alone, so a body pressed diagonally against a wall slides along it
        // instead of stopping.
        const Vec2 across{std::clamp(at.x + step.x, bounds.x, bounds.x + bounds.w), at.y};
        if (!blocked(across)) at = across;
        const Vec2 down{at.x, std::clamp(at.y + step.y, bounds.y, bounds.y + bounds.h)};
        if (!blocked(down)) at = down;
    }
    return at;
}

void DuelMatch::apply_map_feature(int slot, double dt) {
    DuelPlayer& player = players[static_cast<std::size_t>(slot)];
    double& cooldown = feature_cooldowns[static_cast<std::size_t>(slot)];
    const Rect2 inner = body_bounds(UNSTICK_GAP);
    // Walls are looked up by arena time, so one can come to overlap a fighter who stood still.
    // Such a body is moved out first, before the map's feature acts.
    for (const Rect2& wall : ArenaMaps::walls(current_map, arena_time)) {
        if (!ArenaBodies::circle_intersects_rect(player.pos, BODY_RADIUS, wall)) continue;
        std::array<Vec2, 4> ways = {
            Vec2{wall.x - UNSTICK_GAP, player.pos.y}, Vec2{wall.x + wall.w + UNSTICK_GAP, player.pos.y},
            Vec2{player.pos.x, wall.y - UNSTICK_GAP}, Vec2{player.pos.x, wall.y + wall.h + UNSTICK_GAP}};
        const Vec2 from = player.pos;
        std::stable_sort(ways.begin(), ways.end(),
                         [from](Vec2 a, Vec2 b) { return from.distance_to(a) < from.distance_to(b); });
        // Takes the nearest way out that lies inside the arena and is clear of every wall; with
        // none, the fighter stays where it is.
        for (Vec2 way : ways)
            if (within(inner, way) && !blocked(way)) {
                player.pos = way;
                break;
            }
    }
    count_down(cooldown, dt);
    const std::vector<Vec2> pads = ArenaMaps::pads(current_map);
    switch (current_map) {
        case 0:
            for (Vec2 pad : pads)
                if (player.pos.distance_to(pad) < 33.0)
                    player.pos = move_body(player.pos, player.aim * 110.0 * dt);
            break;
        case 1:
            // The sideways drift swings with a period of about 15.7 s and peaks at 75 units a
            // second.
            if (player.pos.y < 220.0 || player.pos.y > 550.0)
                player.pos = move_body(player.pos, {std::sin(0.4 * arena_time) * 75.0 * dt, 0.0});
            break;
        case 2:
            for (Vec2 pad : pads)
                if (player.pos.distance_to(pad) < 30.0 && cooldown <= 0.0) {
                    player.hp = std::min(max_hull(player), player.hp + 8.0);
                    player.ability_cd = std::max(0.0, player.ability_cd - 1.5);
                    cooldown = 5.0;
                }
            break;
        case 3: {
            if (cooldown > 0.0) break;
            // Landing 35 units from the other pad is outside its 30-unit trigger, so an arrival
            // does not stand on the way back. Needs two pads on this map.
            const std::array<RiftJump, 2> jumps = {RiftJump{pads[0], pads[1] + Vec2{0, 35}},
                                                   RiftJump{pads[1], pads[0] - Vec2{0, 35}}};
            for (const RiftJump& jump : jumps)
                if (player.pos.distance_to(jump.from) < 30.0) {
                    player.pos = jump.to;
                    cooldown = 4.0;
                    break;
                }
            break;
        }
        default:
            break;
    }
}

void DuelMatch::rotate_map() {
    std::vector<int> candidates;
    for (int map = 0; map < ArenaMaps::COUNT; ++map)
        if (map != current_map && std::find(map_cycle.begin(), map_cycle.end(), map) == map_cycle.end())
            candidates.push_back(map);
    // Once every other map has been played the cycle starts over, still leaving out the current
    // map so it never comes twice in a row.
    if (candidates.empty()) {
        map_cycle.clear();
        for (int map = 0; map < ArenaMaps::COUNT; ++map)
            if (map != current_map) candidates.push_back(map);
    }
    // The range includes its upper end, hence the - 1.
    current_map = candidates[static_cast<std::size_t>(
        rng.randi_range(0, static_cast<std::int64_t>(candidates.size()) - 1))];
    map_cycle.push_back(current_map);
}

void DuelMatch::select_map(int index) {
    // The second modulo handles negative steps: with four maps, -1 becomes 3.
    selected_map = current_map = ((index % ArenaMaps::COUNT) + ArenaMaps::COUNT) % ArenaMaps::COUNT;
    map_cycle.clear();
}

const ClassStats& DuelMatch::class_of(int slot) const {
    return Classes::stats(class_ids[static_cast<std::size_t>(slot)]);
}

std::string DuelMatch::tint_for(int slot) const {
    constexpr std::string_view FALLBACKS[] = {"60eadf", "ff9862"};
    const std::string color = Cosmetics::shot_color(bullet_styles[static_cast<std::size_t>(slot)],
                                                    FALLBACKS[slot], static_cast<std::uint64_t>(ticks));
    // Cut to six characters, the length the wire's tint check expects.
    return color.size() > 6 ? color.substr(0, 6) : color;
}

void DuelMatch::push_map_history(MapHistoryEntry entry) {
    map_history.push_back(entry);
    if (map_history.size() > MAP_HISTORY_LIMIT)
        map_history.erase(map_history.begin(),
                          map_history.end() - static_cast<std::ptrdiff_t>(MAP_HISTORY_LIMIT));
}
