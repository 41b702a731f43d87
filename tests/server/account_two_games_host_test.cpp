// Two games, each with a data folder of its own, on one account through one vesk-host, on
// both storage engines: progress saved on one is restored on the other after a sign-in there;
// a wrong password, an upload from a stale revision and a session revoked by the other game's
// sign-in each show their text and lose nothing, neither on the device nor in the cloud.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "core/main.hpp"
#include "core/online_links.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/account_client.hpp"
#include "online/account_form.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"
#include "platform/ui/line_edit.hpp"
#include "progression/cosmetics.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
constexpr int FRAME_LIMIT = 5000;  // of about a millisecond each
const std::string ACCOUNT_KEY(64, '9');
const std::string USERNAME = "Traveller";
const std::string PASSWORD = "travel-pass";

using Files = std::map<std::string, std::string>;  // path under the folder -> content

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Files files_in(const fs::path& folder) {
    Files result;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            result[fs::relative(entry.path(), folder).string()] = read_all(entry.path());
    return result;
}

// One game on a data folder of its own, its account client and cloud sync on the test's host.
class Game {
public:
    Game(const fs::path& folder, const std::string& origin) : data(folder) {
        fs::create_directories(data);
        tree.set_root(std::make_unique<Main>(GameServices{}));
        Main& g = game();
        g.state = Screen::menu;
        g.cosmetics->path = profile().string();
        g.profile_root_path = g.cosmetics->path;
        account().enabled = true;
        account().endpoint = origin + "/api/account";
        cloud().enabled = true;
        cloud().test_mode = true;
        cloud().endpoint = origin + "/api/cloud-save";
        cloud().profile_path = profile().string();
        form = &account().build_ui(page);
    }

    Main& game() { return static_cast<Main&>(*tree.root()); }
    AccountClient& account() { return *game().account; }
    CloudSave& cloud() { return *game().cloud; }
    fs::path profile() const { return data / "vesk-profile.json"; }

    // Steps frames until neither the account client nor cloud sync has a request in flight.
    void settle() {
        for (int frame = 0; frame < FRAME_LIMIT && (cloud().busy || account().busy); ++frame) {
            tree.step_frame(1.0 / 60.0, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void submit(const std::string& mode, const std::string& password, const std::string& email = "") {
        form->select_mode(mode);
        form->username_edit.edit->set_text(USERNAME);
        form->password_edit.edit->set_text(password);
        form->email_edit.edit->set_text(email);
        account().submit(mode);
        EXPECT_TRUE(account().busy) << account().status;
        settle();
    }

    const fs::path data;

private:
    SceneTree tree;
    VBoxContainer page{"Page"};
    AccountForm* form = nullptr;
};

class AccountTwoGamesHostTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        std::ofstream(folder.path() / "settings.json") << "{\"account_key\":\"" << ACCOUNT_KEY << "\"}";
        if (GetParam() == "postgresql") {
            cluster.emplace();
            ASSERT_TRUE(cluster->up()) << "PostgreSQL is not installed or its cluster did not start";
        }
        std::vector<std::string> flags =
            host_flags(folder.path() / "data", certificate, cluster ? cluster->connection() : "");
        flags.insert(flags.end(), {"--rate", "1000", "--burst", "1000", "--password-work", "10", "--settings",
                                   (folder.path() / "settings.json").string()});
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
        setenv("VESK_CA_BUNDLE", certificate.certificate.c_str(), 1);
    }
    void TearDown() override { unsetenv("VESK_CA_BUNDLE"); }

    // The cloud save of `code` as the host holds it: its revision and sealed envelope.
    std::string stored_save(const std::string& code) {
        const auto id = CloudEnvelope::identity(code);
        if (!id) return "";
        TestClient check(certificate.certificate);
        return check
            .post(host.origin() + "/api/cloud-save", R"({"operation":"load","version":1,"save_id":")" +
                                                         id->save_id + R"(","auth_key":")" + id->auth_key +
                                                         R"("})")
            .body;
    }

    ScopedArguments arguments{{"--unit-test"}};
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
};
}  // namespace

