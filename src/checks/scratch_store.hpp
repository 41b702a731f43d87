#pragma once
// A scratch checkpoint store for a self-check: the game's own solo store and its active run
// are set aside while the check runs, and put back, with the home screen, when it ends.

#include <filesystem>
#include <memory>
#include <string>

#include "core/screen.hpp"
#include "input/preferences.hpp"
#include "platform/value.hpp"
#include "world/run_save.hpp"

// The game's own store is set aside for the scenario and put back at the end.
class ScratchStore {
public:
    // The game's solo store, the store in use, its copy of the active run and the screen shown.
    struct Links {
        std::unique_ptr<RunSave>& solo_store;
        RunSave*& store_in_use;
        Value& resume_data;
        Screen& screen;
        const Preferences& options;  // the scratch file lies beside the options file
    };

    ScratchStore(const Links& links, const std::string& file_name)
        : game(links), kept(std::move(links.solo_store)), kept_resume(links.resume_data) {
        const std::filesystem::path folder = std::filesystem::path(game.options.path).parent_path();
        path = (folder / file_name).string();
        use(fresh(path));
    }
    ~ScratchStore() {
        game.solo_store = std::move(kept);
        game.store_in_use = game.solo_store.get();
        game.resume_data = kept_resume;
        game.screen = Screen::menu;
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    static std::unique_ptr<RunSave> fresh(const std::string& at) {
        auto store = std::make_unique<RunSave>();
        store->path = at;
        return store;
    }
    void use(std::unique_ptr<RunSave> store) {
        game.solo_store = std::move(store);
        game.store_in_use = game.solo_store.get();
    }

    std::string path;

private:
    Links game;
    std::unique_ptr<RunSave> kept;
    Value kept_resume;
};
