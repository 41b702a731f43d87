/*
 * Talks to the crews service and holds its last good reply in data, from which the getters read.
 * Each frame process polls the HTTP client, then step ages the timers, notices a changed account
 * token and sends a refresh when one is due. send lets one request run at a time; completed checks
 * its result and take_reply swaps the data in whole. A payout is saved as a receipt file before it
 * is sent, and a bank wallet waits in memory until the cloud save has settled. Until setup has
 * supplied the links, step and send do nothing useful.
 */
#include "online/public_crews.hpp"

#include <algorithm>
#include <cstdio>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_chat.hpp"
#include "network/crew_identity.hpp"
#include "network/net_protocol.hpp"
#include "network/pilot_proof.hpp"
#include "online/account_client.hpp"
#include "online/cloud_save.hpp"
#include "online/crew_bank_receipt.hpp"
#include "online/crew_reply.hpp"
#include "online/leaderboard.hpp"
#include "platform/build_info.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"

namespace {
// Every byte outside A-Z, a-z, 0-9 and "-_.~" as a percent sign and two hex digits.
std::string percent_encoded(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the closing zero; a space becomes %20.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // The early return above guarantees a visible character, so the backward search cannot fail
    // here.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An optional sign and digits, after the commas are dropped.
std::optional<std::int64_t> whole_amount(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    text = trimmed(text);
    std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Refuses an empty text or a lone sign. The limit of 16 digits keeps stoll inside 64 bits, so
    // it cannot throw: "1,250" gives 1250, while a 17-digit number gives nothing.
    if (digits == text.size() || text.size() - digits > 16) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return std::stoll(text);
}

// The result points into the record, so it is valid only while that record lives unchanged. Null
// stands for a missing key as well as for a value that is not an array.
const Value* list(const Value& record, const char* key) {
    const Value* value = record.get(key);
    return value && value->is_array() ? value : nullptr;
}
}  // namespace

PublicCrews::PublicCrews() : Node("PublicCrews"), endpoint(BuildInfo::SITE() + "/api/crews") {}

PublicCrews::~PublicCrews() = default;

void PublicCrews::setup(Links game) {
    links = std::make_unique<const Links>(game);
    // A profile held only in memory sends no requests, and its file store is switched to memory as
    // well, so no receipt of it reaches the disk.
    enabled = !game.profile.memory_only;
    files.set_memory_only(game.profile.memory_only);
    http = std::make_unique<HttpClient>(HttpClientSettings{.timeout = REQUEST_TIMEOUT,
                                                           .max_reply_bytes = MAX_REPLY_BYTES,
                                                           .accept_compressed = !Os::is_web(),
                                                           .follow_redirects = false,
                                                           .ca_file = {}});
}

void PublicCrews::process(double dt) {
    if (http) http->poll();
    step(dt);
}

bool PublicCrews::signed_in() const { return links && links->account && !links->account->token.empty(); }

// Returns a copy, with an empty dictionary for no crew; callers test size() == 0 instead of
// handling null.
Value PublicCrews::crew() const {
    const Value* value = data.get("crew");
    return value && value->is_dictionary() ? *value : Value(Value::Dictionary{});
}

std::string PublicCrews::local_tag() const {
    // Between an account change and the next step, data still describes the previous account.
    // Comparing the tokens keeps that account's tag from being shown for the new one.
    if (!signed_in() || last_token != links->account->token) return "";
    const Value own = crew();
    const Value* tag = own.get("tag");
    return tag && CrewIdentity::valid_tag(*tag) ? tag->as_string() : "";
}

// The id comes from the last reply, so it is "" after sign-in until the first good reply. Receipts
// and wallets are matched against it and therefore wait for that reply too.
std::string PublicCrews::own_id() const {
    if (!signed_in() || last_token != links->account->token) return "";
    const Value* id = data.get("self_id");
    return id && id->is_string() && NetProtocol::hex_key(id->as_string(), CrewReply::ID_DIGITS)
               ? id->as_string()
               : "";
}

std::string PublicCrews::home_label() const {
    const Value own = crew();
    if (own.size() == 0 || !CrewIdentity::valid_tag(own.get("tag") ? *own.get("tag") : Value()))
        return NO_CREW_LABEL;
    char text[160];
    // A label longer than the buffer is cut short, not written past its end.
    std::snprintf(text, sizeof text, CREW_LABEL, Json::get_string(own, "tag").c_str(),
                  Json::get_string(own, "name").c_str());
    return text;
}

void PublicCrews::open() {
    tab = crew().size() == 0 ? 0 : 1;
    // The page goes into the address, so it has to be reset before the refresh is sent.
    page = 0;
    member_page = 0;
    applicants = false;
    send("refresh");
}

std::string PublicCrews::address() const {
    // The search text is encoded so that it cannot break up the query: "a b&c" travels as
    // "a%20b%26c".
    return endpoint + "?version=" + std::to_string(BuildInfo::CODE) + "&page=" + std::to_string(page) +
           "&search=" + percent_encoded(search) + "&crew=" + percent_encoded(public_board_id);
}

void PublicCrews::send(const std::string& operation, const Value& fields) {
    // A call made during a running request is dropped, not queued. A payout dropped this way keeps
    // its receipt and can go out through retry_transfer.
    if (busy) return;
    const bool member = signed_in();
    if (!member && operation != "refresh") {
        status = MEMBER_ONLY_STATUS;
        return;
    }
    if (!enabled || !links) return;
    if (member && !links->career.sharing && links->leaderboard) links->leaderboard->sync(true);
    Value body = fields.is_dictionary() ? fields : Value(Value::Dictionary{});
    body.set("operation", operation);
    body.set("version", BuildInfo::CODE);
    // The pilot record is proven by a proof bound to this session, never by its private key.
    if (member && links->career.sharing) {
        body.set("pilot_id", links->career.pilot_id);
        body.set("pilot_proof", PilotProof::of(links->career.auth_key, links->account->token));
    }
    request_operation = operation;
    busy = true;
    elapsed = 0;
    // Remembers whose request this is; completed compares it with the token in force when the
    // reply arrives.
    request_token = member ? links->account->token : "";
    status = CONNECTING_STATUS;
    std::vector<std::string> headers = {"Content-Type: application/json"};
    if (member)
        for (const std::string& line : links->account->authorization()) headers.push_back(line);
    std::string error;
    const std::string text = member ? Json::write(body, error).value_or("") : "";
    if (!start(address(), headers, member, text)) {
        busy = false;
        failed(FAILURE_BACKOFF, UNAVAILABLE_STATUS);
    }
}

bool PublicCrews::start(const std::string& url, const std::vector<std::string>& headers, bool post,
                        const std::string& body) {
    if (!http) return false;
    const auto done = [this](const HttpResult& result) { completed(result); };
    // Members post the body with their authorization lines; a guest's refresh is a plain GET, with
    // everything it needs in the address.
    return post ? http->post(url, body, headers, done) : http->get(url, done);
}

void PublicCrews::failed(double backoff, const std::string& text) {
    // The backoff is counted down in step and holds back the automatic refresh alone; an operation
    // the player starts is still sent at once.
    retry = backoff;
    status = text;
}

void PublicCrews::completed(const HttpResult& result) {
    busy = false;
    const std::string token = signed_in() ? links->account->token : "";
    // The account changed while the request was running, so the reply belongs to someone else. It
    // is dropped unread and the receipt is left untouched.
    if (request_token != token) {
        data = Value(Value::Dictionary{});
        refresh_identity();
        return;
    }
    const auto reply = result.result == HttpResult::COMPLETE ? Json::parse(result.body) : std::nullopt;
    // A broken reply does not tell whether a payout was booked, so the receipt stays and the same
    // transfer can be sent again.
    if (!reply || !reply->is_dictionary()) return failed(FAILURE_BACKOFF, UNAVAILABLE_STATUS);
    if (result.status != 200) {
        // These answers settle a payout as refused and its receipt is deleted. After others, such
        // as 401, 429 or 500, the receipt is kept for another try.
        const bool refused_for_good =
            result.status == 400 || result.status == 403 || result.status == 404 || result.status == 409;
        if (request_operation == "bank_payout" && refused_for_good) {
            pending_transfer = Value(Value::Dictionary{});
            persist_transfer();
        }
        const Value* error = reply->get("error");
        failed(
            result.status == 429 ? LIMITED_BACKOFF : FAILURE_BACKOFF,
            error && error->is_string() && !error->as_string().empty() ? error->as_string() : FAILED_STATUS);
        // The session is no longer accepted, so the crew data and the displayed tag go with it.
        if (result.status == 401) {
            data = Value(Value::Dictionary{});
            refresh_identity();
        }
        return;
    }
    // Checked before data is touched: a malformed reply leaves the last good data on screen.
    if (!valid(*reply)) return failed(FAILURE_BACKOFF, INCOMPLETE_STATUS);
    take_reply(*reply);
}

void PublicCrews::take_reply(const Value& reply) {
    // Must come first, since own_id() below reads the id from the new data.
    data = reply;
    if (pending_transfer.size() > 0 && Json::get_string(pending_transfer, "actor_id") != own_id())
        pending_transfer = Value(Value::Dictionary{});  // the receipt file stays for its own account
    else if (request_operation == "bank_payout") {
        pending_transfer = Value(Value::Dictionary{});
        persist_transfer();
    }
    if (const Value* wallet = reply.get("bank_wallet"); wallet && wallet->is_dictionary()) {
        // A newer wallet replaces one still waiting. If it cannot be applied now, step tries
        // again.
        pending_wallet = *wallet;
        apply_wallet();
    }
    refresh_identity();
    const std::size_t rows = roster().size();
    // Rows numbering exactly MEMBER_PAGE_SIZE give last page 0, one more gives page 1. The clamp
    // matters when the roster has shrunk since the page was chosen.
    const int last_page = rows == 0 ? 0 : static_cast<int>((rows - 1) / MEMBER_PAGE_SIZE);
    member_page = std::min(member_page, last_page);
    const std::string notice = Json::get_string(reply, "notice");
    status = notice.empty() ? CONNECTED_STATUS : notice;
}

bool PublicCrews::valid(const Value& reply) { return CrewReply::valid(reply); }

std::string PublicCrews::own_role() const { return Json::get_string(crew(), "role"); }

// Tab 2 lists the members of the public board; without a board in the data it falls back to the
// own crew's list. applicants then picks between applications and members.
Value::Array PublicCrews::roster() const {
    const Value* board = data.get("board");
    const Value* rows = tab == 2 && board && board->is_dictionary()
                            ? list(*board, "members")
                            : list(data, applicants ? "applications" : "members");
    return rows ? *rows->as_array() : Value::Array{};
}

// The pointer leads into the row and must not outlive it. Null means the row has no pilot record
// or one that fails the leaderboard's own check.
const Value* PublicCrews::linked_profile(const Value& row) {
    const Value* pilot = row.is_dictionary() ? row.get("pilot") : nullptr;
    return pilot && pilot->is_dictionary() && Leaderboard::valid_row(*pilot) ? pilot : nullptr;
}

void PublicCrews::token_changed() {
    last_token = links->account->token;
    data = Value(Value::Dictionary{});
    pending_wallet = Value(Value::Dictionary{});
    pending_transfer = Value(Value::Dictionary{});
    page = 0;
    member_page = 0;
    // Puts the refresh past its interval, so the new account need not wait for it; a running
    // request or a backoff still holds it back.
    elapsed = REFRESH_SECONDS + 1;
    if (signed_in()) {
        // The file may hold another account's receipt, which cannot be told yet because own_id()
        // is empty now. take_reply drops it from memory once the id is known.
        if (const auto receipt = CrewBankReceipt::read(files, transfer_path()))
            pending_transfer = receipt->to_value();
    } else if (tab == 2) {
        tab = 0;
        // Without this the address would go on asking for the board opened while signed in.
        public_board_id.clear();
    }
    status = SIGNED_OUT_STATUS;
}

// Guests refresh only while crew data is on show: the crew screen or the crew ranking tab. Members
// also refresh on the menu, and on every screen when their career is shared.
bool PublicCrews::wants_refresh() const {
    if (!enabled || busy || retry > 0 || elapsed < REFRESH_SECONDS) return false;
    if (links->screen == Screen::crew) return true;
    if (links->screen == Screen::leaderboard && links->leaderboard &&
        links->leaderboard->tab == Leaderboard::CREW_RANKING_TAB)
        return true;
    return signed_in() && (links->screen == Screen::menu || links->career.sharing);
}

void PublicCrews::step(double dt) {
    if (!links || !links->account) return;
    elapsed += dt;
    retry = std::max(0.0, retry - dt);
    // Comes before the calls below, so that tag, wallet and refresh work with the new account's
    // state.
    if (links->account->token != last_token) token_changed();
    refresh_identity();
    apply_wallet();
    if (wants_refresh()) send("refresh");
}

void PublicCrews::refresh_identity() {
    const std::string tag = local_tag();
    // step calls this every frame; the leaderboard and the duel chat are told only when the tag
    // has really changed.
    if (tag == displayed_tag) return;
    displayed_tag = tag;
    if (links && links->leaderboard) links->leaderboard->refresh_elapsed = Leaderboard::REFRESH_INTERVAL;
    // The duel partner sees the new tag too.
    if (links && links->duel) links->duel->chat->identity_changed();
}

void PublicCrews::apply_wallet() {
    if (pending_wallet.size() == 0 || !signed_in() ||
        Json::get_string(pending_wallet, "account_id") != own_id())
        return;
    const CloudSave* cloud = links->cloud;
    // The wallet changes the profile, so it waits until the cloud save is idle, checked, free of
    // conflicts and has nothing pending. Without a cloud node it stays waiting.
    const bool settled = cloud && !cloud->busy && cloud->checked && !cloud->conflict &&
                         !cloud->startup_check_pending && cloud->pending.size() == 0;
    if (!settled) return;
    // A wallet the profile does not accept is kept and offered again on the next step.
    if (links->profile.apply_bank_wallet(pending_wallet)) pending_wallet = Value(Value::Dictionary{});
}

void PublicCrews::make_payout(const std::string& member_id, const std::string& amount_text,
                              const std::string& reason_text) {
    const std::optional<std::int64_t> amount = whole_amount(amount_text);
    const std::string reason = trimmed(reason_text);
    // Covers text that is no number as well as zero and negative amounts: "-5" parses but is
    // refused here.
    if (!amount || *amount < 1 || reason.empty() || member_id.empty()) {
        status = PAYOUT_INPUT_STATUS;
        return;
    }
    if (pending_transfer.size() > 0) {
        status = PAYOUT_PENDING_STATUS;
        return;
    }
    // There is one receipt file per profile path, so a new payout would overwrite a receipt
    // another account has yet to settle.
    const auto other = CrewBankReceipt::read(files, transfer_path());
    if (other && other->actor_id != own_id()) {
        status = OTHER_RECEIPT_STATUS;
        return;
    }
    const auto receipt = CrewBankReceipt::make(own_id(), member_id, *amount, reason);
    if (receipt) pending_transfer = receipt->to_value();
    // The receipt must be on disk before the request leaves: if the game closes before the answer,
    // token_changed reads it back at the next sign-in. If saving fails, nothing is sent.
    if (!receipt || !persist_transfer()) {
        pending_transfer = Value(Value::Dictionary{});
        status = receipt ? RECEIPT_FAILED_STATUS : PAYOUT_INPUT_STATUS;
        return;
    }
    send("bank_payout", pending_transfer);
}

void PublicCrews::search_for(const std::string& text) {
    // Stored even when a request is running and the send below is dropped; the next refresh then
    // carries the new search.
    search = trimmed(text);
    page = 0;
    send("refresh");
}

// Sends the stored receipt unchanged instead of making a new one, and only once a reply has
// confirmed that it belongs to the signed-in account.
void PublicCrews::retry_transfer() {
    if (pending_transfer.size() > 0 && Json::get_string(pending_transfer, "actor_id") == own_id())
        send("bank_payout", pending_transfer);
}

std::string PublicCrews::transfer_path() const {
    return links ? CrewBankReceipt::path_beside(links->profile.path).string() : "";
}

// Brings the file in line with pending_transfer: an empty one deletes the receipt, a filled one is
// written. Callers settling a payout must therefore clear pending_transfer first.
bool PublicCrews::persist_transfer() {
    std::string error;
    if (pending_transfer.size() == 0) {
        // Only the current player's receipt is settled here; another account's stays.
        const auto saved = CrewBankReceipt::read(files, transfer_path());
        if (saved && saved->actor_id != own_id()) return true;
        return files.remove_file(transfer_path(), error);
    }
    const auto text = Json::write(pending_transfer, error);
    return text &&
           files.write_atomic(transfer_path(), byte_view(*text), error, FileStore::Access::owner_only);
}
