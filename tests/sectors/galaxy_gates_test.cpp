#include "sectors/galaxy_gates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/value_codec.hpp"

namespace {

namespace fs = std::filesystem;

Value gate_entry(int parts, int wins, int stock = 0) {
    return Value::Dictionary{{"parts", parts}, {"wins", wins}, {"stock", stock}};
}

Value gate_run(const char* id, Value lives, Value room) {
    return Value::Dictionary{{"id", id},
                             {"lives", std::move(lives)},
                             {"snapshot", Value::Dictionary{{"version", 1}, {"room", std::move(room)}}}};
}

Value sample_record() {
    return Value::Dictionary{{"version", 1},
                             {"progress", Value::Dictionary{{"alpha", gate_entry(3, 1)},
                                                            {"beta", gate_entry(0, 0, 2)},
                                                            {"gamma", gate_entry(82, 0)},
                                                            {"delta", gate_entry(0, 0)}}},
                             {"free_spins", 3},
                             {"over_health", 12.5}};
}

Value with(Value record, const std::string& key, Value value) {
    record.set(key, std::move(value));
    return record;
}

Value with_gate(Value record, const std::string& id, Value entry) {
    record.get("progress")->set(id, std::move(entry));
    return record;
}

Value without_gate(Value record, const std::string& id) {
    record.get("progress")->erase(id);
    return record;
}

Value pieces(std::initializer_list<int> list) {
    Value::Array out;
    for (int piece : list) out.emplace_back(piece);
    return out;
}

class GalaxyGatesFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-gates-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        gates.path = (folder / "galaxy-gates.save").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    GalaxyGates fresh() const {
        GalaxyGates other;
        other.path = gates.path;
        return other;
    }
    void write_main(const std::string& bytes) const {
        std::ofstream out(gates.path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read_main() const {
        std::ifstream in(gates.path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
    GalaxyGates gates;
};

TEST_F(GalaxyGatesFile, RoundTripKeepsEveryField) {
    gates.progress[0] = {3, 2, 1, {5, 1, 9}};
    gates.progress[1] = {48, 1, 0, {}};
    gates.progress[1].pieces = GalaxyGates::piece_ids(gates.progress[1]);
    gates.free_spins = 7;
    gates.over_health = 40.5;
    gates.runs = Value::Dictionary{{"beta", gate_run("beta", 4, 3)}, {"alpha", gate_run("alpha", 5, 2)}};
    gates.saved = gate_run("beta", 4, 3);
    ASSERT_TRUE(gates.persist());

    GalaxyGates loaded = fresh();
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.progress, gates.progress);
    EXPECT_EQ(loaded.runs, gates.runs);
    EXPECT_EQ(loaded.saved, gates.saved);
    EXPECT_EQ(loaded.free_spins, 7);
    EXPECT_EQ(loaded.over_health, 40.5);
}

TEST_F(GalaxyGatesFile, FileIsFramedByTheHeaderAndLength) {
    ASSERT_TRUE(gates.persist());
    const std::string bytes = read_main();
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 8), "VKGG01\r\n");
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    EXPECT_EQ(byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24, bytes.size() - 12);
}

TEST_F(GalaxyGatesFile, BadMainFileFallsBackToBak) {
    gates.progress[0].wins = 5;
    ASSERT_TRUE(gates.persist());  // becomes the .bak on the next save
    gates.progress[0].wins = 9;
    ASSERT_TRUE(gates.persist());
    const std::string good = read_main();
    const std::pair<const char*, std::string> bad_files[] = {
        {"wrong header", "VKGG02\r\n" + good.substr(8)},
        {"one byte over the limit", std::string(GalaxyGates::MAX_FILE_BYTES + 1, 'x')},
        {"length field disagrees", good + "trailing"},
        {"truncated", good.substr(0, good.size() - 3)},
    };
    for (const auto& [label, bytes] : bad_files) {
        write_main(bytes);
        GalaxyGates loaded = fresh();
        ASSERT_TRUE(loaded.load()) << label;
        EXPECT_EQ(loaded.progress[0].wins, 5) << label;
    }
}

TEST_F(GalaxyGatesFile, InvalidRecordInBothFilesKeepsDefaults) {
    fs::create_directories(folder);
    const auto framed = ValueCodec::frame(GalaxyGates::HEADER, with(sample_record(), "version", 2));
    ASSERT_TRUE(framed.ok());
    write_main(std::string(framed.bytes.begin(), framed.bytes.end()));
    fs::copy_file(gates.path, gates.path + ".bak");
    GalaxyGates loaded = fresh();
    EXPECT_FALSE(loaded.load());
    EXPECT_EQ(loaded.progress, GalaxyGates{}.progress);
    EXPECT_EQ(loaded.free_spins, 0);
}

TEST_F(GalaxyGatesFile, MemoryOnlyPersistWritesNothing) {
    gates.memory_only = true;
    EXPECT_TRUE(gates.persist());
    EXPECT_FALSE(fs::exists(gates.path));
}

TEST_F(GalaxyGatesFile, PersistFailsWhenTheFolderCannotBeMade) {
    fs::create_directories(folder);
    write_main("a file where a folder should be");
    gates.path = (fs::path(gates.path) / "galaxy-gates.save").string();
    EXPECT_FALSE(gates.persist());
}

TEST_F(GalaxyGatesFile, AbsorbDamageSpendsOverHealthAndSavesIt) {
    EXPECT_EQ(gates.absorb_damage(50), 50);
    EXPECT_FALSE(fs::exists(gates.path)) << "nothing to absorb writes nothing";

    gates.over_health = 30;
    EXPECT_EQ(gates.absorb_damage(50), 20);
    EXPECT_EQ(gates.over_health, 0);
    GalaxyGates loaded = fresh();
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.over_health, 0);

