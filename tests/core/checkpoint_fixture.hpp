#pragma once
// A game object with a run in play and a scratch folder for checkpoint files. The profile
// stays memory-only; only the store a test puts on disk (`on_disk`) touches files, inside
// the scratch folder, which goes away after the test.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fixtures/record_edits.hpp"
#include "game_fixture.hpp"
#include "platform/bytes.hpp"
#include "world/run_save.hpp"

class CheckpointFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("vesk-checkpoint-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        tree.set_root(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    RunSave& on_disk(RunSave& store, const std::string& name = "vault-run.save") {
        store.memory_only = false;
        store.path = (folder / name).string();
        return store;
    }
    RunSave& solo() { return *game().run_save_store; }

    // A run of this seed in this room, playing, with its first wave held off.
    Main& run_in_room(int room, std::int64_t seed = 74192, RunMode mode = RunMode::endless) {
        Main& g = game();
        g.state = Screen::playing;  // a start from a run screen files nothing in the library
        g.start_run(seed, mode);
        g.run.room = room;
        g.make_room();
        g.run.wave_wait = 999.0;
        return g;
    }

    // Empties the field and spawns out every wave, so the room counts as cleared.
    void clear_room() {
        Main& g = game();
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.run.wave = g.run.waves_total;
    }

    static Bytes file_bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write_bytes(const std::filesystem::path& path, ByteView bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
};
