/*
 * Runs a crew request against the database and builds the crew view that answers it. CrewWork
 * carries the statements, the signed-in player and the notice through one transaction. In it, run
 * finds the player, locks and settles their crew, applies the operation, refreshes the score and
 * lets ReplyBuilder read the result. An operation returns nothing to go on or a refusal, and a
 * refusal or a failed statement rolls everything back. Crew bank and member wallets change
 * together, and the wallets also take in the amounts reported with cloud saves.
 */
#include "server/crew_store.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

#include "network/crew_identity.hpp"
#include "network/net_protocol.hpp"
#include "network/pilot_proof.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "server/account_store.hpp"
#include "server/request_sql.hpp"

namespace {
constexpr const char* SESSION_ENDED = "This device is no longer signed in. Sign in again.";
constexpr const char* NAME_RULE = "Crew name: use 3-32 letters or numbers.";
constexpr const char* TAG_RULE = "Tag: use 2-5 capital letters or numbers.";
constexpr const char* DESCRIPTION_RULE = "Crew introduction: use at most 180 characters.";
constexpr const char* NOT_ALLOWED = "Your crew role does not allow that.";
constexpr const char* NO_CREW = "You are not in a crew.";
constexpr const char* IN_CREW = "Leave your crew first.";
constexpr const char* NO_SUCH_CREW = "That crew no longer exists.";
constexpr const char* NO_SUCH_MEMBER = "That pilot is not in your crew.";
// The number is written into the text while the checks use MAX_MEMBERS, so the two have to change
// together.
constexpr const char* CREW_FULL = "This crew is full: 50 pilots per crew.";
constexpr const char* BAD_AMOUNT = "Enter a positive whole shard amount and a reason.";

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "é" is the
// two bytes C3 A9 and counts as 1.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Changes ASCII letters only and leaves other bytes alone, whatever the locale. Crew names are
// compared through this form, so "Red Star" and "red star" are the same name.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Letters, numbers and single spaces between words, 3 to 32 in all.
bool valid_name(const std::string& name) {
    // Refusing a leading space here also protects the loop: a space is found at index 1 or later,
    // so name[i - 1] exists. "A  B" fails at its second space.
    if (name.size() < 3 || name.size() > 32 || name.front() == ' ' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && !(c == ' ' && name[i - 1] != ' ')) return false;
    }
    return true;
}

// A LIKE pattern that matches `text` anywhere, its own wildcards taken literally.
std::string contains_pattern(const std::string& text) {
    // "a_b" becomes "%a!_b%", and an empty text becomes "%%", which matches every non-null value.
    // The '!' has to agree with the ESCAPE clause of the query that uses the pattern.
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '!') pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

// Returns "" when no random bytes could be had, so callers must test for it before using the
// result as an id.
std::string random_hex(std::size_t bytes) {
    const auto random = Crypto::random_bytes(bytes);
    return random ? Crypto::hex(*random) : "";
}

// An absent key and a value that is not a string both read as "", which lets the callers handle
// them with one test.
std::string text_field(const Value& fields, std::string_view key) {
    const Value* value = fields.get(key);
    return value && value->is_string() ? value->as_string() : "";
}

bool is_hex_id(const std::string& text) { return NetProtocol::hex_key(text, CrewRequest::ID_DIGITS); }

// Sort order for rosters. Any role other than leader and officer ranks as a member, including the
// 'applicant' used for application lists.
int role_rank(const std::string& role) { return role == "leader" ? 0 : role == "officer" ? 1 : 2; }

CrewStore::Outcome refused(int status, const char* error) {
    return {status, Value(Value::Dictionary{{"error", error}}), {}};
}

// The player reads the general busy text; the engine's message travels apart from the reply body.
CrewStore::Outcome unavailable(const std::string& database_error) {
    return {503, Value(Value::Dictionary{{"error", CrewStore::BUSY}}), database_error};
}

// The signed-in player as this request knows them. When crew_id is empty, role and joined_at carry
// no meaning and may be left from an earlier load.
struct Self {
    std::string member_id;  // the account's id; "" for a guest
    std::string name;
    std::string crew_id;  // "" when in no crew
    std::string role;
    std::int64_t joined_at = 0;
};

struct Target {
    std::string member_id;
    std::string name;
    std::string role;
};

// The state of one request. The steps do not check each statement for failure; run looks at
// sql.failed before it commits, so a step must tolerate empty results after a failure.
struct CrewWork {
    RequestSql sql;
    const CrewRequest& request;
    std::int64_t now;
    Self self;
    std::string notice;

    const Value& fields() const { return request.fields; }

    // Looks the session up by the token's SHA-256, because the token itself is not stored. A guest
    // without a token returns false with `ended` untouched; a token that is unknown, or not seen
    // within the idle limit, sets it.
    bool signed_in(std::string& ended) {
        if (request.token.empty()) return false;
        const auto found = sql.rows(
            "SELECT a.account_id, a.username FROM account_sessions s JOIN accounts a ON a.account_id = "
            "s.account_id WHERE s.token_hash = $1 AND s.seen_at >= $2",
            {Crypto::sha256_hex(byte_view(request.token)), now - AccountStore::SESSION_IDLE_SECONDS});
        if (found.empty()) {
            ended = SESSION_ENDED;
            return false;
        }
        self.member_id = found[0].at(0);
        self.name = found[0].at(1);
        return true;
    }

    // The player's membership, locking its crew's row so two hosts take turns on one crew.
    void load_membership() {
        // Cleared first, so that a player who has no membership row, or loses it before the second
        // read, ends up with no crew.
        self.crew_id.clear();
        const auto found = sql.rows("SELECT crew_id, role, joined_at FROM crew_members WHERE member_id = $1",
                                    {self.member_id});
        if (found.empty()) return;
        // The first read only tells which crew to lock. Waiting for the lock can take until
        // another request has removed the pilot or changed the role, so the row is read again
        // under it.
        lock_crew(found[0].at(0));
        const auto again = sql.rows("SELECT crew_id, role, joined_at FROM crew_members WHERE member_id = $1",
                                    {self.member_id});
        if (again.empty()) return;
        self.crew_id = again[0].at(0);
        self.role = again[0].at(1);
        self.joined_at = whole_number(again[0].at(2));
    }

