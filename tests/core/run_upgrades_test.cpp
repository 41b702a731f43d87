/*
 * Checks the upgrade choices of a run: which kinds may be offered, what installing them changes,
 * and how offers are kept, spent and rerolled. A kind is an int that indexes the tables in
 * Upgrades. While run.pending_upgrades holds a choice, open_upgrades() fills run.offers and
 * switches to the upgrade screen; from there choose_upgrade() installs and spends one,
 * store_upgrades() closes the screen and keeps both, and reroll_upgrades() buys a new set. The
 * tests often write run and ship fields directly to reach a state, then compare wallet, offers and
 * random state to show that a refused action left no trace.
 */
#include <algorithm>
#include <vector>

#include "presentation/run_screens.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "run_fixture.hpp"
#include "world/upgrades.hpp"

namespace {
// Starts each test in room 1 with an opened arena, after the base fixture has set up the game that
// stage_room() works on.
class UpgradeRules : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        stage_room(1);
        open_arena();
    }

    // Opens the upgrade screen up to the given number of times and reports whether one of the
    // kinds turned up. Offers are drawn at random, so true is proof while false only means not
    // seen in that many tries. On true it returns at once and leaves the upgrade screen open.
    bool offered_ever(int openings, const std::vector<int>& kinds) {
        Main& g = game();
        for (int i = 0; i < openings; ++i) {
            // Kept offers are shown again on reopening, so without this each round would look at
            // the same set.
            g.run.offers.clear();
            g.run.pending_upgrades = 1;
            g.state = Screen::playing;
            g.open_upgrades();
            for (int kind : g.run.offers)
                if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return true;
            g.store_upgrades();
        }
        return false;
    }

    // Fifty rounds are meant to carry each kind to its cap. apply_upgrade() is called directly, so
    // neither offers nor pending choices are involved.
    void max_out_every_kind() {
        for (int round = 0; round < 50; ++round)
            for (int kind = 0; kind < Upgrades::COUNT; ++kind) game().apply_upgrade(kind);
    }
};
}  // namespace

TEST_F(UpgradeRules, TheTablesHoldAllTwentyFourKinds) {
    EXPECT_EQ(Upgrades::NAMES.size(), 24u);
    EXPECT_EQ(Upgrades::LEVELS.size(), 24u);
    EXPECT_EQ(Upgrades::DETAILS.size(), 24u);
    EXPECT_EQ(Upgrades::RIG_DEFAULTS.size(), 12u);
    EXPECT_EQ(Upgrades::RIG_LIMITS.size(), 12u);
    EXPECT_EQ(Upgrades::NAMES[Upgrades::FIELD_REPAIR], "Field repair");
    EXPECT_EQ(Upgrades::DETAILS[Upgrades::PHASE_BUFFER], "+0.12s protection after damage");
    // Three cards of width 300 start 320 apart, which leaves gaps of 20: the third begins at 170 +
    // 2 * 320 = 810.
    EXPECT_EQ(Upgrades::offer_card(0, 3), (Rect2{170, 285, 300, 280}));
    EXPECT_EQ(Upgrades::offer_card(2, 3).x, 810.0);
}

TEST_F(UpgradeRules, RigInstallsChangeTheirKeyAndStayInsideTheLimits) {
    Main& g = game();
    for (int kind = Upgrades::FIRST_RIG_KIND; kind < Upgrades::COUNT; ++kind) {
        // RIG counts from 0 while rig kinds start at FIRST_RIG_KIND, hence the subtraction.
        const RigKey& row = Upgrades::RIG[static_cast<std::size_t>(kind - Upgrades::FIRST_RIG_KIND)];
        // Back to the defaults, so that the first install is measured against default_value and
        // not against what an earlier kind left behind.
        g.run.rig_mods = Upgrades::RIG_DEFAULTS;
        g.apply_upgrade(kind);
        EXPECT_NE(g.rig(row.id), row.default_value) << row.key;
        // Enough repeats to run into the limit, in whichever direction the key moves.
        for (int i = 0; i < 30; ++i) g.apply_upgrade(kind);
        const Vec2 limits = Upgrades::RIG_LIMITS.get(row.key)->as_vec2();
        EXPECT_GE(g.rig(row.id), limits.x) << row.key;
        EXPECT_LE(g.rig(row.id), limits.y) << row.key;
    }
    // Each kind adds 31 installs, so the third one (93) already passes the 80 that are kept.
    EXPECT_EQ(g.run.upgrades.size(), 80u) << "only the newest 80 installs are kept";
}

