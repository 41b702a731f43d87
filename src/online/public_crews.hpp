#pragma once
// The public crews client: the one conversation with the crews service. It keeps the last
// reply that passed its check as `data`, refreshes it on a timer, tells the game the player's
// own crew tag, hands the crew bank's wallet record to the profile once cloud sync is settled,
// and keeps a durable receipt of a payout that the service has not yet confirmed. One request
// at a time; a reply to a request sent under another sign-in is dropped.

#include <memory>
#include <string>

#include "core/screen.hpp"
#include "platform/file_store.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene.hpp"
#include "platform/value.hpp"

class CrewForm;
class AccountClient;
class CloudSave;
class Cosmetics;
class Duel;
class Leaderboard;
class PilotCareer;

class PublicCrews : public Node {
public:
    static constexpr const char* NO_CREW_LABEL = "PUBLIC CREWS / FIND YOUR FLEET";
    static constexpr const char* CREW_LABEL = "CREW / [%s] %s";
    static constexpr std::chrono::milliseconds REQUEST_TIMEOUT{15000};
    static constexpr std::size_t MAX_REPLY_BYTES = 65536;
    static constexpr double REFRESH_SECONDS = 15;
    static constexpr double FAILURE_BACKOFF = 15;
    static constexpr double LIMITED_BACKOFF = 30;
    static constexpr int MEMBER_PAGE_SIZE = 6;

    static constexpr const char* GUEST_STATUS = "Sign in to discover crews across the Vesk Korvex servers.";
    static constexpr const char* SIGNED_OUT_STATUS =
        "Browse public crews and rankings. Sign in to join a crew.";
    static constexpr const char* MEMBER_ONLY_STATUS = "Sign in to join a crew or use member actions.";
    static constexpr const char* CONNECTING_STATUS = "Connecting to the crew server...";
    static constexpr const char* UNAVAILABLE_STATUS =
        "Crew service unavailable. Your local progress is safe.";
    static constexpr const char* FAILED_STATUS = "Crew request failed. Please refresh.";
    static constexpr const char* INCOMPLETE_STATUS = "Crew response was incomplete. Please refresh.";
    static constexpr const char* CONNECTED_STATUS =
        "Server crew connected / refreshes every 15s / latest synced pilot progress counts toward crew "
        "ranking.";
    static constexpr const char* PAYOUT_INPUT_STATUS = "Enter a positive whole shard amount and a reason.";
    static constexpr const char* PAYOUT_PENDING_STATUS =
        "Resolve the unconfirmed payout with RETRY before making another.";
    static constexpr const char* RECEIPT_FAILED_STATUS =
        "Could not save the transfer receipt. No payout sent.";
    // Another account's receipt on this device is kept for that account, never written over.
    static constexpr const char* OTHER_RECEIPT_STATUS =
        "Another account's unconfirmed payout is saved on this device. Sign in with it to settle it first.";

    PublicCrews();
    ~PublicCrews() override;

    // What the crews client works with: the profile (its wallet takes bank payouts), the
    // pilot whose shared record joins a member's requests, the screen shown, and the nodes
    // the game object adds after it: the account it signs in with, the cloud save a payout
    // waits for, the leaderboard it shares the crew ranking with and a duel that shows the tag.
    struct Links {
        Cosmetics& profile;
        const PilotCareer& career;
        const Screen& screen;
        AccountClient* const& account;
        CloudSave* const& cloud;
        Leaderboard* const& leaderboard;
        Duel* const& duel;
    };

    // Enabled unless the profile is memory-only; makes the HTTP client.
    void setup(Links game);
    bool signed_in() const;
    // `data`'s crew when it is a keyed record, else an empty record.
    Value crew() const;
    // The player's own valid crew tag while signed in with the current account, else "".
    std::string local_tag() const;
    // The player's member id from the last reply under the current sign-in, else "".
    std::string own_id() const;
    // The home screen's crew line: "CREW / [TAG] Name" in a crew, else NO_CREW_LABEL.
    std::string home_label() const;
    // The crew screen opens: my crew when in one, else the directory, then a refresh.
    void open();
    // The own crew's role: "leader", "officer" or "member"; "" in no crew.
    std::string own_role() const;
    // The rows the member pages run over: on the viewed board its members, else the crew's
    // applications while they are listed, else its members.
    Value::Array roster() const;
    // The row's published pilot record when it passes the leaderboard's row check, else null.
    static const Value* linked_profile(const Value& row);

    // One crew request, or nothing while one is in flight, while signed out for a member
    // action, or while disabled.
    void send(const std::string& operation = "refresh", const Value& fields = Value(Value::Dictionary{}));
    // The single place where a request starts; false when it cannot. Tests feed `completed`.
    virtual bool start(const std::string& address, const std::vector<std::string>& headers, bool post,
                       const std::string& body);
    void completed(const HttpResult& result);
    static bool valid(const Value& reply);
    // The frame step: timers, a change of sign-in, the identity and wallet, an automatic refresh.
    void step(double dt);
    void refresh_identity();
    void apply_wallet();

    // A new payout from the form's texts: checked, saved as a receipt, then sent.
    void make_payout(const std::string& member_id, const std::string& amount_text, const std::string& reason);
    // The directory's search: the trimmed text (empty clears it), from the first page, refreshed.
    void search_for(const std::string& text);
    // Sends the saved receipt again, unchanged, while it is the current player's.
    void retry_transfer();
    std::string transfer_path() const;
    // Writes or deletes the receipt to match `pending_transfer`; true on success.
    bool persist_transfer();
    // The request address with the screen state's page, search and board.
    std::string address() const;

    bool enabled = false;
    std::string endpoint;  // the service's crews address; a test host's in host tests
    bool busy = false;
    double elapsed = 0;
    double retry = 0;
    std::string last_token;
    std::string request_token;
    std::string request_operation;
    int tab = 0;
    int page = 0;
    int member_page = 0;
    bool applicants = false;
    std::string search;
    std::string public_board_id;
    std::string status = GUEST_STATUS;
    Value data = Value(Value::Dictionary{});
    std::string displayed_tag;
    Value pending_wallet = Value(Value::Dictionary{});
    Value pending_transfer = Value(Value::Dictionary{});
    // The one open crew form, a child of the game object; a new form frees it.
    CrewForm* dialog = nullptr;

protected:
    void process(double dt) override;

private:
    void token_changed();
    bool wants_refresh() const;
    void failed(double backoff, const std::string& text);
    void take_reply(const Value& reply);

    std::unique_ptr<const Links> links;  // set by `setup`
    std::unique_ptr<HttpClient> http;
    FileStore files;
};
