/*
 * Tests gate progress, parked runs and the spin generator, from the save file on disk to the
 * counts and random draws built on them. The file tests persist one object and load another that
 * shares only its path, so whatever comes back has passed through the file. A load tries the main
 * file and then the .bak, and moves refused files aside so that later saves cannot replace them.
 * The counting tests set progress and runs directly, since capacity, cost and completion are
 * worked out from those fields. The draw tests use seeded generators, which makes each batch
 * repeatable and lets a second generator predict it.
 */
#include "sectors/galaxy_gates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "fixtures/temp_folder.hpp"
#include "platform/rng.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/gates_fixture.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::time_t NOON = 1798718400;  // 2026-12-31 12:00:00 UTC
// A load appends this to the full file name, built from the time it is given. It must change
// together with NOON.
constexpr const char* NOON_ASIDE = ".refused-20261231-120000";

// Binary mode keeps the header's \r\n and the length bytes exactly as stored, on Windows too.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The test framework builds a new fixture object for each test, so no test sees files or progress
// left by another.
class GalaxyGatesFile : public GatesFixture {
protected:
    void SetUp() override {
        GatesFixture::SetUp();
        gates.path = (folder.path() / "galaxy-gates.save").string();
    }

    // The copy has default fields and shares only the path, so values found in it after a load
    // came from disk.
    GalaxyGates fresh() const {
        GalaxyGates other;
        other.path = gates.path;
        return other;
    }
    std::string main_file() const { return read_file(gates.path); }
    std::string bak_path() const { return gates.path + ".bak"; }

    TempFolder folder{"gates"};
    GalaxyGates gates;
};

TEST_F(GalaxyGatesFile, ParkedRunsAndSparesComeBackUnchanged) {
    // The fields are parts, wins, stock and piece ids. The three ids match the three parts and are
    // out of order, so a load that sorted or rebuilt the list would fail the comparison.
    gates.progress[0] = {3, 2, 1, {5, 1, 9}};
    gates.progress[1] = {48, 1, 0, GalaxyGates::piece_ids({48, 0, 0, {}})};
    gates.progress[2] = {0, 0, 2, {}};
    gates.free_spins = 7;
    gates.over_health = 40.5;
    gates.runs = {{"alpha", parked_run("alpha", 5, 2)},
                  {"beta", parked_run("beta", 4, 3)},
                  {"gamma", parked_run("gamma", 1, 1)}};
    // The saved value holds the beta run, which is also in the list, and must come back
    // independently of it.
    gates.saved = GatesRecord::run_value(gates.runs[1].second);
    ASSERT_TRUE(gates.persist());

    GalaxyGates loaded = fresh();
    ASSERT_TRUE(loaded.load(NOON).loaded);
    EXPECT_EQ(loaded.progress, gates.progress);
    EXPECT_EQ(loaded.runs, gates.runs);
    EXPECT_EQ(loaded.runs[0].second.snapshot.get("room")->as_int(), 2);
    EXPECT_EQ(loaded.runs[1].second.snapshot.get("room")->as_int(), 3);
    EXPECT_EQ(loaded.saved, gates.saved);
    EXPECT_EQ(loaded.free_spins, 7);
    EXPECT_EQ(loaded.over_health, 40.5);
}

TEST_F(GalaxyGatesFile, FileIsFramedByTheHeaderAndLength) {
    ASSERT_TRUE(gates.persist());
    const std::string bytes = main_file();
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 8), "VKGG01\r\n");
    // Going through unsigned char matters where char is signed: a byte of 0x90 would otherwise
    // widen to 0xFFFFFF90 and spoil the higher bytes of the length.
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    // The length is stored low byte first and leaves out the 12 bytes of header and length. A
    // value of 300 bytes would be stored as 44, 1, 0, 0.
    EXPECT_EQ(byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24, bytes.size() - 12);
}

