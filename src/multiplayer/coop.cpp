/*
 * Runs the host's side of a co-op session: it opens and closes the shared run, steps both ships
 * through it and packs the result for the guest. Starting parks the solo store before anything
 * touches the run, and stopping puts it back. Each step moves the guest body first, then runs the
 * guest's actions through the host ship's routines with the guest's state lent to it, then the
 * host's actions and the world itself. Rewards are reported as growth over baselines taken at the
 * start, so what the run or the hangar already held is not counted again.
 */
#include "multiplayer/coop.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "enemies/enemy_roster.hpp"
#include "multiplayer/duel.hpp"
#include "platform/crypto.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/arena_bodies.hpp"
#include "world/records.hpp"
#include "world/run_save.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

namespace {
constexpr std::size_t SESSION_KEY_BYTES = 8;
constexpr const char* FREE_AMMO = "lcb10";
constexpr int MAX_TEST_SECTOR = 99;
// The game states a snapshot carries; the guest's screens follow them.
const std::set<std::string_view> SHARED_PHASES = {"playing", "upgrade", "dead", "won", "extracted"};

// Stops at exactly zero, which the `> 0.0` and `<= 0.0` cooldown tests rely on: 0.01 less a step
// of 0.02 gives 0, not -0.01.
void count_down(double& timer, double dt) { timer = std::max(0.0, timer - dt); }

std::string loadout_ammo(const Run& run) {
    const Value* ammo = run.run_loadout.get("ammo");
    return ammo && ammo->is_string() ? ammo->as_string() : FREE_AMMO;
}

void set_loadout_ammo(Run& run, const std::string& ammo) {
    if (!run.run_loadout.is_dictionary()) run.run_loadout = Value(Value::Dictionary{});
    run.run_loadout.set("ammo", Value(ammo));
}

std::string text_or(const Value& record, std::string_view key, std::string_view fallback) {
    const Value* value = record.get(key);
    return value && value->is_string() ? value->as_string() : std::string(fallback);
}

// Marks what an action of the guest added to the world as the guest's.
void own_new_rounds(World& world, std::size_t before, const std::optional<std::string>& tint = std::nullopt) {
    // Relies on new rounds being appended: with 12 rounds before the action and 15 after, rounds
    // 12 to 14 become the guest's.
    for (std::size_t i = before; i < world.bullets.size(); ++i) {
        world.bullets[i].coop_owner = 1;
        if (tint) world.bullets[i].tint = *tint;
    }
}

// The host ship's own fields that the guest's actions borrow.
struct HostShip {
    // Only these fields are restored after the guest's actions. Anything else those routines
    // change on the ship stays changed for the host, as with the shared hull.
    Vec2 player, facing;
    double fire_timer, pulse_timer, pulse_ring, rocket_timer;

    static HostShip keep(const Ship& ship) {
        return {ship.player,      ship.facing,     ship.fire_timer,
                ship.pulse_timer, ship.pulse_ring, ship.rocket_timer};
    }
    void put_back(Ship& ship) const {
        ship.player = player;
        ship.facing = facing;
        ship.fire_timer = fire_timer;
        ship.pulse_timer = pulse_timer;
        ship.pulse_ring = pulse_ring;
        ship.rocket_timer = rocket_timer;
    }
};
}  // namespace

// Defined here and not in the header because `RunSave` is only declared there, and the
// `unique_ptr` member needs the full type to destroy it.
Coop::Coop() = default;
Coop::~Coop() = default;

std::optional<RunMode> Coop::run_mode_of(std::string_view coop_mode) {
    // The prefix only carries the difficulty, so it is cut off before the rest is looked up as a
    // run mode.
    if (coop_mode.starts_with(NIGHTMARE_PREFIX)) coop_mode.remove_prefix(NIGHTMARE_PREFIX.size());
    return run_mode_named(coop_mode);
}

