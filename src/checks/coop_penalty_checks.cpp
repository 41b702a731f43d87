/*
 * Charges the exit penalties on a profile, then takes co-op runs through their life beside a solo
 * run. The first stage puts the profile's fields back; the others end the previous duel before
 * they start their own, so a stage that returns early does not block the next. One stage hands its
 * own snapshot to the same node as a guest, and the last leaves through the game's input, which
 * frees the node.
 */
#include "checks/coop_penalty_checks.hpp"

#include <cmath>
#include <limits>

#include "checks/checklist.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "progression/cosmetics.hpp"
#include "world/damage_rewards.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;

// 35 % of what is at risk, once; secured shards are never charged.
void check_profile_penalties(Cosmetics& profile, Checklist& list) {
    // Copies just the ProfileFields part of the profile. The cast at the end writes that part
    // back, so the invented balances do not outlive this stage.
    const Cosmetics::ProfileFields kept = profile;
    profile.wallet = 1000;
    profile.run_at_risk = 200;
    // 35 % of 200 is 70, so 1000 falls to 930. The charge also clears the amount at risk, which is
    // why a second call costs 0. The duel charge below takes 35 from its own 100 and leaves 895.
    const std::int64_t lost = profile.run_disconnect_penalty();
    list.check(lost == 70 && profile.wallet == 930 && profile.run_at_risk == 0 &&
                   profile.run_disconnect_penalty() == 0,
               "An early exit costs 35 % of the run shards at risk, once");
    profile.duel_at_risk = 100;
    list.check(
        profile.disconnect_penalty() == 35 && profile.wallet == 895 && profile.disconnect_penalty() == 0,
        "A duel disconnect costs 35 % of the duel shards at risk, once");
    profile.secure_run();
    list.check(profile.run_disconnect_penalty() == 0 && profile.wallet == 895,
               "Secured shards are never charged");
    static_cast<Cosmetics::ProfileFields&>(profile) = kept;
}

void check_beside_solo_checkpoint(const CoopPenaltyChecks::Links& game, Checklist& list) {
    if (game.coop.duel) game.coop.end_duel();
    game.start_endless();
    game.coop.run.room = 2;
    game.make_room();
    game.save_checkpoint();
    // The pointer itself is kept, because store_in_use is switched to another store when co-op
    // starts; the contents are kept to show that the parked store was not written.
    RunSave* solo = game.store_in_use;
    const Value solo_checkpoint = solo->memory_data;
    const Value solo_resume = game.resume_data;
    Duel& duel = coop_staging::local_run(game.coop);
    list.check(game.coop_active() && game.store_in_use != solo && solo->memory_data == solo_checkpoint,
               "A co-op start parks the solo checkpoint store untouched");
    duel.coop.stop();
    list.check(game.store_in_use == solo && game.resume_data == solo_resume,
               "Stopping co-op puts the solo store back");
}

void check_both_ships_step(const CoopPenaltyChecks::Links& game, Checklist& list) {
    Duel& duel = coop_staging::local_run(game.coop);
    game.coop.world.enemies.clear();
    game.coop.world.wave_spawn_queue.clear();
    game.coop.world.walls.clear();
    game.coop.world.bullets.clear();
    // With the queue empty and the next wave 999 seconds off, no enemy joins in and the rounds
    // found after the step are the ships' own.
    game.coop.run.wave_wait = 999.0;
    game.ship.player = {400, 300};
    duel.coop.guest.pos = {400, 500};
    DuelCommand host, guest;
    host.move = {1, 0};
    // The ships move along different axes, so swapped commands would show: the host would stay at
    // x = 400 and the guest at y = 500.
    guest.move = {0, 1};
    host.aim = guest.aim = {1, 0};
    host.fire = guest.fire = true;
    duel.coop.step(TICK, host, guest);
    bool host_round = false, guest_round = false;
    // The conditional picks which flag is set to true; an owner other than 1 counts as the host.
    for (const Bullet& round : game.coop.world.bullets)
        (round.coop_owner == 1 ? guest_round : host_round) = true;
    list.check(game.ship.player.x > 400 && duel.coop.guest.pos.y > 500 && host_round && guest_round,
               "One step moves both ships and fires a round for each");
}

