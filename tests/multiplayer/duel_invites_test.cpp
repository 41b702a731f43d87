// The host's lobby invites: the LAN address chosen for direct invites, the invite or session
// code put on the clipboard, and the internet address asked of an IP-echo service, here a
// stand-in on loopback over HTTPS.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_fields.hpp"
#include "network/net_protocol.hpp"
#include "network/relay_fixture.hpp"
#include "platform/build_info.hpp"
#include "platform/net/http_client.hpp"
#include "platform/net/http_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/scene.hpp"
#include "platform/test_certificate.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/line_edit.hpp"

namespace fs = std::filesystem;

namespace {
// Four ports for each process id, modulo 5000, with the offset choosing among them.
int test_port(int offset) { return 40000 + static_cast<int>(getpid() % 5000) * 4 + offset; }

// The clipboard works both ways here, so a test can read back what the host copied.
class DuelInvites : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_root(std::make_unique<Node>("Root"));
        tree.root()->add<FocusManager>().set_clipboard(
            {[this] { return clipboard; }, [this](const std::string& text) { clipboard = text; }});
        host = &tree.root()->add<Duel>();
    }
    // Advances the host, and the relay where a test has made one, until the condition holds. It
    // returns false after the time limit, five seconds unless told otherwise.
    bool tick_until(const std::function<bool()>& done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host->tick(DuelMatch::TICK);
            if (relay) relay->pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    SceneTree tree;
    Duel* host = nullptr;
    // A known starting text, so that an untouched clipboard can be told from one that was written.
    std::string clipboard = "before";
    std::unique_ptr<relay_test::RelayFixture> relay;
};
}  // namespace

