// The relay link over wss:// as the service host serves it: an HTTPS server that hands its
// "/relay" upgrades to a relay server. A certificate the client trusts pairs two seats; one
// it does not trust, or one for another name, never opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "multiplayer/relay_duel_link.hpp"
#include "network/relay_server.hpp"
#include "platform/net/http_server.hpp"
#include "platform/net/net_loop.hpp"
#include "platform/test_certificate.hpp"

namespace fs = std::filesystem;

namespace {
// An HTTPS server whose "/relay" is the relay, as on the service host.
class TlsRelay {
public:
    // The server runs on the loop it is given, and the relay opens no port of its own here: it is
    // attached and then fed the sockets the server has upgraded.
    explicit TlsRelay(const TestCertificate& certificate) : server(loop) {
        relay.exit_on_failure = false;
        relay.attach();
        HttpServerSettings settings;
        settings.certificate_file = certificate.certificate.string();
        settings.key_file = certificate.key.string();
        std::string status;
        listening = server.listen(
            settings,
            [](const HttpRequest& request, const HttpServer::Reply& reply) {
                HttpResponse response;
                // Both conditions must hold: a plain request for "/relay" gets a 404, and so does
                // an upgrade for any other target.
                response.accept_websocket = request.websocket_upgrade && request.target == "/relay";
                if (!response.accept_websocket) response.status = 404;
                reply(response);
            },
            [this](std::shared_ptr<WebSocketChannel> socket) { relay.adopt(std::move(socket)); }, status);
    }
    std::string url() const { return "wss://127.0.0.1:" + std::to_string(server.port()) + "/relay"; }
    // The loop goes first, so sockets and bytes that have just arrived are there for the relay's
    // step.
    void pump() {
        loop.poll();
        relay.step(0.001);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // The loop comes before the server that is built on it. Destruction runs the other way, so the
    // server goes first, while the relay its callback points to still exists.
    NetLoop loop;
    RelayServer relay;
    HttpServer server;
    bool listening = false;
};

struct Seen {
    // Counts both kinds of pairing event, since a host hears peer_connected and a guest hears
    // connected; a value of 1 means paired for either seat.
    int paired = 0;
    std::vector<std::string> disconnects;
    DuelLinkInbox inbox() {
        DuelLinkInbox box;
        box.peer_connected = [this](int) { ++paired; };
        box.connected = [this] { ++paired; };
        box.disconnected = [this](const std::string& reason) { disconnects.push_back(reason); };
        return box;
    }
};

class RelayOverTls : public ::testing::Test {
protected:
    // Done once for the whole suite, because the list of authorities is read a single time and
    // could not be changed between tests.
    static void SetUpTestSuite() {
        // The process id keeps runs that go on side by side out of each other's folders.
        folder = fs::temp_directory_path() / ("vesk-relay-tls-" + std::to_string(getpid()));
        fs::create_directories(folder);
        trusted = std::make_unique<TestCertificate>(folder, "trusted", "IP:127.0.0.1");
        // Signed by a trusted authority but issued for a DNS name, while the client connects by IP
        // address, so the name alone is wrong.
        other_name = std::make_unique<TestCertificate>(folder, "named", "DNS:relay.example");
        // The reverse case: the address is right, but this certificate is left out of the bundle
        // below.
        untrusted = std::make_unique<TestCertificate>(folder, "untrusted", "IP:127.0.0.1");
        // The client's one context reads its authorities when first used: only `trusted`
        // and `named` are trusted.
        const fs::path bundle = folder / "authorities.pem";
        std::system(("cat " + trusted->certificate.string() + " " + other_name->certificate.string() + " > " +
                     bundle.string())
                        .c_str());
        setenv("VESK_CA_BUNDLE", bundle.c_str(), 1);
    }
    static void TearDownTestSuite() {
        unsetenv("VESK_CA_BUNDLE");
        std::error_code ignored;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // suite.
        fs::remove_all(folder, ignored);
    }
    bool pump(TlsRelay& relay, const std::function<void()>& poll, const std::function<bool()>& done) {
        // Each round sleeps at least 200 microseconds, so 10000 rounds wait two seconds or more
        // before giving up.
        for (int i = 0; i < 10000; ++i) {
            poll();
            relay.pump();
            if (done()) return true;
        }
        return false;
    }

    static inline fs::path folder;
    static inline std::unique_ptr<TestCertificate> trusted, other_name, untrusted;
};

TEST_F(RelayOverTls, ATrustedCertificatePairsTheSeats) {
    ASSERT_TRUE(trusted->made);
    TlsRelay relay(*trusted);
    ASSERT_TRUE(relay.listening);
    const std::string room(12, 'f'), key(32, '0');
    auto host = RelayDuelLink::open({relay.url(), room, key, ""}, true, false);
    auto guest = RelayDuelLink::open({relay.url(), room, key, ""}, false, false);
    ASSERT_TRUE(host && guest);
    Seen on_host, on_guest;
    // On failure the host's first disconnect reason, if there is one, is printed with the result.
    EXPECT_TRUE(pump(
        relay, [&] { host->poll(on_host.inbox()), guest->poll(on_guest.inbox()); },
        [&] { return on_host.paired == 1 && on_guest.paired == 1; }))
        << (on_host.disconnects.empty() ? "" : on_host.disconnects[0]);
}

TEST_F(RelayOverTls, AnUntrustedOrMisnamedCertificateNeverOpens) {
    // Each certificate gets a new server, and the room and key stay the same, so the certificate
    // is what differs.
    for (const TestCertificate* certificate : {untrusted.get(), other_name.get()}) {
        ASSERT_TRUE(certificate->made);
        TlsRelay relay(*certificate);
        ASSERT_TRUE(relay.listening);
        auto guest =
            RelayDuelLink::open({relay.url(), std::string(12, 'f'), std::string(32, '0'), ""}, false, false);
        ASSERT_TRUE(guest);
        Seen seen;
        ASSERT_TRUE(pump(
            relay, [&] { guest->poll(seen.inbox()); }, [&] { return !seen.disconnects.empty(); }));
        // The reason is the link's own text for a closed socket, not a refusal from the relay,
        // because the TLS handshake fails before the relay is handed a socket.
        EXPECT_EQ(seen.disconnects[0], RelayDuelLink::ENDED) << certificate->certificate;
        EXPECT_FALSE(guest->registered()) << "nothing was sent before the certificate passed";
    }
}
}  // namespace