// A refused main file gives way to the .bak and is moved aside, so the saves that follow
// cannot overwrite it.
TEST_F(GalaxyGatesFile, RefusedMainFileIsKeptAsideAndTheBakServes) {
    gates.progress[0].wins = 5;
    ASSERT_TRUE(gates.persist());  // becomes the .bak on the next save
    // The two saves differ so that the result shows which file was read: 9 wins would mean the
    // main file, 5 the .bak.
    gates.progress[0].wins = 9;
    ASSERT_TRUE(gates.persist());
    const std::string good = main_file();
    const std::string bak = read_file(bak_path());
    // These cases break the header, the size limit and the framing in turn. Extra bytes are
    // refused as firmly as missing ones, so the stored length must match the file exactly.
    const std::pair<const char*, std::string> bad_files[] = {
        {"wrong header", "VKGG02\r\n" + good.substr(8)},
        {"one byte over the limit", good + std::string(GalaxyGates::MAX_FILE_BYTES + 1 - good.size(), 'x')},
        {"bytes after the value", good + "trailing"},
        {"truncated", good.substr(0, good.size() - 3)},
        {"empty", ""},
    };
    for (const auto& [label, bytes] : bad_files) {
        SCOPED_TRACE(label);
        write_file(gates.path, bytes);
        GalaxyGates loaded = fresh();
        const GalaxyGates::LoadResult result = loaded.load(NOON);
        EXPECT_TRUE(result.loaded);
        EXPECT_EQ(loaded.progress[0].wins, 5);
        ASSERT_EQ(result.kept_aside.size(), 1u);
        EXPECT_EQ(read_file(result.kept_aside[0]), bytes);
        // The refused file is moved, not copied, so the next save finds no main file to rotate
        // over the good .bak.
        EXPECT_FALSE(fs::exists(gates.path));
        fs::remove(result.kept_aside[0]);
        ASSERT_EQ(read_file(bak_path()), bak) << "the .bak is never touched by a load";
    }
}

TEST_F(GalaxyGatesFile, KeptAsideFilesAreNeverOverwritten) {
    const std::string first_aside = gates.path + NOON_ASIDE;
    write_file(gates.path, "first refused file");
    ASSERT_EQ(fresh().load(NOON).kept_aside, std::vector<std::string>{first_aside});

    // The same second again: the second refused file takes the next free name.
    write_file(gates.path, "second refused file");
    // Both loads get the same time and so want the same name. The number is added only because the
    // first name is taken.
    EXPECT_EQ(fresh().load(NOON).kept_aside, std::vector<std::string>{first_aside + "-2"});

    // Two saves are needed to cover rotation: the first writes the main file and the second turns
    // it into the .bak.
    ASSERT_TRUE(gates.persist());
    ASSERT_TRUE(gates.persist());
    EXPECT_EQ(read_file(first_aside), "first refused file");
    EXPECT_EQ(read_file(first_aside + "-2"), "second refused file");
}

TEST_F(GalaxyGatesFile, RefusedFilesBothKeptAsideLeaveTheDefaults) {
    // The header and length are right here, so the file passes the framing check and is refused
    // for the record inside it.
    const auto framed = ValueCodec::frame(GalaxyGates::HEADER, with(sample_record(), "version", 2));
    ASSERT_TRUE(framed.ok());
    const std::string refused(framed.bytes.begin(), framed.bytes.end());
    write_file(gates.path, refused);
    write_file(bak_path(), "not a gates file");
    GalaxyGates loaded = fresh();
    const GalaxyGates::LoadResult result = loaded.load(NOON);
    EXPECT_FALSE(result.loaded);
    // The main file is listed before the .bak, in the order in which they are tried.
    EXPECT_EQ(result.kept_aside,
              (std::vector<std::string>{gates.path + NOON_ASIDE, bak_path() + NOON_ASIDE}));
    EXPECT_EQ(loaded.progress, GalaxyGates{}.progress);
    EXPECT_EQ(loaded.free_spins, 0);

    // The next save starts a fresh file and leaves both refused ones where they were put.
    ASSERT_TRUE(loaded.persist());
    ASSERT_TRUE(loaded.persist());
    EXPECT_EQ(read_file(gates.path + NOON_ASIDE), refused);
    EXPECT_EQ(read_file(bak_path() + NOON_ASIDE), "not a gates file");
}

