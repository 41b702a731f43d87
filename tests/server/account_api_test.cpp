// The player accounts of a real vesk-host on loopback, once on SQLite and once on PostgreSQL:
// sign-up, one session per account, log-out, recovery by e-mail, the recovery code, the
// counted wrong passwords, and what never reaches the log or the tables in clear.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/json.hpp"
#include "server/database.hpp"
#include "server/host_on_engine.hpp"

using namespace host_test;

namespace {
// Sent as the version in each body that body_of builds. The bodies written by hand in the bad
// request test repeat the number as text, so the two have to change together.
constexpr int BUILD = 80969;
const std::string ACCOUNT_KEY = std::string(32, '4') + std::string(32, 'c');
// A cloud code is VK- and 64 lowercase hex digits. The secrecy test also looks for the digits
// without their prefix, so keep both in step.
const std::string CLOUD_CODE = "VK-" + std::string(64, 'a');
const std::string PASSWORD = "hunter2-secret";

// The fields of one account request, given by position, so that a test writes only as many as its
// operation needs. To skip one in the middle, pass an empty string, as request_recovery does for
// name and password.
struct Fields {
    Fields(std::string operation, std::string username = "", std::string password = "",
           std::string email = "", std::string cloud_code = "", std::string recovery_code = "")
        : operation(std::move(operation)),
          username(std::move(username)),
          password(std::move(password)),
          email(std::move(email)),
          cloud_code(std::move(cloud_code)),
          recovery_code(std::move(recovery_code)) {}
    std::string operation;
    std::string username;
    std::string password;
    std::string email;
    std::string cloud_code;
    std::string recovery_code;
};

std::string body_of(const Fields& fields) {
    Value body(Value::Dictionary{{"operation", fields.operation}, {"version", BUILD}});
    const std::pair<const char*, const std::string*> texts[] = {{"username", &fields.username},
                                                                {"password", &fields.password},
                                                                {"email", &fields.email},
                                                                {"cloud_code", &fields.cloud_code},
                                                                {"recovery_code", &fields.recovery_code}};
    // An empty field is left out of the body altogether, so a request with an empty string as a
    // value cannot be made this way.
    for (const auto& [key, text] : texts)
        if (!text->empty()) body.set(key, *text);
    std::string error;
    return Json::write(body, error).value_or("");
}

// A body that is not a JSON object becomes an empty dictionary, so a failed reply can still be
// queried and the test fails on its own checks. The Value is returned as a temporary: compare what
// get returns at once and do not keep the pointer.
Value parsed(const Reply& reply) {
    const auto document = Json::parse(reply.body);
    return document && document->is_dictionary() ? *document : Value(Value::Dictionary{});
}

std::string text(const Reply& reply, const char* key) { return Json::get_string(parsed(reply), key); }

// Matches the whole string, so a longer text or a capital letter fails as well.
bool lower_hex(const std::string& text, std::size_t digits) {
    return std::regex_match(text, std::regex("^[0-9a-f]{" + std::to_string(digits) + "}$"));
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test once per engine; the parameter is the engine's name. The base class brings the
// data folder, the host process and the client, and SetUp starts a new host for each test, so
// accounts do not carry over by way of this class.
class AccountApiTest : public ::testing::TestWithParam<std::string>, protected HostOnEngine {
protected:
    void SetUp() override {
        ASSERT_TRUE(prepare_engine(GetParam() == "postgresql"));
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the host is started and reads it.
        std::ofstream(folder.path() / "settings.json") << "{\"account_key\":\"" << ACCOUNT_KEY << "\"}";
        start_host(true);
    }

    // Starts the host with the flags these tests share, with the settings file only if asked, and
    // with the extra flags last. A failed ASSERT leaves only this helper, so a test that calls it
    // itself goes on to its next statement.
    void start_host(bool with_key, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> flags = NO_RATE_LIMIT;
        flags.insert(flags.end(), {"--password-work", "10"});
        if (with_key) flags.insert(flags.end(), {"--settings", (folder.path() / "settings.json").string()});
        flags.insert(flags.end(), extra.begin(), extra.end());
        ASSERT_TRUE(launch_host(flags));
    }

    fs::path outbox() const { return data() / "log" / "mail"; }

    // Posts one operation. Without a token no Authorization header is sent at all, which is
    // different from sending a wrong one. A test with several threads passes a client of its own
    // for each; otherwise the fixture's client is used.
    Reply account(const Fields& fields, const std::string& token = "", TestClient* through = nullptr) {
        std::vector<std::string> headers;
        if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
        return (through ? *through : client)
            .post(host.origin() + "/api/account", body_of(fields), "application/json", headers);
    }
    // Accounts may share an address: tests sign up two names with this default, and both are
    // accepted.
    Reply signup(const std::string& name, const std::string& email = "pilot@example.com") {
        return account({"signup", name, PASSWORD, email});
    }
    Reply login(const std::string& name, const std::string& password = PASSWORD) {
        return account({"login", name, password});
    }
    Reply session(const std::string& token) { return account({"session"}, token); }

    std::vector<std::string> mails() const {
        std::vector<std::string> texts;
        // With an error code a folder that does not exist gives an empty list, where the plain
        // iterator would throw. The order of the files is not defined, so search through all the
        // mails unless there is just one.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(outbox(), missing))
            texts.push_back(read_all(entry.path()));
        return texts;
    }

    // Every text of every account table, as the engine stores it.
    std::string stored_text() {
        std::string error;
        // Opens the database a second time, beside the running host, and reads the tables directly
        // and not through the API.
        const auto database = open_database(data().string(), connection(), {}, error);
        EXPECT_TRUE(database) << error;
        std::string all;
        for (const char* table :
             {"accounts", "account_sessions", "account_resets", "account_recovery_requests"}) {
            std::vector<SqlRow> rows;
            // The failed check above does not stop this function, so the pointer is tested again
            // before it is used.
            EXPECT_TRUE(database && database->query(std::string("SELECT * FROM ") + table, {}, rows, error))
                << error;
            for (const SqlRow& row : rows)
                for (const std::string& cell : row) all += cell + "\n";
        }
        return all;
    }
};

TEST_P(AccountApiTest, ASignUpSignsInAndANewSignInEndsTheSessionBefore) {
    const Reply created = signup("TestPilot");
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string first = text(created, "session_token");
    const std::string code = text(created, "cloud_code");
    EXPECT_TRUE(lower_hex(first, 64)) << created.body;
    EXPECT_TRUE(code.starts_with("VK-") && lower_hex(code.substr(3), 64)) << created.body;
    EXPECT_EQ(text(created, "username"), "TestPilot");
    EXPECT_EQ(parsed(created).get("recovery_code"), nullptr) << "the sign-up's recovery code goes by e-mail";

    const Reply checked = session(first);
    EXPECT_EQ(checked.status, 200) << checked.body;
    EXPECT_EQ(text(checked, "cloud_code"), code);
    EXPECT_EQ(text(checked, "username"), "TestPilot");
    EXPECT_EQ(parsed(checked).get("session_token"), nullptr);

    // Another device signs in, whatever the name's capitals: the first device's session ends.
    const Reply second_device = login("testpilot");
    ASSERT_EQ(second_device.status, 200) << second_device.body;
    const std::string second = text(second_device, "session_token");
    EXPECT_TRUE(lower_hex(second, 64));
    EXPECT_NE(second, first);
    EXPECT_EQ(text(second_device, "cloud_code"), code);
    const Reply revoked = session(first);
    EXPECT_EQ(revoked.status, 401);
    EXPECT_FALSE(text(revoked, "error").empty()) << "a refusal carries the text the player sees";
    EXPECT_EQ(session(second).status, 200);

    // Ending a session takes a live one. The first device's token was revoked by the second
    // sign-in, and the second token works for one log-out only.
    EXPECT_EQ(account({"logout"}, first).status, 401) << "a revoked session cannot log out";
    EXPECT_EQ(account({"logout"}, second).status, 200);
    EXPECT_EQ(session(second).status, 401);
    EXPECT_EQ(account({"logout"}, second).status, 401);
    // Two more refusals: no token at all, and a token of the right form that no session has.
    EXPECT_EQ(session("").status, 401);
    EXPECT_EQ(session(std::string(64, 'f')).status, 401);
}

TEST_P(AccountApiTest, AttachKeepsTheDevicesCloudCodeAndACloudSaveTakesOneAccount) {
    const Reply attached = account({"attach", "KeeperOne", PASSWORD, "keeper@example.com", CLOUD_CODE});
    ASSERT_EQ(attached.status, 200) << attached.body;
    EXPECT_EQ(text(attached, "cloud_code"), CLOUD_CODE);
    EXPECT_TRUE(Json::get_bool(parsed(attached), "cloud_attached"));
    EXPECT_TRUE(lower_hex(text(attached, "session_token"), 64));

    // A cloud code that already has an account is refused to both ways of making one. The name is
    // new, and the reason tells this 409 from the one for a taken name.
    for (const char* operation : {"attach", "signup"}) {
        const Reply again = account({operation, "KeeperTwo", PASSWORD, "keeper@example.com", CLOUD_CODE});
        EXPECT_EQ(again.status, 409) << operation;
        EXPECT_EQ(text(again, "reason"), "cloud_code_taken") << operation;
    }
    EXPECT_EQ(login("KeeperTwo").status, 401) << "a refused sign-up leaves no account";
    EXPECT_EQ(text(login("KeeperOne"), "cloud_code"), CLOUD_CODE);
    const Reply signed_up =
        account({"signup", "KeeperThree", PASSWORD, "keeper@example.com", "VK-" + std::string(64, 'b')});
    EXPECT_EQ(text(signed_up, "cloud_code"), "VK-" + std::string(64, 'b'))
        << "a sign-up keeps the code it sends";
    // cloud_attached belongs to the answer of attach. A sign-up that sends a code keeps it but
    // does not carry the flag.
    EXPECT_EQ(parsed(signed_up).get("cloud_attached"), nullptr);
}

TEST_P(AccountApiTest, SignUpsRacingForOneNameLetExactlyOneIn) {
    constexpr int RACERS = 8;
    // One name in eight spellings that differ only in capitals. If names were compared as written,
    // more than one sign-up could win.
    const char* names[RACERS] = {"RacePilot", "racepilot", "RACEPILOT", "RacePILOT",
                                 "racePilot", "RACEpilot", "RaCePiLoT", "rAcEpIlOt"};
    std::vector<Reply> replies(RACERS);
    std::vector<std::thread> racers;
    for (int i = 0; i < RACERS; ++i)
        racers.emplace_back([&, i] {
            TestClient own(certificate.certificate);
            replies[i] = account({"signup", names[i], PASSWORD, "race@example.com"}, "", &own);
        });
    for (std::thread& racer : racers) racer.join();
    int won = 0;
    for (int i = 0; i < RACERS; ++i) {
        // Exactly one racer may get 200. The others must be refused as a taken name, so a server
        // error from two inserts that collide does not pass for a refusal.
        if (replies[i].status == 200) {
            ++won;
            continue;
        }
        EXPECT_EQ(replies[i].status, 409) << names[i] << ": " << replies[i].body;
        EXPECT_EQ(text(replies[i], "reason"), "username_taken") << names[i];
    }
    EXPECT_EQ(won, 1);
    EXPECT_EQ(login("racepilot").status, 200);
}

TEST_P(AccountApiTest, WrongPasswordsAreCountedAndASixthWaits) {
    ASSERT_EQ(signup("Guarded").status, 200);
    ASSERT_EQ(signup("Neighbour").status, 200);
    // Five wrong attempts are answered as usual with 401; from the sixth on the account is held.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const Reply wrong = login("Guarded", "wrong-password");
        EXPECT_EQ(wrong.status, 401) << "attempt " << attempt;
        EXPECT_EQ(text(wrong, "error"), "Username or password is incorrect.");
    }
    for (const std::string& password : {std::string("wrong-password"), PASSWORD}) {
        // The name is now in capitals, so the count has to belong to the account and not to the
        // spelling that was typed. The wait is given in seconds, from 1 up to 15 * 60 = 900.
        const Reply held = login("GUARDED", password);
        EXPECT_EQ(held.status, 429) << "the right password waits too";
        ASSERT_TRUE(held.headers.contains("retry-after"));
        const int wait = std::stoi(held.headers.at("retry-after"));
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, 15 * 60);
    }
    EXPECT_EQ(login("Neighbour").status, 200) << "another account is not held";
    // A name without an account is counted alike, so holding tells nothing of which names exist.
    for (int attempt = 1; attempt <= 5; ++attempt) EXPECT_EQ(login("Nobody", PASSWORD).status, 401);
    EXPECT_EQ(login("Nobody", PASSWORD).status, 429);
}