// A snapshot taken on the upgrade screen, then received by the same node as a guest.
void check_upgrade_snapshot(const CoopPenaltyChecks::Links& game, Checklist& list) {
    Duel& duel = coop_staging::local_run(game.coop);
    game.spawn_enemy(EnemyKind::chaser, {900, 300});
    // Unlike a quiet run, this one keeps its starting enemies, so the last index is what picks out
    // the chaser just spawned.
    DamageRewards::defeat_enemy(game.coop.world, game.ship, game.coop.run, game.context(),
                                static_cast<int>(game.coop.world.enemies.size()) - 1);
    game.coop.run.pending_upgrades = std::max(game.coop.run.pending_upgrades, 1);
    game.open_upgrades();
    const std::optional<Bytes> packet = duel.coop.packet();
    const std::optional<Value> record = packet ? CoopSnapshot::decode(*packet) : std::nullopt;
    list.check(game.coop.screen == Screen::upgrade && packet && packet->size() < CoopSnapshot::MAX_PACKET &&
                   record && RunCheckpoint::valid(*record->get("world")),
               "A snapshot on the upgrade screen fits and carries a valid checkpoint");
    if (!record) return;
    // The packet was taken while the run was live; the run is stopped now so that the node has
    // none of its own when it becomes a guest.
    duel.coop.stop();
    duel.mode = DuelMode::client;
    duel.local_slot = 1;
    duel.coop.reset_tracking();
    list.check(duel.coop.receive(*record) && game.coop.screen == Screen::upgrade,
               "The guest takes the upgrade screen from the snapshot");
    list.check(!duel.coop.receive(*record), "The same snapshot again is refused");
    Value infinite = *record;
    // A newer tick keeps the refusal from being that of a repeat, which leaves the infinite x to
    // cause it.
    infinite.set("tick", Value(record->get("tick")->as_int() + 2));
    infinite.get("guest")->set("pos", Value(Vec2{std::numeric_limits<double>::infinity(), 300}));
    list.check(!duel.coop.receive(infinite), "A guest position with an infinite coordinate is refused");
    duel.reward_totals = {5, 7};
    duel.close_network();
    list.check(duel.reward_totals[0] == 0 && duel.reward_totals[1] == 0 && duel.coop.run_id == 0 &&
                   duel.coop.last_tick == -1 && duel.coop.earned_received == 0,
               "Closing the link resets the duel reward totals and the co-op tracking");
    duel.coop.stop();
}

void check_classic_bank_and_leaving(const CoopPenaltyChecks::Links& game, Checklist& list) {
    Duel& duel = coop_staging::local_run(game.coop);
    duel.coop_mode = "classic";
    duel.new_match();
    list.check(game.coop_active() && game.coop.run.run_mode == RunMode::classic,
               "new_match starts a Six Sectors co-op run");
    // A bank needs a cleared room: no enemies, none queued, and the last wave reached.
    game.coop.world.enemies.clear();
    game.coop.world.wave_spawn_queue.clear();
    game.coop.run.wave = game.coop.run.waves_total;
    list.check(game.extract_run() && game.coop.screen == Screen::extracted &&
                   game.coop_resume_data.size() > 0 && duel.screen == DuelScreen::match_over,
               "A co-op bank of a cleared room ends on the banked results");
    InputEvent escape{KeyEvent{.physical = KEY_ESCAPE, .logical = LOGICAL_ESCAPE, .pressed = true}};
    // This frees the node that duel refers to, so the line below asks the game's own pointer and
    // leaves the reference alone.
    game.unhandled_input(escape);
    list.check(!game.coop_active() && game.coop.screen == Screen::menu && !game.coop.duel,
               "Escape on the banked results leaves co-op and frees the duel node");
}
}  // namespace

Value CoopPenaltyChecks::run(const Links& game) {
    Checklist list;
    check_profile_penalties(game.profile, list);
    check_beside_solo_checkpoint(game, list);
    check_both_ships_step(game, list);
    game.guest_collision(list);
    check_upgrade_snapshot(game, list);
    check_classic_bank_and_leaving(game, list);
    coop_staging::leave(game.coop);
    return list.report();
}