TEST_F(UpgradeRules, FiveInstallsAtHalfHullChangeTheShip) {
    Main& g = game();
    g.ship.hull = 50.0;
    for (int kind : {Upgrades::OVERCLOCK, Upgrades::HEAVY_ROUNDS, Upgrades::FIELD_REPAIR,
                     Upgrades::GHOST_DRIVE, Upgrades::SPLIT_SHOT})
        g.apply_upgrade(kind);
    EXPECT_LT(g.ship.fire_interval, 0.23);
    EXPECT_DOUBLE_EQ(g.ship.damage, 25.0);
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 125.0);
    // Field repair raises the maximum and also heals: the hull goes from 50 to 90, not up to the
    // new maximum of 125.
    EXPECT_DOUBLE_EQ(g.ship.hull, 90.0);
    EXPECT_LT(g.ship.dash_cooldown, 1.7);
    // Leaves only the bullets of the next shot to count; Split shot makes them three.
    g.world.bullets.clear();
    g.shoot_player();
    EXPECT_EQ(g.world.bullets.size(), 3u);
}

TEST_F(UpgradeRules, KindsLeaveThePoolAtTheirFloorOrCap) {
    struct Case {
        const char* label;
        int kind;
        void (*set_near_limit)(Main&);
    };
    // Each setter puts a value just short of its limit, so one more install still has an effect
    // and uses up what was left. The lambdas capture nothing, which lets them convert to the plain
    // function pointer in Case.
    const Case cases[] = {
        {"Overclock", Upgrades::OVERCLOCK, [](Main& g) { g.ship.fire_interval = 0.071; }},
        {"Runner boots", Upgrades::RUNNER_BOOTS,
         [](Main& g) { g.ship.move_speed = g.hangar->speed_limit() - 1.0; }},
        {"Ghost drive", Upgrades::GHOST_DRIVE, [](Main& g) { g.ship.dash_cooldown = 0.451; }},
        {"Ability capacitor", Upgrades::ABILITY_CAPACITOR, [](Main& g) { g.ship.pulse_cooldown = 2.501; }},
    };
    Main& g = game();
    // High enough that a level requirement is not what makes a kind unavailable.
    g.run.player_level = 20;
    for (const Case& c : cases) {
        c.set_near_limit(g);
        EXPECT_TRUE(g.upgrade_has_effect(c.kind)) << c.label;
        g.apply_upgrade(c.kind);
        EXPECT_FALSE(g.upgrade_has_effect(c.kind)) << c.label;
    }
}

TEST_F(UpgradeRules, TheAbilityDecidesWhichAbilityUpgradesAreOffered) {
    struct Case {
        const char* ability;
        bool power;
        bool range;
        bool deploy;
    };
    // An ability gets only the upgrades it can use: nanites have no range to widen, the scrambler
    // has no power to raise, and of these four only the turret stays deployed.
    const Case cases[] = {{"nanites", true, false, false},
                          {"scrambler", false, true, false},
                          {"turret", true, true, true},
                          {"pulse", true, true, false}};
    Main& g = game();
    g.run.player_level = 20;
    for (const Case& c : cases) {
        g.run.run_ability = c.ability;
        EXPECT_EQ(g.upgrade_has_effect(Upgrades::POWER_AMPLIFIER), c.power) << c.ability;
        EXPECT_EQ(g.upgrade_has_effect(Upgrades::AREA_LENS), c.range) << c.ability;
        EXPECT_EQ(g.upgrade_has_effect(Upgrades::DEPLOY_EXTENDER), c.deploy) << c.ability;
    }
}

