/*
 * Finds the check whose switch is on the command line and plays it on a scene tree of its own.
 * What hold_still answers decides whether the scenario runs between two frames or a report with
 * one failure takes its place. A watchdog thread spans the making, playing and freeing of the
 * scene, and the report that gets printed also sets the exit code.
 */
#include "checks/stand_alone_check.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "checks/checklist.hpp"
#include "core/self_checks.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

namespace {
Value run_between_frames(SceneTree& tree, const StandAloneScene& scene) {
    tree.step_frame(SceneTree::PHYSICS_DT, nullptr);  // the game's first frame, as after start-up
    Value report = scene.scenario();
    tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    return report;
}

// A check stuck past its limit ends the process with its line; a finished check stops the
// watch before the limit.
class Watchdog {
public:
    Watchdog(double seconds, std::string_view line) {
        if (seconds <= 0) return;
        watcher = std::thread([this, seconds, line] {
            std::unique_lock lock(mutex);
            // The condition is tested before waiting, so a check that finished first is not held
            // up, and a stray wake-up does not end the watch.
            if (finished.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; }))
                return;
            std::cout << line << std::endl;
            // Leaves without running destructors, which could wait on the stuck main thread;
            // std::endl has already flushed the line.
            std::_Exit(1);
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        if (watcher.joinable()) watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};
}  // namespace

const StandAloneCheck* stand_alone_check_requested(std::span<const StandAloneCheck> checks) {
    for (const StandAloneCheck& check : checks)
        if (Os::has_argument(std::string(check.switch_name))) return &check;
    return nullptr;
}

int run_stand_alone_check(const StandAloneCheck& check) {
    Value report = Value(Value::Dictionary{});
    {
        // Declared before the tree and the scene, so it is destroyed after them and a hang while
        // freeing them still counts.
        const Watchdog watch(check.time_limit, check.timeout_line);
        SceneTree tree;
        StandAloneScene scene = check.make_scene();
        tree.set_root(std::move(scene.game));
        if (!scene.hold_still()) {
            Checklist list;
            list.check(false, "the game starts with a memory-only profile");
            report = list.report();
        } else {
            report = run_between_frames(tree, scene);
        }
        tree.set_root(nullptr);
        tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    }
    std::string error;
    std::cout << check.report_key << Json::write(report, error).value_or("{\"failures\":[\"unwritable\"]}")
              << std::endl;
    return SelfChecks::report_passed(report) ? 0 : 1;
}
