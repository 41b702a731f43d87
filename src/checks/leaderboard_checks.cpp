/*
 * Runs a Leaderboard whose requests are only recorded, stepping its clock by hand and feeding it
 * made-up replies. rank_refresh plays one long story in stages on a single board. The recorded
 * requests are never cleared, so each stage expects an exact running count and the order of the
 * stages matters. leaderboard_validation feeds single error replies and reads the status text and
 * the waiting time. The two capture functions instead open the game's own leaderboard and fill it
 * with fixed values.
 */
#include "checks/leaderboard_checks.hpp"

#include <array>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/verification.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/json.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"

namespace {
constexpr double FRAME = 1.0 / 60;

// Sends nothing: each request is written down and reported as started.
class RecordingLeaderboard final : public Leaderboard {
public:
    struct Request {
        std::string address;
        std::vector<std::string> headers;
        std::string method;
        std::string body;
    };
    // Returning true tells the board that the request is under way. No reply follows until a check
    // calls completed, which is how a request is kept in flight for as long as needed.
    bool send(const std::string& address, const std::vector<std::string>& headers, const std::string& method,
              const std::string& body) override {
        requests.push_back({address, headers, method, body});
        return true;
    }
    std::vector<Request> requests;
};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A transfer that finished, whatever its status. A transfer that failed is built by hand in
// backing_off.
HttpResult reply(int status, std::string body = {}, std::map<std::string, std::string> headers = {}) {
    return {HttpResult::COMPLETE, status, std::move(body), std::move(headers)};
}

// A 200 reply whose one row is the career's own, at `rank`; `pilot_id` empty means the career's.
HttpResult ranked(const PilotCareer& career, int rank, const std::string& pilot_id = {}) {
    // The values are read when the reply is built, not when the upload was sent, so honour earned
    // in between is already in this row.
    const Value row = Value::Dictionary{
        {"name", Value("Pilot")},
        {"pilot_id", Value(pilot_id.empty() ? career.pilot_id : pilot_id)},
        {"pilot_level", Value(career.level())},
        {"honor", Value(career.stats.at("honor"))},
        {"position", Value(1)},
        {"rank_index", Value(rank)},
        {"rank_points", Value(career.points(PilotCareer::now_seconds()))},
        {"created_at", Value(career.created_at)},
    };
    std::string error;
    // The one row appears in the list and again as the pilot's own.
    const Value body =
        Value::Dictionary{{"rows", Value(Value::Array{row})}, {"total", Value(1)}, {"own", row}};
    return reply(200, Json::write(body, error).value_or(""));
}

// The requests sent since `before`.
std::size_t sent_since(const RecordingLeaderboard& board, std::size_t before) {
    // The count is unsigned, so `before` must be taken earlier from the same board.
    return board.requests.size() - before;
}
bool last_is(const RecordingLeaderboard& board, std::string_view method) {
    // The test for an empty list comes first, because back() needs at least one request.
    return !board.requests.empty() && board.requests.back().method == method;
}

// The game owns the new board, so the caller must end with remove_child, and the reference is dead
// after that.
RecordingLeaderboard& add_board(const LeaderboardChecks::Links& links) {
    auto& board = links.game.add<RecordingLeaderboard>();
    board.setup(links.board_links());
    board.set_process(false);  // stepped by the check alone
    board.enabled = true;
    return board;
}

// Makes the career differ from what was last uploaded, which gives a sharing pilot something to
// send.
void earn_honor(const LeaderboardChecks::Links& links, std::int64_t amount) {
    links.career.stats["honor"] += amount;
}

// Makes requests 1 and 2 and leaves none in flight, with one quiet second on the clock that the
// next stage counts on.
void during_a_run(Checklist& list, const LeaderboardChecks::Links& links, RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    career.sharing = true;
    links.screen = Screen::playing;
    board.step(FRAME);
    list.check(board.requests.size() == 1 && last_is(board, "POST") && board.busy,
               "a sharing pilot's first frame in a run uploads");
    // The reference points into the list of requests and may go stale when another is recorded, so
    // it is used up before the board is stepped again.
    const RecordingLeaderboard::Request& upload = board.requests.back();
    list.check(upload.address == board.endpoint + "?page=0" &&
                   upload.headers == std::vector<std::string>{"Content-Type: application/json"} &&
                   contains(upload.body, "\"auth_key\":\"" + career.auth_key + "\""),
               "the upload posts the career with its key to the page's address");
    // 20 seconds is longer than the sync interval of under 11, so only the request in flight can
    // hold the next one back.
    board.step(20);
    list.check(board.requests.size() == 1, "20 seconds with the upload in flight send nothing");
    // Earned between the upload and its reply. If the reply marked the present career as synced,
    // these 50 points would never be sent.
    earn_honor(links, 50);
    board.completed(ranked(career, 8));
    list.check(career.last_rank == 8 && !board.busy, "the reply's rank 8 shows at once");
    board.step(FRAME);
    list.check(board.requests.size() == 2 && last_is(board, "POST"),
               "honour earned in flight is not marked synced and the next frame uploads it");
    board.completed(ranked(career, 9));
    list.check(career.last_rank == 9, "the second reply's rank 9 shows");
    board.step(1.0);
    list.check(board.requests.size() == 2, "one second later with nothing changed nothing is sent");
}

void at_home_and_on_screen(Checklist& list, const LeaderboardChecks::Links& links,
                           RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    links.screen = Screen::menu;
    // The last stage already let one second pass, so this step completes the refresh interval
    // exactly.
    board.step(Leaderboard::REFRESH_INTERVAL - 1.0);
    list.check(board.requests.size() == 3 && last_is(board, "GET") &&
                   contains(board.requests.back().address, "&pilot=" + career.pilot_id),
               "at home a download starts once the refresh interval has passed");
    board.completed(ranked(career, 7));
    list.check(career.last_rank == 7, "a download's reply can lower the rank to 7");
    // Sharing goes off while the screen is open, so the download must still come and must no
    // longer carry the pilot's id.
    career.sharing = false;
    links.screen = Screen::leaderboard;
    board.tab = Leaderboard::RANKING_TAB;
    board.step(Leaderboard::REFRESH_INTERVAL);
    list.check(board.requests.size() == 4 && last_is(board, "GET") && !career.sharing,
               "on the leaderboard screen a download starts without a click");
    list.check(!contains(board.requests.back().address, "&pilot="),
               "a pilot who does not share is not named in the download");
    // Answers request 4, so the next stage starts with nothing in flight.
    board.completed(ranked(career, 7));
}

// Makes requests 5 and 6. The sixth is left unanswered on purpose, and backing_off begins with its
// reply.
void opening_and_queueing(Checklist& list, const LeaderboardChecks::Links& links,
                          RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    career.sharing = true;
    earn_honor(links, 10);
    board.open();
    list.check(board.requests.size() == 5 && last_is(board, "POST"),
               "opening the screen with unsynced honour uploads instead of downloading");
    board.completed(ranked(career, 7));
    board.sync();
    list.check(board.requests.size() == 5 && board.pending_sync && board.status == Leaderboard::QUEUED_STATUS,
               "a manual sync right after the upload is queued");
    // The two steps close in on the interval: 10.24 seconds is too early, and 10.24 + 0.02 = 10.26
    // is late enough.
    board.step(10.24);
    list.check(board.requests.size() == 5, "nothing 10.24 seconds after that upload");
    board.step(0.02);
    list.check(board.requests.size() == 6 && last_is(board, "POST") && !board.pending_sync,
               "the queued upload goes out at 10.26 seconds and the queue is cleared");
}

void backing_off(Checklist& list, const LeaderboardChecks::Links& links, RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    earn_honor(links, 5);
    // This answers request 6. The 45 seconds run far beyond the sync interval, so the silence that
    // follows comes from the header's value.
    board.completed(reply(429, R"({"reason":"write_interval"})", {{"retry-after", "45"}}));
    board.step(44.9);
    // Manual calls are tried as well, since the hold has to cover them and not only the board's
    // own timing.
    board.sync();
    board.refresh();
    list.check(board.requests.size() == 6, "a 429 with Retry-After 45 holds every request for 44.9 seconds");
    board.step(0.2);
    list.check(board.requests.size() == 7 && last_is(board, "POST"),
               "at 45.1 seconds the upload is repeated");
    board.completed(ranked(career, 11));
    list.check(career.last_rank == 11, "the repeated upload's reply shows rank 11");
    earn_honor(links, 5);
    // With fresh honour, one full interval brings request 8, and the next line lets it fail
    // without any status or body.
    board.step(Leaderboard::SYNC_INTERVAL);
    board.completed({HttpResult::CANNOT_CONNECT, 0, {}, {}});
    board.step(9.9);
    board.sync();
    list.check(board.requests.size() == 8, "a failed transfer holds every request for 10 seconds");
    // 9.9 + 0.4 = 10.3 seconds, past the 10 second hold and also past the sync interval.
    board.step(0.4);
    list.check(board.requests.size() == 9 && last_is(board, "POST"),
               "at 10.3 seconds the upload is repeated");
    // The rank is already 11 from the reply before, so it is cleared first. Otherwise the check
    // would pass even if this reply were ignored.
    career.last_rank = 0;
    board.completed(ranked(career, 11));
    list.check(career.last_rank == 11, "and its reply shows rank 11");
}

void never_joined_and_disabled(Checklist& list, const LeaderboardChecks::Links& links,
                               RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    career.sharing = false;
    earn_honor(links, 5);
    const std::size_t before = board.requests.size();
    // Nothing may go out at home or during a run, although there is new honour. The single request
    // counted below belongs to the leaderboard screen.
    for (const Screen screen : {Screen::menu, Screen::playing}) {
        links.screen = screen;
        board.step(Leaderboard::SYNC_INTERVAL);
    }
    links.screen = Screen::leaderboard;
    board.tab = Leaderboard::RANKING_TAB;
    board.step(Leaderboard::SYNC_INTERVAL);
    bool uploaded = false;
    for (std::size_t i = before; i < board.requests.size(); ++i)
        uploaded |= board.requests[i].method == "POST";
    list.check(
        !uploaded && sent_since(board, before) == 1 && !career.sharing,
        "a pilot who never joined is never uploaded, and viewing the ranking downloads without joining");
    // Answered before the board is disabled, so a request in flight can't be the reason for the
    // silence that follows.
    board.completed(ranked(career, 11));
    board.enabled = false;
    const std::size_t disabled_before = board.requests.size();
    career.sharing = true;
    board.step(Leaderboard::SYNC_INTERVAL);
    board.sync();
    board.refresh();
    list.check(sent_since(board, disabled_before) == 0, "a disabled leaderboard sends nothing");
    board.enabled = true;
}

void foreign_rows_and_interval(Checklist& list, const LeaderboardChecks::Links& links,
                               RecordingLeaderboard& board) {
    PilotCareer& career = links.career;
    const std::int64_t rank = career.last_rank;
    // No request was sent for this reply, so the board is put by hand into the state of waiting
    // for one.
    board.busy = true;
    // Rank 3 differs from the 11 shown before, so taking over the foreign row would be noticed.
    board.completed(ranked(career, 3, std::string(32, 'f')));
    list.check(career.last_rank == rank, "an own row of another pilot id leaves the rank unchanged");
    list.check(Leaderboard::SYNC_INTERVAL >= 10 && Leaderboard::SYNC_INTERVAL < 11,
               "the sync interval lies from 10 up to below 11 seconds");
}

// An unverified or outdated build and a pending cloud start-up check hold every request.
void held_by_gates(Checklist& list, const LeaderboardChecks::Links& links, RecordingLeaderboard& board) {
    // Sharing is on and honour was earned since the last upload, so there is something to send and
    // the gates have to stop it. Either part is skipped when the game has no such node.
    const std::size_t before = board.requests.size();
    if (UpdateChecker* updater = links.updater) {
        const bool enabled = updater->enabled;
        const std::string status = updater->status;
        const std::int64_t required = updater->required;
        updater->enabled = true;
        updater->status = "checking";
        board.step(Leaderboard::SYNC_INTERVAL);
        updater->status = "verified";
        // One above this build's own code is the smallest value that makes the build outdated,
        // even with the status verified.
        updater->required = BuildInfo::CODE + 1;
        board.step(Leaderboard::SYNC_INTERVAL);
        list.check(sent_since(board, before) == 0 && !updater->update_dialog().visible(),
                   "an unverified or outdated build holds every request and opens no update dialog");
        // All three fields go back before the cloud check, or the updater would still hold the
        // requests and hide what the cloud gate does.
        updater->enabled = enabled;
        updater->status = status;
        updater->required = required;
    }
    if (CloudSave* cloud = links.cloud) {
        const bool pending = cloud->startup_check_pending;
        cloud->startup_check_pending = true;
        board.step(Leaderboard::SYNC_INTERVAL);
        list.check(sent_since(board, before) == 0, "a pending cloud start-up check holds every request");
        cloud->startup_check_pending = pending;
    }
}

void second_leaderboard(Checklist& list, const LeaderboardChecks::Links& links) {
    RecordingLeaderboard& second = add_board(links);
    links.career.sharing = true;
    links.screen = Screen::playing;
    // Makes the career count as already uploaded. Without this the new board's first request would
    // be a POST instead of a download.
    second.last_sync_signature = second.signature();
    second.step(FRAME);
    list.check(second.requests.size() == 1 && last_is(second, "GET"),
               "a second leaderboard with an unchanged career downloads during a run");
    // Rank 12 differs from the 11 of the first board, so the change must come from this reply.
    second.completed(ranked(links.career, 12));
    list.check(links.career.last_rank == 12, "and its reply's rank 12 shows");
    links.game.remove_child(second);  // freed here
}
}  // namespace

