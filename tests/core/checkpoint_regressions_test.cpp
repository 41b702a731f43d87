// The checkpoint fuzz target's regression inputs: each is refused, naming the key that failed.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checkpoint_fixture.hpp"
#include "world/run.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
using CheckpointRegressions = CheckpointFixture;

std::vector<std::uint8_t> regression_bytes(std::string_view name) {
    std::ifstream in(std::filesystem::path(VESK_FUZZ_REGRESSIONS) / "checkpoint" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// As the fuzz target reads a file: unframed, the active checkpoint of a bank envelope.
std::optional<Value> active_checkpoint(std::string_view name) {
    const std::vector<std::uint8_t> bytes = regression_bytes(name);
    const std::optional<Value> file = RunSave::unframed(ByteView(bytes.data(), bytes.size()));
    if (!file) return std::nullopt;
    const Value* checkpoint = file->get("bank_version") ? file->get("active") : &*file;
    return checkpoint ? std::optional<Value>(*checkpoint) : std::nullopt;
}

std::string refusal(std::string_view name) {
    const std::optional<Value> checkpoint = active_checkpoint(name);
    if (!checkpoint) return "no active checkpoint";
    std::string reason;
    return RunCheckpoint::valid(*checkpoint, reason) ? "taken" : reason;
}
}  // namespace

TEST_F(CheckpointRegressions, FuzzInputsAreRefusedNamingTheirKey) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"enemy-velocity-inf.save", "enemies[1].velocity: outside its area"},
        {"enemy-velocity-huge.save", "enemies[1].velocity: outside its area"},
        {"enemy-velocity-hang.save", "dash_direction: outside its area"},  // before its enemies[3].velocity
        {"gunner-pattern-step-int-max.save", "enemies[4].pattern_step: above its limit"},
        {"run-counter-int-max-line-77.save", "run_shards: above its limit"},
        {"run-counter-int-max-line-123.save", "kills: above its limit"},
        {"run-counter-int-max-line-131.save", "score: above its limit"},
        {"run-counter-int-max-line-244.save", "player_level: above its limit"},
        {"run-counter-int-max-line-253.save", "pending_upgrades: above its limit"},
        {"property-fails.save", "invulnerable: above its limit"},  // before its pickups[63].pos
        {"charger-charge-huge.save", "enemies[0].charge: outside its area"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(refusal(name), expected) << name;
}

TEST(RunCounters, AdditionsStopAtTheCountersBound) {
    struct Case {
        int count;
        std::int64_t added;
        int most, expected;
    };
    const Case cases[] = {
        {0, 1, Run::MAX_COUNT, 1},
        {Run::MAX_COUNT - 1, 1, Run::MAX_COUNT, Run::MAX_COUNT},
        {Run::MAX_COUNT, 1, Run::MAX_COUNT, Run::MAX_COUNT},
        {Run::MAX_COUNT, 2'000'000'000, Run::MAX_COUNT, Run::MAX_COUNT},
        {Run::MAX_LEVEL, 1, Run::MAX_LEVEL, Run::MAX_LEVEL},
    };
    for (const Case& c : cases) EXPECT_EQ(Run::counted(c.count, c.added, c.most), c.expected) << c.count;
}
// The property input held a full room of pickups: the next kill's repair drop made the game's
// own checkpoint one pickup too long.
TEST_F(CheckpointRegressions, KillsInAFullRoomDropNoPickupPastTheCheckpointsLimit) {
    Main& g = run_in_room(3);
    g.world.pickups.assign(World::PICKUP_LIMIT, Pickup{{700, 380}, 5.0});
    for (int kill = 0; kill < 40; ++kill) {
        g.spawn_enemy(EnemyKind::chaser, {600, 300});
        g.defeat_enemy(static_cast<int>(g.world.enemies.size()) - 1);
    }
    EXPECT_EQ(g.world.pickups.size(), World::PICKUP_LIMIT);
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(g.checkpoint(), reason)) << reason;
}

// Inputs the fuzz target takes: restored and played for a few ticks, the game's own
// checkpoint must pass the same check. The charger's input, its charge heading mended to a
// unit vector and its cover to the layout it was laid from, once charged off to infinity.
TEST_F(CheckpointRegressions, TakenFuzzInputsPlayIntoValidCheckpoints) {
    for (const std::string_view name : {"charger-charge-mended.save"}) {
        const std::optional<Value> checkpoint = active_checkpoint(name);
        ASSERT_TRUE(checkpoint) << name;
        std::string reason;
        ASSERT_TRUE(RunCheckpoint::valid(*checkpoint, reason)) << name << ": " << reason;
        ASSERT_TRUE(game().restore_checkpoint(*checkpoint)) << name;
        frames(8);
        EXPECT_TRUE(RunCheckpoint::valid(game().checkpoint(), reason)) << name << ": " << reason;
    }
}
