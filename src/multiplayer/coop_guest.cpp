// The co-op session on an online guest: accepted snapshots applied over the guest's own game
// object, the shards and team progress they carry paid once, the guest's own ship predicted
// from its inputs and the rest of the world eased between snapshots.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "multiplayer/duel.hpp"
#include "platform/field_table.hpp"
#include "platform/rng.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "world/records.hpp"
#include "world/run_checkpoint.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr double TICKS_PER_SECOND = 60.0;
// Bounds on the time a snapshot is taken to span. The lower one keeps the interval above zero,
// since ease_host and ease_enemies divide by it; the upper one applies after a long gap.
constexpr double MIN_INTERVAL = 1.0 / 60.0;
constexpr double MAX_INTERVAL = 0.5;
constexpr double MAX_EASED_SPEED = 850.0;
// Up to this distance the host ship or an enemy stays where it was drawn and eases over; farther
// off it jumps to the new place.
constexpr double KEEP_DRAWN_WITHIN = 150.0;
constexpr double OFFSET_WITHIN = 128.0;
// Decay rates per second. With a step of 1/60, exp(-18/60) keeps about 74% of the draw offset, and
// 1 - exp(-22/60) closes about 31% of the gap to a target.
constexpr double OFFSET_EASING = 18.0;
constexpr double TARGET_EASING = 22.0;
constexpr double MAX_EXTRAPOLATION = 0.1;
constexpr double BULLETS_MOVE_FOR = 0.15;
constexpr double MUZZLE_REACH = 29.0;
constexpr double MUZZLE_SPEED = 65.0;

bool finished(Screen state) {
    return state == Screen::dead || state == Screen::won || state == Screen::extracted;
}

Vec2 capped(Vec2 velocity) { return velocity.limit_length(MAX_EASED_SPEED); }

Vec2 net_target_of(const Enemy& enemy) {
    const Value* target = enemy.extra.get("net_target");
    return target ? target->as_vec2(enemy.pos) : enemy.pos;
}

// What the guest showed before a snapshot came in.
struct GuestView {
    int kills;
    int room;
    bool level_paid;
    Screen state;
    Vec2 host;   // the host ship as drawn
    Vec2 guest;  // the guest ship as drawn
    std::vector<Enemy> enemies;
};

// Enemies without an integer id are left out and so are not eased from their old place; where an
// id occurs twice, emplace keeps the first.
std::map<std::int64_t, Enemy> enemies_by_net_id(const std::vector<Enemy>& enemies) {
    std::map<std::int64_t, Enemy> found;
    for (const Enemy& enemy : enemies)
        if (const Value* id = enemy.extra.get("net_id"); id && id->is_int())
            found.emplace(id->as_int(), enemy);
    return found;
}
}  // namespace

// == Tracking ==

CoopGuestTracking Coop::tracking() const {
    CoopGuestTracking known;
    known.is_guest = d && d->mode == DuelMode::client;
    known.run_id = run_id;
    known.last_tick = last_tick;
    known.earned_received = earned_received;
    known.input_sequence = d ? d->mirror.input_sequence : 0;
    if (links) known.own_stock = links->supplies.stock;
    return known;
}

void Coop::reset_tracking() {
    // Run id 0 lies below 1, the smallest id a snapshot may carry, and a last tick of -1 lets tick
    // 0 count as newer.
    run_id = 0;
    last_tick = -1;
    earned_received = 0;
}

// == Receiving ==