TEST_F(GalaxyGatesFile, SetupTellsThePlayerWhereARefusedFileWent) {
    Main& g = game();
    // The profile gets a path in the temp folder before memory_only is turned off, so a write
    // during setup cannot land elsewhere.
    g.cosmetics->path = (folder.path() / "vesk-profile.json").string();
    g.cosmetics->memory_only = false;
    write_file(gates.path, "refused");
    GalaxyGates other;
    other.setup(ComponentLinks::gates(g));
    g.cosmetics->memory_only = true;  // the game object writes nothing when the test ends
    // Setup is given no time, so the stamp at the end of the name is not known and only the start
    // is compared.
    EXPECT_TRUE(g.cosmetics->notice().starts_with(
        "Galaxy gates file could not be read / kept aside as galaxy-gates.save.refused-"))
        << g.cosmetics->notice();
    EXPECT_FALSE(fs::exists(gates.path));
}

TEST_F(GalaxyGatesFile, NoFileLoadsNothingAndKeepsNothingAside) {
    GalaxyGates loaded = fresh();
    const GalaxyGates::LoadResult result = loaded.load(NOON);
    EXPECT_FALSE(result.loaded);
    EXPECT_TRUE(result.kept_aside.empty());
    // An empty folder shows that a load does not create a file of its own when it finds none.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(GalaxyGatesFile, MemoryOnlyPersistWritesNothing) {
    gates.memory_only = true;
    // Skipping the write still counts as success, so a caller that checks the result carries on as
    // after a real save.
    EXPECT_TRUE(gates.persist());
    EXPECT_FALSE(fs::exists(gates.path));
}

TEST_F(GalaxyGatesFile, PersistFailsWhenTheFolderCannotBeMade) {
    // A regular file in the parent's place makes creating the folder fail without depending on
    // permissions.
    write_file(gates.path, "a file where a folder should be");
    gates.path = (fs::path(gates.path) / "galaxy-gates.save").string();
    EXPECT_FALSE(gates.persist());
}

TEST_F(GalaxyGatesFile, AbsorbDamageSpendsOverHealthAndSavesIt) {
    EXPECT_EQ(gates.absorb_damage(50), 50);
    EXPECT_FALSE(fs::exists(gates.path)) << "nothing to absorb writes nothing";

    gates.over_health = 30;
    // The result is the damage left over: 30 of the 50 is absorbed and 20 passes through. The load
    // below reads 0 although the test never calls persist, so absorb_damage saved the change
    // itself.
    EXPECT_EQ(gates.absorb_damage(50), 20);
    EXPECT_EQ(gates.over_health, 0);
    GalaxyGates loaded = fresh();
    ASSERT_TRUE(loaded.load(NOON).loaded);
    EXPECT_EQ(loaded.over_health, 0);

    gates.over_health = 80;
    EXPECT_EQ(gates.absorb_damage(50), 0);
    EXPECT_EQ(gates.over_health, 30);
}

TEST_F(GalaxyGatesFile, AbsorbDamageKeepsOverHealthWhenTheSaveFails) {
    write_file(gates.path, "a file where a folder should be");
    gates.path = (fs::path(gates.path) / "galaxy-gates.save").string();
    gates.over_health = 30;
    // When the save fails the spending is undone and the full 50 passes through. Otherwise memory
    // would say 0 while the stored over-health could come back on the next load.
    EXPECT_EQ(gates.absorb_damage(50), 50);
    EXPECT_EQ(gates.over_health, 30);
}

TEST(GalaxyGatesProgress, CompletionMaskCountsEachGateOnce) {
    struct Case {
        std::array<int, 4> wins;
        int mask;
    };
    // Gate i adds bit 1 << i once it has a win, however many it has. The fourth gate counts only
    // when the first three are won too: wins of 1, 0, 3, 1 give 1 + 4 = 5, without the 8.
    const Case cases[] = {{{0, 0, 0, 0}, 0}, {{1, 0, 0, 0}, 1}, {{1, 2, 0, 0}, 3}, {{1, 1, 1, 0}, 7},
                          {{0, 0, 0, 1}, 0}, {{1, 0, 3, 1}, 5}, {{4, 1, 1, 1}, 15}};
    for (const Case& c : cases) {
        GalaxyGates gates;
        for (int i = 0; i < 4; ++i) gates.progress[i].wins = c.wins[i];
        EXPECT_EQ(gates.completion_mask(), c.mask) << c.wins[0] << c.wins[1] << c.wins[2] << c.wins[3];
    }
}

