/*
 * Turns command-line switches into scenario runs or staged screenshots and reports each result on
 * standard output with a matching exit code. Start-up calls run_block for each part of its work;
 * that walks the switch table, then stages the captures belonging to the same part. Scenarios,
 * captures, adjusters and stagings are looked up in lists filled by the register methods, so
 * registration has to come before the block that needs them. A staged capture lives in
 * g.verification as a mode and a path, and an empty path means that no capture is pending.
 * capture_frame later saves the picture to that path and finishes the process.
 */
#include "core/self_checks.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "core/main.hpp"
#include "platform/display.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"

namespace {
using K = RunnerKind;
using B = SwitchBlock;

// In the order start-up handles them.
const std::vector<SelfCheckSwitch> SWITCHES = {
    {"--auto-cloud-gates-test", K::Deferred, "auto_cloud_gates", "", B::First},
    {"--player-accounts-test", K::Deferred, "player_accounts", "", B::First},
    {"--map-objects-test", K::Deferred, "map_objects", "", B::First},
    {"--progress-cloud-test", K::Deferred, "progress_cloud", "", B::First},
    {"--cloud-http-test", K::Deferred, "cloud_http", "", B::First},
    {"--missions-test", K::Deferred, "missions", "", B::First},
    {"--expansion-test", K::Deferred, "expansion", "", B::First},
    {"--progression-test", K::Deferred, "progression", "", B::First},
    {"--rocket-equipment-test", K::Deferred, "rocket_equipment", "", B::First},
    {"--nightmare-selection-test", K::Deferred, "nightmare_selection", "", B::First},
    {"--nightmare-test", K::Deferred, "nightmare", "", B::First},
    {"--xp-modes-test", K::Deferred, "xp_modes", "", B::First},
    {"--roster-test", K::Deferred, "roster", "Roster", B::First},
    {"--ui-upgrades-test", K::Deferred, "ui_upgrades", "", B::First},
    // After the first frame: the crew forms it opens take the pad only in a whole tree.
    {"--cockpit-focus-test", K::Deferred, "cockpit_focus", "Cockpit focus", B::First},
    {"--combat-supplies-test", K::AtOnce, "combat_supplies", "", B::First},
    {"--coop-mode-select-test", K::AtOnce, "coop_mode_select", "", B::First},
    {"--coop-mouse-aim-test", K::AtOnce, "coop_mouse_aim", "", B::First},
    {"--autosave-test", K::AtOnce, "autosave", "", B::First},
    {"--recap-combat-test", K::AtOnce, "recap_combat", "", B::First},
    {"--enemy-combat-test", K::AtOnce, "enemy_combat", "", B::First},
    {"--key-binding-test", K::AtOnce, "key_binding", "Key binding", B::First},
    {"--actor-collision-test", K::AtOnce, "actor_collision", "", B::First},
    {"--gear-filter-test", K::AtOnce, "gear_filter", "", B::First},
    {"--duel-home-test", K::Deferred, "duel_home", "", B::First},
    {"--bank-chart-test", K::Deferred, "bank_chart", "", B::First},
    {"--dedeviz-test", K::Deferred, "dedeviz", "", B::First},
    {"--auto-aim-test", K::Deferred, "auto_aim", "", B::First},
    {"--boss-encounter-test", K::Deferred, "boss_encounter", "Boss encounter", B::First},
    {"--input-switch-test", K::Deferred, "input_switch", "", B::First},
    {"--mobile-local-save-test", K::Deferred, "mobile_local_save", "", B::First},
    {"--rank-refresh-test", K::Deferred, "rank_refresh", "", B::First},
    {"--leaderboard-validation-test", K::Deferred, "leaderboard_validation", "", B::First},
    {"--online-update-test", K::Deferred, "online_update", "", B::First},
    {"--settings-scroll-test", K::Deferred, "settings_scroll", "", B::First},
    {"--fullscreen-settings-test", K::Deferred, "fullscreen_settings", "", B::First},
    {"--controller-clear-test", K::Deferred, "controller_clear", "", B::First},
    {"--world-navigation-test", K::Deferred, "world_navigation", "", B::First},
    {"--memory-leak-test", K::Deferred, "memory_cleanup", "", B::First},
    {"--stalker-wave-test", K::Deferred, "stalker_waves", "", B::First},
    {"--coop-input-test", K::Deferred, "coop_inputs", "", B::First},
    {"--coop-penalty-test", K::Deferred, "coop_penalty", "", B::First},
    {"--save-chat-defense-test", K::Deferred, "saves_chat_defense", "", B::First},
    {"--tracklist-audio-test", K::DeferredSoundOn, "tracklist_audio", "", B::First},
    {"--native-touch-test", K::Direct, "native_touch", "", B::First},
    {"--mobile-layout-test", K::AtOnce, "mobile_layout", "", B::First},
    {"--new-gear-test", K::AtOnce, "new_gear", "", B::First},
    {"--class-unlocks-test", K::Direct, "class_unlocks", "", B::First},
    {"--crosshair-test", K::Direct, "crosshair", "", B::First},
    {"--classes-test", K::Deferred, "classes", "", B::First},
    {"--bullet-class-test", K::Deferred, "bullet_class", "", B::First},
    {"--bank-shop-test", K::Deferred, "bank_shop", "", B::First},
    {"--arena-options-test", K::Deferred, "arenas_options", "", B::First},
    {"--self-test", K::Deferred, "smoke", "Gameplay smoke", B::Late},
    {"--duel-self-test", K::Deferred, "duel_smoke", "", B::Late},
    {"--audio-test", K::DeferredSoundOn, "audio", "", B::Late},
    {"--relay-protocol-test", K::Deferred, "relay_smoke", "", B::Late},
    {"--pilot-test", K::Deferred, "pilots", "", B::Second},
    {"--supplies-test", K::Deferred, "supplies_maps", "", B::Second},
    {"--network-quality-test", K::Deferred, "network_quality", "", B::Second},
    {"--collision-test", K::Deferred, "actor_collision", "", B::Second},
    {"--shop-expansion-test", K::Deferred, "shop_expansion", "", B::Second},
    {"--crew-test", K::Deferred, "crew", "", B::Second},
};

// Order matters when several captures are given: stage_captures walks this list and each staging
// overwrites the mode and path of the one before, so the later entry here wins, whatever the order
// on the command line.
const std::vector<std::string_view> CAPTURE_SWITCHES = {
    "--capture",
    "--capture-menu",
    "--capture-upgrade",
    "--capture-boss",
    "--capture-dead",
    "--capture-won",
    "--capture-paused",
    "--capture-cloud-settings",
    "--capture-capped-upgrades",
    "--capture-gate-slots",
    "--capture-native-touch",
    "--capture-mobile-clear",
    "--capture-mobile-editor",
    "--capture-mobile-custom",
    "--capture-bloodrunner",
    "--capture-model-hover",
    "--capture-model",
    "--capture-hangar",
    "--capture-mission-filter",
    "--capture-mission-page",
    "--capture-gates",
    "--capture-nightmare",
    "--capture-stalker-wave",
    "--capture-backgrounds",
    "--capture-coop",
    "--capture-classes",
    "--capture-bullet-shop",
    "--capture-shop",
    "--shop-sheet",
    "--capture-rewards",
    "--capture-banked",
    "--capture-levelup",
    "--capture-modules",
    "--capture-upgrade-gallery",
    "--capture-shards",
    "--capture-roster",
    "--capture-new-boss",
    "--capture-crosshair-shape",
    "--capture-crosshair-color",
    "--capture-options",
    "--capture-name",
    "--capture-options-tab",
    "--capture-loadout",
    "--gear-filter",
    "--capture-inventory",
    "--capture-custom",
    "--capture-resume",
    "--capture-leaderboard",
    "--capture-star-map",
    "--capture-map",
    "--capture-network-quality-duel",
    "--capture-network-quality",
    "--capture-new-style",
    "--capture-new-attachments",
    "--capture-collision",
    "--capture-crew",
    "--capture-heavy-home",
    "--capture-flames",
    "--capture-rank-formula",
    "--capture-sector-recap",
    "--capture-profile",
    "--capture-public-profile",
};

// Switches that only adjust another capture; they stage nothing of their own.
const std::vector<std::string_view> CAPTURE_ADJUSTERS = {
    "--capture-model-hover",     "--capture-model",       "--capture-mission-filter",
    "--capture-mission-page",    "--shop-sheet",          "--capture-crosshair-shape",
    "--capture-crosshair-color", "--capture-options-tab", "--gear-filter",
};

// A capture found neither here nor in the second-block list is staged with the first block, so a
// new switch lands there unless it is added to one of the two.
const std::vector<std::string_view> BASIC_CAPTURES = {
    "--capture",      "--capture-menu", "--capture-upgrade", "--capture-boss",
    "--capture-dead", "--capture-won",  "--capture-paused",
};

// Handled once the update checker exists.
const std::vector<std::string_view> SECOND_BLOCK_CAPTURES = {
    "--capture-leaderboard",          "--capture-star-map",        "--capture-map",
    "--capture-network-quality-duel", "--capture-network-quality", "--capture-new-style",
    "--capture-new-attachments",      "--capture-collision",       "--capture-crew",
    "--capture-heavy-home",           "--capture-flames",          "--capture-rank-formula",
    "--capture-sector-recap",
};

// These take one value before the path. capture_path_of needs to know it, or the value would be
// used as the file name.
const std::vector<std::string_view> CAPTURES_WITH_VALUE = {"--capture-hangar", "--capture-map"};

// Keys that the rule in report_key would not produce. Without its entry, --self-test would lose
// its dashes and its -test ending and print SELF_REPORT=.
const std::vector<std::pair<std::string_view, std::string_view>> REPORT_KEY_EXCEPTIONS = {
    {"--self-test", "VESK_KORVEX_TEST_REPORT="},
    {"--duel-self-test", "DUEL_UNIT_REPORT="},
    {"--audio-test", "MUSIC_TEST_REPORT="},
    {"--memory-leak-test", "MEMORY_CLEANUP_REPORT="},
    {"--coop-input-test", "COOP_INPUT_TEST_REPORT="},
    {"--supplies-test", "SUPPLIES_MAPS_REPORT="},
    {"--crew-test", "CREW_TEST_REPORT="},
    {"--tracklist-audio-test", "TRACKLIST_AUDIO_REPORT="},
};

bool contains(const std::vector<std::string_view>& list, std::string_view name) {
    for (std::string_view entry : list)
        if (entry == name) return true;
    return false;
}

// Builds a report of the normal shape with one check, none passed and one failure text, so it goes
// through verified_report unchanged and still gives exit code 1.
Value one_failure_report(std::string failure) {
    Value report = Value(Value::Dictionary{});
    report.set("checks", Value(std::int64_t{1}));
    report.set("passed", Value(std::int64_t{0}));
    report.set("failures", Value::Array{Value(std::move(failure))});
    return report;
}
}  // namespace