std::string Coop::difficulty_of(std::string_view coop_mode) {
    return coop_mode.starts_with(NIGHTMARE_PREFIX) ? "nightmare" : "normal";
}

// == Starting and stopping ==

void Coop::park_solo_store() {
    // Must run only while no co-op run is active. A second call would record the co-op store as
    // the original and lose the solo one, which is why `start` checks `active` first.
    original_save = links->store_in_use;
    original_resume = links->resume_data;
    coop_store_in_use = std::make_unique<RunSave>();
    coop_store_in_use->memory_only = true;
    links->store_in_use = coop_store_in_use.get();
}

bool Coop::resume_saved(std::optional<RunMode> mode, const std::string& difficulty) {
    const Value& saved = links->coop_resume_data;
    // An online guest never resumes a run itself, and an empty record means there is nothing to
    // resume.
    if (d->mode == DuelMode::client || saved.size() == 0) return false;
    // A record without a difficulty counts as "normal", so it can resume a normal run but not a
    // nightmare one.
    if (!mode || text_or(saved, "run_mode", "") != run_mode_name(*mode) ||
        text_or(saved, "run_difficulty", "normal") != difficulty)
        return false;
    // A copy: the restore may write a checkpoint, which replaces the held record.
    const Value record = saved;
    if (!links->restore_run(record)) return false;
    links->screen = Screen::playing;
    return true;
}

void Coop::start(Duel& duel, const std::string& coop_mode) {
    d = &duel;
    // A restart during a co-op run keeps the store and resume record that were parked the first
    // time.
    if (!active) park_solo_store();
    active = true;
    earned_received = 0;
    last_tick = -1;
    sector = 1;
    ++run_id;
    test_time = 0.0;
    test_wallet_baseline = links->profile.wallet;
    duel.inputs = {DuelMatch::neutral_command(), DuelMatch::neutral_command()};
    duel.mirror.input_history.clear();
    duel.gate.remote_input_age = 0.0;
    duel.mirror.snapshot_age = 0.0;
    duel.ticks = 0;
    draw_offset = Vec2{};
    network_ids = 0;
    profile_updates = 0;
    const std::optional<RunMode> mode = run_mode_of(coop_mode);
    const std::string difficulty = difficulty_of(coop_mode);
    const bool resumed = resume_saved(mode, difficulty);
    if (!resumed) links->start_run(mode, difficulty);
    // A run resumed with 500 shards reports only what comes on top: at 620 the session has earned
    // 120. A new run counts from zero.
    reward_baseline = resumed ? links->run.run_shards : 0;
    sector = links->run.room;
    raw_pilot_progress = Value(Value::Dictionary{});
    // Taken after the run has started or resumed, so growth is measured from this point on.
    mission_baseline = links->hangar.counters;
    const std::optional<Bytes> key = Crypto::random_bytes(SESSION_KEY_BYTES);
    mission_session = key ? Crypto::hex(*key) : std::string();
    // Comes before the bodies are placed, because it may change the room and build it again.
    start_in_test_sector();
    guest = GuestBody{};
    guest.ammo = loadout_ammo(links->run);
    duel.players = {duel.make_player(0), duel.make_player(1)};
    duel.players[0].pos = links->ship.player;
    duel.players[1].pos = guest.pos;
    duel.screen = DuelScreen::fight;
    duel.overlay = false;
    if (resumed)
        links->show_banner("CO-OP BANK RESUMED / CONTINUE WHEN READY", 999.0);
    else
        links->show_banner("CO-OP / SHARED HULL + RIG", 3.0);
    host_target = links->ship.player;
    host_velocity = Vec2{};
}

// The network check may start its run further on: `--duel-test-sector` N, clamped to 1..99.
void Coop::start_in_test_sector() {
    if (d->test_role.empty()) return;
    const std::optional<std::string> value = Os::argument_value("--duel-test-sector");
    if (!value) return;
    // Text that is not a number reads as 0 and so becomes sector 1; 250 becomes 99.
    links->run.room = std::clamp(std::atoi(value->c_str()), 1, MAX_TEST_SECTOR);
    links->make_room();
    sector = links->run.room;
}