Value LeaderboardChecks::leaderboard_validation(const Links& links) {
    Checklist list;
    RecordingLeaderboard& board = add_board(links);
    // Each reply is judged alone: busy is set as if a request were out, and the waiting time
    // starts from 0. Without that reset, the 300 seconds of the 422 could still stand when the 503
    // is checked.
    const auto feed = [&board](const HttpResult& result) {
        board.busy = true;
        board.retry_remaining = 0;
        board.completed(result);
    };
    feed(reply(429, R"({"reason":"write_interval"})", {{"retry-after", "45"}}));
    list.check(!board.busy && board.retry_remaining == 45 && contains(board.status, "45 seconds") &&
                   contains(board.status, "safe"),
               "a 429 with Retry-After 45 clears busy, backs off 45 seconds and names them");
    feed(reply(422, R"({"reason":"invalid_career"})"));
    list.check(board.retry_remaining == 300 && contains(board.status, "could not be validated") &&
                   contains(board.status, "safe"),
               "a 422 says the career statistics failed validation and backs off 300 seconds");
    // Two replies with the same status 409 follow, and only the reason in the body tells a retry
    // from a needed update.
    feed(reply(409, R"({"reason":"sync_conflict"})"));
    list.check(contains(board.status, "retry") && !contains(board.status, "Update"),
               "a 409 sync conflict asks to retry and does not mention an update");
    feed(reply(409, R"({"reason":"update_required"})"));
    list.check(contains(board.status, "Update"), "a 409 update_required asks for an update");
    feed(reply(503, R"({"reason":"storage_busy"})"));
    list.check(board.status == Leaderboard::UNAVAILABLE_STATUS && board.retry_remaining >= 10,
               "a 503 says offline progress is saved");
    links.game.remove_child(board);  // freed here
    return list.report();
}

