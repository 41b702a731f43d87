// The fleet operations of the wingmen: naming, recruiting and deploying pilots against the
// Pilot Level and the wallet, failed saves undone, refused files kept aside, and the wing unit
// records a run starts with.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/run_fixture.hpp"
#include "enemies/crew.hpp"
#include "platform/os.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"

namespace {

namespace fs = std::filesystem;

bool has(const std::vector<std::string>& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class CrewFleet : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Far more than the prices used below, which add up to 1600, so a refusal is about money
        // only where a test lowers the wallet.
        game().cosmetics->wallet = 20000;
    }
    Crew& crew() { return *game().crew; }
    // Sets the experience to the exact threshold of the level, which also checks that a level
    // counts from its first point.
    void reach_level(int level) { game().pilot->stats["xp"] = PilotRules::xp_at_level(level); }
    // The fleet file goes where the device refuses it, as a full or broken storage would.
    void refuse_fleet_writes() {
        // With memory_only off a save really tries to write, and /proc does not let a folder be
        // created. Call this after any set-up that has to be saved, since later saves fail.
        crew().memory_only = false;
        crew().path = "/proc/vesk-refused/crew.json";
    }
    std::int64_t wallet() { return game().cosmetics->wallet; }
};

TEST_F(CrewFleet, SlotsAndRecruitmentFollowThePilotLevel) {
    Crew& c = crew();
    EXPECT_EQ(c.slots(), 0);
    EXPECT_FALSE(c.recruit("vex"));
    // The missing name is reported before the level, although both would block this recruitment.
    EXPECT_EQ(c.notice, Crew::NAME_FIRST);
    EXPECT_EQ(wallet(), 20000) << "a refused recruitment spends nothing";

    ASSERT_TRUE(c.rename("Test Crew"));
    EXPECT_EQ(c.crew_name, "Test Crew");
    reach_level(4);
    EXPECT_FALSE(c.recruit("vex"));
    EXPECT_EQ(c.notice, "Recruitment unlocks at Pilot Level 5");
    EXPECT_EQ(wallet(), 20000);

    reach_level(5);
    EXPECT_EQ(c.slots(), 1);
    ASSERT_TRUE(c.recruit("vex"));
    EXPECT_EQ(c.notice, "Vex recruited / owned permanently");
    EXPECT_EQ(wallet(), 20000 - 350);
    // Recruiting and deploying are separate: nyx is bought and owned although the only slot is
    // taken, and just stays out of the wing.
    ASSERT_TRUE(c.recruit("nyx"));
    EXPECT_EQ(c.deployed, std::vector<std::string>{"vex"}) << "the one slot is taken";
    EXPECT_FALSE(c.toggle("nyx"));
    EXPECT_EQ(c.notice, Crew::SLOTS_FULL);

    reach_level(10);
    EXPECT_EQ(c.slots(), 2);
    // A second recruit call on an owned pilot deploys it without charging again. The sum below
    // contains the 500 for nyx once.
    ASSERT_TRUE(c.recruit("nyx")) << "an owned pilot's card deploys it";
    EXPECT_EQ(c.deployed, (std::vector<std::string>{"vex", "nyx"}));
    ASSERT_TRUE(c.recruit("bastion"));
    EXPECT_FALSE(has(c.deployed, "bastion"));
    EXPECT_FALSE(c.recruit("lumen"));
    // Paid so far are 350 for vex, 500 for nyx and 750 for bastion. The refused lumen adds
    // nothing.
    EXPECT_EQ(wallet(), 20000 - 350 - 500 - 750);
    EXPECT_TRUE(c.toggle("vex"));
    EXPECT_EQ(c.deployed, std::vector<std::string>{"nyx"}) << "a deployed pilot is withdrawn";
}

TEST_F(CrewFleet, ShortWalletRecruitsNobody) {
    reach_level(5);
    ASSERT_TRUE(crew().rename("Test Crew"));
    // One shard below the price of 350, the closest a wallet can be and still be refused.
    game().cosmetics->wallet = 349;
    EXPECT_FALSE(crew().recruit("vex"));
    EXPECT_EQ(crew().notice, Crew::NOT_ENOUGH_SHARDS);
    EXPECT_TRUE(crew().owned.empty());
    EXPECT_EQ(wallet(), 349);
}

