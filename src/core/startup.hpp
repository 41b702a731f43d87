#pragma once
// Start-up and shutdown of the game object. The order matters: later components read what
// earlier ones loaded, and a start-up that would lose progress stops with exit code 1 before
// anything is written, saying why in the window first (StartRefusal).

#include <string>
#include <vector>

class Main;

class Startup {
public:
    explicit Startup(Main& game) : g(game) {}

    // Runs once, when the game object enters the scene tree.
    void run();
    // When the game object leaves the tree (quit or scene reload).
    void leave_tree();

    // Any user argument except a lone "--web-qa" (or the web QA screens) keeps progress in memory.
    static bool memory_only_profile(const std::vector<std::string>& arguments);
    static std::string profile_root_path();

    static constexpr const char* SLOT_ERROR =
        "Could not open the local Runner profile. Previous saves are preserved.";
    static constexpr const char* RESTORE_ERROR =
        "Could not recover cloud restore transaction; local backup files preserved.";

private:
    bool open_profile();
    void load_stores();
    void seed_generator();
    void add_online_nodes();
    void add_options_and_audio();
    void add_settings_cog();
    void add_native_touch_when_asked();
    bool run_switch_blocks();
    void add_focus_manager();
    void fail_start(const char* error_line);

    Main& g;
};