    // False means that no crew has this id.
    bool lock_crew(const std::string& crew_id) {
        return !sql.rows(sql.locked("SELECT crew_id FROM crews WHERE crew_id = $1"), {crew_id}).empty();
    }

    std::int64_t member_count(const std::string& crew_id) {
        const auto found = sql.rows("SELECT COUNT(*) FROM crew_members WHERE crew_id = $1", {crew_id});
        return found.empty() ? 0 : whole_number(found[0].at(0));
    }

    // The crew_id condition limits the search to the player's own crew, so a member of another
    // crew is not found.
    std::optional<Target> member_of_crew(const std::string& member_id) {
        const auto found =
            sql.rows("SELECT member_id, name, role FROM crew_members WHERE member_id = $1 AND crew_id = $2",
                     {member_id, self.crew_id});
        if (found.empty()) return std::nullopt;
        return Target{found[0].at(0), found[0].at(1), found[0].at(2)};
    }

    void add_member(const std::string& crew_id, const std::string& member_id, const std::string& name,
                    const char* role) {
        // Joining ends the pilot's pending application, to whichever crew it was sent. The new row
        // has no pilot_id until note_pilot fills it in.
        sql.run("DELETE FROM crew_applications WHERE member_id = $1", {member_id});
        sql.run(
            "INSERT INTO crew_members (member_id, crew_id, name, role, pilot_id, joined_at)"
            " VALUES ($1, $2, $3, $4, '', $5)",
            {member_id, crew_id, name, std::string(role), now});
    }

    // Tax for every 8-hour period that closed since the crew last settled, each on the
    // members who had joined before the period began.
    void settle_tax(const std::string& crew_id) {
        const auto crew = sql.rows("SELECT tax_rate, taxed_until FROM crews WHERE crew_id = $1", {crew_id});
        if (crew.empty()) return;
        const std::int64_t rate = whole_number(crew[0].at(0));
        // The end of the last closed period, at or before now. The period still running is left
        // for a later call.
        const std::int64_t until = CrewStore::period_end(now);
        std::int64_t settled = whole_number(crew[0].at(1));
        // Makes repeated calls within one period do nothing, so members are not taxed twice.
        if (settled >= until) return;
        // The fourth column is the wallet's present worth. Saved 1000 at a bank total of 50, with
        // the total now 30, gives 1000 + 30 - 50 = 980; a member without a wallet row counts as 0.
        const auto members = sql.rows(
            "SELECT m.member_id, m.name, m.joined_at, COALESCE(w.saved + w.total - w.saved_total, 0)"
            " FROM crew_members m"
            " LEFT JOIN crew_wallets w ON w.member_id = m.member_id WHERE m.crew_id = $1 ORDER BY "
            "m.member_id",
            {crew_id});
        for (const SqlRow& member : members) {
            // The cloud-saved shards, with the bank's changes since that save.
            std::int64_t saved = whole_number(member.at(3));
            std::int64_t paid = 0;
            // Walks the closed periods one by one. With 8-hour periods, settled = 0 and until =
            // 57600, the loop runs for the ends 28800 and 57600.
            for (std::int64_t end = settled + CrewStore::TAX_PERIOD_SECONDS; end <= until;
                 end += CrewStore::TAX_PERIOD_SECONDS) {
                // A member who joined after the period began skips it; joining exactly at its
                // start counts.
                if (whole_number(member.at(2)) > end - CrewStore::TAX_PERIOD_SECONDS || rate == 0) continue;
                // Each period taxes what the one before left, rounded down. At 5 percent, 1000
                // pays 50, then 950 pays 47, so two periods cost 97. A negative balance is taxed
                // as 0.
                const std::int64_t tax = std::max<std::int64_t>(saved, 0) * rate / 100;
                saved -= tax;
                paid += tax;
            }
            // One wallet change and one log entry cover all the periods of a member; nothing is
            // written when no tax is due.
            if (paid > 0) tax_member(crew_id, member.at(0), member.at(1), paid, until);
        }
        // Moves forward even when the rate is 0 or nobody paid, so a rate set later does not reach
        // back over these periods.
        sql.run("UPDATE crews SET taxed_until = $2 WHERE crew_id = $1", {crew_id, until});
    }

    void tax_member(const std::string& crew_id, const std::string& member_id, const std::string& name,
                    std::int64_t amount, std::int64_t until) {
        // The wallet loses exactly what the crew balance gains, and the log keeps the reason. All
        // three writes belong to the caller's transaction, so none of them stands alone.
        change_wallet(member_id, -amount);
        sql.run("UPDATE crews SET balance = balance + $2 WHERE crew_id = $1", {crew_id, amount});
        // The entry is dated at the end of the last settled period, not at the time of the
        // request, and its id is made from the crew, the member and that end.
        sql.run(
            "INSERT INTO crew_bank_log (entry_id, crew_id, kind, member_id, amount, reason, name, actor, "
            "created_at)"
            " VALUES ($1, $2, 'tax', $3, $4, $5, $6, 'crew bank', $7)",
            {"tax:" + crew_id + ":" + member_id + ":" + std::to_string(until), crew_id, member_id, amount,
             std::string("8-hour balance tax"), name, until});
    }

    void change_wallet(const std::string& member_id, std::int64_t change) {
        // `total` is the running sum of bank changes and may be negative; the revision rises by
        // one with each. A first change of -50 gives revision 1 and total -50, then +200 gives
        // revision 2 and total 150. The saved columns stay as the last cloud save left them.
        sql.run(
            "INSERT INTO crew_wallets (member_id, saved, saved_total, revision, total) VALUES ($1, 0, 0, 1, "
            "$2)"
            " ON CONFLICT (member_id) DO UPDATE SET revision = crew_wallets.revision + 1,"
            " total = crew_wallets.total + $2",
            {member_id, change});
    }

