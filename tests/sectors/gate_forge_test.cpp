/*
 * Tests the gate generator by predicting a batch before it is made. expected_draw runs the same
 * draw on copies of the progress and the random generator, so the result of forge can be checked
 * against exact counts of prizes, parts and duplicates. state() captures the values a batch may
 * change, and the refusal and rollback tests compare it before and after. Prediction and snapshot
 * have to come before forge, because forge moves the progress, the stores and the generator on.
 * Tests that loop over a table of cases call SetUp again so that one case cannot leak into the
 * next.
 */
#include "sectors/gate_forge.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/game_fixture.hpp"
#include "fixtures/temp_folder.hpp"
#include "platform/rng.hpp"
#include "presentation/gate_screen.hpp"
#include "platform/screen_text.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {

// Linux lets nobody create a folder under /proc, not even root, so a save to this path fails on
// every run.
constexpr const char* REFUSED_FOLDER = "/proc/vesk-refused/";

class GateForgeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game().cosmetics->wallet = 5000;
        game().cosmetics->lifetime = 5000;
        game().rng.seed(4242);
    }

    GalaxyGates& gates() { return *game().gates; }

    // Every gate full but alpha, which has room for `room` more pieces.
    void fill_all_but_alpha(int room) {
        for (std::size_t gate = 0; gate < GalaxyGates::DEFINITIONS.size(); ++gate) {
            const int parts = GalaxyGates::DEFINITIONS[gate].parts;
            // A finished portal on top of MAX_STOCK - 1 spares leaves the gate no room. The piece
            // list is built from the same part count so that the two agree.
            gates().progress[gate] = {parts, 0, GalaxyGates::MAX_STOCK - 1,
                                      GalaxyGates::piece_ids({parts, 0, 0, {}})};
        }
        const int held = GalaxyGates::DEFINITIONS[0].parts - room;
        gates().progress[0] = {held, 0, GalaxyGates::MAX_STOCK - 1, GalaxyGates::piece_ids({held, 0, 0, {}})};
    }

    // The draw the batch will make, from a copy of the progress and of the generator.
    GalaxyGates::SpinDraw expected_draw(int count) {
        // Only the progress is copied, so the prediction holds as long as draw_spins reads nothing
        // else from the component. The generator is a copy too, which leaves the game's own at the
        // position forge will start from.
        GalaxyGates twin;
        twin.progress = gates().progress;
        Rng rng = game().rng;
        return twin.draw_spins(count, rng);
    }

    // The defaulted comparison covers every member, so a value added here is at once checked by
    // the refusal and rollback tests. The initialiser in state() follows the member order.
    struct State {
        std::array<GateProgress, 4> progress;
        std::map<std::string, std::int64_t, std::less<>> stock;
        std::int64_t wallet, lifetime, run_at_risk, free_spins;
        double over_health;
        bool operator==(const State&) const = default;
    };
    State state() {
        const Main& g = game();
        return {gates().progress,         g.supplies->stock,  g.cosmetics->wallet, g.cosmetics->lifetime,
                g.cosmetics->run_at_risk, gates().free_spins, gates().over_health};
    }
};

TEST_F(GateForgeTest, APaidBatchChargesAfterTheFreeSpinsAndHandsOutWhatItDrew) {
    struct Case {
        std::int64_t free_spins;
        int count;
        std::int64_t charged;
    };
    // A spin costs 12 and free spins go first: with 2 free, a batch of 5 pays for 3, which is 36.
    // With 7 free, the same batch pays nothing.
    const Case cases[] = {{0, 1, 12}, {2, 5, 36}, {7, 5, 0}, {0, 100, 1200}};
    for (const Case& c : cases) {
        SetUp();
        gates().free_spins = c.free_spins;
        game().cosmetics->run_at_risk = 40;
        EXPECT_EQ(gates().spin_cost(c.count), c.charged);
        const State before = state();
        const GalaxyGates::SpinDraw draw = expected_draw(c.count);

        ASSERT_TRUE(gates().forge("beta", c.count)) << c.count;
        const int duplicates = draw.count(GalaxyGates::DUPLICATE);
        EXPECT_EQ(game().cosmetics->wallet, before.wallet - c.charged + draw.count("shards") * 1000)
            << c.count;
        // Spending also lowers the shards at risk, but not below zero: 40 becomes 28 after a
        // charge of 12, 4 after 36, and 0 after 1200.
        EXPECT_EQ(game().cosmetics->run_at_risk, std::max<std::int64_t>(0, 40 - c.charged));
        // A duplicate pays one free spin. Starting with 7, a batch of 5 leaves 2 plus the number
        // of duplicates.
        EXPECT_EQ(gates().free_spins,
                  c.free_spins - std::min<std::int64_t>(c.count, c.free_spins) + duplicates);
        EXPECT_EQ(game().supplies->stock["mcb25"], before.stock.at("mcb25") + 20 * draw.count("mcb25"));
        EXPECT_EQ(game().supplies->stock["mcb50"], before.stock.at("mcb50") + 200 * draw.count("mcb50"));
        EXPECT_EQ(game().supplies->stock["ucb100"], before.stock.at("ucb100") + 199 * draw.count("ucb100"));
        // The sum over the gates equals the new parts drawn only because the progress starts
        // without parts.
        int parts = 0;
        for (const GateProgress& entry : gates().progress) parts += entry.parts;
        EXPECT_EQ(parts, draw.count(GalaxyGates::PART));
        ASSERT_FALSE(gates().recent.empty());
        EXPECT_EQ(gates().recent.front(),
                  GalaxyGates::spin_summary(draw, gates().over_health, draw.count("shards") * 1000));
        EXPECT_EQ(gates().message, gates().recent.front());
        // The index is negative when the batch drew no new piece, and then there is no gate to
        // select or to mark as fresh.
        if (draw.last_new_gate >= 0) {
            EXPECT_EQ(gates().selected, draw.last_new_gate);
            EXPECT_EQ(gates().fresh_by_gate[draw.last_new_gate], draw.fresh[draw.last_new_gate]);
        }
    }
}