SelfChecks::SelfChecks(Main& game) : g(game) {}

// Several stagings may share a point; run_staging calls them in the order they were registered.
void SelfChecks::register_staging(StagingPoint point, Staging stage) {
    stagings.emplace_back(point, std::move(stage));
}

void SelfChecks::run_staging(StagingPoint point) {
    for (const auto& [at, stage] : stagings)
        if (at == point) stage(g);
}

const std::vector<SelfCheckSwitch>& SelfChecks::switches() { return SWITCHES; }

// The pointer leads into the constant table and so stays valid for the rest of the program; an
// unknown name gives null.
const SelfCheckSwitch* SelfChecks::find_switch(std::string_view name) {
    for (const SelfCheckSwitch& entry : SWITCHES)
        if (entry.name == name) return &entry;
    return nullptr;
}

const std::vector<std::string_view>& SelfChecks::capture_switches() { return CAPTURE_SWITCHES; }

// Exceptions are looked up first; other names lose the leading dashes and the -test ending, then
// go to upper case with underscores. For example, --coop-mouse-aim-test becomes coop-mouse-aim and
// then COOP_MOUSE_AIM_REPORT=.
std::string SelfChecks::report_key(std::string_view switch_name) {
    for (const auto& [name, key] : REPORT_KEY_EXCEPTIONS)
        if (name == switch_name) return std::string(key);
    std::string_view middle = switch_name;
    if (middle.starts_with("--")) middle.remove_prefix(2);
    if (middle.ends_with("-test")) middle.remove_suffix(5);
    std::string key;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char c : middle)
        key += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key + "_REPORT=";
}