void Coop::stop() {
    if (!active) return;
    // The game's pointer must leave the co-op store before that store is destroyed below, or it
    // would dangle.
    links->store_in_use = original_save ? original_save : links->solo_store();
    links->resume_data = original_resume;
    links->screen = Screen::duel;
    original_save = nullptr;
    original_resume = Value();
    coop_store_in_use.reset();
    active = false;
    World& world = links->world;
    world.enemies.clear();
    world.bullets.clear();
    world.particles.clear();
    world.hazards.clear();
    world.pickups.clear();
    world.deployables.clear();
    world.cosmetic_trail.clear();
    world.shard_drops.clear();
    world.wave_spawn_queue.clear();
    world.arena_movers.clear();
    world.base_walls.clear();
    world.walls.clear();
}

// == The guest's ship ==

void Coop::advance_guest(const Ship& host, const World& world, GuestBody& body, const DuelCommand& command,
                         double dt) {
    // All timers run down before the command is read, so a dash begun in this step still has its
    // full `DASH_SECONDS` when the motion is chosen.
    count_down(body.fire, dt);
    count_down(body.dash, dt);
    count_down(body.dash_left, dt);
    count_down(body.ability, dt);
    if (body.pulse) count_down(*body.pulse, dt);
    body.aim = command.aim;
    if (command.dash && body.dash <= 0.0) {
        body.dash = host.dash_cooldown;
        body.dash_left = DASH_SECONDS;
        // The direction is fixed for the whole dash. A ship standing still has no move direction
        // to normalise, so it dashes where it aims.
        body.dash_dir = command.move.length_squared() > 0.0 ? command.move.normalized() : body.aim;
    }
    // A dash replaces the steering and ignores the host's move speed: a step of 0.02 seconds
    // covers 17 units.
    const Vec2 motion = body.dash_left > 0.0 ? body.dash_dir * DASH_SPEED : command.move * host.move_speed;
    const Vec2 start = body.pos;
    body.pos = ArenaBodies::move_player(world, body.pos, motion * dt);
    // Measured from the distance really covered, so a wall that stops the body also stops its
    // velocity. The lower bound on `dt` avoids dividing by zero.
    body.velocity = (body.pos - start) / std::max(dt, 0.001);
}

// == The shared run's tick ==

void Coop::guest_fire(const DuelCommand& partner) {
    if (!partner.fire || guest.fire > 0.0) return;
    const std::size_t before = links->world.bullets.size();
    // The guest's cooldown is kept in `guest.fire`; the host's timer is cleared so that it does
    // not hold back the guest's shot, and `guest_actions` restores it afterwards.
    links->ship.fire_timer = 0.0;
    links->shoot_player();
    guest.fire = links->ship.fire_interval;
    own_new_rounds(links->world, before);
}

void Coop::guest_rocket(const DuelCommand& partner) {
    const Value* cpu = links->run.run_loadout.get("cpu");
    const bool chip = cpu && cpu->is_string() && cpu->as_string() == "cpu_rocket";
    // With the rocket chip in the shared loadout, the guest launches whenever its cooldown is
    // over, without pressing the button.
    if (!(partner.rocket || chip) || guest.rocket.value_or(0.0) > 0.0) return;
    const std::size_t before = links->world.bullets.size();
    links->ship.rocket_timer = 0.0;
    const bool launched =
        partner.rocket ? links->hangar.launch(guest.aim, false) : links->hangar.auto_launch();
    // A launch that fails leaves no cooldown, so the guest can try again on the next step.
    guest.rocket = launched ? links->ship.rocket_timer : 0.0;
    own_new_rounds(links->world, before, d->bullet_color_for(1).to_hex());
}

