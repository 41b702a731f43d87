// The sync client of CloudSave: requests to the host's cloud-save service and the handling
// of every reply. Local files change only through `install`.

#include <array>
#include <cmath>
#include <cstdio>

#include "core/autosave.hpp"
#include "online/account_client.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/build_info.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "progression/pilot_rules.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
// A screen that is not listed counts as unsafe, so a newly added one blocks uploads and loads
// until it is named here.
constexpr std::array SAFE_SCREENS = {Screen::menu, Screen::shop,     Screen::hangar,      Screen::gates,
                                     Screen::crew, Screen::star_map, Screen::leaderboard, Screen::extracted,
                                     Screen::won,  Screen::dead};

// `format` must hold exactly one %d. The cast to int loses nothing for revisions up to
// MAX_REVISION, 2,147,483,647, which is the cap `reply_revision` sets.
std::string with_number(const char* format, std::int64_t number) {
    char text[256];
    std::snprintf(text, sizeof text, format, static_cast<int>(number));
    return text;
}

// The reply's revision when it is a number from 1 to MAX_REVISION (its whole part).
std::optional<std::int64_t> reply_revision(const Value& body) {
    const Value* revision = body.get("revision");
    if (!revision || !revision->is_number()) return std::nullopt;
    // Rounded down before the range test: 1.7 counts as 1, while 0.9 becomes 0 and is refused. The
    // negated comparison also refuses NaN, which would pass a plain `number < 1.0`.
    const double number = std::floor(revision->as_float());
    if (!(number >= 1.0) || number > static_cast<double>(CloudSave::MAX_REVISION)) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

// A slot that does not parse becomes an empty dictionary, so callers can look up fields without a
// check of their own.
Value parsed_slot(const Value& bundle, std::string_view name) {
    const auto value = Json::parse(text_of(CloudBundle::slot(bundle, name)));
    return value ? *value : Value(Value::Dictionary{});
}

// What the upload says of the wallet: the profile's wallet and its crew bank link.
Value wallet_snapshot(const Value& bundle) {
    const Value profile = parsed_slot(bundle, "profile");
    const Value* bank = profile.get("bank_state");
    const Value none(Value::Dictionary{});
    // A missing and an empty bank state are treated alike. The reference binds to one of two
    // locals, both of which outlive the return expression.
    const Value& link = bank && bank->size() > 0 ? *bank : none;
    return Value(Value::Dictionary{{"account_id", Value(Json::get_string(link, "account_id"))},
                                   {"amount", Value(Json::get_int(profile, "wallet"))},
                                   {"debt", Value(Json::get_int(link, "debt"))},
                                   {"revision", Value(Json::get_int(link, "revision"))},
                                   {"total", Value(Json::get_int(link, "total"))}});
}
}  // namespace

void CloudSave::process(double dt) {
    // Time is added before the poll, so a reply handled during it resets `timer` to 0 in
    // `completed`, and `upload_check` then works with this frame's state.
    timer += dt;
    http->poll();
    upload_check();
}

bool CloudSave::safe() const {
    // `links` is null until `setup` has run. The duel is a reference to the owner's pointer, so
    // each call sees its present value.
    if (!links || links->duel || links->gates.active()) return false;
    return std::find(SAFE_SCREENS.begin(), SAFE_SCREENS.end(), links->screen) != SAFE_SCREENS.end();
}

bool CloudSave::signed_in() const { return links && links->account && !links->account->token.empty(); }

bool CloudSave::send(const std::string& action, const std::string& with_code, const Value& envelope) {
    // A refusal here leaves `status` as it was; only a request that could not be written or posted
    // reports the service as unavailable.
    if (busy || !enabled || !valid_code(with_code)) return false;
    const auto id = CloudEnvelope::identity(with_code);
    if (!id) return false;
    // The service knows two operations: "create" travels as "save" and "check" as "load". The
    // finer name stays in `operation`, by which `completed` and `opened` choose what to do with
    // the reply.
    const bool upload = action == "create" || action == "save";
    Value body(Value::Dictionary{{"save_id", Value(id->save_id)},
                                 {"auth_key", Value(id->auth_key)},
                                 {"operation", Value(upload ? "save" : "load")},
                                 {"version", Value(BuildInfo::CODE)}});
    if (upload) {
        // A create states revision 0 even when the device holds a later one; a save states the
        // revision last synced.
        body.set("revision", Value(action == "create" ? 0 : revision));
        body.set("envelope", envelope);
        body.set("wallet_snapshot", request_wallet_snapshot);
    }
    std::string error;
    const auto text = Json::write(body, error);
    // Set before the post, so that `completed` finds the details of this request however early it
    // runs.
    busy = true;
    operation = action;
    request_code = with_code;
    status = upload ? SAVING_STATUS : CHECKING_STATUS;
    std::vector<std::string> headers{"Content-Type: application/json"};
    if (links && links->account)
        for (const std::string& line : links->account->authorization()) headers.push_back(line);
    // The text is tested first because it is empty when the body could not be written. Either
    // failure must release `busy`, or no later request could start.
    if (!text ||
        !http->post(endpoint, *text, headers, [this](const HttpResult& result) { completed(result); })) {
        busy = false;
        status = UNAVAILABLE_STATUS;
        return false;
    }
    return true;
}