TEST_F(CrewFleet, FailedSavesChangeNothingAndRefund) {
    reach_level(10);
    ASSERT_TRUE(crew().rename("Old Wing"));
    ASSERT_TRUE(crew().recruit("vex"));
    const std::string notice = crew().notice;
    // Placed after a successful recruitment, so there is an earlier state to fall back to and an
    // already paid price that must not be refunded.
    refuse_fleet_writes();

    EXPECT_FALSE(crew().rename("New Wing"));
    EXPECT_EQ(crew().crew_name, "Old Wing");
    // A failed rename restores the name without touching the notice, unlike the failed recruitment
    // below, which reports the refund.
    EXPECT_EQ(crew().notice, notice);

    EXPECT_FALSE(crew().recruit("nyx"));
    EXPECT_EQ(crew().owned, std::vector<std::string>{"vex"});
    EXPECT_EQ(crew().deployed, std::vector<std::string>{"vex"});
    // Only the first 350 is gone. The 500 for nyx was taken and returned, and nyx is in neither
    // list.
    EXPECT_EQ(wallet(), 20000 - 350) << "the price is paid back";
    EXPECT_EQ(crew().notice, Crew::REFUNDED);

    EXPECT_FALSE(crew().toggle("vex"));
    EXPECT_EQ(crew().deployed, std::vector<std::string>{"vex"});
    EXPECT_FALSE(crew().flip_policy());
    EXPECT_FALSE(crew().all_pve);
}

TEST_F(CrewFleet, WingTabActionsRecruitAndFlipThePolicy) {
    reach_level(5);
    ASSERT_TRUE(crew().rename("Test Crew"));
    // Action 0 is the card of vex and action 5 the policy switch. The first press buys and deploys
    // the pilot, and the same press on an owned and deployed pilot withdraws it.
    game().screens->hangar_screen().act_on_wing(0);
    EXPECT_EQ(crew().owned, std::vector<std::string>{"vex"});
    game().screens->hangar_screen().act_on_wing(0);
    EXPECT_TRUE(crew().deployed.empty()) << "the owned pilot's card withdraws it";
    game().screens->hangar_screen().act_on_wing(5);
    EXPECT_TRUE(crew().all_pve);
    game().screens->hangar_screen().act_on_wing(5);
    EXPECT_FALSE(crew().all_pve);
}