    gates.over_health = 80;
    EXPECT_EQ(gates.absorb_damage(50), 0);
    EXPECT_EQ(gates.over_health, 30);
}

TEST_F(GalaxyGatesFile, AbsorbDamageKeepsOverHealthWhenTheSaveFails) {
    fs::create_directories(folder);
    write_main("a file where a folder should be");
    gates.path = (fs::path(gates.path) / "galaxy-gates.save").string();
    gates.over_health = 30;
    EXPECT_EQ(gates.absorb_damage(50), 50);
    EXPECT_EQ(gates.over_health, 30);
}

TEST(GalaxyGatesRecord, AcceptsSoundRecords) {
    const std::pair<const char*, Value> cases[] = {
        {"sample", sample_record()},
        {"no delta entry", without_gate(sample_record(), "delta")},
        {"no optional keys",
         Value::Dictionary{{"version", 1}, {"progress", *sample_record().get("progress")}}},
        {"run only", with(sample_record(), "run", gate_run("alpha", 3, 2))},
        {"run and its parked copy",
         with(with(sample_record(), "run", gate_run("beta", 2, 10)), "runs",
              Value::Dictionary{{"beta", gate_run("beta", 2, 10)}, {"gamma", gate_run("gamma", 1, 1)}})},
        {"stock 3 with a parked run",
         with(with_gate(sample_record(), "beta", gate_entry(0, 0, 3)), "run", gate_run("beta", 5, 1))},
        {"pieces of a partial portal",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({33, 0, 7})))},
        {"real over-health as a whole number", with(sample_record(), "over_health", 40)},
    };
    for (const auto& [label, record] : cases) EXPECT_TRUE(GalaxyGates::valid_profile(record)) << label;
}