TEST_F(UpgradeRules, UnavailableKindsAreNeverOffered) {
    Main& g = game();
    g.run.player_level = 8;
    EXPECT_FALSE(
        offered_ever(25, {Upgrades::RAPID_RECHARGE, Upgrades::SHIELD_RECOVERY, Upgrades::DEPLOY_EXTENDER}))
        << "no shield, and the pulse deploys nothing";
    // Mines and a shield make the kinds refused above usable, so from here on only a reached limit
    // can keep them out.
    g.run.run_ability = "mines";
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    // The sign of step tells which way a key improves, so its far end is high for a positive step
    // and low for a negative one.
    for (const RigKey& row : Upgrades::RIG)
        g.run.rig_mods.set(std::string(row.key), Value(row.step > 0 ? row.high : row.low));
    EXPECT_FALSE(
        offered_ever(15, {Upgrades::CRITICAL_CORE, Upgrades::RAIL_ACCELERATOR, Upgrades::PLASMA_CALIBER,
                          Upgrades::RAPID_RECHARGE, Upgrades::SHIELD_RECOVERY, Upgrades::SALVAGE_MAGNET,
                          Upgrades::MED_GEL, Upgrades::HUNTER_PROTOCOL, Upgrades::POWER_AMPLIFIER,
                          Upgrades::AREA_LENS, Upgrades::DEPLOY_EXTENDER, Upgrades::PHASE_BUFFER}));
}

TEST_F(UpgradeRules, AnExhaustedRunOffersOnlyWhatNeverRunsOut) {
    for (const char* run_class : {"standard", "bloodrunner", "bulwark", "ghostrunner", "artificer"}) {
        Main& g = stage_room(1);
        g.run.run_class = run_class;
        g.run.player_level = 20;
        max_out_every_kind();
        // These two have no cap, so the pool does not run empty even with everything else used up.
        EXPECT_EQ(g.upgrade_pool(), (std::vector<int>{Upgrades::HEAVY_ROUNDS, Upgrades::FIELD_REPAIR}))
            << run_class;
    }
    // Carries on with the maxed-out run of the last class in the loop.
    Main& g = game();
    g.roll_offers();
    // The pool lists Heavy rounds first, but a roll puts Field repair in front.
    EXPECT_EQ(g.run.offers, (std::vector<int>{Upgrades::FIELD_REPAIR, Upgrades::HEAVY_ROUNDS}));

    // With 500 shards and the right screen, the refusal below can only come from having nothing
    // new to show.
    g.cosmetics->award(500);
    g.state = Screen::upgrade;
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::uint64_t draws = g.rng.state();
    EXPECT_FALSE(g.reroll_upgrades());
    EXPECT_EQ(g.reroll_notice(), "All remaining upgrades are already shown");
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.rng.state(), draws);

    g.state = Screen::playing;
    // These three are used up by now. Opening the screen has to replace such stale offers, and
    // doing so must not cost a pending choice.
    g.run.offers = {Upgrades::OVERCLOCK, Upgrades::GHOST_DRIVE, Upgrades::RUNNER_BOOTS};
    g.run.pending_upgrades = 2;
    g.open_upgrades();
    EXPECT_EQ(g.run.offers, (std::vector<int>{Upgrades::FIELD_REPAIR, Upgrades::HEAVY_ROUNDS}));
    EXPECT_EQ(g.run.pending_upgrades, 2);
    RunScreens& screens = g.screens->run_screens();
    ASSERT_EQ(screens.upgrade_targets().size(), 4u);
    EXPECT_EQ(screens.upgrade_targets()[3], RunScreens::upgrade(RunScreens::UpgradeId::later).rect);
    // Focus indexes follow the number of cards. With two cards, index 3 is the button for later;
    // with three cards the same index is the reroll, as the paid reroll test uses it.
    screens.activate_upgrade(3);
    EXPECT_EQ(g.state, Screen::playing) << "focus index 3 keeps the choices for later";
    EXPECT_EQ(g.run.pending_upgrades, 2);
}

