// Any bytes as a run checkpoint file: unframed, checked as the store checks it, restored
// into a running game and played for a few ticks. A checkpoint that passes `valid` must
// restore, and the game it leaves must checkpoint into a valid record again.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

namespace {
constexpr int TICKS = 8;

void require(bool holds) {
    if (!holds) std::abort();
}

// One game for the whole campaign: starting one takes longer than most inputs. A user
// argument keeps its profile in memory, so no input reaches a file.
class FuzzGame {
public:
    FuzzGame() {
        std::vector<char*> argv{program.data(), flag.data()};
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        tree.set_root(std::make_unique<Main>(GameServices{.add_checks = register_built_in_checks}));
    }
    Main& main() { return static_cast<Main&>(*tree.root()); }
    void play() {
        for (int tick = 0; tick < TICKS; ++tick) tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    }

private:
    std::string program = "vesk_fuzz", flag = "--fuzz";
    SceneTree tree;
};

// The active checkpoint of a file that holds the bank envelope, else the file's value.
const Value* active_checkpoint(const Value& file) {
    if (!file.get("bank_version")) return &file;
    return RunSave::valid_envelope(file) ? file.get("active") : nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGame game;
    const std::optional<Value> file = RunSave::unframed(ByteView(data, size));
    if (!file) return 0;
    const Value* checkpoint = active_checkpoint(*file);
    if (!checkpoint || !RunCheckpoint::valid(*checkpoint)) return 0;
    require(game.main().restore_checkpoint(*checkpoint));
    game.play();
    require(RunCheckpoint::valid(game.main().checkpoint()));
    return 0;
}