// The first two rows hold the same addresses in both orders, so the choice rests on the range and
// not on the position. Of the 172 addresses only 172.16 to 172.31 count: 172.15 and 172.32 just
// miss and fall back to loopback, as does an empty list.
TEST(DuelLocalAddress, PrefersTheHomeNetworkRangesThenTheOther172Range) {
    const struct {
        std::vector<std::string> addresses;
        std::string chosen;
    } cases[] = {
        {{"172.20.0.5", "192.168.1.30"}, "192.168.1.30"},
        {{"192.168.1.30", "172.20.0.5"}, "192.168.1.30"},
        {{"127.0.0.1", "10.0.0.8", "192.168.1.30"}, "10.0.0.8"},
        {{"fe80::1", "100.64.0.2"}, "100.64.0.2"},
        {{"127.0.0.1", "172.16.4.1"}, "172.16.4.1"},
        {{"172.31.255.1"}, "172.31.255.1"},
        {{"172.40.0.1", "127.0.0.1"}, "127.0.0.1"},
        {{"172.15.0.1", "172.32.0.1", "172.1.0.1"}, "127.0.0.1"},
        {{}, "127.0.0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Duel::local_address(c.addresses), c.chosen) << c.addresses.size();
}

// The host listens on loopback but offers an address picked from the machine's own list: where it
// binds and what it puts in an invite are separate.
TEST(DuelLocalAddress, ADirectHostOffersOneOfItsOwnAddresses) {
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("Root"));
    Duel& duel = tree.root()->add<Duel>();
    duel.start_host(test_port(3), "127.0.0.1");
    ASSERT_EQ(duel.screen, DuelScreen::lobby) << duel.status;
    EXPECT_EQ(duel.fields->invite_address().text(), Duel::local_address());
}

TEST_F(DuelInvites, ADirectHostCopiesAnInviteOfItsAddressAndPort) {
    host->start_host(test_port(0), "127.0.0.1");
    ASSERT_EQ(host->screen, DuelScreen::lobby) << host->status;
    // The spaces are trimmed before the invite is made. The port is not typed here; it is the one
    // the host was started on.
    host->fields->invite_address().set_text("  192.168.1.30 ");
    host->copy_invite();
    EXPECT_EQ(clipboard, Duel::make_invite("192.168.1.30", test_port(0)));
    EXPECT_EQ(host->status, "Invite copied. Your friend can paste it into JOIN DUEL.");
    // The copied text must also parse back, since that is what the friend's side does with it.
    EXPECT_EQ(Duel::parse_invite(clipboard).get("port")->as_int(), test_port(0));
}

TEST_F(DuelInvites, AnInvalidInviteAddressCopiesNothing) {
    host->start_host(test_port(0), "127.0.0.1");
    for (const char* address : {"", "   ", "my pc", "host/name", "https://example.org"}) {
        // Reset for every row, so a copy made by one address cannot hide in the next. The rows
        // cover empty, blank, an inner space, a path and a whole web address.
        clipboard = "before";
        host->fields->invite_address().set_text(address);
        host->copy_invite();
        EXPECT_EQ(clipboard, "before") << address;
        EXPECT_EQ(host->status, "Enter a valid host address before copying an invite.") << address;
    }
}

// Which text is copied depends on how the session began: with a room and key given, the invite
// carries both along with the relay's address; without them, the session code is copied.
TEST_F(DuelInvites, ARelayHostCopiesItsSessionCodeOrItsRoomInvite) {
    relay = std::make_unique<relay_test::RelayFixture>();
    const std::string url = "ws://127.0.0.1:" + std::to_string(relay->port());
    const std::string room(12, 'c'), key(32, 'd');
    host->start_relay_host(url, room, key);
    ASSERT_TRUE(tick_until([this] { return host->screen == DuelScreen::lobby; })) << host->status;
    host->copy_invite();
    EXPECT_EQ(clipboard, NetProtocol::make_relay_invite(url, room, key));
    EXPECT_EQ(host->status, "Compatible relay invite copied.");

    // The same host starts again with only the address. The wait is for the code itself, because
    // the lobby was already showing from the first session.
    host->start_relay_host(url);
    ASSERT_TRUE(tick_until([this] { return !host->relay_code.empty(); })) << host->status;
    host->copy_invite();
    EXPECT_EQ(clipboard, host->relay_code);
    EXPECT_TRUE(NetProtocol::valid_session_code(clipboard));
    EXPECT_EQ(host->status, "Seven-digit session code copied. Share it only with your friend.");
}

namespace {
// The IP-echo service as a stand-in on loopback: it answers every GET with the reply set.
class IpEchoStandIn {
public:
    // The server is built on the loop, so the loop must stay declared before it: members are
    // constructed in that order and destroyed in reverse.
    explicit IpEchoStandIn(const TestCertificate& certificate) : server(loop) {
        HttpServerSettings settings;
        settings.certificate_file = certificate.certificate.string();
        settings.key_file = certificate.key.string();
        std::string status;
        listening = server.listen(
            settings,
            [this](const HttpRequest&, const HttpServer::Reply& reply) {
                // The handler runs on the loop's thread while the test sets answers from its own,
                // so both hold the lock.
                const std::lock_guard<std::mutex> lock(guard);
                reply(answer);
                // Counted after replying but under the same lock, so a test that already has the
                // reply waits in answers() until the count includes it.
                ++answered;
            },
            nullptr, status);
        // The thread starts only after the handler is in place.
        loop.run_threads(1);
    }
    // Stops the thread before the members go, because the handler uses the lock, answer and
    // counter, which are destroyed before the server and the loop.
    ~IpEchoStandIn() { loop.stop_threads(); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(server.port()); }
    void answer_with(int status, const std::string& body) {
        const std::lock_guard<std::mutex> lock(guard);
        // Changed together under the lock, so a request sees either the old reply or the new one,
        // not a mixture.
        answer.status = status;
        answer.content_type = "text/plain";
        answer.body = body;
    }

    int answers() {
        const std::lock_guard<std::mutex> lock(guard);
        return answered;
    }

    NetLoop loop;
    HttpServer server;
    bool listening = false;

private:
    std::mutex guard;
    HttpResponse answer;
    int answered = 0;
};

class DuelPublicAddress : public DuelInvites {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("vesk-ip-echo-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The certificate names the very address that url() uses, because HTTPS compares the two.
        certificate = std::make_unique<TestCertificate>(folder, "echo", "IP:127.0.0.1");
        setenv("VESK_CA_BUNDLE", certificate->certificate.c_str(), 1);
    }
    static void TearDownTestSuite() {
        unsetenv("VESK_CA_BUNDLE");
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing during cleanup.
        fs::remove_all(folder, ignored);
    }
    void SetUp() override {
        DuelInvites::SetUp();
        ASSERT_TRUE(certificate->made);
        echo = std::make_unique<IpEchoStandIn>(*certificate);
        ASSERT_TRUE(echo->listening);
        setenv("VESK_IP_ECHO", echo->url().c_str(), 1);
        host->start_host(test_port(1), "127.0.0.1");
        ASSERT_EQ(host->screen, DuelScreen::lobby) << host->status;
        // A known text in place of the address the lobby filled in, so a test can tell whether a
        // lookup changed it.
        host->fields->invite_address().set_text("192.168.1.20");
    }
    // The environment belongs to the whole process, so the setting must not outlive the test.
    void TearDown() override { unsetenv("VESK_IP_ECHO"); }
    // The lookup's completion has run once a new request can start.
    bool lookup_settled() {
        // A request object refuses a second get() while one is running, so a successful start
        // proves that the earlier one is finished. The probe is cancelled at once and its result
        // ignored. Before the first lookup there is no request object and the answer is false.
        if (!host->ip_request || !host->ip_request->get(echo->url(), [](const HttpResult&) {})) return false;
        host->ip_request->cancel();
        return true;
    }

    static inline fs::path folder;
    static inline std::unique_ptr<TestCertificate> certificate;
    std::unique_ptr<IpEchoStandIn> echo;
};
}  // namespace

// The name is the host and port without the scheme. With the variable unset, or set to a plain
// http address, the default service is named instead.
TEST_F(DuelPublicAddress, TheServiceIsNamedByItsHost) {
    EXPECT_EQ(Duel::ip_echo_name(), "127.0.0.1:" + std::to_string(echo->server.port()));
    unsetenv("VESK_IP_ECHO");
    EXPECT_EQ(Duel::ip_echo_name(), "api.ipify.org");
    setenv("VESK_IP_ECHO", "http://127.0.0.1:9", 1);
    EXPECT_EQ(Duel::ip_echo_name(), "api.ipify.org") << "only an https service is asked";
}

TEST_F(DuelPublicAddress, AValidReplyBecomesTheInviteAddress) {
    const struct {
        const char* reply;
        const char* address;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"}, {" 203.0.113.8\r\n", "203.0.113.8"}, {"2001:db8::5", "2001:db8::5"}};
    for (const auto& c : cases) {
        echo->answer_with(200, c.reply);
        host->request_public_ip();
        EXPECT_EQ(host->status, "Checking internet address with " + Duel::ip_echo_name() + " (HTTPS)...");
        // Waiting for the text to change covers success and failure alike, so a failed lookup
        // shows up in the checks below and not as a timeout.
        ASSERT_TRUE(tick_until([this] { return !host->status.starts_with("Checking"); })) << c.reply;
        EXPECT_EQ(host->fields->invite_address().text(), c.address);
        EXPECT_EQ(host->status, "Internet address added. Host must still be reachable on UDP " +
                                    std::to_string(test_port(1)) + ".");
    }
}

// The 503 row carries a perfectly good address, so the status code must count as well as the body.
// All rows share one host, and the address set in SetUp must survive each of them.
TEST_F(DuelPublicAddress, AnyOtherReplyLeavesTheInviteAddressAlone) {
    const struct {
        const char* label;
        int status;
        std::string body;
    } cases[] = {
        {"not an address", 200, "<html>hello</html>"},
        {"empty", 200, ""},
        {"an address with a port", 200, "203.0.113.7:5000"},
        {"not 200", 503, "203.0.113.7"},
        {"too long", 200, std::string(200, '1')},
    };
    for (const auto& c : cases) {
        echo->answer_with(c.status, c.body);
        host->request_public_ip();
        ASSERT_TRUE(tick_until([this] { return !host->status.starts_with("Checking"); })) << c.label;
        EXPECT_EQ(host->status, "Address lookup failed. Enter your public or VPN address manually.")
            << c.label;
        EXPECT_EQ(host->fields->invite_address().text(), "192.168.1.20") << c.label;
    }
}

TEST_F(DuelPublicAddress, AReplyAfterTheHostLeftTheLobbyChangesNothing) {
    echo->answer_with(200, "203.0.113.7");
    host->request_public_ip();
    host->show(DuelScreen::menu);
    // The status cannot be waited for here because it is meant to stay empty, so the wait is for
    // the request itself to finish.
    ASSERT_TRUE(tick_until([this] { return lookup_settled(); }));
    // Shows that the service really was asked, so the unchanged address comes from dropping the
    // reply and not from a lookup that did not happen.
    EXPECT_EQ(echo->answers(), 1);
    EXPECT_EQ(host->status, "");
    EXPECT_EQ(host->fields->invite_address().text(), "192.168.1.20");
}

TEST_F(DuelPublicAddress, ClosingTheNetworkCancelsTheLookup) {
    echo->answer_with(200, "203.0.113.7");
    host->request_public_ip();
    // Closed before a single tick, while the lookup is still under way.
    host->close_network();
    host->start_host(test_port(1), "127.0.0.1");
    // Starting again fills in the machine's own address, so the known text is put back before the
    // check.
    host->fields->invite_address().set_text("192.168.1.20");
    // Asked once without waiting: the cancelled request must leave room for a new one immediately.
    ASSERT_TRUE(lookup_settled()) << "no lookup is running any more";
    EXPECT_EQ(host->fields->invite_address().text(), "192.168.1.20");
    EXPECT_EQ(host->status, "Waiting for your friend");
}

// No tick runs between the two calls, so the first is still open and the second is refused. Its
// message replaces the "Checking" text, and the typed address remains an option.
TEST_F(DuelPublicAddress, ASecondLookupWhileOneRunsCannotStart) {
    echo->answer_with(200, "203.0.113.7");
    host->request_public_ip();
    host->request_public_ip();
    EXPECT_EQ(host->status, "Lookup could not start. You can enter the address yourself.");
}