TEST(CrewName, CleanedNamesAreExactlyTheNamesTheFileTakes) {
    // Characters that are not allowed are dropped, the ends are trimmed and the result is cut to
    // 20 characters. A name with nothing left becomes "Runner". Trimming has to follow the cut as
    // well: the sixth input has a space as its 20th character, so 19 remain.
    const std::pair<const char*, const char*> cases[] = {
        {"Test Crew", "Test Crew"},
        {"  <b>Ace</b>!! ", "bAceb"},
        {"", "Runner"},
        {"%%%", "Runner"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrs tuv", "abcdefghijklmnopqrs"},  // the cut lands on a space
        {"Night_Wing-2", "Night_Wing-2"},
    };
    for (const auto& [input, cleaned] : cases) {
        EXPECT_EQ(Crew::clean_name(input), cleaned) << input;
        // Each cleaned name goes through the check used on stored records, so a name accepted on
        // entry cannot make the fleet file unreadable later.
        Value record = Value::Dictionary{{"version", 1},
                                         {"name", Crew::clean_name(input)},
                                         {"owned", Value::Array{}},
                                         {"deployed", Value::Array{}},
                                         {"all_pve", false}};
        EXPECT_TRUE(Crew::valid_profile(record)) << input;
    }
}

TEST_F(CrewFleet, AHandEditedNameIsCleanedAndTheFleetKept) {
    const std::string text = R"({"version":1,"name":"  Night <Wing> of the far rim!","owned":["vex"],)"
                             R"("deployed":["vex"],"all_pve":true})";
    std::string reason;
    const std::optional<Value> record = Crew::parse(byte_view(text), reason);
    ASSERT_TRUE(record) << reason;
    // Dropping the brackets and the leading spaces and then cutting to 20 characters ends the name
    // inside "far". The file is still accepted, and the owned pilots survive.
    EXPECT_EQ(record->get("name")->as_string(), "Night Wing of the fa");
    EXPECT_EQ(*record->get("owned"), Value(Value::Array{"vex"}));
}

TEST_F(CrewFleet, ARefusedFileIsKeptAsideAndNotWrittenOver) {
    const fs::path folder =
        fs::temp_directory_path() / ("vk-crew-fleet-refused-" + std::to_string(Os::process_id()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Everything but the pilot id "ghost" is well formed, so the unknown id is what gets the file
    // refused.
    const std::string refused =
        R"({"version":1,"name":"Mine","owned":["ghost"],"deployed":[],"all_pve":false})";
    std::ofstream(folder / "crew.json") << refused;
    Crew fresh;
    fresh.path = (folder / "crew.json").string();
    const Store::Loaded loaded = fresh.load(0);
    EXPECT_FALSE(loaded.record);
    // Stops the test here if nothing was kept, because the first entry is used below.
    ASSERT_EQ(loaded.kept.size(), 1u);
    EXPECT_TRUE(fresh.crew_name.empty());
    // Saving writes a new file at the original path. The old bytes must still be in the kept file
    // afterwards, which is why it is read only after the save.
    ASSERT_TRUE(fresh.save());
    std::ifstream kept(folder / loaded.kept.front());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), refused);
    fs::remove_all(folder);
}

// == Wing unit records at run start ==

class CrewRunStart : public CrewFleet {
protected:
    // The order counts: recruiting needs both the level and a crew name, and level 10 gives the
    // two slots that let both pilots be deployed.
    void SetUp() override {
        CrewFleet::SetUp();
        reach_level(10);
        ASSERT_TRUE(crew().rename("Test Crew"));
        ASSERT_TRUE(crew().recruit("vex"));
        ASSERT_TRUE(crew().recruit("nyx"));
    }
    // Returns a copy of the run's unit records, so a changed array has to be set back into the
    // loadout to take effect. A room must have been staged first, or there may be no crew_state to
    // read.
    Value::Array loadout_units() { return *game().run.run_loadout.get("crew_state")->as_array(); }
};

TEST_F(CrewRunStart, ThePolicyDecidesWhetherTheWingFlies) {
    const struct {
        const char* label;
        bool all_pve;
        const char* difficulty;
        int map;
        std::size_t flying;
    } cases[] = {
        {"default policy, normal run", false, "normal", 0, 0},
        {"default policy, Nightmare", false, "nightmare", 0, 2},
        {"all PvE modes, normal run", true, "normal", 0, 2},
        {"all PvE modes, battle map", true, "nightmare", 24, 0},
    };
    for (const auto& c : cases) {
        // The policy is set before the room is staged, because the wing is decided at run start.
        crew().all_pve = c.all_pve;
        stage_room(1, c.difficulty, RunMode::endless, 74192, c.map);
        // The loadout carries both pilots in every case, even when none fly. The policy,
        // difficulty and map decide only how many become active units.
        ASSERT_EQ(loadout_units().size(), 2u) << c.label;
        EXPECT_EQ(crew().units().size(), c.flying) << c.label;
    }
}

TEST_F(CrewRunStart, ANewRunStartsEveryPilotWhole) {
    stage_room(1, "nightmare");
    Value::Array units = loadout_units();
    EXPECT_EQ(units[0].get("id")->as_string(), "vex");
    // Units keep the order of deployment and start at the same x, 90 units apart in y.
    EXPECT_EQ(units[0].get("pos")->as_vec2(), (Vec2{160, 330}));
    EXPECT_EQ(units[1].get("pos")->as_vec2(), (Vec2{160, 420}));
    // A destroyed pilot is written into the old run's loadout. The next start must rebuild the
    // record at 70 health instead of carrying the 0 over.
    units[0].set("hp", 0.0);
    game().run.run_loadout.set("crew_state", Value(units));
    stage_room(1, "nightmare");
    EXPECT_EQ(loadout_units()[0].get("hp")->as_float(), 70.0);
}

TEST_F(CrewRunStart, TheRunLoadoutRefusesBadWingRecords) {
    stage_room(1, "nightmare");
    const Value good = game().run.run_loadout;
    // The unchanged loadout has to pass first, otherwise the refusals below could have another
    // cause.
    EXPECT_TRUE(Hangar::valid_loadout(good));
    Value::Array three = loadout_units();
    three.push_back(three[0]);
    // The extra unit gets an id of its own, so it is refused for being a third pilot and not as a
    // duplicate.
    three.back().set("id", "bastion");
    Value::Array padded = loadout_units();
    // A long text under an additional key tests that a unit record cannot be used to swell the
    // loadout.
    padded[0].set("note", std::string(4000, 'x'));
    Value::Array hull = loadout_units();
    // Far above the 70 health that vex starts with.
    hull[0].set("hp", 9999.0);
    for (const Value::Array& bad : {three, padded, hull}) {
        // Each case begins from the good loadout again, so one bad record never affects the next.
        Value loadout = good;
        loadout.set("crew_state", Value(bad));
        EXPECT_FALSE(Hangar::valid_loadout(loadout));
    }
}

}  // namespace