    // The shared pilot record the request proves is the player's, tied to the member; its
    // points of today join the member's history.
    void note_pilot() {
        // Linking is optional: a player without a crew, a malformed id or a proof that does not
        // match just ends the step, and the rest of the request goes on.
        const std::string pilot_id = text_field(fields(), "pilot_id");
        const std::string proof = text_field(fields(), "pilot_proof");
        if (self.crew_id.empty() || !is_hex_id(pilot_id) || proof.empty()) return;
        const auto pilot = sql.rows("SELECT auth_hash FROM pilots WHERE pilot_id = $1", {pilot_id});
        // The proof is checked against the pilot's stored hash and this request's session token,
        // so naming a pilot id is not enough to claim its points.
        if (pilot.empty() || !PilotProof::matches(pilot[0].at(0), request.token, proof)) return;
        sql.run("UPDATE crew_members SET pilot_id = $2 WHERE member_id = $1", {self.member_id, pilot_id});
        // There is one row per member and UTC day, and later requests on the same day overwrite
        // it. The day is a count since 1970: now = 200000 falls on day 2.
        sql.run(
            "INSERT INTO crew_impact (member_id, day, points) SELECT $1, $2, base_points FROM pilots"
            " WHERE pilot_id = $3 ON CONFLICT (member_id, day) DO UPDATE SET points = excluded.points",
            {self.member_id, now / 86400, pilot_id});
    }

    // The crew's score: what each member's points grew by in the last 30 days while a member.
    void update_impact(const std::string& crew_id) {
        const std::int64_t first_day = (now - CrewStore::IMPACT_SECONDS) / 86400;
        // Rows from before the day of joining are left out, so points gained earlier do not count
        // for this crew. The ordering by member, then day, is what the loop below depends on.
        const auto rows = sql.rows(
            "SELECT i.member_id, i.points FROM crew_impact i JOIN crew_members m ON m.member_id = i.member_id"
            " WHERE m.crew_id = $1 AND i.day >= $2 AND i.day >= m.joined_at / 86400 ORDER BY i.member_id, "
            "i.day",
            {crew_id, first_day});
        double score = 0;
        for (std::size_t i = 0; i < rows.size();) {
            // Finds the last row of the member whose rows start at i. Points of 100, 130 and 180
            // add 180 - 100 = 80; a single row adds 0, and a fall in points is raised to 0 so that
            // it takes nothing from the crew.
            std::size_t last = i;
            while (last + 1 < rows.size() && rows[last + 1].at(0) == rows[i].at(0)) ++last;
            score += std::max(
                std::strtod(rows[last].at(1).c_str(), nullptr) - std::strtod(rows[i].at(1).c_str(), nullptr),
                0.0);
            i = last + 1;
        }
        sql.run("UPDATE crews SET score = $2 WHERE crew_id = $1",
                {crew_id, static_cast<std::int64_t>(score)});
    }

    // Payouts follow the pilot from crew to crew within one week.
    std::int64_t paid_this_week(const std::string& member_id) {
        const auto found = sql.rows(
            "SELECT COALESCE(SUM(amount), 0) FROM crew_bank_log WHERE kind = 'payout' AND member_id = $1"
            " AND created_at >= $2",
            {member_id, CrewStore::week_start(now)});
        return found.empty() ? 0 : whole_number(found[0].at(0));
    }
};

using Operation = std::optional<CrewStore::Outcome> (*)(CrewWork& work);

// Returns nothing when the player may go on. `officer` admits officers and the leader, `leader`
// the leader alone, and a player without a crew gets 409 before any role is looked at.
std::optional<CrewStore::Outcome> needs_crew(const CrewWork& work, bool officer, bool leader) {
    if (work.self.crew_id.empty()) return refused(409, NO_CREW);
    if (leader && work.self.role != "leader") return refused(403, NOT_ALLOWED);
    if (officer && work.self.role == "member") return refused(403, NOT_ALLOWED);
    return std::nullopt;
}

// Checks the shape of the fields first and looks up taken names and tags after that; the founder
// becomes the leader in the same transaction.
std::optional<CrewStore::Outcome> create(CrewWork& work) {
    if (!work.self.crew_id.empty()) return refused(409, IN_CREW);
    const std::string name = text_field(work.fields(), "name");
    const std::string tag = text_field(work.fields(), "tag");
    const std::string description = text_field(work.fields(), "description");
    const std::string recruitment = text_field(work.fields(), "recruitment");
    if (!valid_name(name)) return refused(422, NAME_RULE);
    if (tag.empty() || !CrewIdentity::valid_tag(Value(tag))) return refused(422, TAG_RULE);
    if (characters(description) > CrewStore::MAX_DESCRIPTION_CHARS) return refused(422, DESCRIPTION_RULE);
    if (recruitment != "open" && recruitment != "approval")
        return refused(422, "Recruitment: choose leader approval or open.");
    // Compared in lower case through name_key, so names that differ only in capitals count as
    // taken.
    if (!work.sql.rows("SELECT crew_id FROM crews WHERE name_key = $1", {lower(name)}).empty())
        return refused(409, "That crew name is taken. Choose another.");
    if (!work.sql.rows("SELECT crew_id FROM crews WHERE tag = $1", {tag}).empty())
        return refused(409, "That tag is taken. Choose another.");
    // 16 bytes give 32 hex digits, the length is_hex_id expects of a crew id.
    const std::string crew_id = random_hex(16);
    if (crew_id.empty()) return refused(503, CrewStore::BUSY);
    // taxed_until starts at the last closed period, so a new crew owes nothing for the past. With
    // 8-hour periods, a crew made at 100000 starts from 86400; its founder joined after that
    // period began, so the first taxed period is the one that starts at 115200.
    work.sql.run(
        "INSERT INTO crews (crew_id, name, name_key, tag, description, recruitment, tax_rate, balance,"
        " taxed_until, score, created_at) VALUES ($1, $2, $3, $4, $5, $6, 0, 0, $7, 0, $8)",
        {crew_id, name, lower(name), tag, description, recruitment, CrewStore::period_end(work.now),
         work.now});
    work.add_member(crew_id, work.self.member_id, work.self.name, "leader");
    work.notice = "Crew created. Invite pilots from the directory.";
    return std::nullopt;
}

