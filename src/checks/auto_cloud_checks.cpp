// == Sections ==
// Probe         a cloud sync that records its requests, counts installs and reloads
// Cloud half    each start-up check fed one reply

#include "checks/auto_cloud_checks.hpp"

#include "checks/checklist.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"

namespace {

// == Probe ==

class StartupProbe : public CloudSave {
public:
    // Leaves the probe as if a request were in flight; the reply comes later, when the check calls
    // completed().
    bool send(const std::string& action, const std::string& with_code, const Value&) override {
        busy = true;
        operation = action;
        request_code = with_code;
        ++requests;
        return true;
    }
    // Counts and notes the revision before the failure switch, so a failed install still shows in
    // `installs`. Code, revision and fingerprint change on success only.
    bool install(const Value& bundle, const std::string& with_code, std::int64_t at_revision) override {
        ++installs;
        installed_revision = at_revision;
        if (installs_fail) return false;
        code = with_code;
        revision = at_revision;
        fingerprint = CloudBundle::digest(bundle);
        return true;
    }
    // Ends the start-up at once where a real reload would come first, which is what lets the game
    // go in the checks.
    void reload_after_startup() override {
        ++reloads;
        finish_startup();
    }

    // These totals are not reset between the steps of cloud_half, so later checks compare with
    // what earlier ones left.
    int requests = 0;
    int installs = 0;
    int reloads = 0;
    std::int64_t installed_revision = 0;
    bool installs_fail = false;
};

HttpResult answer(std::int64_t revision, const Value& envelope) {
    std::string error;
    const Value body(Value::Dictionary{{"revision", revision}, {"envelope", envelope}});
    return HttpResult{HttpResult::COMPLETE, 200, Json::write(body, error).value_or(""), {}};
}

// A start-up check begun and answered with `reply`.
void start_and_answer(StartupProbe& probe, const HttpResult& reply) {
    probe.startup();
    probe.completed(reply);
}

// The game is no longer blocked, yet the cloud was not confirmed as checked. Offline, cancelled,
// refused and failed starts end this way.
bool released(const StartupProbe& probe) { return !probe.active() && !probe.checked; }

// == Cloud half ==

void cloud_half(const AutoCloudChecks::Links& links, Checklist& list) {
    const auto code = CloudEnvelope::new_code();
    // The code seals the envelope that the replies carry, so without one there is nothing to go on
    // with.
    if (!list.check(code.has_value(), "a recovery code is made")) return;
    StartupProbe& probe = links.game.add<StartupProbe>();
    probe.setup(links.cloud);
    probe.enabled = true;
    probe.test_mode = true;
    probe.code = *code;
    // The starting point for the revisions below: a reply with 2 is newer, and once it is
    // installed 2 becomes equal and 1 older.
    probe.revision = 1;
    links.screen = Screen::menu;
    const Value envelope = CloudEnvelope::seal(CloudBundle::collect(links.progress), *code);

    probe.startup();
    list.check(probe.startup_check_pending && probe.active() && probe.busy && !probe.checked,
               "a linked start-up blocks the game with its request in flight");
    probe.completed(answer(2, envelope));
    list.check(probe.installs == 1 && probe.installed_revision == 2 && probe.reloads == 1 &&
                   !probe.active() && probe.revision == 2,
               "a newer revision installs once and reloads once");
    list.check(probe.pending.size() == 0, "no manual restore is pending and no confirmation shows");

    start_and_answer(probe, answer(2, envelope));
    list.check(probe.installs == 1 && probe.reloads == 1 && probe.checked && !probe.active(),
               "an equal revision opens normally");

    start_and_answer(probe, HttpResult{HttpResult::CANNOT_CONNECT, 0, "", {}});
    list.check(released(probe) && probe.installs == 1, "an offline launch keeps the local files");

    // Here the steps are split, because the cancel has to fall between request and reply. Revision
    // 3 is newer than 2, so a reply that still counted would raise `installs` to 2.
    probe.startup();
    probe.cancel_dialog();
    probe.completed(answer(3, envelope));
    list.check(released(probe) && probe.installs == 1, "a late reply after PLAY OFFLINE is ignored");

    start_and_answer(probe, answer(1, envelope));
    list.check(probe.conflict && !probe.checked && probe.installs == 1, "an older revision is a conflict");

    // Revision 3 would be installed on its own merits; only the replaced MAC can cause the
    // refusal.
    Value zero_mac = envelope;
    zero_mac.set("mac", std::string(64, '0'));
    start_and_answer(probe, answer(3, zero_mac));
    list.check(released(probe) && probe.installs == 1, "an envelope with a MAC of zeros is refused");

    // Comes last, as the switch stays on and would spoil any later install.
    probe.installs_fail = true;
    start_and_answer(probe, answer(3, envelope));
    list.check(released(probe) && probe.reloads == 1 && probe.revision == 2,
               "a failed install releases the game and keeps the revision");
    probe.queue_free();
}
}  // namespace

Value AutoCloudChecks::auto_cloud_gates(const Links& links) {
    Checklist list;
    cloud_half(links, list);
    links.gate_runs(list);
    Value report = list.report();
    report.set("real_player_files_touched", false);
    return report;
}
