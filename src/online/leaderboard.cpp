/*
 * Exchanges pilot records with the leaderboard service and keeps the ranking, the own row and the
 * viewed profile it answers with. Each frame process() polls the HTTP client, then step() advances
 * the timers and starts an upload or a download when one is due and can_contact() agrees. The busy
 * flag holds it to one request at a time; completed() clears it and either takes the reply through
 * apply_data() or sets a waiting time in retry_remaining. setup() has to supply the game links
 * before any request can start.
 */
#include "online/leaderboard.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "input/preferences.hpp"
#include "network/pilot_payload.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard_reply.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "platform/whole_number.hpp"
#include "presentation/gate_seals.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/public_ship.hpp"

// The keys copy_into_profile() takes over from a row. The pilot_id is not among them; it is kept
// apart in viewed_pilot_id.
const std::vector<std::string> Leaderboard::PROFILE_KEYS = {
    "name",      "pilot_level", "honor",        "rank_index",       "position",   "ship_rating",
    "gate_mask", "crew_tag",    "pilot_points", "gate_completions", "appearance",
};

namespace {
// Gives no value for a missing number or one outside 0 to LIMIT, so each caller picks its own
// fallback.
std::optional<std::int64_t> whole(const Value* value) {
    if (!value) return std::nullopt;
    return WholeNumber::read(*value, 0, static_cast<double>(PilotRules::LIMIT));
}

// The text after the colon, trimmed, read as a whole number: no number reads as 0.
double retry_seconds(const std::string& text) {
    // Reads digits up to the first other character: "120" builds up as 1, 12, 120, and a date
    // gives 0, which limited() raises to 1. The cap is applied at each digit, so a long number
    // cannot grow past it.
    const auto first = text.find_first_not_of(" \t");
    double seconds = 0;
    for (std::size_t i = first == std::string::npos ? text.size() : first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        seconds = std::min(seconds * 10 + (text[i] - '0'), Leaderboard::MAX_LIMITED_BACKOFF);
    }
    return seconds;
}

std::string formatted(const char* format, int number) {
    char text[160];
    std::snprintf(text, sizeof text, format, number);
    return text;
}
}  // namespace

Leaderboard::Leaderboard()
    : Node("Leaderboard"),
      endpoint(BuildInfo::SITE() + "/api/pilots"),
      http(std::make_unique<HttpClient>(HttpClientSettings{.timeout = REQUEST_TIMEOUT,
                                                           .max_reply_bytes = MAX_REPLY_BYTES,
                                                           .accept_compressed = !Os::is_web()})) {}

Leaderboard::~Leaderboard() = default;

// Until this has run, links is null, and can_contact() refuses on that.
void Leaderboard::setup(Links game) { links = std::make_unique<const Links>(std::move(game)); }

// Started with arguments, the game stays off the leaderboard unless one of the two named flags is
// among them.
void Leaderboard::enter_tree() {
    enabled = Os::user_arguments().empty() || Os::has_argument("--web-qa") ||
              Os::has_argument("--leaderboard-http-test");
}

// Polling comes first, so a reply delivered now has cleared busy before step() decides on the next
// request.
void Leaderboard::process(double dt) {
    http->poll();
    step(dt);
}

// The common gate for uploads and downloads: no request in flight, no waiting time left, a build
// the updater has cleared and no cloud save at work. A missing or disabled updater does not hold
// requests back.
bool Leaderboard::can_contact() const {
    if (!enabled || busy || retry_remaining > 0 || !links) return false;
    const UpdateChecker* updater = links->updater;
    // Read directly, never through multiplayer_allowed, so background requests open no dialog.
    const bool build_cleared = !updater || !updater->enabled ||
                               (updater->status == "verified" && BuildInfo::CODE >= updater->required);
    return build_cleared && !(links->cloud && links->cloud->active());
}