TEST(GalaxyGatesRecord, RefusesBadRecordsWhole) {
    const Value runs_of_beta = Value::Dictionary{{"beta", gate_run("beta", 2, 4)}};
    const std::pair<const char*, Value> cases[] = {
        {"not a record", Value(7)},
        {"version 2", with(sample_record(), "version", 2)},
        {"real version", with(sample_record(), "version", 1.0)},
        {"no progress", Value::Dictionary{{"version", 1}}},
        {"unknown gate", with_gate(sample_record(), "omega", gate_entry(0, 0))},
        {"no alpha", without_gate(sample_record(), "alpha")},
        {"parts above the gate", with_gate(sample_record(), "alpha", gate_entry(35, 0))},
        {"real parts", with_gate(sample_record(), "alpha", with(gate_entry(0, 0), "parts", 2.0))},
        {"negative wins", with_gate(sample_record(), "alpha", gate_entry(0, -1))},
        {"stock 4", with_gate(sample_record(), "beta", gate_entry(0, 0, 4))},
        {"repeated piece",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({1, 1, 2})))},
        {"piece equal to parts",
         with_gate(sample_record(), "alpha", with(gate_entry(1, 0), "pieces", pieces({34})))},
        {"pieces of another length",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({1, 2})))},
        {"negative free spins", with(sample_record(), "free_spins", -1)},
        {"over-health too large", with(sample_record(), "over_health", 100000001.0)},
        {"run with 0 lives", with(sample_record(), "run", gate_run("alpha", 0, 2))},
        {"run with 6 lives", with(sample_record(), "run", gate_run("alpha", 6, 2))},
        {"run in room 11", with(sample_record(), "run", gate_run("alpha", 3, 11))},
        {"run of an unknown gate", with(sample_record(), "run", gate_run("omega", 3, 2))},
        {"parked run under another key",
         with(sample_record(), "runs", Value::Dictionary{{"alpha", gate_run("beta", 2, 4)}})},
        {"run differs from its parked copy",
         with(with(sample_record(), "runs", runs_of_beta), "run", gate_run("beta", 1, 4))},
        {"run missing from the parked runs",
         with(with(sample_record(), "runs", runs_of_beta), "run", gate_run("alpha", 1, 4))},
        {"stock 3 with a parked run and a partial portal",
         with(with_gate(sample_record(), "beta", gate_entry(5, 0, 3)), "run", gate_run("beta", 5, 1))},
        {"stock 3, a finished portal and a parked run",
         with(with_gate(sample_record(), "beta", gate_entry(48, 0, 3)), "run", gate_run("beta", 5, 1))},
        {"text too long", with(sample_record(), "note", std::string(129, 'x'))},
    };
    for (const auto& [label, record] : cases) EXPECT_FALSE(GalaxyGates::valid_profile(record)) << label;
}

TEST(GalaxyGatesRecord, NormalisesOlderRecords) {
    const auto progress = GalaxyGates::normalized_progress(without_gate(sample_record(), "delta"));
    EXPECT_EQ(progress[3], GalaxyGates::Progress{});
    EXPECT_EQ(progress[0].pieces, (std::vector<int>{0, 1, 2})) << "no piece list: the first pieces count";
    const Value run = gate_run("gamma", 2, 7);
    EXPECT_EQ(GalaxyGates::normalized_runs(with(sample_record(), "run", run)),
              (Value::Dictionary{{"gamma", run}}));
    EXPECT_EQ(GalaxyGates::normalized_runs(sample_record()), Value(Value::Dictionary{}));
}

TEST(GalaxyGatesProgress, CompletionMaskCountsEachGateOnce) {
    struct Case {
        std::array<int, 4> wins;
        int mask;
    };
    const Case cases[] = {{{0, 0, 0, 0}, 0}, {{1, 0, 0, 0}, 1}, {{1, 2, 0, 0}, 3}, {{1, 1, 1, 0}, 7},
                          {{0, 0, 0, 1}, 0}, {{1, 0, 3, 1}, 5}, {{4, 1, 1, 1}, 15}};
    for (const Case& c : cases) {
        GalaxyGates gates;
        for (int i = 0; i < 4; ++i) gates.progress[i].wins = c.wins[i];
        EXPECT_EQ(gates.completion_mask(), c.mask) << c.wins[0] << c.wins[1] << c.wins[2] << c.wins[3];
    }
}

TEST(GalaxyGatesProgress, DefinitionsAndPortalCounts) {
    EXPECT_EQ(GalaxyGates::definition("gamma").factor, 3);
    EXPECT_EQ(GalaxyGates::definition("delta").parts, 128);
    EXPECT_EQ(GalaxyGates::definition("").id, "alpha");
    EXPECT_EQ(GalaxyGates::definition("omega").id, "alpha");
    GalaxyGates gates;
    gates.progress[1] = {48, 0, 2, {}};
    gates.runs = Value::Dictionary{{"beta", gate_run("beta", 3, 2)}};
    EXPECT_EQ(gates.ready_count(1), 3);
    EXPECT_EQ(gates.stock_count(1), 4);
    EXPECT_EQ(gates.ready_count(0), 0);
}

TEST(GalaxyGatesRuns, EnteringIsRefusedWithANotice) {
    GalaxyGates gates;
    EXPECT_FALSE(gates.enter("omega"));
    EXPECT_TRUE(gates.message.empty());
    EXPECT_FALSE(gates.enter("alpha"));
    EXPECT_FALSE(gates.message.empty());
    EXPECT_EQ(gates.message_time, GalaxyGates::NOTICE_SECONDS);
    EXPECT_FALSE(gates.active());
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