class GalaxyGatesCounts : public GatesFixture {};

TEST_F(GalaxyGatesCounts, DefinitionsAndPortalCounts) {
    EXPECT_EQ(GalaxyGates::definition("gamma").factor, 3);
    EXPECT_EQ(GalaxyGates::definition("delta").parts, 128);
    // An empty or unknown id falls back to alpha, so a caller cannot use the result to tell
    // whether an id exists.
    EXPECT_EQ(GalaxyGates::definition("").id, "alpha");
    EXPECT_EQ(GalaxyGates::definition("omega").id, "alpha");
    GalaxyGates gates;
    gates.progress[1] = {48, 0, 2, {}};
    gates.runs = {{"beta", parked_run("beta", 3, 2)}};
    // Two in stock plus the finished 48-part portal make 3 ready. The parked run is not ready to
    // enter but still takes a place, so stock_count gives 4.
    EXPECT_EQ(gates.ready_count(1), 3);
    EXPECT_EQ(gates.stock_count(1), 4);
    EXPECT_EQ(gates.ready_count(0), 0);
}

TEST(GalaxyGatesGenerator, SpinRewardFollowsThePrizeTable) {
    // Each prize is tested at its first and last roll, so a boundary that shifts by one fails on
    // one side.
    const std::pair<int, const char*> cases[] = {{0, "part"},      {5499, "part"},   {5500, "mcb25"},
                                                 {6999, "mcb25"},  {7000, "mcb50"},  {8499, "mcb50"},
                                                 {8500, "ucb100"}, {9489, "ucb100"}, {9490, "hp"},
                                                 {9989, "hp"},     {9990, "shards"}, {9999, "shards"}};
    for (const auto& [roll, prize] : cases) EXPECT_EQ(GalaxyGates::spin_reward(roll), prize) << roll;
}

TEST(GalaxyGatesGenerator, PrizeSharesAddUpToTheWholeRoll) {
    std::map<std::string_view, int> rolls;
    // Counting every roll catches gaps and overlaps that boundary samples could miss. The expected
    // shares sum to 10000.
    for (int roll = 0; roll < GalaxyGates::ROLL_RANGE; ++roll) ++rolls[GalaxyGates::spin_reward(roll)];
    const std::map<std::string_view, int> expected = {{"part", 5500},  {"mcb25", 1500}, {"mcb50", 1500},
                                                      {"ucb100", 990}, {"hp", 500},     {"shards", 10}};
    EXPECT_EQ(rolls, expected);
}

TEST_F(GalaxyGatesCounts, CapacityCountsFourPortalsAParkedRunIncluded) {
    struct Case {
        const char* label;
        int gate;
        GateProgress progress;
        bool parked;
        int capacity;
    };
    // Capacity is four portals' worth of parts, less stock, a parked run and the parts collected.
    // For alpha, at 34 parts a portal, a full set of parts and a parked run leave 136 - 34 - 34 =
    // 68. For gamma, three spares and 10 parts leave 328 - 246 - 10 = 72.
    const Case cases[] = {
        {"alpha with nothing collected", 0, {}, false, 136},
        {"beta with nothing collected", 1, {}, false, 192},
        {"gamma with nothing collected", 2, {}, false, 328},
        {"delta with nothing collected", 3, {}, false, 512},
        {"a parked run takes one portal", 0, {}, true, 102},
        {"a finished portal counts through its parts", 0, {34, 0, 0, {}}, false, 102},
        {"one piece short of a portal", 0, {33, 0, 0, {}}, false, 103},
        {"consumed portal, run parked, spare being built", 0, {34, 0, 0, {}}, true, 68},
        {"three spares and a parked run", 1, {0, 0, 3, {}}, true, 0},
        {"three spares and a finished portal", 1, {48, 0, 3, {}}, false, 0},
        {"three spares and a partial portal", 2, {10, 0, 3, {}}, false, 72},
    };
    for (const Case& c : cases) {
        GalaxyGates gates;
        gates.progress[c.gate] = c.progress;
        // The run itself is built as alpha for every gate, so the beta case reaches 0 only if the
        // parked run is matched by its key in runs.
        if (c.parked)
            gates.runs = {{std::string(GalaxyGates::DEFINITIONS[c.gate].id), parked_run("alpha", 3, 1)}};
        EXPECT_EQ(gates.spin_capacity(c.gate), c.capacity) << c.label;
    }
}