Value LeaderboardChecks::rank_refresh(const Links& links) {
    Checklist list;
    PilotCareer& career = links.career;
    // The stages change sharing, rank, honour and the screen, so the player's own values are kept
    // here and put back after the last stage.
    const bool sharing = career.sharing;
    const std::int64_t rank = career.last_rank;
    const std::int64_t honor = career.stats.at("honor");
    const Screen state = links.screen;
    Leaderboard* own = links.board;
    RecordingLeaderboard& board = add_board(links);
    links.board = &board;  // the screen's buttons reach this one

    // The order is fixed. Each stage counts on the number of requests, the clock and the replies
    // left by the one before.
    during_a_run(list, links, board);
    at_home_and_on_screen(list, links, board);
    opening_and_queueing(list, links, board);
    backing_off(list, links, board);
    never_joined_and_disabled(list, links, board);
    foreign_rows_and_interval(list, links, board);
    held_by_gates(list, links, board);
    second_leaderboard(list, links);

    career.sharing = sharing;
    career.last_rank = rank;
    career.stats["honor"] = honor;
    links.screen = state;
    // The game's pointer must go back to its own board before the next line frees this one, or it
    // would point at freed memory.
    links.board = own;
    links.game.remove_child(board);  // freed here
    Value report = list.report();
    report.set("sync_interval_seconds", Value(Leaderboard::SYNC_INTERVAL));
    report.set("during_gameplay", Value(true));
    return report;
}