bool Coop::receive(const Value& data) {
    // A refused snapshot returns before any of the run is touched. The many unchecked dereferences
    // below rest on this test having passed.
    if (const std::optional<Refusal> refused = CoopSnapshot::refusal(data, tracking())) {
        log_refusal("A co-op snapshot", refused->text());
        return false;
    }
    const std::int64_t snapshot_run = data.get("run_id")->as_int();
    const Value& world = *data.get("world");
    // Read before follow_run overwrites run_id and active. A change of room counts as not the same
    // run, so nothing is eased or replayed across rooms.
    const bool same_run = active && snapshot_run == run_id &&
                          world.get("room")->as_int() == static_cast<std::int64_t>(links->run.room);
    const GuestView before{links->run.kills,   links->run.room,         links->run.level_paid, links->screen,
                           links->ship.player, guest.pos + draw_offset, links->world.enemies};
    // Tick 103 after tick 100 gives 3/60 = 0.05 seconds.
    const double interval =
        std::clamp(static_cast<double>(data.get("tick")->as_int() - last_tick) / TICKS_PER_SECOND,
                   MIN_INTERVAL, MAX_INTERVAL);
    // Order matters: starting the run and resetting the paid total come first, the world's rows
    // next, then the easing, which works on those rows. The phase and the guest body must be in
    // place before the replay, which needs both.
    follow_run(data);
    apply_world(world);
    ease_host(before.host, same_run, interval);
    ease_enemies(before.enemies, same_run, interval);
    take_shared_extras(data);
    take_ships_and_rounds(data);
    replay_inputs(data, same_run);
    // The ship stays where it was drawn and the correction is held in draw_offset: drawn at x 500
    // and corrected to 480, the offset is 20 and animate shrinks it. Over 128 units, or across
    // runs, the ship snaps.
    const Vec2 offset = before.guest - guest.pos;
    draw_offset = same_run && offset.length() <= OFFSET_WITHIN ? offset : Vec2{};
    if (links->run.kills != before.kills || links->run.room != before.room ||
        links->run.level_paid != before.level_paid || links->screen != before.state)
        links->record_model_progress(links->screen == Screen::extracted || links->screen == Screen::won);
    links->banner = data.get("banner")->as_string();
    links->banner_time = data.get("banner_time")->as_float();
    credit_team_progress(data);
    last_tick = data.get("tick")->as_int();
    ++packets;
    if (same_run && links->run.kills > before.kills) links->sound("enemy_down");
    pay_shards(data);
    links->profile.record_level(links->run.player_level);
    if (links->run.level_paid) links->profile.record_clear(links->run.room);
    // animate measures its extrapolation and the rounds' movement from this zero.
    d->mirror.snapshot_age = 0.0;
    ++d->mirror.snapshots_received;
    d->screen = finished(links->screen) ? DuelScreen::match_over : DuelScreen::fight;
    mirror_ships();
    return true;
}

// The first accepted snapshot starts the guest's run; a new run id starts its paid total again.
void Coop::follow_run(const Value& data) {
    const std::string mode = data.get("mode")->as_string();
    const std::int64_t snapshot_run = data.get("run_id")->as_int();
    if (!active) start(*d, mode);
    // Must happen before pay_shards. With 40 paid in the old run and 5 earned in the new, the
    // reward is 5; without the reset it would be -35 and nothing would be credited.
    if (snapshot_run != run_id) earned_received = 0;
    run_id = snapshot_run;
    d->coop_mode = mode;
}

// Both pilots' looks, the host's stock and its gate overhealth.
void Coop::take_shared_extras(const Value& data) {
    const auto take_pair = [](const Value* pair, std::array<std::string, 2>& into) {
        if (!pair) return;
        for (std::size_t slot = 0; slot < 2; ++slot) into[slot] = (*pair->as_array())[slot].as_string();
    };
    take_pair(data.get("models"), d->model_ids);
    take_pair(data.get("bullet_styles"), d->bullet_styles);
    const Value* stock = data.get("ammo_stock");
    team_ammo_stock = stock ? *stock : Value(Value::Dictionary{});
    const Value* over = data.get("over_health");
    remote_over_health = over ? over->as_float() : 0.0;
}

void Coop::take_ships_and_rounds(const Value& data) {
    // Set after apply_world, so this value wins over a hull the world's rows brought.
    links->ship.hull = data.get("actual_hull")->as_float();
    // The dereference relies on the snapshot table, which admits just the phase names in its own
    // list.
    links->screen = *screen_named(data.get("phase")->as_string());
    table_for<GuestBody>().read(*data.get("guest"), guest);
    links->world.bullets.clear();
    for (const Value& entry : *data.get("bullets")->as_array()) {
        Bullet round;
        table_for<Bullet>().read(entry, round);
        links->world.bullets.push_back(std::move(round));
    }
}