TEST_F(UpgradeRules, OffersSurviveKeepingForLaterAndInstallingSpendsOneChoice) {
    Main& g = game();
    g.run.player_level = 8;
    g.spawn_enemy(EnemyKind::chaser, {900, 380});
    g.grant_xp(0);
    g.run.pending_upgrades = 2;
    EXPECT_EQ(g.state, Screen::playing);
    g.open_upgrades();
    ASSERT_EQ(g.state, Screen::upgrade);
    EXPECT_EQ(g.world.enemies.size(), 1u);
    ASSERT_EQ(g.run.offers.size(), 3u);
    EXPECT_EQ(g.run.offers.front(), 2);
    for (int kind : g.run.offers)
        EXPECT_LE(Upgrades::LEVELS[static_cast<std::size_t>(kind)], g.run.player_level);
    const std::vector<int> shown = g.run.offers;
    const Vec2 at = g.ship.player;
    // Movement and the extra input are held for ten ticks, yet the ship must stay put while the
    // choice is open.
    steps(10, TICK, {1, 0}, true);
    EXPECT_EQ(g.ship.player, at);
    g.store_upgrades();
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.pending_upgrades, 2);
    g.open_upgrades();
    EXPECT_EQ(g.run.offers, shown) << "reopening gives no free new set";
    g.choose_upgrade(1);
    EXPECT_EQ(g.state, Screen::playing);
    EXPECT_EQ(g.run.pending_upgrades, 1);
    // Installing empties the offers, so the choice that remains gets a newly rolled set.
    EXPECT_TRUE(g.run.offers.empty());
    EXPECT_EQ(g.run.room, 1);
}

TEST_F(UpgradeRules, AChoiceThatLostItsEffectRefreshesInsteadOfInstalling) {
    Main& g = game();
    g.run.player_level = 8;
    g.run.pending_upgrades = 1;
    g.run.offers = {Upgrades::FIELD_REPAIR, Upgrades::SPLIT_SHOT, Upgrades::HEAVY_ROUNDS};
    g.open_upgrades();
    // Set after the screen opened, so the Split shot card is still on show but would no longer do
    // anything.
    g.ship.split_shot = true;
    g.choose_upgrade(1);
    EXPECT_EQ(g.state, Screen::upgrade);
    EXPECT_EQ(g.run.pending_upgrades, 1);
    // Kind 4 is Split shot. The refreshed set must drop it, with the choice unspent and nothing
    // installed.
    EXPECT_EQ(std::count(g.run.offers.begin(), g.run.offers.end(), 4), 0);
    EXPECT_TRUE(g.run.upgrades.empty());
}

TEST_F(UpgradeRules, RerollPricesRiseAndRefusalsChangeNothing) {
    Main& g = game();
    // The price is 5 + 30 per reroll already bought in this run.
    const int prices[] = {5, 35, 65, 95};
    for (int bought = 0; bought < 4; ++bought) {
        g.run.run_rerolls = bought;
        EXPECT_EQ(g.reroll_cost(), prices[bought]);
    }
    g.run.player_level = 8;
    g.run.pending_upgrades = 1;
    g.open_upgrades();
    ASSERT_EQ(g.state, Screen::upgrade);

    g.run.run_rerolls = 2;
    // The third reroll costs 65, so a wallet of 4 is short by the 61 in the notice.
    g.cosmetics->wallet = 4;
    const std::vector<int> offers = g.run.offers;
    const std::uint64_t draws = g.rng.state();
    EXPECT_FALSE(g.reroll_upgrades());
    EXPECT_EQ(g.reroll_notice(), "Need 61 more shards");
    EXPECT_EQ(g.cosmetics->wallet, 4);
    EXPECT_EQ(g.run.offers, offers);
    EXPECT_EQ(g.rng.state(), draws);
    EXPECT_EQ(g.reroll_cost(), 65);

    // The screen is checked too: outside it a reroll is refused.
    g.state = Screen::playing;
    EXPECT_FALSE(g.reroll_upgrades()) << "only on the upgrade screen";
    g.state = Screen::menu;
    g.start_run(74192);
    EXPECT_EQ(g.reroll_cost(), 5) << "a new run starts the price over";
}