// A text of the record's parts in fixed order, compared with that of the last accepted upload to
// see whether there is news. A missing part is written as nil so that the others keep their
// places. A change in a key outside this list does not start an upload.
std::string Leaderboard::signature() const {
    if (!links) return {};
    const Value record = links->career.payload().to_value();
    Value::Array parts;
    for (const char* key : {"pilot_id", "stats", "missions", "ship_rating", "name", "appearance", "gate_mask",
                            "pilot_points", "gate_completions"})
        parts.push_back(record.get(key) ? *record.get(key) : Value());
    std::string error;
    return Json::write(Value(std::move(parts)), error).value_or("");
}

// Asks multiplayer_allowed(), which may open a dialog, just for requests the player made. Callers
// test this before can_contact(), so the dialog can appear even during a waiting time.
bool Leaderboard::manual_gate_refuses(bool automatic) {
    return !automatic && enabled && links && links->updater && !links->updater->multiplayer_allowed();
}

std::string Leaderboard::download_address() const {
    std::string address = endpoint + "?page=" + std::to_string(page);
    // Who is asking is told only by a pilot who shares its record.
    if (links->career.sharing) address += "&pilot=" + links->career.pilot_id;
    address += "&version=" + std::to_string(BuildInfo::CODE);
    // Asks for the viewed pilot as well, who may not be on this page; take_profile() reads the
    // answer.
    if (shows_public_profile()) address += "&profile=" + viewed_pilot_id;
    return address;
}

void Leaderboard::refresh(bool automatic) {
    if (manual_gate_refuses(automatic) || !can_contact()) return;
    // Set before sending; if the request cannot start, failed() clears it again and begins a
    // waiting time.
    busy = true;
    operation = "get";
    refresh_elapsed = 0;
    status = REFRESHING_STATUS;
    if (!send(download_address())) failed();
}

void Leaderboard::sync(bool automatic) {
    if (manual_gate_refuses(automatic) || !can_contact()) return;
    // Too soon after the last upload: the wish is remembered, and step() sends it for a sharing
    // pilot once the interval is over.
    if (elapsed < SYNC_INTERVAL) {
        pending_sync = true;
        status = QUEUED_STATUS;
        return;
    }
    PilotCareer& career = links->career;
    if (!career.sharing) {
        // Sharing is saved before anything is sent. If the save fails it is switched back off and
        // nothing leaves the device.
        career.sharing = true;
        if (!career.save()) {
            career.sharing = false;
            status = SAVE_FAILED_STATUS;
            return;
        }
    }
    busy = true;
    operation = "post";
    // The interval counts from the start of an upload, whether or not it succeeds. The refresh
    // timer restarts as well, because the reply to an upload brings the ranking too.
    elapsed = 0;
    refresh_elapsed = 0;
    pending_sync = false;
    // Taken now rather than on arrival, so that it describes what was sent.
    request_signature = signature();
    status = SYNCING_STATUS;
    std::string error;
    const auto body = Json::write(career.payload().to_value(), error);
    if (!body ||
        !send(endpoint + "?page=" + std::to_string(page), {"Content-Type: application/json"}, "POST", *body))
        failed();
}

// Returns false when the request could not be started. A GET ignores the headers and body given
// here.
bool Leaderboard::send(const std::string& address, const std::vector<std::string>& headers,
                       const std::string& method, const std::string& body) {
    const auto done = [this](const HttpResult& result) { completed(result); };
    return method == "POST" ? http->post(address, body, headers, done) : http->get(address, done);
}

void Leaderboard::failed() {
    busy = false;
    // Keeps a longer waiting time if one is already running.
    retry_remaining = std::max(retry_remaining, FAILURE_BACKOFF);
    status = UNAVAILABLE_STATUS;
}

void Leaderboard::limited(const HttpResult& result) {
    const auto header = result.headers.find("retry-after");
    // Without the header the standard wait applies; with it, the wait is held between 1 second and
    // the maximum, so a reply of 0 still pauses for a second.
    const double seconds = header == result.headers.end()
                               ? LIMITED_BACKOFF
                               : std::clamp(retry_seconds(header->second), 1.0, MAX_LIMITED_BACKOFF);
    retry_remaining = seconds;
    status = formatted(LIMITED_STATUS, static_cast<int>(seconds));
}