TEST_P(AccountApiTest, ARecoveryEmailResetsThePasswordAndEndsTheOldSession) {
    const Reply created = signup("Forgetful", "forgetful@example.com");
    ASSERT_EQ(created.status, 200);
    const std::string old_token = text(created, "session_token");
    ASSERT_EQ(mails().size(), 1u) << "the sign-up mails its recovery code";
    EXPECT_TRUE(std::regex_search(mails()[0], std::regex("Recovery code: VKR-[0-9a-f]{64}")));

    // An unknown address gets the same status and message as a known one, and only the outbox
    // shows the difference. A differing answer would tell which addresses have an account.
    const Reply unknown = account({"request_recovery", "", "", "nobody@example.com"});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(mails().size(), 1u) << "no mail for an address without an account";
    // The spaces around the address are meant: it must be trimmed before it is looked up. The next
    // request has no spaces and is still held back as the same address.
    const Reply asked = account({"request_recovery", "", "", "  forgetful@example.com "});
    ASSERT_EQ(asked.status, 200) << asked.body;
    EXPECT_EQ(text(asked, "message"), text(unknown, "message")) << "both answers read alike";
    const Reply again = account({"request_recovery", "", "", "forgetful@example.com"});
    EXPECT_EQ(again.status, 429) << "one e-mail per address in five minutes";
    EXPECT_TRUE(again.headers.contains("retry-after"));

    std::smatch found;
    std::string reset;
    // The sign-up mail is in the outbox as well, and the files come in no fixed order, so the mail
    // is found by its text.
    for (const std::string& mail : mails())
        if (std::regex_search(mail, found, std::regex("Username: Forgetful\nReset code: (VKE-[0-9a-f]{24})")))
            reset = found[1];
    ASSERT_FALSE(reset.empty()) << "the reset mail names the account and its code";

    const std::string fresh_password = "brand-new-pass";
    // Each case changes one field of the request that succeeds below. The real code is sent in two
    // of them, so a refused attempt must not use it up, or the recovery afterwards would fail.
    const struct {
        const char* label;
        Fields fields;
    } refusals[] = {
        {"a wrong code",
         {"recover_email", "Forgetful", fresh_password, "forgetful@example.com", "", "VKE-0000"}},
        {"another address", {"recover_email", "Forgetful", fresh_password, "other@example.com", "", reset}},
        {"another name", {"recover_email", "Neighbour", fresh_password, "forgetful@example.com", "", reset}},
    };
    for (const auto& refusal : refusals) EXPECT_EQ(account(refusal.fields).status, 401) << refusal.label;

    // A successful recovery does several things at once: it signs the player in, keeps the cloud
    // code, gives out a new recovery code, ends the earlier session and replaces the password.
    const Reply recovered =
        account({"recover_email", "Forgetful", fresh_password, "forgetful@example.com", "", reset});
    ASSERT_EQ(recovered.status, 200) << recovered.body;
    EXPECT_TRUE(lower_hex(text(recovered, "session_token"), 64));
    EXPECT_EQ(text(recovered, "cloud_code"), text(created, "cloud_code"));
    EXPECT_TRUE(std::regex_match(text(recovered, "recovery_code"), std::regex("^VKR-[0-9a-f]{64}$")));
    EXPECT_EQ(session(old_token).status, 401);
    EXPECT_EQ(login("Forgetful").status, 401) << "the old password no longer works";
    EXPECT_EQ(login("Forgetful", fresh_password).status, 200);
    // Sent again with another new password, so the refusal can only come from the code having been
    // used.
    EXPECT_EQ(
        account({"recover_email", "Forgetful", "another-pass", "forgetful@example.com", "", reset}).status,
        401)
        << "a reset code works once";
}