TEST_F(GateForgeTest, RecentKeepsTheNewestEightLines) {
    // Twenty free spins cover all ten batches, so the wallet plays no part. Ten lines are produced
    // and the limit has to drop the oldest.
    gates().free_spins = 20;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(gates().forge("alpha", 1));
    EXPECT_EQ(gates().recent.size(), GateForge::RECENT_LIMIT);
}

TEST_F(GateForgeTest, RefusalsChangeNothing) {
    struct Case {
        const char* label;
        std::string id;
        int count;
        std::int64_t wallet;
        std::string notice;
    };
    // Five spins cost 60, so a wallet of 59 is one shard short. The first test accepts 1 and 100
    // spins, so 0 and 101 lie just outside the range. Only the short wallet gives the player a
    // notice.
    const Case cases[] = {
        {"unknown gate", "omega", 1, 5000, ""},
        {"no spins", "alpha", 0, 5000, ""},
        {"too many spins", "alpha", 101, 5000, ""},
        {"short wallet", "alpha", 5, 59, "Need 60 shards / 0 free spins available"},
    };
    for (const Case& c : cases) {
        SetUp();
        // This has to follow SetUp, which puts the wallet back to 5000.
        game().cosmetics->wallet = c.wallet;
        gates().message.clear();
        const State before = state();
        EXPECT_FALSE(gates().forge(c.id, c.count)) << c.label;
        EXPECT_EQ(state(), before) << c.label;
        EXPECT_EQ(gates().message, c.notice) << c.label;
        EXPECT_TRUE(gates().recent.empty()) << c.label;
    }
}

TEST_F(GateForgeTest, WithEveryGateFullNothingIsChargedAndTheButtonsSayStockFull) {
    fill_all_but_alpha(0);
    EXPECT_EQ(gates().generator_capacity(), 0);
    // The price is zero because no spin can be made, so the refusal below comes from the missing
    // room and not from the wallet.
    EXPECT_EQ(gates().spin_cost(5), 0);
    const State before = state();
    EXPECT_FALSE(gates().forge("alpha", 5));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(gates().message, GateForge::ALL_FULL);
    for (int i = 0; i < GateScreen::SPIN_BUTTONS; ++i)
        EXPECT_EQ(GateScreen::spin_price(gates(), i), "STOCK FULL");
}

// The batch stops once the last places are filled; the paid spins it never made come back.
TEST_F(GateForgeTest, ABatchThatFillsTheLastPlacesPaysBackTheSpinsItDidNotUse) {
    fill_all_but_alpha(3);
    gates().free_spins = 2;
    // Each pass predicts with the current seed and moves on only if all 100 spins would be used.
    // The loop therefore stops with the game's generator at the seed that fills the places early,
    // ready for forge.
    for (int seed = 0; seed < 200 && expected_draw(100).used == 100; ++seed) game().rng.seed(seed);
    const GalaxyGates::SpinDraw draw = expected_draw(100);
    ASSERT_LT(draw.used, 100) << "no seed below 200 fills the last places within 100 spins";
    ASSERT_TRUE(gates().forge("gamma", 100));
    EXPECT_EQ(gates().generator_capacity(), 0);
    // Three free places need at least three spins, so both free spins are used up and the rest
    // cost 12 each. With 40 spins used, 38 are paid, which is 456 shards. Free spins left over can
    // then come only from duplicates.
    EXPECT_EQ(game().cosmetics->wallet, 5000 - 12 * (draw.used - 2) + 1000 * draw.count("shards"));
    EXPECT_EQ(gates().free_spins, draw.count(GalaxyGates::DUPLICATE));
    EXPECT_EQ(gates().progress[0].parts, GalaxyGates::DEFINITIONS[0].parts);
}