std::optional<CrewStore::Outcome> join(CrewWork& work) {
    if (!work.self.crew_id.empty()) return refused(409, IN_CREW);
    const std::string crew_id = text_field(work.fields(), "crew_id");
    // The crew is locked before its members are counted, so two pilots joining at once take turns
    // and cannot both get the last place.
    if (!is_hex_id(crew_id) || !work.lock_crew(crew_id)) return refused(404, NO_SUCH_CREW);
    if (work.member_count(crew_id) >= CrewStore::MAX_MEMBERS) return refused(409, CREW_FULL);
    const auto crew = work.sql.rows("SELECT recruitment FROM crews WHERE crew_id = $1", {crew_id});
    if (!crew.empty() && crew[0].at(0) == "open") {
        work.add_member(crew_id, work.self.member_id, work.self.name, "member");
        work.notice = "Welcome aboard.";
        return std::nullopt;
    }
    // A pilot has one application at a time: applying elsewhere moves the existing row to the new
    // crew and renews its date.
    work.sql.run(
        "INSERT INTO crew_applications (member_id, crew_id, name, created_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (member_id) DO UPDATE SET crew_id = excluded.crew_id, created_at = excluded.created_at",
        {work.self.member_id, crew_id, work.self.name, work.now});
    work.notice = "Application sent. The crew's leaders will review it.";
    return std::nullopt;
}

std::optional<CrewStore::Outcome> cancel(CrewWork& work) {
    // A failed DELETE may also report no rows. Testing `failed` keeps that from being taken for a
    // missing application.
    if (work.sql.run("DELETE FROM crew_applications WHERE member_id = $1", {work.self.member_id}) == 0 &&
        !work.sql.failed)
        return refused(404, "You have no pending application.");
    work.notice = "Application withdrawn.";
    return std::nullopt;
}

std::optional<CrewStore::Outcome> leave(CrewWork& work) {
    if (auto refusal = needs_crew(work, false, false)) return refusal;
    // Counted before the DELETE, so 1 means that the player leaving is the last member.
    const std::int64_t members = work.member_count(work.self.crew_id);
    if (work.self.role == "leader" && members > 1)
        return refused(409, "Leaders must transfer leadership before leaving other members.");
    work.sql.run("DELETE FROM crew_members WHERE member_id = $1", {work.self.member_id});
    // The score has to be refreshed here: once the player is out, run has no crew id to do it
    // with.
    work.update_impact(work.self.crew_id);
    // The last member takes the crew along, with its applications and bank log. The crew_payouts
    // rows stay, so a request id that was used remains used.
    if (members <= 1)
        for (const char* table : {"crew_applications", "crew_bank_log", "crews"})
            work.sql.run(std::string("DELETE FROM ") + table + " WHERE crew_id = $1", {work.self.crew_id});
    work.notice = members <= 1 ? "You left. The empty crew was dissolved." : "You left the crew.";
    work.self.crew_id.clear();
    return std::nullopt;
}

// Handles both "accept" and "reject", and only for applications sent to the player's own crew.
std::optional<CrewStore::Outcome> review(CrewWork& work) {
    if (auto refusal = needs_crew(work, true, false)) return refusal;
    const std::string member_id = text_field(work.fields(), "member_id");
    const auto application =
        work.sql.rows("SELECT name FROM crew_applications WHERE member_id = $1 AND crew_id = $2",
                      {member_id, work.self.crew_id});
    if (application.empty()) return refused(404, "That application is no longer pending.");
    if (work.request.operation == "reject") {
        work.sql.run("DELETE FROM crew_applications WHERE member_id = $1", {member_id});
        work.notice = "Application declined.";
        return std::nullopt;
    }
    // Counted again at acceptance, because places may have been filled since the pilot applied.
    if (work.member_count(work.self.crew_id) >= CrewStore::MAX_MEMBERS) return refused(409, CREW_FULL);
    if (!work.sql.rows("SELECT crew_id FROM crew_members WHERE member_id = $1", {member_id}).empty()) {
        work.sql.run("DELETE FROM crew_applications WHERE member_id = $1", {member_id});
        return refused(409, "That pilot already joined another crew.");
    }
    // The member's name comes from the application as it was stored when the pilot applied.
    work.add_member(work.self.crew_id, member_id, application[0].at(0), "member");
    work.notice = "Application accepted.";
    return std::nullopt;
}

// Handles "kick", "promote", "demote" and "transfer". Officers may only kick; the other three need
// the leader.
std::optional<CrewStore::Outcome> manage(CrewWork& work) {
    const std::string& operation = work.request.operation;
    if (auto refusal = needs_crew(work, true, operation != "kick")) return refusal;
    const std::optional<Target> target = work.member_of_crew(text_field(work.fields(), "member_id"));
    if (!target) return refused(404, NO_SUCH_MEMBER);
    // This also keeps the crew led: the leader cannot be kicked or demoted by their own hand, only
    // replaced through a transfer.
    if (target->member_id == work.self.member_id) return refused(409, "Choose another pilot than yourself.");
    // An officer may remove plain members, but neither other officers nor the leader.
    if (work.self.role != "leader" && target->role != "member") return refused(403, NOT_ALLOWED);
    const SqlParam id = target->member_id;
    if (operation == "kick") {
        work.sql.run("DELETE FROM crew_members WHERE member_id = $1", {id});
        work.notice = "Pilot removed from the crew.";
    } else if (operation == "promote" || operation == "demote") {
        work.sql.run("UPDATE crew_members SET role = $2 WHERE member_id = $1",
                     {id, std::string(operation == "promote" ? "officer" : "member")});
        work.notice = operation == "promote" ? "Pilot promoted to officer." : "Pilot returned to member.";
    } else {
        // Both roles change in one transaction, so the crew is not stored with two leaders or
        // none. The former leader stays on as an officer.
        work.sql.run("UPDATE crew_members SET role = 'leader' WHERE member_id = $1", {id});
        work.sql.run("UPDATE crew_members SET role = 'officer' WHERE member_id = $1", {work.self.member_id});
        work.notice = "Leadership transferred.";
    }
    return std::nullopt;
}