TEST_F(UpgradeRules, PaidRerollsShowNewOffersAtARisingPrice) {
    Main& g = game();
    g.run.player_level = 8;
    g.run.pending_upgrades = 1;
    g.open_upgrades();
    g.cosmetics->wallet = 150;
    const std::vector<int> first = g.run.offers;
    ASSERT_TRUE(g.reroll_upgrades());
    EXPECT_EQ(g.cosmetics->wallet, 145);
    EXPECT_EQ(g.reroll_notice(), "Rerolled for 5 shards");
    EXPECT_NE(g.run.offers, first);
    EXPECT_EQ(g.state, Screen::upgrade);
    EXPECT_EQ(g.run.pending_upgrades, 1);
    EXPECT_EQ(g.reroll_cost(), 35);
    ASSERT_EQ(g.run.offers.size(), 3u);
    // With three cards showing, index 3 is the reroll. It costs 35 this time, so the wallet goes
    // from 145 to 110.
    g.screens->run_screens().activate_upgrade(3);
    EXPECT_EQ(g.cosmetics->wallet, 110);
    EXPECT_EQ(g.run.run_rerolls, 2);
    // Two rerolls were bought, so a restored run must ask 5 + 2 * 30 = 65.
    ASSERT_TRUE(g.restore_checkpoint(g.checkpoint()));
    EXPECT_EQ(g.reroll_cost(), 65) << "the price survives a checkpoint";
}

// A reroll whose checkpoint cannot be written is rolled back whole: the shards come back and
// the offers, price and random state are as before.
TEST_F(UpgradeRules, ARerollThatCannotBeSavedIsRefundedWhole) {
    Main& g = game();
    g.run.player_level = 8;
    g.run.pending_upgrades = 1;
    g.open_upgrades();
    refuse_checkpoint_writes();
    // Shards earned in a run are tracked in run_at_risk besides the wallet, and the refund has to
    // bring both back.
    g.cosmetics->award_run(150);
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::int64_t at_risk = g.cosmetics->run_at_risk;
    const std::vector<int> offers = g.run.offers;
    const std::uint64_t draws = g.rng.state();
    EXPECT_FALSE(g.reroll_upgrades());
    EXPECT_EQ(g.reroll_notice(), "Could not save reroll. Shards refunded.");
    EXPECT_EQ(g.cosmetics->wallet, wallet);
    EXPECT_EQ(g.cosmetics->run_at_risk, at_risk);
    EXPECT_EQ(g.run.offers, offers);
    EXPECT_EQ(g.rng.state(), draws);
    // The count sets the price, so a failed reroll must not make the next one dearer.
    EXPECT_EQ(g.run.run_rerolls, 0);
    EXPECT_EQ(g.state, Screen::upgrade);
}

TEST_F(UpgradeRules, ANewSetOfOffersShowsTwoUnseenKindsAfterFieldRepair) {
    Main& g = game();
    g.run.player_level = 8;
    const std::vector<int> previous = {Upgrades::FIELD_REPAIR, Upgrades::OVERCLOCK, Upgrades::HEAVY_ROUNDS};
    g.roll_offers(previous);
    ASSERT_EQ(g.run.offers.size(), 3u);
    // Field repair keeps the first place although it was in the previous set; only the other two
    // slots avoid repeats.
    EXPECT_EQ(g.run.offers[0], 2);
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(std::count(previous.begin(), previous.end(), g.run.offers[i]), 0) << g.run.offers[i];
    EXPECT_NE(g.run.offers[1], g.run.offers[2]);
}