TEST_P(AccountApiTest, ReplacingTheRecoveryCodeTakesTheSessionAndTheCurrentPassword) {
    const Reply created = signup("Careful");
    ASSERT_EQ(created.status, 200);
    const std::string token = text(created, "session_token");
    // Each half is missing once: first the right password without a session, then the session with
    // a wrong password.
    EXPECT_EQ(account({"recovery_key", "Careful", PASSWORD}).status, 401) << "no session";
    EXPECT_EQ(account({"recovery_key", "Careful", "wrong-password"}, token).status, 401);
    const Reply first = account({"recovery_key", "Careful", PASSWORD}, token);
    ASSERT_EQ(first.status, 200) << first.body;
    // The name is written without its capital here and must still match the session's account.
    const Reply second = account({"recovery_key", "careful", PASSWORD}, token);
    ASSERT_EQ(second.status, 200) << second.body;
    for (const Reply& reply : {first, second}) {
        EXPECT_TRUE(std::regex_match(text(reply, "recovery_code"), std::regex("^VKR-[0-9a-f]{64}$")));
        EXPECT_EQ(text(reply, "cloud_code"), text(created, "cloud_code"));
        // The operation gives out a new recovery code but no new session; the token in use stays
        // valid, as the check after the loop shows.
        EXPECT_EQ(parsed(reply).get("session_token"), nullptr);
    }
    EXPECT_NE(text(first, "recovery_code"), text(second, "recovery_code"));
    EXPECT_EQ(session(token).status, 200) << "the session stays";
}

