#pragma once
// A scratch checkpoint store for a self-check: the game's own solo store and its active run
// are set aside while the check runs, and put back, with the home screen, when it ends.

#include <filesystem>
#include <memory>
#include <string>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "world/run_save.hpp"

// The game's own store is set aside for the scenario and put back at the end.
class ScratchStore {
public:
    // The scratch file lies beside the options file.
    ScratchStore(Main& game, const std::string& file_name)
        : g(game), kept(std::move(game.run_save_store)), kept_resume(game.resume_data) {
        const std::filesystem::path folder = std::filesystem::path(g.prefs->path).parent_path();
        path = (folder / file_name).string();
        use(fresh(path));
    }
    ~ScratchStore() {
        g.run_save_store = std::move(kept);
        g.run_save = g.run_save_store.get();
        g.resume_data = kept_resume;
        g.state = Screen::menu;
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    static std::unique_ptr<RunSave> fresh(const std::string& at) {
        auto store = std::make_unique<RunSave>();
        store->path = at;
        return store;
    }
    void use(std::unique_ptr<RunSave> store) {
        g.run_save_store = std::move(store);
        g.run_save = g.run_save_store.get();
    }

    std::string path;

private:
    Main& g;
    std::unique_ptr<RunSave> kept;
    Value kept_resume;
};