void CloudSave::upload(bool create) {
    if (!safe()) {
        status = UNSAFE_UPLOAD;
        return;
    }
    // Creating skips this test, since there may be no earlier save to be in step with.
    if (!create && (!checked || conflict)) {
        status = UNCHECKED_UPLOAD;
        return;
    }
    const Value bundle = CloudBundle::collect(links->bundle);
    if (!CloudBundle::valid_bundle(bundle)) {
        status = INVALID_BUNDLE;
        return;
    }
    // A new code becomes the device's only once the service has confirmed the save.
    const std::optional<std::string> with_code = create && code.empty() ? CloudEnvelope::new_code() : code;
    // Without a code the envelope is empty too, so the size test below also guards the dereference
    // of `with_code` in the call to `send`.
    const Value envelope = with_code ? CloudEnvelope::seal(bundle, *with_code) : Value(Value::Dictionary{});
    if (envelope.size() == 0) {
        status = TOO_LARGE;
        return;
    }
    // `send` puts the snapshot in the body. The fingerprint waits for `saved`, so progress made
    // while the request is in flight differs from it and is uploaded at a later check.
    request_wallet_snapshot = wallet_snapshot(bundle);
    request_fingerprint = CloudBundle::digest(bundle);
    send(create ? "create" : "save", *with_code, envelope);
}

void CloudSave::load_cloud(std::string_view typed_code) {
    if (!safe()) {
        status = UNSAFE_LOAD;
        return;
    }
    // Normalized first, so that the device's own code typed in another form can still match
    // `code`.
    const std::string typed = CloudEnvelope::normalize_code(typed_code);
    if (signed_in() && typed != code) {
        status = OTHER_ACCOUNT_CODE;
        return;
    }
    if (!valid_code(typed)) {
        status = BAD_CODE;
        return;
    }
    // The typed code is kept only in `request_code`; `code` changes when the player confirms and
    // `install` succeeds.
    send("load", typed);
}

void CloudSave::completed(const HttpResult& result) {
    // Released before the reply is handled, because the 404 path in `handled_failure` may start an
    // upload at once and `send` refuses while busy.
    busy = false;
    timer = 0.0;
    const auto body = Json::parse(result.body);
    if (operation == "check" && !startup_check_pending) return;  // the player played offline
    if (handled_failure(result, body)) {
        finish_startup();
        return;
    }
    // The service answered with a 200, so a later 404 must not create a save on the strength of
    // this flag.
    account_create_missing = false;
    // `body` can be dereferenced from here on: `handled_failure` returns false only for a 200 with
    // a JSON object.
    const auto at_revision = reply_revision(*body);
    if (!at_revision) {
        status = UNVERIFIED_REPLY;
        finish_startup();
        return;
    }
    if (operation == "save" || operation == "create")
        saved(*at_revision);
    else
        opened(body->get("envelope") ? *body->get("envelope") : Value(), *at_revision);
}

void CloudSave::opened(const Value& envelope, std::int64_t at_revision) {
    // Opened with the code that made the request, which differs from `code` when the player typed
    // another one.
    const Value bundle = CloudEnvelope::unseal(envelope, request_code);
    if (!CloudBundle::valid_bundle(bundle)) {
        checked = false;
        status = FAILED_VERIFICATION;
        finish_startup();
        return;
    }
    if (operation == "check")
        accept_startup(bundle, at_revision);
    else
        ask_to_restore(bundle, at_revision);
}

bool CloudSave::handled_failure(const HttpResult& result, const std::optional<Value>& body) {
    const bool object = body && body->is_dictionary();
    if (result.result == HttpResult::COMPLETE && result.status == 200 && object) return false;
    if (result.status == 404 && account_create_missing) {
        // Cleared before the upload, so a 404 in answer to the create itself is reported as
        // NOT_FOUND and does not start another.
        account_create_missing = false;
        checked = true;
        conflict = false;
        // The start-up check ends first, or its dialog would stay up during the upload, whose
        // reply does not close it on success.
        finish_startup();
        upload(true);
        return true;
    }
    // A transfer that did not complete counts as status 0 and ends in OFFLINE, as does a 200 whose
    // body is no JSON object.
    switch (result.result == HttpResult::COMPLETE ? result.status : 0) {
        case 409:
            // Both flags hold back saves, automatic or asked for, so this device does not keep
            // sending progress the service has refused.
            conflict = true;
            checked = false;
            status = object && Json::get_string(*body, "reason") == "update_required" ? UPDATE_REQUIRED
                                                                                      : NEWER_SAVE;
            break;
        case 401:
            checked = false;
            status = SIGN_IN;
            if (signed_in()) links->account->resume();
            break;
        case 404:
            status = NOT_FOUND;
            break;
        case 429:
            status = BUSY_SERVICE;
            break;
        default:
            status = OFFLINE;
    }
    return true;
}

