#pragma once
// Command-line self-checks and captures. A self-check switch runs one scenario against the
// live game object and ends the process with one report line ("<KEY>_REPORT=<json>") and
// exit code 0 (no check failed) or 1. A capture switch stages one screen, lets it draw for
// 24 frames (or 4.5 s of run time for the auto-playing captures), saves the frame as PNG
// and ends the same way.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.hpp"

class Main;

// How a self-check runs (see `SelfChecks::run_block`).
enum class RunnerKind {
    Deferred,         // after start-up, with the world held still and effects silent
    AtOnce,           // inside start-up; prints and quits, start-up stops
    Direct,           // the runner is called inside start-up, start-up stops
    DeferredSoundOn,  // as Deferred, but sound stays on
};

// Which part of start-up handles a switch.
enum class SwitchBlock { First, Late, Second };

struct SelfCheckSwitch {
    std::string_view name;
    RunnerKind kind;
    std::string_view scenario;  // "" when the runner itself is the check
    std::string_view label;     // "" when the report is not passed through `verified_report`
    SwitchBlock block;
};

// A scenario drives the game object and returns a report: {checks, passed, failures}.
using Scenario = std::function<Value(Main&)>;
// A scenario that waits for the running game (sound that plays in real time): it hands its
// report to `finish` once, later.
using WaitingScenario = std::function<void(Main&, std::function<void(Value)> finish)>;
// Stages the screen of one capture switch on the game object.
using CaptureArrangement = std::function<void(Main&)>;
// Changes another capture's staging by the switch's value ("--capture-model-hover 3").
using CaptureAdjuster = std::function<void(Main&, const std::string& value)>;
// Captures are staged in three places of start-up.
enum class CaptureBlock { First, Basic, Second };
// Arranged screens (no capture of their own) are staged at these points of start-up.
enum class StagingPoint { AfterBasicCaptures, Last };
using Staging = std::function<void(Main&)>;

class SelfChecks {
public:
    explicit SelfChecks(Main& game);

    static const std::vector<SelfCheckSwitch>& switches();
    static const SelfCheckSwitch* find_switch(std::string_view name);
    static const std::vector<std::string_view>& capture_switches();
    // "--key-binding-test" -> "KEY_BINDING_REPORT=", with the named exceptions.
    static std::string report_key(std::string_view switch_name);
    // Refuses malformed reports: a runner prints what this returns.
    static Value verified_report(const Value& report, std::string_view label);
    // A report that says the scenario does not exist in this build.
    static Value missing_scenario_report(std::string_view what);
    static std::string report_line(std::string_view switch_name, const Value& report);
    static bool report_passed(const Value& report);

    // Start-up hands each block of switches here; true when start-up must stop now.
    bool run_block(SwitchBlock block);
    // Stages the captures of one part of start-up; true when start-up must stop.
    bool stage_captures(CaptureBlock block);
    // Called deferred at the end of the frame in which the capture fell due.
    void capture_frame();

    void register_scenario(std::string name, Scenario scenario);
    // Only for deferred switches; a switch that runs at once cannot wait.
    void register_waiting_scenario(std::string name, WaitingScenario scenario);
    // `label` becomes the capture mode ("--capture-menu" for most arranged screens).
    void register_capture(std::string name, std::string label, CaptureArrangement arrange);
    void register_adjuster(std::string name, CaptureAdjuster adjust);
    // Each staging decides from the switches itself whether it applies.
    void register_staging(StagingPoint point, Staging stage);
    void run_staging(StagingPoint point);
    // Ends the process with the capture lines of a screen this version cannot stage; `what`
    // names it in the error line.
    void refuse_capture(std::string_view name, const std::string& path,
                        std::string_view what = "this screen");

private:
    bool handle_switch(const SelfCheckSwitch& entry);
    Value run_scenario(const SelfCheckSwitch& entry);
    void run_deferred(const SelfCheckSwitch& entry);
    void print_and_finish(const SelfCheckSwitch& entry, const Value& report);
    int exit_code_for(const SelfCheckSwitch& entry, const Value& report) const;
    struct CaptureEntry {
        std::string name;
        std::string label;
        CaptureArrangement arrange;
    };
    const CaptureEntry* find_capture(std::string_view name) const;
    static std::optional<std::string> capture_path_of(std::string_view name);
    bool stage_capture(std::string_view name);
    void apply_adjusters();

    Main& g;
    std::vector<std::pair<std::string, Scenario>> scenarios;
    std::vector<std::pair<std::string, WaitingScenario>> waiting_scenarios;
    std::vector<CaptureEntry> captures;
    std::vector<std::pair<std::string, CaptureAdjuster>> adjusters;
    std::vector<std::pair<StagingPoint, Staging>> stagings;
};