std::optional<CrewStore::Outcome> recruitment(CrewWork& work) {
    if (auto refusal = needs_crew(work, true, true)) return refusal;
    const std::string setting = text_field(work.fields(), "recruitment");
    if (setting != "open" && setting != "approval")
        return refused(422, "Recruitment: choose leader approval or open.");
    // Opening the crew does not admit pilots who already applied; their applications stay until
    // they are reviewed, withdrawn or replaced.
    work.sql.run("UPDATE crews SET recruitment = $2 WHERE crew_id = $1", {work.self.crew_id, setting});
    work.notice = setting == "open" ? "Recruitment is open." : "Applications need leader approval.";
    return std::nullopt;
}

std::optional<CrewStore::Outcome> bank_tax(CrewWork& work) {
    if (auto refusal = needs_crew(work, true, true)) return refusal;
    const Value* rate = work.fields().get("tax_rate");
    if (!rate || !rate->is_int() || rate->as_int() < 0 || rate->as_int() > CrewStore::MAX_TAX_RATE)
        return refused(422, "Tax: choose a whole rate from 0 to 5 percent.");
    // run has already settled the closed periods at the old rate, so the new rate applies only to
    // periods that close from now on.
    work.sql.run("UPDATE crews SET tax_rate = $2 WHERE crew_id = $1", {work.self.crew_id, rate->as_int()});
    work.notice = "8-hour tax set to " + std::to_string(rate->as_int()) + "%.";
    return std::nullopt;
}

std::optional<CrewStore::Outcome> bank_payout(CrewWork& work) {
    if (auto refusal = needs_crew(work, true, false)) return refusal;
    // The client's id for this payout. It makes a repeated request recognisable, so a retry after
    // a lost reply does not pay twice.
    const std::string request_id = text_field(work.fields(), "request_id");
    const std::string reason = trimmed(text_field(work.fields(), "reason"));
    const Value* amount_value = work.fields().get("amount");
    // An absent amount, or one that is not a whole number, becomes 0 and is refused by the range
    // test below.
    const std::int64_t amount = amount_value && amount_value->is_int() ? amount_value->as_int() : 0;
    if (!is_hex_id(request_id) || amount < 1 || amount > CrewStore::MAX_AMOUNT || reason.empty() ||
        characters(reason) > CrewStore::MAX_REASON_CHARS)
        return refused(400, BAD_AMOUNT);
    // The request must name the account that is signed in, so a payout prepared under one account
    // is not carried out under another.
    if (text_field(work.fields(), "actor_id") != work.self.member_id) return refused(403, NOT_ALLOWED);
    const auto earlier = work.sql.rows(
        "SELECT crew_id, member_id, amount, actor_id FROM crew_payouts WHERE request_id = $1", {request_id});
    // A request id seen before is confirmed without paying again if crew, pilot, amount and payer
    // are the same, and refused if any differs. This comes before the balance and limit tests, so
    // a retry is confirmed even when the first payment used up the bank.
    if (!earlier.empty()) {
        const SqlRow& row = earlier[0];
        if (row.at(0) != work.self.crew_id || row.at(1) != text_field(work.fields(), "member_id") ||
            whole_number(row.at(2)) != amount || row.at(3) != work.self.member_id)
            return refused(409, "That payout receipt belongs to another payout.");
        work.notice = "Payout confirmed.";
        return std::nullopt;
    }
    const std::optional<Target> target = work.member_of_crew(text_field(work.fields(), "member_id"));
    if (!target) return refused(404, NO_SUCH_MEMBER);
    const auto crew = work.sql.rows("SELECT balance FROM crews WHERE crew_id = $1", {work.self.crew_id});
    if (crew.empty() || whole_number(crew[0].at(0)) < amount)
        return refused(409, "The crew bank holds too few shards.");
    const auto joined =
        work.sql.rows("SELECT joined_at FROM crew_members WHERE member_id = $1", {target->member_id});
    // If no joining date is found, the pilot counts as having joined now and gets the limit for
    // zero weeks.
    const std::int64_t limit =
        CrewStore::weekly_limit(joined.empty() ? work.now : whole_number(joined[0].at(0)), work.now);
    // Reaching the limit exactly is allowed: with a limit of 500 and 300 already paid, 200 passes
    // and 201 is refused.
    if (work.paid_this_week(target->member_id) + amount > limit)
        return refused(409, "That payout passes the pilot's weekly limit.");
    // The bank gives up exactly what the wallet receives. The receipt row then marks the request
    // id as used, and the log row feeds the weekly sum.
    work.sql.run("UPDATE crews SET balance = balance - $2 WHERE crew_id = $1", {work.self.crew_id, amount});
    work.change_wallet(target->member_id, amount);
    work.sql.run(
        "INSERT INTO crew_payouts (request_id, crew_id, member_id, amount, actor_id) VALUES ($1, $2, $3, $4, "
        "$5)",
        {request_id, work.self.crew_id, target->member_id, amount, work.self.member_id});
    work.sql.run(
        "INSERT INTO crew_bank_log (entry_id, crew_id, kind, member_id, amount, reason, name, actor, "
        "created_at)"
        " VALUES ($1, $2, 'payout', $3, $4, $5, $6, $7, $8)",
        {"payout:" + request_id, work.self.crew_id, target->member_id, amount, reason, target->name,
         work.self.name, work.now});
    work.notice = "Payout confirmed.";
    return std::nullopt;
}