void CloudSave::saved(std::int64_t at_revision) {
    if (!persist_link(request_code, at_revision, request_fingerprint)) {
        checked = false;
        status = LINK_NOT_SAVED;
    } else {
        checked = true;
        conflict = false;
        status = with_number(signed_in() ? SAVED_SIGNED_IN : SAVED, at_revision);
    }
    // Taken over even when the link file could not be written, since the service has confirmed
    // this save. In that case `checked` is false and stops further saves.
    code = request_code;
    revision = at_revision;
    fingerprint = request_fingerprint;
}

void CloudSave::ask_to_restore(const Value& bundle, std::int64_t at_revision) {
    // While `pending` holds a bundle, `upload_check` sends nothing, so the question is not
    // overtaken by an automatic upload.
    pending = bundle;
    pending_revision = at_revision;
    const Value profile = parsed_slot(bundle, "profile");
    const Value pilot = parsed_slot(bundle, "pilot");
    const Value* stats = pilot.get("stats");
    char text[512];
    // A very long name is cut off at the buffer's end together with the text after it; nothing is
    // written past 511 characters and the terminator.
    std::snprintf(
        text, sizeof text,
        "%s / Pilot level %d / %d shards\nCloud revision %d\n\nThis replaces progress on this device. "
        "Your previous local save is backed up.\nGraphics, audio and control settings stay on this device.",
        Json::get_string(profile, "username").c_str(),
        static_cast<int>(PilotRules::level_for_xp(stats ? Json::get_int(*stats, "xp") : 0)),
        static_cast<int>(Json::get_int(profile, "wallet")), static_cast<int>(at_revision));
    pending_text = text;
    show_dialog(LOAD_TITLE, pending_text, true, "KEEP LOCAL");
    status = CONFIRM_RESTORE;
}

void CloudSave::restore_pending() {
    // Tested again because the game may have left the safe screens since the load was asked for.
    if (!safe() || busy || pending.size() == 0) {
        status = UNSAFE_RESTORE;
        return;
    }
    // On failure `pending` is kept, which also keeps automatic uploads stopped.
    if (!install(pending, request_code, pending_revision)) {
        status = RESTORE_FAILED;
        return;
    }
    pending = Value(Value::Dictionary{});
    hide_dialog();
    // Suspended before the reload, or the old progress still in memory could be saved over the
    // files just installed.
    links->autosave.suspended = true;
    if (tree()) tree()->reload_scene();
}

bool CloudSave::persist_link(const std::string& link_code, std::int64_t link_revision,
                             const std::string& link_fingerprint) {
    if (test_mode) return true;
    std::string error;
    const auto text = Json::write(Value(Value::Dictionary{{"code", Value(link_code)},
                                                          {"revision", Value(link_revision)},
                                                          {"fingerprint", Value(link_fingerprint)}}),
                                  error);
    FileStore store;
    // Readable by the owner alone, because the record holds the recovery code.
    return text && store.write_atomic(link_path(profile_path), byte_view(*text), error,
                                      FileStore::Access::owner_only);
}

// == Start-up check and automatic upload ==

void CloudSave::startup() {
    if (!valid_code(code) || !enabled) {
        finish_startup();
        return;
    }
    // Revision 0 means the link was stored but never synced, for instance when the game closed
    // after `link_account` wrote it and before the reply came. A 404 then leads to a first save.
    if (revision == 0 && signed_in()) account_create_missing = true;
    startup_check_pending = true;
    checked = false;
    show_dialog(STARTUP_TITLE, STARTUP_TEXT, false, "PLAY OFFLINE");
    // No reply will come when nothing was sent, so the check must end here or the dialog would go
    // on blocking the game.
    if (!send("check", code)) finish_startup();
}

void CloudSave::finish_startup() {
    // Does nothing outside the start-up check, so the shared reply paths can call it without
    // closing a load confirmation.
    if (!startup_check_pending) return;
    startup_check_pending = false;
    hide_dialog();
}