TEST_P(AccountApiTest, BadRequestsAreRefusedWithTheirTextAndStoreNothing) {
    const std::string name = "Careless";
    // 400 is for a body whose form is wrong: broken JSON, a missing or repeated key, a value of
    // the wrong type. 422 is for a well-formed body with a field that breaks its rule. The 400
    // bodies are written by hand, because body_of always adds an operation and a version and
    // writes the other fields as strings.
    const struct {
        const char* label;
        std::string body;
        long status;
    } cases[] = {
        {"not JSON", "{\"operation\":", 400},
        {"an array", "[]", 400},
        {"no operation", "{\"version\":80969,\"username\":\"Careless\"}", 400},
        {"an unknown operation", "{\"operation\":\"drop\",\"version\":80969}", 400},
        {"no version", "{\"operation\":\"signup\",\"username\":\"Careless\"}", 400},
        {"a name as a number",
         "{\"operation\":\"signup\",\"version\":80969,\"username\":7,\"password\":\"12345\",\"email\":\"a@b."
         "cd\"}",
         400},
        {"a repeated key", "{\"operation\":\"login\",\"operation\":\"signup\",\"version\":80969}", 400},
        {"a short name", body_of({"signup", "ab", PASSWORD, "a@b.cd"}), 422},
        {"a name with a hyphen", body_of({"signup", "care-less", PASSWORD, "a@b.cd"}), 422},
        {"a name of 21 letters", body_of({"signup", std::string(21, 'n'), PASSWORD, "a@b.cd"}), 422},
        {"a password of 4", body_of({"signup", name, "1234", "a@b.cd"}), 422},
        {"an address without @", body_of({"signup", name, PASSWORD, "pilot.example.com"}), 422},
        {"an address of 255", body_of({"signup", name, PASSWORD, std::string(245, 'p') + "@example.com"}),
         422},
        {"a short cloud code", body_of({"signup", name, PASSWORD, "a@b.cd", "VK-abc"}), 422},
        {"an attach without a code", body_of({"attach", name, PASSWORD, "a@b.cd"}), 422},
        {"a reset code without VKE-", body_of({"recover_email", name, PASSWORD, "a@b.cd", "", "1234"}), 422},
    };
    for (const auto& c : cases) {
        const Reply reply = client.post(host.origin() + "/api/account", c.body);
        EXPECT_EQ(reply.status, c.status) << c.label << ": " << reply.body;
        EXPECT_FALSE(text(reply, "error").empty()) << c.label;
    }
    // The dash between 3 and 20 is not an ASCII hyphen, so this file and the host's text must use
    // the same character and encoding.
    EXPECT_EQ(text(client.post(host.origin() + "/api/account", body_of({"signup", "ab", PASSWORD, "a@b.cd"})),
                   "error"),
              "Username: use 3–20 letters, numbers or underscores.");
    // A sign-in with the right password fails, so none of the cases that used this name made the
    // account before refusing.
    EXPECT_EQ(login(name).status, 401) << "no refused request made the account";
    // The body itself is valid here; only the content type is refused, and after it the method.
    EXPECT_EQ(client.post(host.origin() + "/api/account", body_of({"session"}), "text/plain").status, 415);
    EXPECT_EQ(client.get(host.origin() + "/api/account").status, 405);
}

