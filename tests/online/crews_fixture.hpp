/*
 * Lets a test drive a crews client without a network: `start` stores what would go out, and
 * `answer` feeds a made-up HTTP result into `completed`. Tests work in a temporary folder named
 * after the process id and the test, which holds the profile and the bank receipt beside it. The
 * usual order is `sign_in`, `send`, then `answer`. The client made in SetUp stays apart from the
 * game's own until `install` puts it in its place.
 */
#pragma once
// A headless game's public crews client that records the requests it would send, on a profile
// in a folder of its own, with the replies the tests hand it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/online_links.hpp"
#include "online/account_client.hpp"
#include "online/crew_bank_receipt.hpp"
#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace crews_test {
inline const std::string TOKEN(64, 'a');
inline const std::string SELF(32, '1');
inline const std::string OTHER(32, '2');
inline const std::string RECIPIENT(32, '3');

struct Sent {
    std::string address;
    std::vector<std::string> headers;
    bool post = false;
    Value body;
};

class RecordingCrews : public PublicCrews {
public:
    bool start(const std::string& address, const std::vector<std::string>& headers, bool post,
               const std::string& body) override {
        // A refused start returns before the request is recorded, so `sent` counts just the
        // accepted ones.
        if (refuse) return false;
        // A GET, or a post whose body is not JSON, is stored with an empty Value as its body.
        sent.push_back({address, headers, post, post ? Json::parse(body).value_or(Value()) : Value()});
        return true;
    }
    std::vector<Sent> sent;
    bool refuse = false;
};

inline HttpResult reply(long status, const std::string& body, int result = HttpResult::COMPLETE) {
    HttpResult made;
    made.result = result;
    made.status = status;
    made.body = body;
    return made;
}

// `extra` lands right after `"total":0`, so it has to begin with a comma; `crew` is raw JSON text,
// not a name.
inline std::string base_reply(const std::string& extra = "", const std::string& crew = "null") {
    return R"({"crew":)" + crew +
           R"(,"directory":[],"members":[],"applications":[],"messages":[],"standings":[],"total":0)" +
           extra + "}";
}

inline std::string self_reply() { return base_reply(R"(,"self_id":")" + SELF + "\""); }

class CrewsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        folder = fs::temp_directory_path() / ("vesk-crews-" + std::to_string(Os::process_id()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The path has to point into the folder before `launched` sets a client up on it.
        game().cosmetics->path = (folder / "vesk-profile.json").string();
        crews = launched();
    }
    void TearDown() override {
        // The fixture owns the recording client, so the game gets its own pointer back before that
        // client is destroyed.
        if (installed) game().public_crews = installed;
        fs::remove_all(folder);
    }
    // The game's screens and forms use this client until the test ends.
    void install() {
        installed = game().public_crews;
        game().public_crews = crews.get();
    }

    // A client on the disk profile, as a launch makes it.
    std::unique_ptr<RecordingCrews> launched() {
        // A client set up on a memory-only profile is disabled, so the flag is off just for the
        // set-up call.
        game().cosmetics->memory_only = false;
        auto client = std::make_unique<RecordingCrews>();
        client->setup(OnlineLinks::crews(game()));
        game().cosmetics->memory_only = true;
        return client;
    }
    void sign_in(const std::string& token = TOKEN) {
        game().account->token = token;
        // A step of no time lets the client notice the token without moving its timers.
        crews->step(0.0);
    }
    // Answers the request in flight.
    void answer(long status, const std::string& body, int result = HttpResult::COMPLETE) {
        crews->completed(reply(status, body, result));
    }
    fs::path receipt() { return CrewBankReceipt::path_beside(game().cosmetics->path); }
    // The client learns its own id from `self_id` in a reply, and payouts carry that id as
    // `actor_id`. A failed ASSERT here leaves this helper but not the test that called it.
    void signed_in_with_id() {
        sign_in();
        crews->send("refresh");
        answer(200, self_reply());
        ASSERT_EQ(crews->own_id(), SELF);
    }

    fs::path folder;
    std::unique_ptr<RecordingCrews> crews;

private:
    // Null until `install` runs, which is how TearDown knows whether there is anything to put
    // back.
    PublicCrews* installed = nullptr;
};
}  // namespace crews_test
