// == Sections ==
// Waiting       polling once a frame for a client's reply, up to its limit
// Devices       the second and third clients on the same game object
// Steps         create, load, save, start-up install, conflict, delete, load of the deleted save

#include "checks/cloud_http_checks.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "checks/checklist.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/build_info.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "platform/net/http_client.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
constexpr std::int64_t FIRST_SHARDS = 888;
constexpr std::int64_t MORE_SHARDS = 11;

struct HttpRun {
    CloudHttpChecks::Links links;
    std::function<void(Value)> finish;
    Checklist list;
    std::string endpoint;
    CloudSave* two = nullptr;
    CloudSave* three = nullptr;
    fs::path boot;
    std::unique_ptr<HttpClient> deleter;
    std::optional<HttpResult> deleted;
};
using Run = std::shared_ptr<HttpRun>;

// == Waiting ==

struct Poll {
    Run run;
    std::function<bool()> done;
    std::function<void()> next;
    double until;
};

double now_seconds() { return static_cast<double>(Os::ticks_msec()) / 1000.0; }

void step(const std::shared_ptr<Poll>& poll) {
    if (poll->done() || now_seconds() > poll->until) return poll->next();
    poll->run->links.game.tree()->call_deferred([poll] { step(poll); });
}

// Runs `next` on the first frame `done` holds, or once the wait is over.
void wait_for(const Run& run, std::function<bool()> done, std::function<void()> next) {
    auto poll = std::make_shared<Poll>(
        Poll{run, std::move(done), std::move(next), now_seconds() + CloudHttpChecks::WAIT_SECONDS});
    run->links.game.tree()->call_deferred([poll] { step(poll); });
}

void idle(const Run& run, CloudSave& client, std::function<void()> next) {
    wait_for(
        run, [&client] { return !client.busy; }, std::move(next));
}

// == Devices ==

CloudSave& device(const Run& run) {
    CloudSave& made = run->links.game.add<CloudSave>();
    made.setup(run->links.device_links());
    made.enabled = true;
    made.test_mode = true;
    made.endpoint = run->endpoint;
    return made;
}

std::int64_t bundle_wallet(const Value& bundle) {
    const auto profile = Json::parse(text_of(CloudBundle::slot(bundle, "profile")));
    return profile ? Json::get_int(*profile, "wallet", -1) : -1;
}

std::int64_t file_wallet(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto profile = Json::parse(text.str());
    return profile ? Json::get_int(*profile, "wallet", -1) : -1;
}

void end(const Run& run) {
    for (CloudSave* extra : {run->two, run->three})
        if (extra) extra->queue_free();
    std::error_code ignored;
    if (!run->boot.empty()) fs::remove_all(run->boot, ignored);
    run->links.cloud.enabled = false;
    Value report = run->list.report();
    report.set("real_player_files_touched", false);
    report.set("two_independent_clients", true);
    report.set("test_cloud_record_removed", run->deleted && run->deleted->status == 200);
    run->finish(report);
}

// == Steps ==

void load_deleted(const Run& run) {
    CloudSave& two = *run->two;
    two.pending = Value(Value::Dictionary{});
    two.send("load", run->links.cloud.code);
    idle(run, two, [run] {
        run->list.check(
            run->two->pending.size() == 0 && run->two->status.find("No cloud save") != std::string::npos,
            "the deleted save is no longer found");
        end(run);
    });
}

void remove_save(const Run& run) {
    const auto id = CloudEnvelope::identity(run->links.cloud.code);
    Value body(Value::Dictionary{{"save_id", id ? id->save_id : ""},
                                 {"auth_key", id ? id->auth_key : ""},
                                 {"operation", "delete"},
                                 {"revision", 2},
                                 {"version", BuildInfo::CODE}});
    std::string error;
    run->deleter = std::make_unique<HttpClient>(HttpClientSettings{.timeout = std::chrono::seconds(15),
                                                                   .max_reply_bytes = 4096,
                                                                   .accept_compressed = true,
                                                                   .follow_redirects = false,
                                                                   .ca_file = {}});
    const bool started = run->deleter->post(run->endpoint, Json::write(body, error).value_or(""),
                                            {"Content-Type: application/json"},
                                            [run](const HttpResult& result) { run->deleted = result; });
    wait_for(
        run,
        [run, started] {
            if (started) run->deleter->poll();
            return !started || run->deleted.has_value();
        },
        [run] {
            run->list.check(run->deleted && run->deleted->status == 200, "the disposable save is deleted");
            load_deleted(run);
        });
}