// The world's rows go into the run, the ship and the room; the random state and the host's
// own launcher and drone cooldowns stay this side's (the guest never fires them).
void Coop::apply_world(const Value& world) {
    const std::string random_state = links->rng.state_text();
    const double rocket_timer = links->ship.rocket_timer, drone_timer = links->ship.drone_timer;
    RunCheckpoint::apply({links->run, links->ship, links->world, links->rng}, world);
    links->rng.set_state_text(random_state);
    links->ship.rocket_timer = rocket_timer;
    links->ship.drone_timer = drone_timer;
}

// `drawn` is where the host ship was drawn before the world came in.
void Coop::ease_host(Vec2 drawn, bool same_run, double interval) {
    const Vec2 target = links->ship.player;
    // Speed is measured from target to target, not from where the ship was drawn: 10 units in 0.05
    // seconds is 200 units per second, capped at 850.
    host_velocity = same_run ? capped((target - host_target) / interval) : Vec2{};
    host_target = target;
    if (same_run && drawn.distance_to(target) <= KEEP_DRAWN_WITHIN) links->ship.player = drawn;
}

void Coop::ease_enemies(const std::vector<Enemy>& before, bool same_run, double interval) {
    const std::map<std::int64_t, Enemy> previous =
        same_run ? enemies_by_net_id(before) : std::map<std::int64_t, Enemy>{};
    for (Enemy& enemy : links->world.enemies) {
        const Value* id = enemy.extra.get("net_id");
        const auto found = id && id->is_int() ? previous.find(id->as_int()) : previous.end();
        // Taken before pos may be put back to the drawn place below; net_target keeps it for
        // animate and for the next snapshot's velocity.
        const Vec2 target = enemy.pos;
        Vec2 velocity;
        if (found != previous.end() && found->second.extra.get("net_target"))
            velocity = capped((target - net_target_of(found->second)) / interval);
        enemy.extra.set("net_target", Value(target));
        enemy.extra.set("net_velocity", Value(velocity));
        if (found != previous.end() && found->second.pos.distance_to(target) <= KEEP_DRAWN_WITHIN)
            enemy.pos = found->second.pos;
    }
}

// Commands the host has not acknowledged are played again on the corrected ship.
void Coop::replay_inputs(const Value& data, bool same_run) {
    std::vector<SentCommand>& history = d->mirror.input_history;
    const Value* ack = data.get("ack");
    // Commands from another run or room, or from before play stopped, must not be replayed, so the
    // history is emptied.
    if (!same_run || links->screen != Screen::playing || !ack) {
        history.clear();
        return;
    }
    const std::int64_t acknowledged = ack->as_int();
    // With 7 acknowledged and 6 to 9 in the history, 8 and 9 remain and are replayed in order.
    std::erase_if(history, [acknowledged](const SentCommand& sent) { return sent.sequence <= acknowledged; });
    for (const SentCommand& sent : history) predict(sent.command, sent.dt, true);
}

void Coop::credit_team_progress(const Value& data) {
    const Value* session = data.get("mission_session");
    if (const Value* missions = data.get("mission_progress")) {
        mission_session = session->as_string();
        MissionBoard::credit_team_missions(links->hangar, *missions, mission_session);
    }
    if (const Value* career = data.get("pilot_progress"))
        links->career.credit_team(*career, session ? session->as_string() : "");
}

// The guest's wallet follows the host's session totals: each shard paid once, what the host
// has not secured kept at risk, and nothing at risk once the run has died.
void Coop::pay_shards(const Value& data) {
    Cosmetics& profile = links->profile;
    const std::int64_t earned = data.get("earned")->as_int();
    const std::int64_t secured = data.get("secured")->as_int();
    // With 30 paid, 50 earned and 10 secured, the reward is 20. run_at_risk is first set to 20,
    // without the new reward, before award_run is called, and to 40 afterwards.
    const std::int64_t reward = earned - earned_received;
    const std::int64_t at_risk_before = profile.run_at_risk;
    profile.run_at_risk = std::max<std::int64_t>(0, earned - secured - reward);
    const std::int64_t credited = reward > 0 ? profile.award_run(reward) : 0;
    // Moves to the host's total even if award_run credits less than asked, so the remainder is not
    // offered again.
    earned_received = earned;
    profile.run_at_risk = links->screen == Screen::dead ? 0 : std::max<std::int64_t>(0, earned - secured);
    if (credited > 0) {
        ++profile_updates;
        links->spawn_shard_flow(links->ship.player, static_cast<int>(credited));
    } else if (profile.run_at_risk != at_risk_before) {
        // The amount at risk can change with no reward, as when the host secures shards or the run
        // dies; the profile is then saved here.
        profile.save();
        ++profile_updates;
    }
}