// Checks only the form of a report: a well-formed one with failures in it comes back unchanged,
// and report_passed judges it afterwards.
Value SelfChecks::verified_report(const Value& report, std::string_view label) {
    const Value* failures = report.is_dictionary() ? report.get("failures") : nullptr;
    const Value* checks = report.is_dictionary() ? report.get("checks") : nullptr;
    // A count of zero checks is refused too, so a scenario that stopped before checking anything
    // cannot pass with an empty failure list.
    if (!failures || !failures->is_array() || !checks || !checks->is_int() || checks->as_int() <= 0)
        return one_failure_report(std::string(label) + " test did not finish; inspect the SCRIPT ERROR log.");
    // One entry that is not a string replaces the whole report, including the valid failure texts
    // beside it.
    for (const Value& failure : *failures->as_array())
        if (!failure.is_string())
            return one_failure_report(std::string(label) + " returned an invalid failure report.");
    return report;
}

Value SelfChecks::missing_scenario_report(std::string_view what) {
    return one_failure_report(std::string(what) + " is not built in this version");
}

// The failures array alone decides. A report that is no dictionary, or has no such array, counts
// as failed, which makes a default Value from a scenario a failure.
bool SelfChecks::report_passed(const Value& report) {
    const Value* failures = report.is_dictionary() ? report.get("failures") : nullptr;
    return failures && failures->is_array() && failures->size() == 0;
}