TEST_F(GateForgeTest, AFinishedPortalStillLeavesRoomWhileItsRunIsParked) {
    // The 34 pieces held still leave room for 68 more, two further sets of that size, and the
    // parked run does not reduce it.
    gates().progress[0] = {34, 0, 0, GalaxyGates::piece_ids({34, 0, 0, {}})};
    gates().runs = {{"alpha", GateRun{"alpha", 3, Value::Dictionary{{"room", 2}}}}};
    EXPECT_EQ(gates().spin_capacity(0), 68);
}

// A store that cannot be saved undoes the whole batch: everything is as before it.
TEST_F(GateForgeTest, ABatchThatCannotBeSavedIsRolledBackWhole) {
    enum class Refused { gates_file, supplies_file, profile_file };
    const std::pair<const char*, Refused> cases[] = {
        {"gates file", Refused::gates_file},
        {"supplies file", Refused::supplies_file},
        {"profile file", Refused::profile_file},
    };
    for (const auto& [label, refused] : cases) {
        SetUp();
        TempFolder folder("gate-forge");
        Main& g = game();
        // Free spins only, so that the profile is first written by the batch's own save.
        gates().free_spins = 40;
        gates().over_health = 3;
        // With memory_only off, saves go to the paths below. Two of the stores get a folder that
        // works, so just the one named by the case fails.
        gates().memory_only = false;
        gates().path = (folder.path() / "galaxy-gates.save").string();
        g.cosmetics->memory_only = false;
        g.cosmetics->path = (folder.path() / "vesk-profile.json").string();
        g.supplies->path = (folder.path() / "supplies.json").string();
        if (refused == Refused::gates_file) gates().path = std::string(REFUSED_FOLDER) + "galaxy-gates.save";
        if (refused == Refused::supplies_file)
            g.supplies->path = std::string(REFUSED_FOLDER) + "supplies.json";
        if (refused == Refused::profile_file)
            g.cosmetics->path = std::string(REFUSED_FOLDER) + "vesk-profile.json";
        // Taken after the free spins and over-health are set, so the rollback has to bring back
        // those values and not the defaults.
        const State before = state();

        EXPECT_FALSE(gates().forge("alpha", 40)) << label;
        EXPECT_EQ(state(), before) << label;
        for (const auto& fresh : gates().fresh_by_gate) EXPECT_TRUE(fresh.empty()) << label;
        EXPECT_TRUE(gates().recent.empty()) << label;
        // The same store refuses the undo too, so the player is told it is not on disk yet.
        EXPECT_EQ(gates().message, GateForge::RESTORE_NOT_SAVED) << label;
    }
}

TEST_F(GateForgeTest, AWalletThatCannotBeSavedIsNotAShortWallet) {
    TempFolder folder("gate-wallet");
    game().cosmetics->memory_only = false;
    game().cosmetics->path = std::string(REFUSED_FOLDER) + "vesk-profile.json";
    // No free spins are set, so this spin must be paid, and 5000 shards cover its price of 12. The
    // refusal can only come from the save.
    const State before = state();
    EXPECT_FALSE(gates().forge("alpha", 1));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(gates().message, GateForge::WALLET_NOT_SAVED);
}

TEST_F(GateForgeTest, ShardPrizesStopAtTheWalletLimit) {
    game().cosmetics->wallet = Cosmetics::LIMIT - 10;
    game().cosmetics->lifetime = Cosmetics::LIMIT - 10;
    // Free spins keep the wallet 10 below the limit. A charge of up to 1200 would make room for a
    // prize of 1000, and the cap might never be reached.
    gates().free_spins = 100;
    for (int seed = 0; seed < 200; ++seed) {
        game().rng.seed(seed);
        if (expected_draw(100).count("shards") > 0) break;
    }
    const GalaxyGates::SpinDraw draw = expected_draw(100);
    ASSERT_GT(draw.count("shards"), 0) << "no seed below 200 draws a shard prize";
    ASSERT_TRUE(gates().forge("alpha", 100));
    EXPECT_EQ(game().cosmetics->wallet, Cosmetics::LIMIT);
    EXPECT_EQ(game().cosmetics->lifetime, Cosmetics::LIMIT);
}

}  // namespace