TEST_P(AccountApiTest, NoSecretReachesTheLogOrTheTablesInClear) {
    // Goes through the operations that handle secrets, so that each of them has had its chance to
    // be logged or stored before the log and the tables are read.
    const Reply created = account({"attach", "Secretive", PASSWORD, "secretive@example.com", CLOUD_CODE});
    ASSERT_EQ(created.status, 200);
    const std::string token = text(created, "session_token");
    ASSERT_EQ(session(token).status, 200);
    const Reply replaced = account({"recovery_key", "Secretive", PASSWORD}, token);
    ASSERT_EQ(account({"request_recovery", "", "", "secretive@example.com"}).status, 200);
    ASSERT_EQ(account({"logout"}, token).status, 200);

    const std::string log = log_text();
    // These finds come first because a search in an empty log or an empty table would also report
    // no secret. The same goes for the name looked up in the tables below.
    EXPECT_NE(log.find("\"path\":\"/api/account\""), std::string::npos) << "every request is logged";
    EXPECT_NE(log.find("\"operation\":\"attach\""), std::string::npos) << "with its operation";
    const std::string stored = stored_text();
    EXPECT_NE(stored.find("Secretive"), std::string::npos) << "the tables were read";
    // The cloud code is listed with and without its prefix, since storing the bare digits would
    // give it away too. An empty entry cannot slip through: find returns 0 for an empty string,
    // and that fails the check.
    const std::string secrets[] = {token,
                                   PASSWORD,
                                   CLOUD_CODE,
                                   std::string(64, 'a'),
                                   "secretive@example.com",
                                   text(replaced, "recovery_code")};
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the access log holds " << secret;
        EXPECT_EQ(stored.find(secret), std::string::npos) << "the tables hold " << secret;
    }
    // This iterator has no error code, so a missing outbox throws and fails the test instead of
    // skipping the loop.
    for (const auto& entry : fs::directory_iterator(outbox()))
        EXPECT_EQ(fs::status(entry.path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << "a mail holds a code: its owner alone reads it";
}

TEST_P(AccountApiTest, AnOldBuildIsAskedToUpdate) {
    // SetUp has already started a host, and flags are only given at the start, so it is stopped
    // and started again. The same data folder and settings file serve the second one.
    host.stop();
    // The lowest accepted build is one above the build the tests send: 80970 against 80969.
    start_host(true, {"--minimum-code", std::to_string(BUILD + 1)});
    const Reply old = signup("Outdated");
    EXPECT_EQ(old.status, 409);
    // A taken name and a taken cloud code are answered with 409 too, so the reason is what a
    // client has to go by.
    EXPECT_EQ(text(old, "reason"), "update_required");
    EXPECT_FALSE(text(old, "error").empty());
}

TEST_P(AccountApiTest, WithoutTheAccountKeyAccountsAreOffAndSaidSo) {
    host.stop();
    // The settings file from SetUp is still in the folder, but without the flag the host is not
    // told of it and has no account key.
    start_host(false);
    const Reply off = signup("Early");
    EXPECT_EQ(off.status, 503);
    EXPECT_FALSE(text(off, "error").empty());
}

// The lambda uses the engine's name as the test name's suffix in place of a number. GoogleTest
// takes only letters, digits and underscores there, so a new engine name has to keep to them.
// SetUp compares the same string, and a name other than postgresql prepares the other engine.
INSTANTIATE_TEST_SUITE_P(Engines, AccountApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
}  // namespace
