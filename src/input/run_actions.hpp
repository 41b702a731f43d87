#pragma once
// The level-clear action row: a pad focus mode over the saved-upgrades button, "NEXT SECTOR"
// and "BANK + SAVE RUN" of a cleared room. It opens by itself once per cleared room when a
// pad is in use, moves by fixed rules, fires with confirm and closes with back. While it is
// open, and after it closed or fired until every pad input is back at rest, the ship takes no
// pad input (the input guard), so the press that chose an action never also flies the ship.

#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"

class Preferences;
struct Run;
struct InputEvent;

class RunActions {
public:
    // A pad whose menu vector is no longer than this is at rest.
    static constexpr double REST_VECTOR = 0.1;
    static constexpr const char* ACTIVE_HINT =
        "LEFT / RIGHT: CHOOSE   /   UP: UPGRADES   /   %s: SELECT   /   %s: FLY";
    static constexpr const char* CLOSED_HINT = "%s: LEVEL-CLEAR ACTIONS";

    // What the row works with of the game: the run (its identity and room), whether the room
    // is cleared and saved upgrades wait, and the three actions it fires.
    struct Links {
        const Run& run;
        std::function<bool()> room_cleared;
        std::function<bool()> upgrades_available;
        std::function<void()> open_saved_upgrades;
        std::function<bool()> continue_sector;
        std::function<bool()> extract_run;
    };

    bool run_actions_open = false;
    std::string run_actions_key;  // run identity "/" room; "" outside an eligible room
    bool run_actions_pad_seen = false;
    Rect2 run_action_focus{};
    bool run_menu_armed = false;
    // Cleared by the pad command itself (a const read of the pad) once the pad is at rest.
    mutable bool run_input_guard = false;

    static Rect2 upgrades_rect();
    static Rect2 continue_rect();
    static Rect2 extract_rect();

    // Playing, the room cleared, and not the co-op guest; never for an options file alone.
    static bool run_actions_eligible(const Preferences& prefs);
    bool active(const Preferences& prefs) const;
    static std::vector<Rect2> run_action_targets(const Preferences& prefs);
    void focus_run_action(Preferences& prefs, const Rect2& rect);
    void sync_run_actions(Preferences& prefs, bool controller_present);
    static bool pad_inputs_neutral(const Preferences& prefs, int device);
    std::string run_action_hint(const Preferences& prefs) const;
    // The fixed moves among the row's buttons; the index to focus.
    int move(const std::vector<Rect2>& targets, int current, Vec2 direction) const;
    // What became of a pad event the row looked at while eligible.
    enum class Verdict {
        consumed,  // the row took it
        fly,       // the row is closed: the event goes on to the game unconsumed
        menu,      // the row is open and armed: menu navigation handles it
    };
    Verdict handle_pad_event(Preferences& prefs, const InputEvent& event);
    // True while the ship's pad command must stay idle; clears the guard when the row is not
    // active and the pad is at rest (that read still stays idle).
    bool holds_pad(const Preferences& prefs, int device) const;
    // Confirm on the focused button.
    void activate(Preferences& prefs, int index);

private:
    void open_row(Preferences& prefs);
};