void CloudSave::accept_startup(const Value& bundle, std::int64_t cloud_revision) {
    // Only the revisions are compared. Local progress made since the last sync is found by
    // `upload_check` through its digest.
    if (cloud_revision == revision) {
        checked = true;
        conflict = false;
        status = UP_TO_DATE;
        finish_startup();
        return;
    }
    // With the device at revision 7, a cloud 7 is in step and a cloud 9 installs on the menu. A
    // cloud 5, or a 9 that arrives on another screen, is kept out and blocks uploads.
    if (cloud_revision < revision || !safe() || links->screen != Screen::menu) {
        checked = false;
        conflict = true;
        status = NOT_APPLIED;
        finish_startup();
        return;
    }
    status = LOADING_NEWEST;
    if (!install(bundle, code, cloud_revision)) {
        // `revision` still holds the old number, because `install` changes it only on success, so
        // the next launch finds the cloud save newer again.
        checked = false;
        status = STARTUP_INSTALL_FAILED;
        finish_startup();
        return;
    }
    checked = true;
    conflict = false;
    pending = Value(Value::Dictionary{});
    status = with_number(LOADED_NEWEST, cloud_revision);
    reload_after_startup();
}

void CloudSave::reload_after_startup() {
    if (test_mode) {
        test_report.set("startup_reloaded", Value(true));
        finish_startup();
        return;
    }
    links->autosave.suspended = true;
    // The check stays pending until the scene is rebuilt, so nothing moves in between.
    if (!tree() || !tree()->reload_scene()) finish_startup();
}

void CloudSave::cancel_dialog() {
    if (startup_check_pending) {
        // `busy` is released by hand so that the player can start another request without waiting
        // for `completed`, which drops a late reply to this check.
        http->cancel();
        busy = false;
        checked = false;
        finish_startup();
        status = PLAYING_OFFLINE;
        return;
    }
    // Emptying `pending` lets automatic uploads run again.
    pending = Value(Value::Dictionary{});
    hide_dialog();
    status = LOAD_CANCELLED;
}

void CloudSave::upload_check() {
    // A sign-in or logout under way decides which save this device uploads to.
    if (links && links->account && (links->account->busy || links->account->logging_out)) return;
    // The timer keeps running on unsafe screens: after 35 seconds in a run, the check happens on
    // the first frame back home.
    if (!enabled || busy || !checked || conflict || pending.size() > 0 || !safe() ||
        timer < UPLOAD_CHECK_SECONDS)
        return;
    // Reset even if nothing changed, so the costly collecting and digesting happens at most once
    // per interval and not on every frame.
    timer = 0.0;
    const Value bundle = CloudBundle::collect(links->bundle);
    if (CloudBundle::valid_bundle(bundle) && CloudBundle::digest(bundle) != fingerprint) upload();
}

// == Linking ==

void CloudSave::link_account(const std::string& account_code, bool create_missing) {
    if (busy || !safe() || !valid_code(account_code)) return;
    account_create_missing = create_missing;
    // Revision and fingerprint belong to one cloud save and mean nothing for another. Linking the
    // same code again keeps them.
    if (account_code != code) {
        revision = 0;
        fingerprint.clear();
        checked = false;
        conflict = false;
        pending = Value(Value::Dictionary{});
    }
    code = account_code;
    // Stored before the request, so the link outlasts a game closed before the reply.
    persist_link(code, revision, fingerprint);
    send("load", code);
}

void CloudSave::unlink() {
    // The reply to a running upload would write the link file again through `saved`.
    if (busy) return;
    if (signed_in()) {
        status = SIGN_OUT_FIRST;
        return;
    }
    // The link and every companion a save or a restore leaves of it hold the recovery code.
    FileStore store;
    std::string error;
    const std::string link = link_path(profile_path);
    // Covers the link and its ".bak" with each companion ending, such as
    // "cloud-link.json.bak.pre-cloud".
    for (const std::string& file : {link, link + ".bak"})
        for (const char* companion : {"", ".tmp", PRE_CLOUD_SUFFIX, ".cloud-new"})
            if (!store.remove_file(file + companion, error)) {
                status = UNLINK_FAILED;
                return;
            }
    // Memory is cleared only after every removal succeeded; a failure part way leaves the device
    // linked for this session, and the player can try again.
    code.clear();
    revision = 0;
    fingerprint.clear();
    checked = conflict = account_create_missing = false;
    pending = Value(Value::Dictionary{});
    status = UNLINKED;
}

// == Dialog ==

void CloudSave::show_dialog(const char* title, const std::string& text, bool can_confirm,
                            const char* cancel_text) {
    // `pending_text` is set before this call, so it can be read in test mode although no dialog
    // appears.
    if (!dialog || test_mode) return;
    dialog->set_title(title);
    dialog->set_text(text);
    // The start-up check offers only the cancel button, as there is nothing to confirm yet.
    dialog->ok_button().set_visible(can_confirm);
    dialog->cancel_button().set_text(cancel_text);
    dialog->popup_centered();
}

void CloudSave::hide_dialog() {
    if (dialog && dialog->visible()) dialog->hide();
}