void Leaderboard::completed(const HttpResult& result) {
    // Cleared before the branches, since each of them ends the request.
    busy = false;
    if (result.result != HttpResult::COMPLETE) return failed();
    if (result.status == 429) return limited(result);
    if (result.status == 422) {
        retry_remaining = INVALID_BACKOFF;
        status = INVALID_STATUS;
        return;
    }
    // A 409 has two meanings: the reason sync_conflict reports a conflict, and any other body,
    // even an unreadable one, asks for an update.
    if (result.status == 409) {
        retry_remaining = CONFLICT_BACKOFF;
        const auto reply = Json::parse(result.body);
        const bool conflict =
            reply && reply->is_dictionary() && Json::get_string(*reply, "reason") == "sync_conflict";
        status = conflict ? CONFLICT_STATUS : UPDATE_STATUS;
        return;
    }
    // Any status other than 200 that was not handled above ends in failed(), as does a body that
    // does not parse or does not pass the check.
    const auto reply = result.status == 200 ? Json::parse(result.body) : std::nullopt;
    if (!reply || !apply_data(*reply)) return failed();
    status = ACCEPTED_STATUS;
    // What was earned while the upload was in flight goes out with the next one.
    if (operation == "post") last_sync_signature = request_signature;
}

bool Leaderboard::valid_row(const Value& row) { return LeaderboardReply::valid_row(row); }

bool Leaderboard::apply_data(const Value& reply) {
    // Nothing is changed unless the whole reply passes; the lines below rely on that when they use
    // rows without a test. The rows must be stored before take_profile(), which searches them.
    if (!LeaderboardReply::valid(reply)) return false;
    rows = *reply.get("rows")->as_array();
    total = whole(reply.get("total")).value_or(0);
    own = LeaderboardReply::absent(reply, "own") ? Value() : *reply.get("own");
    if (shows_public_profile()) take_profile(reply);
    take_own();
    return true;
}

// Prefers the reply's own profile entry and falls back to the ranking rows. The id is compared
// because the player may have opened another pilot while the request was in flight; without a
// match the shown profile stays.
void Leaderboard::take_profile(const Value& reply) {
    const auto matches = [this](const Value& row) {
        return row.is_dictionary() && Json::get_string(row, "pilot_id") == viewed_pilot_id;
    };
    if (!LeaderboardReply::absent(reply, "profile") && matches(*reply.get("profile")))
        return copy_into_profile(*reply.get("profile"));
    for (const Value& row : rows)
        if (matches(row)) return copy_into_profile(row);
}

void Leaderboard::take_own() {
    // The rank and creation date are taken over just from a row that carries this pilot's own id.
    if (!links || !own.is_dictionary() || Json::get_string(own, "pilot_id") != links->career.pilot_id) return;
    PilotCareer& career = links->career;
    bool changed = false;
    const std::int64_t rank = whole(own.get("rank_index")).value_or(career.last_rank);
    if (rank != career.last_rank) {
        career.last_rank = rank;
        changed = true;
    }
    if (const auto created = whole(own.get("created_at")); created && *created != career.created_at) {
        career.created_at = *created;
        changed = true;
    }
    // Saved on a real change, so a routine refresh does not write the career again.
    if (changed) career.save();
}

// The public keys of a row; a mask the gates cannot hold and an unknown ship stay out.
void Leaderboard::copy_into_profile(const Value& row) {
    if (!row.is_dictionary()) return;
    for (const std::string& key : PROFILE_KEYS) {
        const Value* value = row.get(key);
        // A missing or nil value leaves what the profile already holds, so a sparse row adds to it
        // without erasing.
        if (!value || value->is_nil()) continue;
        if (key == "gate_mask" && !GateSeals::valid_completion_mask(*value)) continue;
        if (key == "appearance" && !PublicShip::valid(*value)) continue;
        viewed_profile.set(key, *value);
    }
}