void Coop::guest_ability(const DuelCommand& partner) {
    if (!partner.ability || guest.ability > 0.0) return;
    links->ship.pulse_timer = 0.0;
    links->activate_pulse();
    guest.ability = links->ship.pulse_timer;
    std::vector<Deployable>& placed = links->world.deployables;
    // The ship stands at the guest's position during this call, so a newest deployable at exactly
    // that spot is taken as the one the guest just placed.
    if (!placed.empty() && placed.back().pos == guest.pos) {
        placed.back().tint = d->bullet_color_for(1).to_hex();
        placed.back().coop_owner = 1;
    }
    if (links->run.run_ability == "pulse") guest.pulse = PULSE_SECONDS;
}

// The guest's shot, rocket and ability run through the game object's single-ship routines
// with the guest's position, aim and ammunition lent to the ship.
void Coop::guest_actions(const DuelCommand& partner) {
    const std::string host_ammo = loadout_ammo(links->run);
    // An index outside the ammunition list, such as -1, keeps the guest's current choice.
    if (partner.ammo >= 0 && partner.ammo < static_cast<int>(Supplies::COMBAT_AMMO.size()))
        guest.ammo = links->supplies.resolve_ammo(partner.ammo);
    set_loadout_ammo(links->run, guest.ammo);
    const HostShip host = HostShip::keep(links->ship);
    links->ship.player = guest.pos;
    links->ship.facing = guest.aim;
    guest_fire(partner);
    guest_rocket(partner);
    guest_ability(partner);
    // Read back before the host's ammunition returns, so a change the routines made to the loadout
    // stays with the guest.
    guest.ammo = loadout_ammo(links->run);
    set_loadout_ammo(links->run, host_ammo);
    host.put_back(links->ship);
}

void Coop::host_actions(const DuelCommand& host) {
    if (host.ability) links->activate_pulse();
    if (host.rocket) links->hangar.launch();
}

// Hazards and pickups meet the guest once more, with zero seconds so nothing ages twice.
void Coop::guest_hazards_and_pickups() {
    const Vec2 host = links->ship.player;
    links->ship.player = guest.pos;
    for (const double hit : EnemyRoster::update_hazards(links->world.hazards, guest.pos, 0.0)) {
        links->take_damage(hit);
        // Damage can end the run. The remaining hits and the pickups are then skipped, but the
        // host's position is still put back below.
        if (links->screen != Screen::playing) break;
    }
    if (links->screen == Screen::playing) links->update_pickups(0.0);
    links->ship.player = host;
}

void Coop::step(double dt, const DuelCommand& host, const DuelCommand& partner) {
    if (!active || links->screen != Screen::playing) return;
    advance_guest(links->ship, links->world, guest, partner, dt);
    // `advance_guest` leaves the rocket cooldown alone, so it runs down here.
    guest.rocket = std::max(0.0, guest.rocket.value_or(0.0) - dt);
    guest_actions(partner);
    host_actions(host);
    // The host's aim is a direction, while the world step wants a point: a ship at (100, 200)
    // aiming along (1, 0) aims at (400, 200).
    links->step_world(dt, host.move, links->ship.player + host.aim * AIM_REACH, host.fire, host.dash);
    if (links->screen == Screen::playing) guest_hazards_and_pickups();
    // A new room means new walls, so the guest returns to its starting place instead of keeping a
    // position from the old room.
    if (links->run.room != sector) {
        guest.pos = GuestBody::START;
        sector = links->run.room;
    }
    mirror_ships();
    const bool over =
        links->screen == Screen::dead || links->screen == Screen::won || links->screen == Screen::extracted;
    d->screen = over ? DuelScreen::match_over : DuelScreen::fight;
}

// == Snapshots (host) ==

void Coop::assign_network_ids() {
    // An enemy keeps its first id for as long as it lives, so the same enemy can be recognised
    // from one snapshot to the next. Ids start at 1.
    for (Enemy& enemy : links->world.enemies)
        if (!enemy.extra.get("net_id")) enemy.extra.set("net_id", Value(++network_ids));
}

