#include "checks/stand_alone_check.hpp"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "checks/checklist.hpp"
#include "checks/shop_checks.hpp"
#include "core/main.hpp"
#include "core/self_checks.hpp"
#include "input/preferences.hpp"
#include "online/account_client.hpp"
#include "online/leaderboard.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "progression/cosmetics.hpp"

namespace {
struct NamedCheck {
    std::string_view switch_name;
    StandAloneCheck check;
};

const std::array<NamedCheck, 2> CHECKS{{
    {"--style-filter-test", {"STYLE_FILTER_REPORT=", ShopChecks::style_filters, 15, "STYLE_FILTER_TIMEOUT"}},
    {"--shop-clarity-test", {"SHOP_CLARITY_REPORT=", ShopChecks::shop_clarity, 0, ""}},
}};

// Nothing but the check moves the game: no world step, no options node reading the pads, no
// request to the service host.
void hold_still(Main& g) {
    g.verification.testing = true;
    if (g.prefs) g.prefs->set_process(false);
    for (Node* client : std::array<Node*, 4>{g.leaderboard, g.account, g.public_crews, g.updater})
        if (client) client->set_process(false);
}

Value run_between_frames(SceneTree& tree, Main& g, const StandAloneCheck& check) {
    tree.step_frame(SceneTree::PHYSICS_DT, nullptr);  // the game's first frame, as after start-up
    Value report = check.scenario(g);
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
            if (finished.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; }))
                return;
            std::cout << line << std::endl;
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

const StandAloneCheck* stand_alone_check_requested() {
    for (const NamedCheck& named : CHECKS)
        if (Os::has_argument(std::string(named.switch_name))) return &named.check;
    return nullptr;
}

int run_stand_alone_check(const StandAloneCheck& check) {
    Value report = Value(Value::Dictionary{});
    {
        const Watchdog watch(check.time_limit, check.timeout_line);
        SceneTree tree;
        tree.set_root(std::make_unique<Main>(GameServices{}));
        auto* g = dynamic_cast<Main*>(tree.root());
        if (!g || !g->cosmetics || !g->cosmetics->memory_only) {
            Checklist list;
            list.check(false, "the game starts with a memory-only profile");
            report = list.report();
        } else {
            hold_still(*g);
            report = run_between_frames(tree, *g, check);
        }
        tree.set_root(nullptr);
        tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    }
    std::string error;
    std::cout << check.report_key << Json::write(report, error).value_or("{\"failures\":[\"unwritable\"]}")
              << std::endl;
    return SelfChecks::report_passed(report) ? 0 : 1;
}