void conflict(const Run& run) {
    CloudSave& one = run->links.cloud;
    one.upload();
    idle(run, one, [run] {
        CloudSave& first = run->links.cloud;
        run->list.check(first.conflict && !first.checked && first.revision == 1,
                        "the first device, still at revision 1, meets a conflict");
        run->two->send("load", first.code);
        idle(run, *run->two, [run] {
            const CloudSave& two = *run->two;
            run->list.check(
                two.pending_revision == 2 && bundle_wallet(two.pending) == run->links.profile.wallet,
                "the second device loads revision 2 with the newer wallet");
            remove_save(run);
        });
    });
}

void fresh_device(const Run& run) {
    const auto suffix = Crypto::random_bytes(6);
    run->boot = fs::path(run->links.profile.path).parent_path() / "verification" /
                ("cloud-boot-" + (suffix ? Crypto::hex(*suffix) : std::string("000000000000")));
    std::error_code made;
    fs::create_directories(run->boot, made);
    CloudSave& three = device(run);
    run->three = &three;
    three.profile_path = (run->boot / "vesk-profile.json").string();
    three.code = run->links.cloud.code;
    three.revision = 1;
    three.startup();
    wait_for(
        run, [&three] { return !three.startup_check_pending; },
        [run] {
            CloudSave& boot = *run->three;
            run->list.check(
                Json::get_bool(boot.test_report, "startup_reloaded") && !boot.active() && boot.revision == 2,
                "a fresh device installs revision 2 at start-up without a prompt");
            run->list.check(file_wallet(boot.profile_path) == run->links.profile.wallet,
                            "the installed profile holds the live wallet");
            boot.test_report = Value(Value::Dictionary{});
            boot.startup();
            wait_for(
                run, [&boot] { return !boot.startup_check_pending; },
                [run] {
                    run->list.check(run->three->checked && !run->three->test_report.get("startup_reloaded"),
                                    "a second start-up finds equal revisions and does not reload");
                    std::error_code ignored;
                    fs::remove_all(run->boot, ignored);
                    run->list.check(!fs::exists(run->boot), "the start-up folder is removed");
                    conflict(run);
                });
        });
}

void second_upload(const Run& run) {
    CloudSave& two = *run->two;
    const CloudSave& one = run->links.cloud;
    two.code = one.code;
    two.revision = one.revision;
    two.fingerprint = one.fingerprint;
    two.checked = true;
    two.pending = Value(Value::Dictionary{});
    run->links.profile.award(MORE_SHARDS);
    two.upload();
    idle(run, two, [run] {
        run->list.check(run->two->revision == 2 && run->two->checked, "the second device saves revision 2");
        fresh_device(run);
    });
}

void second_load(const Run& run) {
    CloudSave& two = device(run);
    run->two = &two;
    two.send("load", run->links.cloud.code);
    idle(run, two, [run] {
        const CloudSave& loaded = *run->two;
        run->list.check(loaded.pending_revision == 1 && loaded.pending.size() > 0 &&
                            CloudBundle::digest(loaded.pending) == run->links.cloud.fingerprint,
                        "the second device loads revision 1 with the first device's digest");
        second_upload(run);
    });
}
}  // namespace

void CloudHttpChecks::cloud_http(Links links, std::function<void(Value)> finish) {
    auto run = std::make_shared<HttpRun>(
        HttpRun{std::move(links), std::move(finish), {}, {}, nullptr, nullptr, {}, {}, {}});
    CloudSave& one = run->links.cloud;
    run->endpoint = Os::has_argument("--cloud-test-local") ? LOCAL_ENDPOINT : one.endpoint;
    run->links.screen = Screen::menu;
    run->links.profile.set_username("Cloud Verification");
    run->links.profile.award(FIRST_SHARDS);
    one.enabled = true;
    one.test_mode = true;
    one.endpoint = run->endpoint;
    one.upload(true);
    idle(run, one, [run] {
        const CloudSave& first = run->links.cloud;
        if (!run->list.check(first.revision == 1 && first.checked, "the first device creates revision 1")) {
            Value report = run->list.report();
            report.set("status", first.status);
            run->finish(report);
            return;
        }
        second_load(run);
    });
}