// The career's values are changed even when there is no board, and nothing here puts them back.
void LeaderboardChecks::ranking_capture(const Capture& scene) {
    PilotCareer& career = scene.career;
    career.stats["xp"] = 25600;
    career.stats["honor"] = 8450;
    career.last_rank = 14;
    career.sharing = true;
    if (!scene.board) return;
    Leaderboard& board = *scene.board;
    // Opened before the rows, total and status are set, so whatever opening does to them is
    // overwritten.
    board.open();
    constexpr std::array<const char*, 8> NAMES = {"Kestrel 7", "Vanta",  "Orrin",    "Sable Wing",
                                                  "Mirelle",   "Hadron", "Tamsin K", "Quill"};
    board.rows.clear();
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        // Row 5 is the pilot's own and takes the profile's name and the career's id in place of
        // the listed ones.
        const bool mine = i == 5;
        // For i = 5 this gives level 33, honour 61500, position 6, 14848.25 points and rank index
        // 14, the same as the last_rank set above. The index is unsigned, so a longer list must
        // keep these subtractions above zero: 48 - 3 * i would wrap from i = 17 on.
        board.rows.push_back(Value::Dictionary{
            {"name", Value(mine ? scene.profile.username : std::string(NAMES[i]))},
            {"pilot_id", Value(mine ? career.pilot_id : std::string(31, 'c') + std::to_string(i))},
            {"crew_tag", Value(i % 3 == 0 ? "VK" : "")},
            {"pilot_level", Value(static_cast<std::int64_t>(48 - 3 * i))},
            {"honor", Value(static_cast<std::int64_t>(98000 - 7300 * i))},
            {"position", Value(static_cast<std::int64_t>(i + 1))},
            {"rank_index", Value(static_cast<std::int64_t>(19 - i))},
            {"rank_points", Value(21450.75 - 1320.5 * static_cast<double>(i))},
        });
    }
    // Must be the same index as `mine` in the loop, or the own row would show another pilot.
    board.own = board.rows[5];
    board.total = 42;
    board.status = Leaderboard::ACCEPTED_STATUS;
    scene.verification.testing = true;
}

void LeaderboardChecks::formula_capture(const Capture& scene) {
    // Returns before anything is touched, so without a board the career keeps its rank here.
    if (!scene.board) return;
    scene.career.last_rank = 9;
    scene.board->open();
    // Chosen after opening, so the formula tab stands whichever tab the screen opens on.
    scene.board->tab = Leaderboard::FORMULA_TAB;
    scene.verification.testing = true;
}