std::string SelfChecks::report_line(std::string_view switch_name, const Value& report) {
    std::string error;
    const std::optional<std::string> text = Json::write(report, error);
    // Reports are made of plain kinds; one that is not is a scenario bug worth seeing.
    if (!text) {
        // The line still has to carry JSON under the expected key, so a small report holding the
        // writer's error takes the place of the one that could not be written.
        const Value failed =
            Value::Dictionary{{"checks", 1},
                              {"passed", 0},
                              {"failures", Value::Array{"report could not be written: " + error}}};
        return report_key(switch_name) + Json::write(failed, error).value_or("");
    }
    return report_key(switch_name) + *text;
}

// Duplicate names are not rejected; run_scenario stops at the first match, so a second
// registration under the same name has no effect.
void SelfChecks::register_scenario(std::string name, Scenario scenario) {
    scenarios.emplace_back(std::move(name), std::move(scenario));
}

void SelfChecks::register_waiting_scenario(std::string name, WaitingScenario scenario) {
    waiting_scenarios.emplace_back(std::move(name), std::move(scenario));
}

// ---- Running the switches of one start-up block ----

bool SelfChecks::run_block(SwitchBlock block) {
    // Several switches of one block can be given together. Deferred kinds return false and the
    // loop goes on queueing; a kind that runs inside start-up returns true, which skips the
    // remaining switches and the captures of this block.
    for (const SelfCheckSwitch& entry : SWITCHES) {
        if (entry.block != block || !Os::has_argument(std::string(entry.name))) continue;
        if (handle_switch(entry)) return true;
    }
    // Late has no captures of its own, and the Basic ones are not reached from here: they need a
    // separate call to stage_captures.
    if (block == SwitchBlock::First) return stage_captures(CaptureBlock::First);
    if (block == SwitchBlock::Second) return stage_captures(CaptureBlock::Second);
    return false;
}