// A null result means there is nothing to change, and run goes straight on to the reply.
Operation operation_named(const std::string& name) {
    if (name == "create") return create;
    if (name == "join") return join;
    if (name == "cancel") return cancel;
    if (name == "leave") return leave;
    if (name == "accept" || name == "reject") return review;
    if (name == "kick" || name == "promote" || name == "demote" || name == "transfer") return manage;
    if (name == "recruitment") return recruitment;
    if (name == "bank_tax") return bank_tax;
    if (name == "bank_payout") return bank_payout;
    return nullptr;  // "refresh"
}

// Lists members or applicants with the same four columns; applicants get a fixed word where
// members have a role. The table name becomes part of the SQL text, so it must remain a literal
// from this code and not come from a request.
Value member_rows(RequestSql& sql, std::string_view table, const std::string& crew_id) {
    const bool applications = table == "crew_applications";
    const auto rows =
        sql.rows(std::string("SELECT member_id, name, ") + (applications ? "'applicant'" : "role") + ", " +
                     (applications ? "created_at" : "joined_at") + " FROM " + std::string(table) +
                     " WHERE crew_id = $1",
                 {crew_id});
    std::vector<SqlRow> sorted = rows;
    // Leader first, then officers, then the rest, each by date, with the id settling ties so that
    // the order does not change between replies.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SqlRow& a, const SqlRow& b) {
        if (role_rank(a.at(2)) != role_rank(b.at(2))) return role_rank(a.at(2)) < role_rank(b.at(2));
        return whole_number(a.at(3)) != whole_number(b.at(3)) ? whole_number(a.at(3)) < whole_number(b.at(3))
                                                              : a.at(0) < b.at(0);
    });
    Value::Array list;
    for (const SqlRow& row : sorted) {
        // Cuts the list at the size of a full crew. For applications the oldest are shown, and
        // later ones move up as those are dealt with.
        if (list.size() >= static_cast<std::size_t>(CrewStore::MAX_MEMBERS)) break;
        Value entry(Value::Dictionary{{"id", row.at(0)}, {"name", row.at(1)}});
        if (!applications) entry.set("role", row.at(2));
        list.push_back(std::move(entry));
    }
    return Value(std::move(list));
}

// The rows are read by position: crew_card uses 0 to 4, 6 and 7, and own_crew and board take the
// tax rate from 5. A column added in the middle shifts them.
constexpr const char* CREW_COLUMNS =
    "c.crew_id, c.tag, c.name, c.description, c.recruitment, c.tax_rate,"
    " (SELECT COUNT(*) FROM crew_members m WHERE m.crew_id = c.crew_id), c.score";

// The public part of a crew. The tax rate is left out, and the callers add it for the player's own
// crew only.
Value crew_card(const SqlRow& row) {
    return Value(Value::Dictionary{{"id", row.at(0)},
                                   {"tag", row.at(1)},
                                   {"name", row.at(2)},
                                   {"description", row.at(3)},
                                   {"recruitment", row.at(4)},
                                   {"members", whole_number(row.at(6))},
                                   {"score", whole_number(row.at(7))}});
}
}  // namespace

namespace {
// The player's crew view: the public directory and ranking for everyone; the own crew, its
// roster, applications and bank, a viewed crew's board and the wallet record when signed in.
struct ReplyBuilder {
    CrewWork& work;
    RequestSql& sql;
    Value body = Value(Value::Dictionary{});

    void directory() {
        const CrewRequest& request = work.request;
        // name_key is stored in lower case and tags in capitals, so the search text is folded both
        // ways and finds either whatever case was typed. An empty search lists every crew.
        const std::string pattern = contains_pattern(lower(request.search));
        const std::string tag_pattern = contains_pattern(upper(request.search));
        const std::string where = " WHERE c.name_key LIKE $1 ESCAPE '!' OR c.tag LIKE $2 ESCAPE '!'";
        // The id follows the date in the ordering so that crews made in the same second keep their
        // places from page to page.
        const auto rows = sql.rows(
            std::string("SELECT ") + CREW_COLUMNS + " FROM crews c" + where +
                " ORDER BY c.created_at, c.crew_id LIMIT $3 OFFSET $4",
            {pattern, tag_pattern, CrewStore::DIRECTORY_PAGE, request.page * CrewStore::DIRECTORY_PAGE});
        Value::Array list;
        for (const SqlRow& row : rows) list.push_back(crew_card(row));
        body.set("directory", Value(std::move(list)));
        // Uses the same condition without the page limits, so the client can work out how many
        // pages the search has.
        const auto total = sql.rows("SELECT COUNT(*) FROM crews c" + where, {pattern, tag_pattern});
        body.set("total", total.empty() ? 0 : whole_number(total[0].at(0)));
    }

    void standings() {
        // The ranking is paged by the same `page` number as the directory, but with its own page
        // size.
        const auto rows =
            sql.rows(std::string("SELECT ") + CREW_COLUMNS +
                         " FROM crews c ORDER BY c.score DESC, c.created_at, c.crew_id LIMIT $1 OFFSET $2",
                     {CrewStore::STANDINGS_PAGE, work.request.page * CrewStore::STANDINGS_PAGE});
        Value::Array list;
        for (const SqlRow& row : rows) {
            const Value card = crew_card(row);
            list.push_back(Value(Value::Dictionary{{"tag", *card.get("tag")},
                                                   {"name", *card.get("name")},
                                                   {"score", *card.get("score")},
                                                   {"members", *card.get("members")}}));
        }
        body.set("standings", Value(std::move(list)));
        const auto total = sql.rows("SELECT COUNT(*) FROM crews", {});
        body.set("crew_total", total.empty() ? 0 : whole_number(total[0].at(0)));
    }