TEST_P(AccountTwoGamesHostTest, ProgressOfOneGameIsRestoredOnTheOtherAndRefusalsLoseNothing) {
    Game one(folder.path() / "one", host.origin());
    one.submit("signup", PASSWORD, "traveller@example.com");
    one.game().cosmetics->award(640);
    one.cloud().upload();
    one.settle();
    ASSERT_EQ(one.cloud().revision, 2) << one.cloud().status;
    const std::string code = one.cloud().code;
    const Value saved = CloudBundle::collect(OnlineLinks::bundle(one.game()));
    ASSERT_EQ(CloudBundle::digest(saved), one.cloud().fingerprint);

    // The second game keeps progress of its own in its folder until it restores the account's.
    Game two(folder.path() / "two", host.origin());
    std::ofstream(two.profile()) << "{\"wallet\":5}";
    const Files two_before = files_in(two.data);
    const std::string cloud_before = stored_save(code);

    two.submit("login", "not-the-password");
    EXPECT_EQ(two.account().status, "Username or password is incorrect.");
    EXPECT_TRUE(two.account().token.empty());
    EXPECT_TRUE(two.cloud().code.empty());
    EXPECT_EQ(files_in(two.data), two_before) << "a refused sign-in touches no file";
    EXPECT_EQ(stored_save(code), cloud_before);

    two.submit("login", PASSWORD);
    ASSERT_EQ(two.account().token.size(), 64u) << two.account().status;
    EXPECT_EQ(two.cloud().code, code);
    ASSERT_EQ(two.cloud().pending_revision, 2) << two.cloud().status;
    EXPECT_EQ(two.cloud().status, CloudSave::CONFIRM_RESTORE);
    two.cloud().restore_pending();
    EXPECT_EQ(two.cloud().revision, 2) << two.cloud().status;
    for (const CloudSave::NamedPath& slot : CloudSave::paths(two.profile().string())) {
        if (slot.name == "link") continue;
        const ByteView bytes = CloudBundle::slot(saved, slot.name);
        EXPECT_EQ(fs::exists(slot.path), !bytes.empty()) << slot.name;
        EXPECT_EQ(read_all(slot.path), std::string(bytes.begin(), bytes.end())) << slot.name;
    }
    const auto installed = Json::parse(read_all(two.profile()));
    ASSERT_TRUE(installed);
    EXPECT_EQ(Json::get_int(*installed, "wallet"), one.game().cosmetics->wallet);

    // Rebuilt after the restore, the second game finds itself in step and saves on.
    two.cloud().startup();
    two.settle();
    ASSERT_EQ(two.cloud().status, CloudSave::UP_TO_DATE);
    two.game().cosmetics->award(3);
    two.cloud().upload();
    two.settle();
    ASSERT_EQ(two.cloud().revision, 3) << two.cloud().status;

    // The first game still thinks itself at revision 2: its upload is refused.
    const std::int64_t wallet = one.game().cosmetics->wallet;
    const Files one_before = files_in(one.data);
    const std::string newest = stored_save(code);
    one.cloud().upload();
    one.settle();
    EXPECT_EQ(one.cloud().status, CloudSave::NEWER_SAVE);
    EXPECT_TRUE(one.cloud().conflict);
    EXPECT_EQ(one.cloud().revision, 2);
    EXPECT_EQ(stored_save(code), newest) << "a stale upload changes nothing in the cloud";
    EXPECT_EQ(files_in(one.data), one_before);

    // The second game's sign-in ended the first one's session.
    one.account().resume();
    one.settle();
    EXPECT_EQ(one.account().status, AccountClient::REVOKED);
    EXPECT_TRUE(one.account().token.empty());
    EXPECT_FALSE(fs::exists(one.account().session_path()));
    EXPECT_EQ(one.game().cosmetics->wallet, wallet);
    Files one_after = one_before;
    one_after.erase(AccountClient::SESSION_NAME);
    EXPECT_EQ(files_in(one.data), one_after) << "revocation removes the session file alone";
    EXPECT_EQ(stored_save(code), newest);

    two.account().resume();
    two.settle();
    EXPECT_EQ(two.account().token.size(), 64u) << "the newer session stays: " << two.account().status;
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountTwoGamesHostTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