Value Coop::snapshot_record() {
    assign_network_ids();
    CoopSnapshotRecord record;
    record.mode = d->coop_mode;
    record.run_id = run_id;
    record.tick = d->ticks;
    record.ack = d->gate.remote_sequence;
    record.world = links->snapshot_run();
    // A dead run's checkpoint still passes the checkpoint check.
    record.world.set("hull", Value(std::max(links->ship.hull, 1.0)));
    // The true hull travels separately: a ship at -3 sends 1 in the world record and 0 here.
    record.actual_hull = std::max(links->ship.hull, 0.0);
    const std::string_view phase = screen_name(links->screen);
    // Any other host screen is sent as "playing".
    record.phase = SHARED_PHASES.contains(phase) ? std::string(phase) : "playing";
    record.guest = guest;
    const std::vector<Bullet>& rounds = links->world.bullets;
    // Over the limit, the oldest rounds at the front are left out and the newest are kept.
    const std::size_t first =
        rounds.size() > CoopSnapshot::BULLET_LIMIT ? rounds.size() - CoopSnapshot::BULLET_LIMIT : 0;
    record.bullets.assign(rounds.begin() + static_cast<std::ptrdiff_t>(first), rounds.end());
    record.earned = std::max<std::int64_t>(0, links->run.run_shards - reward_baseline);
    // Never more than `earned`: from a baseline of 500, with 620 shards and 560 secured, the
    // session has earned 120 and secured 60.
    record.secured =
        std::min(record.earned, std::max<std::int64_t>(0, links->run.run_secured - reward_baseline));
    record.banner = links->banner;
    record.banner_time = links->banner_time;
    record.over_health = links->gates.bonus_health();
    Value stock = Value(Value::Dictionary{});
    for (const auto& [id, count] : links->supplies.stock) stock.set(id, Value(count));
    record.ammo_stock = stock;
    record.pilot_progress = pilot_progress();
    record.mission_progress = mission_progress();
    record.mission_session = mission_session;
    record.models = Value(Value::Array{Value(d->model_ids[0]), Value(d->model_ids[1])});
    record.bullet_styles = Value(Value::Array{Value(d->bullet_styles[0]), Value(d->bullet_styles[1])});
    return CoopSnapshot::to_value(record);
}

std::optional<Bytes> Coop::packet() {
    std::optional<Bytes> packed = CoopSnapshot::pack(snapshot_record());
    if (packed) max_snapshot_bytes = std::max(max_snapshot_bytes, static_cast<std::int64_t>(packed->size()));
    return packed;
}

// The duel players only mirror the two ships: slot 0 the host's, slot 1 the guest's.
void Coop::mirror_ships() {
    if (d->players.size() != 2) return;
    d->players[0].pos = links->ship.player;
    d->players[0].aim = links->ship.facing;
    d->players[1].pos = guest.pos;
    d->players[1].aim = guest.aim;
}

// == Team progress ==

Value Coop::mission_progress() const {
    Value progress = Value(Value::Dictionary{});
    if (!links) return progress;
    for (const auto& [counter, value] : links->hangar.counters) {
        const auto start = mission_baseline.find(counter);
        // A counter that did not exist at the start counts from zero; one that went from 7 to 10
        // reports 3.
        const std::int64_t grown = value - (start != mission_baseline.end() ? start->second : 0);
        if (grown > 0) progress.set(counter, Value(grown));
    }
    return progress;
}

void Coop::record_pilot_progress(const Value& changes) {
    if (!changes.is_dictionary()) return;
    for (const auto& [stat, amount] : *changes.as_dictionary()) {
        // Amounts that are not whole numbers are skipped; the others add to what the session
        // already holds for that stat.
        if (!amount.is_int()) continue;
        const Value* held = raw_pilot_progress.get(stat);
        raw_pilot_progress.set(stat, Value((held ? held->as_int() : 0) + amount.as_int()));
    }
}