    std::optional<SqlRow> crew_row(const std::string& crew_id) {
        const auto rows =
            sql.rows(std::string("SELECT ") + CREW_COLUMNS + " FROM crews c WHERE c.crew_id = $1", {crew_id});
        return rows.empty() ? std::nullopt : std::optional<SqlRow>(rows[0]);
    }

    void own_crew() {
        const Self& self = work.self;
        const std::optional<SqlRow> row = self.crew_id.empty() ? std::nullopt : crew_row(self.crew_id);
        // Both lists are set before the early return, so a player without a crew still gets them
        // as empty arrays.
        body.set("members", Value(Value::Array{}));
        body.set("applications", Value(Value::Array{}));
        if (!row) return;
        Value crew = crew_card(*row);
        crew.set("role", self.role);
        crew.set("tax_rate", whole_number(row->at(5)));
        // On the card "members" is a head count. It is dropped here because the roster itself goes
        // out beside the crew.
        crew.erase("members");
        body.set("crew", std::move(crew));
        body.set("members", member_rows(sql, "crew_members", self.crew_id));
        // Only officers and the leader can act on applications, so a plain member's list stays
        // empty.
        if (self.role != "member")
            body.set("applications", member_rows(sql, "crew_applications", self.crew_id));
        bank(whole_number(row->at(5)));
    }

    void bank(std::int64_t tax_rate) {
        const std::string& crew_id = work.self.crew_id;
        const auto crew = sql.rows("SELECT balance FROM crews WHERE crew_id = $1", {crew_id});
        // Midnight UTC of the current day: 200000 - 27200 = 172800. Tax entries carry the end of
        // their period, so a period that closes at midnight counts for the new day.
        const std::int64_t day = work.now - work.now % 86400;
        const auto today = sql.rows(
            "SELECT COALESCE(SUM(amount), 0) FROM crew_bank_log WHERE crew_id = $1 AND kind = 'tax' AND "
            "created_at >= $2",
            {crew_id, day});
        const auto members = sql.rows(
            "SELECT m.member_id, m.name, m.joined_at, (SELECT COALESCE(SUM(l.amount), 0) FROM crew_bank_log l"
            " WHERE l.crew_id = m.crew_id AND l.member_id = m.member_id AND l.kind = 'tax') FROM "
            "crew_members m"
            " WHERE m.crew_id = $1 ORDER BY m.joined_at, m.member_id",
            {crew_id});
        Value::Array rows;
        for (const SqlRow& member : members) {
            const std::int64_t limit = CrewStore::weekly_limit(whole_number(member.at(2)), work.now);
            const std::int64_t paid = work.paid_this_week(member.at(0));
            // The amount left is kept from going below 0. The paid sum follows a pilot between
            // crews while the limit depends on the joining date in this one, so it can exceed the
            // limit.
            rows.push_back(Value(Value::Dictionary{{"name", member.at(1)},
                                                   {"id", member.at(0)},
                                                   {"contributed", whole_number(member.at(3))},
                                                   {"paid_week", paid},
                                                   {"weekly_limit", limit},
                                                   {"remaining", std::max<std::int64_t>(limit - paid, 0)}}));
        }
        // Newest first. The tax entries of one settlement share a date, so the entry id decides
        // their order.
        const auto entries = sql.rows(
            "SELECT kind, amount, created_at, reason, name, actor FROM crew_bank_log WHERE crew_id = $1"
            " ORDER BY created_at DESC, entry_id DESC LIMIT $2",
            {crew_id, static_cast<std::int64_t>(CrewStore::LOG_ROWS)});
        Value::Array log;
        for (const SqlRow& entry : entries)
            log.push_back(Value(Value::Dictionary{{"kind", entry.at(0)},
                                                  {"amount", whole_number(entry.at(1))},
                                                  {"created_at", whole_number(entry.at(2))},
                                                  {"reason", entry.at(3)},
                                                  {"name", entry.at(4)},
                                                  {"actor", entry.at(5)}}));
        body.set("bank", Value(Value::Dictionary{{"balance", crew.empty() ? 0 : whole_number(crew[0].at(0))},
                                                 {"tax_rate", tax_rate},
                                                 {"today", today.empty() ? 0 : whole_number(today[0].at(0))},
                                                 {"members", Value(std::move(rows))},
                                                 {"log", Value(std::move(log))}}));
    }

    void board() {
        const std::optional<SqlRow> row =
            work.request.board.empty() ? std::nullopt : crew_row(work.request.board);
        // Without a crew id, or with one that no longer exists, the reply simply has no "board".
        if (!row) return;
        Value card = crew_card(*row);
        // Replaces the head count on the card with the roster.
        card.set("members", member_rows(sql, "crew_members", work.request.board));
        if (work.request.board == work.self.crew_id) card.set("tax_rate", whole_number(row->at(5)));
        body.set("board", std::move(card));
    }

    void signed_in_parts() {
        const Self& self = work.self;
        body.set("self_id", self.member_id);
        const auto pending = sql.rows(
            "SELECT a.crew_id, c.tag, c.name FROM crew_applications a JOIN crews c ON c.crew_id = a.crew_id"
            " WHERE a.member_id = $1",
            {self.member_id});
        if (!pending.empty())
            body.set("pending", Value(Value::Dictionary{{"crew_id", pending[0].at(0)},
                                                        {"tag", pending[0].at(1)},
                                                        {"name", pending[0].at(2)}}));
        // A player whom the bank has never touched has no wallet row and is sent revision 0 and
        // total 0.
        const auto wallet =
            sql.rows("SELECT revision, total FROM crew_wallets WHERE member_id = $1", {self.member_id});
        body.set("bank_wallet",
                 Value(Value::Dictionary{{"account_id", self.member_id},
                                         {"revision", wallet.empty() ? 0 : whole_number(wallet[0].at(0))},
                                         {"total", wallet.empty() ? 0 : whole_number(wallet[0].at(1))}}));
        own_crew();
        board();
    }