// == Prediction and animation ==

void Coop::predict(const DuelCommand& command, double dt, bool replay) {
    if (!active || links->screen != Screen::playing) return;
    if (!replay && command.rocket && guest.rocket.value_or(0.0) <= 0.0)
        links->hangar.no_target_feedback(guest.pos);
    // A number out of range, such as -1, leaves the current ammo in place.
    if (command.ammo >= 0 && command.ammo < static_cast<int>(Supplies::COMBAT_AMMO.size()))
        guest.ammo = links->supplies.resolve_ammo(command.ammo);
    // Read before advance_guest is handed the body; a cooldown that ends within this step counts
    // as ready.
    const bool dash_ready = guest.dash <= dt;
    advance_guest(links->ship, links->world, guest, command, dt);
    if (!replay && command.dash && dash_ready) links->sound("dash");
    // The timers are set in replays too, so that the replayed ship ends in the matching state;
    // sounds and particles are skipped, since they belong to the first prediction of a command. No
    // round is added here: rounds come with the snapshots.
    if (command.fire && guest.fire <= 0.0) {
        guest.fire = links->ship.fire_interval;
        if (!replay) {
            links->emit_particles(guest.pos + guest.aim * MUZZLE_REACH,
                                  Color::hex(Supplies::ammo_color(guest.ammo)), 3, MUZZLE_SPEED);
            links->sound("shot");
        }
    }
    if (command.ability && guest.ability <= 0.0) {
        guest.ability = links->ship.pulse_cooldown;
        if (links->run.run_ability == "pulse") guest.pulse = PULSE_SECONDS;
        if (!replay) links->sound("upgrade");
    }
    mirror_ships();
}

void Coop::animate(double dt) {
    if (!active || links->screen != Screen::playing) return;
    links->supplies.tick_boosters(dt);
    Machinery::move_cover(links->world, links->run, dt);
    draw_offset = draw_offset * std::exp(-OFFSET_EASING * dt);
    if (links->run.stalker_wave_timer >= 0.0)
        links->run.stalker_wave_timer = std::max(0.0, links->run.stalker_wave_timer - dt);
    // At most 0.1 second ahead, so at the 850 cap a target runs 85 units past its last known place
    // when snapshots stop.
    const double age = std::min(d->mirror.snapshot_age, MAX_EXTRAPOLATION);
    const double weight = 1.0 - std::exp(-TARGET_EASING * dt);
    links->ship.player += (host_target + host_velocity * age - links->ship.player) * weight;
    for (Enemy& enemy : links->world.enemies) {
        const Value* target = enemy.extra.get("net_target");
        if (!target) continue;
        const Value* velocity = enemy.extra.get("net_velocity");
        const Vec2 aim = target->as_vec2() + (velocity ? velocity->as_vec2() : Vec2{}) * age;
        enemy.pos += (aim - enemy.pos) * weight;
    }
    // Easing moves in a straight line without regard to the room, so the result is passed through
    // the arena's movement code with a zero move.
    links->ship.player = ArenaBodies::move_player(links->world, links->ship.player, Vec2{});
    // Rounds stop 0.15 seconds after the last snapshot instead of flying on unconfirmed.
    if (d->mirror.snapshot_age < BULLETS_MOVE_FOR)
        for (Bullet& round : links->world.bullets) {
            round.old = round.pos;
            round.pos += round.vel * dt;
        }
    links->update_particles(dt);
    links->ship.pulse_ring = std::max(0.0, links->ship.pulse_ring - dt);
}