// Returns true when start-up must stop. Only the kinds that run their scenario right here do so;
// the deferred ones need start-up to complete first.
bool SelfChecks::handle_switch(const SelfCheckSwitch& entry) {
    switch (entry.kind) {
        case RunnerKind::Deferred:
            // Set now rather than in the queued call, so the rest of start-up already runs in
            // testing mode and muted. DeferredSoundOn enters below these two lines and changes
            // neither flag.
            g.verification.testing = true;
            g.muted = true;
            [[fallthrough]];
        case RunnerKind::DeferredSoundOn:
            // Capturing entry by reference is sound because it lives in the constant switch table,
            // not in run_block's frame. This object must still exist when the tree makes the call.
            if (g.tree()) g.tree()->call_deferred([this, &entry] { run_deferred(entry); });
            return false;
        case RunnerKind::AtOnce: {
            // Goes straight to run_scenario, so a waiting scenario is not found from here and the
            // switch would report its scenario as not built.
            const Value report = run_scenario(entry);
            std::cout << report_line(entry.name, report) << std::endl;
            if (g.tree()) g.tree()->quit(exit_code_for(entry, report));
            return true;
        }
        case RunnerKind::Direct:
            // Despite its name, run_deferred is called immediately here; the process is then
            // finished through finish_verification instead of a direct quit of the tree.
            run_deferred(entry);
            return true;
    }
    return false;
}

// Waiting scenarios are searched first, so a name registered in both lists runs the waiting one.
void SelfChecks::run_deferred(const SelfCheckSwitch& entry) {
    for (const auto& [name, scenario] : waiting_scenarios)
        if (name == entry.scenario) {
            // Returning without a report is normal here: the scenario holds this callback and the
            // process finishes only when it is called. Calling it twice would print two report
            // lines.
            scenario(g, [this, &entry](const Value& report) { print_and_finish(entry, report); });
            return;
        }
    print_and_finish(entry, run_scenario(entry));
}

// Takes the first scenario with the entry's name and runs it against the live game. The result is
// checked for form only when the entry has a label, with one switch handled by name below.
Value SelfChecks::run_scenario(const SelfCheckSwitch& entry) {
    Value report;
    bool found = false;
    for (const auto& [name, scenario] : scenarios) {
        if (name != entry.scenario) continue;
        report = scenario(g);
        found = true;
        break;
    }
    // The replacement is itself a valid failing report, so the label check below passes it through
    // and the reader sees the real reason.
    if (!found) report = missing_scenario_report("The " + std::string(entry.scenario) + " scenario");
    if (!entry.label.empty()) return verified_report(report, entry.label);
    // This switch has an empty label in the table, yet its report is checked as well, under a
    // label given here.
    if (entry.name == "--supplies-test") return verified_report(report, "Supplies/maps");
    return report;
}

int SelfChecks::exit_code_for(const SelfCheckSwitch& entry, const Value& report) const {
    if (entry.name == "--enemy-combat-test" && !(report.is_dictionary() && report.size() > 0)) return 1;
    return report_passed(report) ? 0 : 1;
}

// The line is flushed by endl before finish_verification is called, so the report is out before
// the process begins to end.
void SelfChecks::print_and_finish(const SelfCheckSwitch& entry, const Value& report) {
    std::cout << report_line(entry.name, report) << std::endl;
    g.finish_verification(exit_code_for(entry, report));
}

// ---- Captures ----

void SelfChecks::register_capture(std::string name, std::string label, CaptureArrangement arrange) {
    captures.push_back({std::move(name), std::move(label), std::move(arrange)});
}

