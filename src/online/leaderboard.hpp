#pragma once
// The leaderboard node: publishes a sharing pilot's career to the shared pilot ranking,
// fetches ranking pages, public profiles and the player's own place, and keeps the rank
// badge current during runs as well as at home. Every request starts through `can_contact`,
// one at a time, spaced by the sync and refresh intervals and held by the back-off after a
// refusal or a failure; replies are taken whole or not at all. The screen's drawing, focus
// targets and activation are `LeaderboardScreen`'s.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class CloudSave;
class PilotCareer;
class UpdateChecker;

class Leaderboard : public Node {
public:
    static constexpr double SYNC_INTERVAL = 10.25;     // least time between the starts of two uploads
    static constexpr double REFRESH_INTERVAL = 10.25;  // least time since any request before a download
    static constexpr double FAILURE_BACKOFF = 10.0;
    static constexpr double LIMITED_BACKOFF = 10.0;  // a 429 without a Retry-After
    static constexpr double MAX_LIMITED_BACKOFF = 3600.0;
    static constexpr double INVALID_BACKOFF = 300.0;  // the service refused the career
    static constexpr double CONFLICT_BACKOFF = 10.0;
    static constexpr std::chrono::milliseconds REQUEST_TIMEOUT{12000};
    static constexpr std::size_t MAX_REPLY_BYTES = 131072;
    static constexpr int PAGE_ROWS = 8;

    static constexpr const char* JOIN_STATUS = "Join to share your pilot name, ship and career stats.";
    static constexpr const char* REFRESHING_STATUS = "Refreshing rank badges...";
    static constexpr const char* QUEUED_STATUS = "Badge refresh queued / syncing shortly.";
    static constexpr const char* SAVE_FAILED_STATUS = "Could not save your pilot identity. Please retry.";
    static constexpr const char* SYNCING_STATUS = "Syncing your Pilot Level, honor and rank badge...";
    static constexpr const char* UNAVAILABLE_STATUS =
        "Leaderboard unavailable / your offline progress is saved.";
    static constexpr const char* LIMITED_STATUS =
        "Sync limited / try again in %d seconds. Local progress is safe.";
    static constexpr const char* INVALID_STATUS =
        "Career statistics could not be validated / local progress is safe.";
    static constexpr const char* CONFLICT_STATUS = "Pilot changed during sync / please retry.";
    static constexpr const char* UPDATE_STATUS = "Update Vesk Korvex to access the shared leaderboard.";
    static constexpr const char* ACCEPTED_STATUS =
        "Rank badges refresh automatically, including during runs.";
    static constexpr const char* OWN_PROFILE_STATUS = "Your live career statistics / saved locally.";
    static constexpr const char* PUBLIC_PROFILE_STATUS =
        "Public profile / ship and stats from the latest leaderboard sync.";
    // The keys of a leaderboard row that a public profile shows.
    static const std::vector<std::string> PROFILE_KEYS;

    // What the leaderboard works with: the pilot it publishes, the screen it opens and
    // leaves, the update checker whose build verdict gates every request and the cloud save
    // whose dialog holds them (both added later), the game's focus reset, and the
    // leaderboard screen's focus targets and their activation.
    struct Links {
        PilotCareer& career;
        Screen& screen;
        UpdateChecker* const& updater;
        CloudSave* const& cloud;
        std::function<void()> reset_focus;
        std::function<std::vector<Rect2>()> targets;
        std::function<void(int)> activate;
    };

    Leaderboard();
    ~Leaderboard() override;

    // Until it is set up the leaderboard contacts nobody and opens nothing.
    void setup(Links game);

    // ---- The client ----
    bool can_contact() const;
    // The JSON text of what an upload would publish, without the key: any change of it is
    // something to upload.
    std::string signature() const;
    // A download; a manual one first asks the update checker.
    void refresh(bool automatic = false);
    // An upload; turns sharing on (and saves that) the first time.
    void sync(bool automatic = false);
    // The single place where a request starts; false when it cannot.
    virtual bool send(const std::string& address, const std::vector<std::string>& headers = {},
                      const std::string& method = "GET", const std::string& body = {});
    void failed();
    static bool valid_row(const Value& row);
    bool apply_data(const Value& reply);
    void completed(const HttpResult& result);
    // The frame step: timers, then at most one automatic upload or download.
    void step(double dt);

    // ---- The screen ----
    // The ranking; does nothing while online play is not allowed for this build.
    void open();
    // The profile page of a leaderboard row, or the player's own with none (not gated by the
    // update checker). From the crew screen, back returns there.
    void open_profile(const Value& row = Value(), bool from_crew = false);
    // Escape, the pad's back and the BACK button: skills to profile, a public profile to the
    // crew screen or the ranking, else home.
    void back();
    // The screen focus contract: the clickable rectangles of the shown tab in focus order,
    // and the action of one of them; an index outside does nothing.
    std::vector<Rect2> targets() const;
    void activate(int index);
    // Activates the first target under p.
    void click(Vec2 p);
    // Pages of the ranking: the total over 8, rounded up, at least 1.
    int page_count() const;
    bool shows_public_profile() const { return tab == PROFILE_TAB && !viewed_pilot_id.empty(); }

    // Only without user arguments, with "--web-qa" or with "--leaderboard-http-test".
    bool enabled = false;
    std::string endpoint;  // the service's ranking address; a test host's in host tests
    bool busy = false;
    std::string operation;  // "get" or "post": the request in flight or last sent
    std::string status = JOIN_STATUS;
    Value::Array rows;  // the ranking rows of the page shown
    std::int64_t total = 0;
    Value own;  // the player's own row from the last reply, or nil
    int page = 0;
    double elapsed = SYNC_INTERVAL;
    double refresh_elapsed = REFRESH_INTERVAL;
    double retry_remaining = 0.0;
    std::string last_sync_signature;
    std::string request_signature;
    bool pending_sync = false;

    // The shown tab: 0 ranking, 1 ranks and formula, 2 profile, 3 skills, 4 crew ranking.
    int tab = 0;
    static constexpr int RANKING_TAB = 0;
    static constexpr int FORMULA_TAB = 1;
    static constexpr int PROFILE_TAB = 2;
    static constexpr int SKILLS_TAB = 3;
    static constexpr int CREW_RANKING_TAB = 4;
    // The public profile on show (the row's keys that passed), empty for the own profile.
    Value viewed_profile = Value(Value::Dictionary{});
    std::string viewed_pilot_id;
    bool return_to_crew = false;
    // The skills tab: the branch shown, and whether the reset waits for its confirmation.
    int skill_branch = 0;
    bool skill_reset_armed = false;

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    bool manual_gate_refuses(bool automatic);
    std::string download_address() const;
    void limited(const HttpResult& result);
    void copy_into_profile(const Value& row);
    void take_profile(const Value& reply);
    void take_own();

    std::unique_ptr<const Links> links;  // set by `setup`
    std::unique_ptr<HttpClient> http;
};