TEST_F(GalaxyGatesCounts, FullGatesLeaveTheGeneratorAndItsCostAtZero) {
    GalaxyGates gates;
    EXPECT_EQ(gates.available_gates(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(gates.generator_capacity(), 136 + 192 + 328 + 512);
    for (GateProgress& entry : gates.progress) entry.stock = 3;
    gates.progress[0].parts = 34;
    gates.progress[2].parts = 82;
    // The gates fill up in different ways: alpha and gamma by a finished portal beside three
    // spares, beta by three spares and a parked run. Only delta keeps room, for one portal of 128
    // parts.
    gates.runs = {{"beta", parked_run("beta", 5, 1)}};
    EXPECT_EQ(gates.available_gates(), std::vector<int>{3});
    EXPECT_EQ(gates.generator_capacity(), 128);
    gates.progress[3].parts = 128;
    EXPECT_TRUE(gates.available_gates().empty());
    EXPECT_EQ(gates.generator_capacity(), 0);
    EXPECT_EQ(gates.spin_cost(100), 0) << "nothing to spin for costs nothing";
}

TEST(GalaxyGatesGenerator, FreeSpinsAreSpentBeforeShards) {
    struct Case {
        std::int64_t free_spins;
        int spins;
        std::int64_t cost;
    };
    // Each spin not covered by a free one costs 12 shards, so 5 spins with 2 free cost 3 * 12 =
    // 36. Free spins beyond the batch do not make the cost negative.
    const Case cases[] = {{0, 1, 12}, {0, 100, 1200}, {2, 5, 36}, {5, 5, 0}, {7, 5, 0}, {19, 20, 12}};
    for (const Case& c : cases) {
        GalaxyGates gates;
        gates.free_spins = c.free_spins;
        EXPECT_EQ(gates.spin_cost(c.spins), c.cost) << c.free_spins << " free, " << c.spins << " spins";
    }
}

// Every gate but alpha holds four portals; alpha lacks only piece 33 of its last one.
GalaxyGates one_piece_from_full() {
    GalaxyGates gates;
    for (std::size_t gate = 0; gate < 4; ++gate)
        gates.progress[gate] = {GalaxyGates::DEFINITIONS[gate].parts, 0, 3, {}};
    gates.progress[0] = {33, 0, 3, {}};
    for (int piece = 0; piece < 33; ++piece) gates.progress[0].pieces.push_back(piece);
    return gates;
}

// Spares are turned back into parts so that moving a finished portal into stock leaves the total
// alone: for gamma, 82 parts and one spare make 164, and so do no parts and two spares.
int total_parts(const GalaxyGates& gates) {
    int total = 0;
    for (std::size_t gate = 0; gate < 4; ++gate)
        total +=
            gates.progress[gate].parts + gates.progress[gate].stock * GalaxyGates::DEFINITIONS[gate].parts;
    return total;
}

TEST(GalaxyGatesSpins, EveryNewPieceAddsOnePartAndNothingElseDoes) {
    GalaxyGates gates;
    gates.progress[2] = {82, 0, 1, {}};  // a finished gamma portal moves into stock when gamma draws
    Rng rng(90210);
    const int before = total_parts(gates);
    const GalaxyGates::SpinDraw draw = gates.draw_spins(100, rng);
    EXPECT_EQ(draw.used, 100);
    int prizes = 0;
    for (const auto& [id, won] : draw.prizes) prizes += won;
    EXPECT_EQ(prizes, 100) << "one prize (or a duplicate) per spin";
    EXPECT_EQ(total_parts(gates) - before, draw.count("part"));
    int new_pieces = 0;
    for (std::size_t gate = 0; gate < 4; ++gate) {
        new_pieces += draw.new_pieces[gate];
        const GateProgress& entry = gates.progress[gate];
        EXPECT_EQ(entry.pieces.size(), static_cast<std::size_t>(entry.parts)) << gate;
        // A set drops repeats, so equal sizes prove that no piece is listed twice.
        EXPECT_EQ(std::set<int>(entry.pieces.begin(), entry.pieces.end()).size(), entry.pieces.size())
            << gate;
    }
    EXPECT_EQ(new_pieces, draw.count("part"));
    EXPECT_GT(draw.count("part"), 30) << "about 55 of 100 spins draw a part";
}

TEST(GalaxyGatesSpins, TheSameGeneratorStateGivesTheSameDraw) {
    GalaxyGates first, second;
    Rng a(4242), b(4242);
    const GalaxyGates::SpinDraw one = first.draw_spins(20, a);
    const GalaxyGates::SpinDraw two = second.draw_spins(20, b);
    EXPECT_EQ(one.prizes, two.prizes);
    EXPECT_EQ(one.fresh, two.fresh);
    EXPECT_EQ(first.progress, second.progress);
    // Equal states show that both batches also took the same number of random draws, which equal
    // prizes alone would not prove.
    EXPECT_EQ(a.state(), b.state());
}

// Per spin the roll comes first; a part then draws its gate among those with room, then its piece.
TEST(GalaxyGatesSpins, DrawTheRollThenTheGateThenThePiece) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        GalaxyGates gates;
        gates.progress[1] = {0, 0, 3, {}};
        gates.runs = {{"beta", GateRun{"beta", 5, Value(Value::Dictionary{})}}};  // beta is full
        // The replay generator starts from the same seed and makes the draws the test expects. An
        // added, missing or reordered draw makes the results or the final states differ.
        Rng rng(seed), replay(seed);
        const GalaxyGates::SpinDraw draw = gates.draw_spins(1, rng);
        const std::string_view prize =
            GalaxyGates::spin_reward(static_cast<int>(replay.randi_range(0, 9999)));
        if (prize != "part") {
            EXPECT_EQ(draw.count(prize), 1) << seed;
            EXPECT_EQ(rng.state(), replay.state()) << seed << ": one draw for any other prize";
            continue;
        }
        // The draw picks a position among the gates with room, not a gate number. With beta full,
        // a draw of 1 means gate 2.
        const int gate = std::vector<int>{0, 2, 3}[replay.randi_range(0, 2)];
        const int piece = static_cast<int>(replay.randi_range(0, GalaxyGates::DEFINITIONS[gate].parts - 1));
        // The drawn gate starts empty, so whichever piece comes up is new and a duplicate cannot
        // occur here.
        EXPECT_EQ(draw.fresh[gate], std::vector<int>{piece}) << seed;
        EXPECT_EQ(rng.state(), replay.state()) << seed << ": three draws, no more";
    }
}