    Value build() {
        // Starts as nil and is replaced by own_crew when the player has one, so the key is present
        // either way.
        body.set("crew", Value());
        directory();
        standings();
        body.set("messages", Value(Value::Array{}));
        // A guest has no member id and gets the public lists only, with the roster and
        // applications empty.
        if (work.self.member_id.empty()) {
            body.set("members", Value(Value::Array{}));
            body.set("applications", Value(Value::Array{}));
        } else {
            signed_in_parts();
        }
        if (!work.notice.empty()) body.set("notice", work.notice);
        return body;
    }
};
}  // namespace

CrewStore::Outcome CrewStore::run(Database& database, const CrewRequest& request, std::int64_t now) {
    CrewWork work{RequestSql{database, false, {}}, request, now, {}, {}};
    // A request with a body counts as a POST. Guests may read the directory, but a POST needs a
    // live session.
    const bool post = !request.fields.is_nil();
    std::string error;
    if (!database.begin(error)) return unavailable(error);
    std::string ended;
    const bool member = work.signed_in(ended);
    std::optional<Outcome> refusal;
    if (post && !member && !work.sql.failed) refusal = refused(401, SESSION_ENDED);
    if (member) work.load_membership();
    if (!work.self.crew_id.empty()) {
        // Settled before the operation, so that a payout sees the taxed balance, a new rate does
        // not touch closed periods, and a member who leaves has paid. If the request is refused
        // the settlement is rolled back too, and a later request does it again.
        work.settle_tax(work.self.crew_id);
        work.load_membership();
    }
    if (!refusal && member)
        if (const Operation operation = operation_named(request.operation)) refusal = operation(work);
    // The operation may have created, joined, left or handed over a crew, so the membership is
    // read anew for the steps below.
    if (!refusal && member) work.load_membership();
    // The pilot's points of today are stored first, so that the score computed next includes them.
    if (!refusal && !work.self.crew_id.empty()) {
        work.note_pilot();
        work.update_impact(work.self.crew_id);
    }
    // The reply is read inside the transaction, so it shows the operation's own changes before
    // they are committed.
    Outcome outcome = refusal ? *refusal : Outcome{200, ReplyBuilder{work, work.sql}.build(), {}};
    // Tested before the refusal: after a failed statement a refusal may rest on rows that were
    // never read, so the answer is 503 instead.
    if (work.sql.failed) {
        database.rollback();
        return unavailable(work.sql.error);
    }
    if (refusal) {
        database.rollback();
        return outcome;
    }
    if (!database.commit(error)) return unavailable(error);
    return outcome;
}

// Records what a cloud save says the player owns. It uses the same session check as the crew
// requests, through a request that holds only the token.
CrewStore::Outcome CrewStore::note_saved_wallet(Database& database, const std::string& token,
                                                const Value& snapshot, std::int64_t now) {
    CrewRequest request;
    request.token = token;
    CrewWork work{RequestSql{database, false, {}}, request, now, {}, {}};
    std::string error;
    if (!database.begin(error)) return unavailable(error);
    std::string ended;
    const std::string bank_account = Json::get_string(snapshot, "account_id");
    // A snapshot made under another account is ignored, as is one without a live session, and the
    // outcome still has its default status. A snapshot without an account id is taken as the
    // player's own.
    if (work.signed_in(ended) && (bank_account.empty() || bank_account == work.self.member_id)) {
        // Debt is subtracted and the result does not go below 0: an amount of 100 with a debt of
        // 250 is stored as 0.
        const std::int64_t saved =
            std::max<std::int64_t>(Json::get_int(snapshot, "amount") - Json::get_int(snapshot, "debt"), 0);
        // saved_total keeps the bank total named in the snapshot, so later changes can be added on
        // top. Saved 1000 at total 50, then a payout of 200 raises the total to 250, and the
        // wallet is worth 1000 + 250 - 50 = 1200. An existing row keeps its revision and total,
        // which belong to the bank.
        work.sql.run(
            "INSERT INTO crew_wallets (member_id, saved, saved_total, revision, total) VALUES ($1, $2, $3, "
            "0, 0)"
            " ON CONFLICT (member_id) DO UPDATE SET saved = $2, saved_total = $3",
            {work.self.member_id, saved, Json::get_int(snapshot, "total")});
    }
    if (work.sql.failed) {
        database.rollback();
        return unavailable(work.sql.error);
    }
    if (!database.commit(error)) return unavailable(error);
    return {};
}

std::int64_t CrewStore::week_start(std::int64_t now) {
    // 1970-01-01 was a Thursday: Mondays fall 4 days after each multiple of a week.
    constexpr std::int64_t MONDAY = 4 * 86400;
    // Adding a week before the second remainder keeps it from being negative for times before the
    // first Monday. For now = 1000000 the remainder is 654400 % 604800 = 49600, which gives
    // 950400, Monday 12 January 1970.
    return now - ((now - MONDAY) % WEEK_SECONDS + WEEK_SECONDS) % WEEK_SECONDS;
}

std::int64_t CrewStore::weekly_limit(std::int64_t joined_at, std::int64_t now) {
    // Only full weeks count, so 13 days are 1 week, and a joining date after now counts as 0. The
    // limit grows with each week until it reaches the maximum.
    const std::int64_t weeks = std::max<std::int64_t>(now - joined_at, 0) / WEEK_SECONDS;
    return std::min(MAX_WEEKLY_LIMIT, BASE_WEEKLY_LIMIT + WEEKLY_LIMIT_PER_WEEK * weeks);
}

// A time exactly on a boundary is its own period end. With 8-hour periods 100000 gives 86400. New
// crews and settle_tax both use this, so taxed_until stays on a boundary.
std::int64_t CrewStore::period_end(std::int64_t now) { return now - now % TAX_PERIOD_SECONDS; }