// The first registration of a name wins. The pointer leads into the captures vector, so a later
// register_capture may invalidate it; use it at once.
const SelfChecks::CaptureEntry* SelfChecks::find_capture(std::string_view name) const {
    for (const CaptureEntry& entry : captures)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The path of a capture switch: the argument after it, or after its first value for the
// switches that take one ("--capture-hangar" page path).
std::optional<std::string> SelfChecks::capture_path_of(std::string_view name) {
    const std::vector<std::string>& arguments = Os::user_arguments();
    const int values_before_path = contains(CAPTURES_WITH_VALUE, name) ? 1 : 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != name) continue;
        // With --capture-hangar 2 shot.png at index 0, at is 0 + 1 + 1 = 2, the path. With
        // --capture-hangar shot.png it is also 2, past the two arguments, so there is no path and
        // the switch is ignored.
        const std::size_t at = i + 1 + values_before_path;
        if (at < arguments.size()) return arguments[at];
        // The search ends at the first occurrence of the switch; a second one further on that does
        // have a path is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

// Stages the capture of one switch; a screen this version cannot stage ends the process with
// a failure rather than capturing something else under its name. True when it ended.
bool SelfChecks::stage_capture(std::string_view name) {
    const std::optional<std::string> path = capture_path_of(name);
    if (!path) return false;  // a capture switch with no path after it is ignored
    const CaptureEntry* entry = find_capture(name);
    if (!entry) {
        refuse_capture(name, *path);
        return true;
    }
    // Mode, path and mute are set before the arrangement runs, so it can read them or change them.
    g.verification.capture_mode = entry->label;
    g.verification.capture_path = *path;
    g.muted = true;
    entry->arrange(g);
    // An arrangement can refuse its screen by calling refuse_capture, which clears the path. An
    // empty path here therefore means that the process is ending and start-up must stop.
    return g.verification.capture_path.empty();
}

void SelfChecks::refuse_capture(std::string_view name, const std::string& path, std::string_view what) {
    // Uses the same line format as capture_frame, with ENOSYS as the result, so whoever reads the
    // output can treat a refusal like any failed capture.
    std::cout << "CAPTURE_RESULT=" << ENOSYS << " PATH=" << path << std::endl;
    std::cerr << "Capture " << name << ": " << what << " is not built in this version." << std::endl;
    // Must be cleared after the line above has been printed: stage_capture reads the empty path as
    // a refusal, and apply_adjusters then leaves the screen alone.
    g.verification.capture_path.clear();
    // The finish is queued, so control first returns through the callers and start-up can stop
    // before the process ends with code 1.
    if (g.tree()) g.tree()->call_deferred([this] { g.finish_verification(1); });
}

void SelfChecks::register_adjuster(std::string name, CaptureAdjuster adjust) {
    adjusters.emplace_back(std::move(name), std::move(adjust));
}

// Adjusters run in registration order, each only if its switch has a value. Both the Basic and the
// Second block call this, so while a path stays set an adjuster may run twice on the same capture
// and has to tolerate that.
void SelfChecks::apply_adjusters() {
    if (g.verification.capture_path.empty()) return;
    for (const auto& [name, adjust] : adjusters)
        if (const std::optional<std::string> value = Os::argument_value(name)) adjust(g, *value);
}

bool SelfChecks::stage_captures(CaptureBlock block) {
    for (std::string_view name : CAPTURE_SWITCHES) {
        // Adjusters are listed among the capture switches but have no arrangement, so staging them
        // would end in a refusal; apply_adjusters handles them.
        if (contains(CAPTURE_ADJUSTERS, name) || !Os::has_argument(std::string(name))) continue;
        // For example, --capture-menu is Basic, --capture-map is Second, and --capture-hangar,
        // being in neither list, is First.
        const CaptureBlock own = contains(BASIC_CAPTURES, name)          ? CaptureBlock::Basic
                                 : contains(SECOND_BLOCK_CAPTURES, name) ? CaptureBlock::Second
                                                                         : CaptureBlock::First;
        // A successful staging returns false, so the loop goes on to other captures of this block;
        // only a refusal stops start-up.
        if (own == block && stage_capture(name)) return true;
    }
    // The first block's captures are adjusted once the basic ones had their turn (a basic one
    // takes over their path), the second block's after their own staging.
    if (block != CaptureBlock::First) apply_adjusters();
    return false;
}

void SelfChecks::capture_frame() {
    Display* display = g.services().display;
    // Results follow errno: zero is success, and having no display counts as ENODEV, so the result
    // line is printed and the exit code is 1 even when nothing could be drawn.
    const int result = display ? display->save_png(g.verification.capture_path) : ENODEV;
    std::cout << "CAPTURE_RESULT=" << result << " PATH=" << g.verification.capture_path << std::endl;
    std::cout << "RENDER_STATS fps=" << (display ? display->fps() : 0.0) << " elapsed=" << g.run.elapsed
              << " enemies=" << g.world.enemies.size() << std::endl;
    g.finish_verification(result == 0 ? 0 : 1);
}