TEST(GalaxyGatesSpins, ABatchStopsOnceEveryGateIsFull) {
    GalaxyGates gates = one_piece_from_full();
    // Whether piece 33 turns up within 100 spins depends on the seed, so a change in the order of
    // draws may call for another one.
    Rng rng(7);
    const GalaxyGates::SpinDraw draw = gates.draw_spins(100, rng);
    EXPECT_EQ(gates.progress[0].parts, 34);
    EXPECT_EQ(draw.fresh[0], std::vector<int>{33});
    // Part rolls that hit a piece alpha already holds are counted as duplicates, so this stays at
    // 1 however many came first.
    EXPECT_EQ(draw.count("part"), 1);
    EXPECT_EQ(draw.last_new_gate, 0);
    EXPECT_EQ(gates.generator_capacity(), 0);
    EXPECT_LT(draw.used, 100) << "the spins after the last place stay unused";
    int prizes = 0;
    for (const auto& [id, won] : draw.prizes) prizes += won;
    EXPECT_EQ(prizes, draw.used);
    // With every gate full a batch ends before its first spin.
    EXPECT_EQ(gates.draw_spins(5, rng).used, 0);
}

TEST(GalaxyGatesSpins, ResultLineListsWhatTheBatchWon) {
    GalaxyGates::SpinDraw draw;
    draw.used = 20;
    draw.prizes = {{"part", 9}, {"duplicate", 2}, {"mcb25", 3}, {"ucb100", 1}, {"hp", 2}, {"shards", 1}};
    // The new pieces per gate add up to the 9 parts, and gates with none are left out of the line.
    draw.new_pieces = {4, 0, 5, 0};
    struct Case {
        const char* label;
        GalaxyGates::SpinDraw draw;
        double hp;
        std::int64_t shards;
        const char* text;
    };
    // Ammunition is shown as rounds, so three mcb25 prizes read +60, while health and shards use
    // the amounts passed in, with 49.6 rounded to 50. A prize that was won but credited nothing
    // still appears as +0, and one not won is left out.
    const Case cases[] = {
        {"everything", draw, 49.6, 1000,
         "20 spins / +9 parts / ALPHA+4 / GAMMA+5 / 2 duplicates: +2 free / +50 HP / +60 MCB25 / +199 UCB100 "
         "/ "
         "+1000 shards"},
        {"over-health already full, wallet at its limit", draw, 0, 0,
         "20 spins / +9 parts / ALPHA+4 / GAMMA+5 / 2 duplicates: +2 free / +0 HP / +60 MCB25 / +199 UCB100 "
         "/ "
         "+0 shards"},
        {"nothing but ammunition", GalaxyGates::SpinDraw{.used = 1, .prizes = {{"mcb50", 1}}}, 0, 0,
         "1 spins / +0 parts / +200 MCB50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalaxyGates::spin_summary(c.draw, c.hp, c.shards), c.text) << c.label;
}

TEST(GalaxyGatesRuns, EnteringIsRefusedWithANotice) {
    GalaxyGates gates;
    EXPECT_FALSE(gates.enter("omega"));
    // An unknown gate is refused silently. A known gate with no portal ready is refused with a
    // message and its display time.
    EXPECT_TRUE(gates.message.empty());
    EXPECT_FALSE(gates.enter("alpha"));
    EXPECT_FALSE(gates.message.empty());
    EXPECT_EQ(gates.message_time, GalaxyGates::NOTICE_SECONDS);
    EXPECT_FALSE(gates.active());
    // Leaving with no run active succeeds, so callers need not check first.
    EXPECT_TRUE(gates.leave());
}

Enemy enemy_with(double hp, bool guarded) {
    Enemy enemy;
    enemy.hp = hp;
    if (guarded) enemy.extra.set("delta_guarded", true);
    return enemy;
}

TEST(GalaxyGatesRuns, EscortShieldHoldsWhileAnUnguardedEnemyRemains) {
    const Enemy escort = enemy_with(100, true);
    WaveSpawn queued_plain;
    WaveSpawn queued_guarded;
    queued_guarded.extra.set("delta_guarded", true);
    struct Case {
        const char* label;
        Enemy subject;
        std::vector<Enemy> field;
        std::vector<WaveSpawn> queue;
        bool holds;
    };
    // The shield needs a guarded subject and at least one unguarded enemy, either alive on the
    // field or still queued. An enemy with 0 hp no longer counts, even while it remains in the
    // field list.
    const Case cases[] = {
        {"unguarded enemy alive", escort, {escort, enemy_with(10, false)}, {}, true},
        {"unguarded enemy queued", escort, {escort}, {queued_plain}, true},
        {"only guarded enemies", escort, {escort, enemy_with(5, true)}, {queued_guarded}, false},
        {"unguarded enemy already dead", escort, {escort, enemy_with(0, false)}, {}, false},
        {"the enemy itself is not guarded",
         enemy_with(10, false),
         {enemy_with(10, false)},
         {queued_plain},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalaxyGates::escort_shield_holds(c.subject, c.field, c.queue), c.holds) << c.label;
}

}  // namespace