// The timers run even while requests are blocked, so a due upload or refresh starts as soon as the
// way is clear.
void Leaderboard::step(double dt) {
    elapsed += dt;
    refresh_elapsed += dt;
    retry_remaining = std::max(0.0, retry_remaining - dt);
    if (!can_contact()) return;
    const bool sharing = links->career.sharing;
    // The signature is compared last because it writes out the record as JSON. An upload goes
    // before a refresh, as its reply updates the ranking as well.
    if (sharing && elapsed >= SYNC_INTERVAL && (pending_sync || signature() != last_sync_signature))
        return sync(true);
    const bool on_screen =
        links->screen == Screen::leaderboard && (tab != PROFILE_TAB || shows_public_profile());
    if (refresh_elapsed >= REFRESH_INTERVAL && (sharing || on_screen)) refresh(true);
}

// Rounds up, and an empty ranking still has one page. If PAGE_ROWS were 10, a total of 21 would
// give 30 / 10 = 3.
int Leaderboard::page_count() const {
    return static_cast<int>(std::max<std::int64_t>(1, (total + PAGE_ROWS - 1) / PAGE_ROWS));
}

void Leaderboard::open() {
    if (!links || (links->updater && !links->updater->multiplayer_allowed())) return;
    return_to_crew = false;
    links->screen = Screen::leaderboard;
    page = 0;
    tab = RANKING_TAB;
    links->reset_focus();
    // Within the interval sync() would merely queue and leave the ranking unfetched, so a refresh
    // is sent instead.
    const bool unsynced = links->career.sharing && signature() != last_sync_signature;
    if (unsynced && elapsed >= SYNC_INTERVAL)
        sync();
    else
        refresh();
}

void Leaderboard::open_profile(const Value& row, bool from_crew) {
    return_to_crew = from_crew;
    // Emptied before the row is copied in, so nothing of the previously viewed pilot shows
    // through.
    viewed_profile = Value(Value::Dictionary{});
    const Value* pilot_id = row.is_dictionary() ? row.get("pilot_id") : nullptr;
    viewed_pilot_id = pilot_id && pilot_id->is_string() ? pilot_id->as_string() : std::string();
    copy_into_profile(row);
    // A row that yields no public key leaves the profile empty, which stands for the player's own.
    status = viewed_profile.size() == 0 ? OWN_PROFILE_STATUS : PUBLIC_PROFILE_STATUS;
    tab = PROFILE_TAB;
    if (!links) return;
    links->screen = Screen::leaderboard;
    links->reset_focus();
    // The row's values are shown at once and this fetches fresh ones; as an automatic request it
    // opens no dialog.
    if (!viewed_pilot_id.empty()) refresh(true);
}

void Leaderboard::back() {
    if (!links) return;
    // The order matters: skills lead back to the profile even on a visit from the crew screen, and
    // the next call then returns to the crew. A profile opened from the ranking returns there, and
    // anything else leads to the menu.
    if (tab == SKILLS_TAB) {
        tab = PROFILE_TAB;
        skill_reset_armed = false;
    } else if (return_to_crew) {
        return_to_crew = false;
        viewed_profile = Value(Value::Dictionary{});
        viewed_pilot_id.clear();
        links->screen = Screen::crew;
    } else if (tab == PROFILE_TAB && viewed_profile.size() > 0) {
        viewed_profile = Value(Value::Dictionary{});
        viewed_pilot_id.clear();
        tab = RANKING_TAB;
    } else {
        links->screen = Screen::menu;
    }
    links->reset_focus();
}

std::vector<Rect2> Leaderboard::targets() const { return links ? links->targets() : std::vector<Rect2>{}; }

void Leaderboard::activate(int index) {
    if (links) links->activate(index);
}

// Where targets overlap, the first in the list takes the click.
void Leaderboard::click(Vec2 p) {
    const std::vector<Rect2> rects = targets();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p)) return activate(static_cast<int>(i));
}
