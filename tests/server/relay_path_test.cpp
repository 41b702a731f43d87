// /relay on the host's own port: the HTTP server hands the upgrade to the relay, which pairs
// and forwards as it does alone. The host runs in its loopback plain-HTTP mode here, since
// the game's WebSocket client speaks ws:// only.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "network/relay_server.hpp"
#include "server/host_fixture.hpp"
#include "server/raw_connection.hpp"
#include "server/relay_peer.hpp"

using namespace host_test;

namespace {
bool start_host(HostProcess& host, const TempFolder& folder) {
    return host.start({"--plain-http", "--bind", "127.0.0.1", "--data", (folder.path() / "data").string()},
                      folder.path() / "host.log");
}

TEST(RelayPath, TwoPlayersMeetByCodeAndCallsPassThroughTheHostPort) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(start_host(host, folder));
    NetLoop loop;
    RelayPeer first(loop, host.port()), second(loop, host.port());
    ASSERT_TRUE(first.open() && second.open()) << "the /relay upgrade was not accepted";

    ASSERT_TRUE(first.send(
        Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}}));
    const auto coded = first.receive();
    ASSERT_EQ(text(coded, "op"), "coded");
    ASSERT_TRUE(second.send(Value::Dictionary{{"op", Value("join_code")},
                                              {"protocol", Value(NetProtocol::VERSION)},
                                              {"code", Value(text(coded, "code"))}}));
    EXPECT_EQ(text(first.receive(), "op"), "paired");
    EXPECT_EQ(text(second.receive(), "op"), "paired");

    ASSERT_TRUE(first.send(Value::Dictionary{{"op", Value("data")},
                                             {"method", Value("receive_initial")},
                                             {"args", Value(Value::Array{Value(NetProtocol::VERSION)})}}));
    const auto forwarded = second.receive();
    ASSERT_EQ(text(forwarded, "op"), "data");
    EXPECT_EQ(*forwarded->get("sender"), Value(1));
    EXPECT_EQ(text(forwarded, "method"), "receive_initial");

    ASSERT_TRUE(second.send(Value::Dictionary{
        {"op", Value("data")}, {"method", Value("no_such_call")}, {"args", Value(Value::Array{})}}));
    const auto refused = second.receive();
    EXPECT_EQ(text(refused, "op"), "error");
    EXPECT_EQ(text(refused, "message"), "Invalid game message");
}

TEST(RelayPath, ARoomOutlivesAHostFrozenLongerThanTheIdleLimit) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(start_host(host, folder));
    NetLoop loop;
    RelayPeer first(loop, host.port()), second(loop, host.port());
    ASSERT_TRUE(pair_by_code(first, second));
    ASSERT_TRUE(forwards(first, second));
    // The players stay quiet too: frozen, the host hears nothing, and its relay must not count
    // the freeze as their silence.
    ASSERT_TRUE(host.pause());
    std::this_thread::sleep_for(std::chrono::duration<double>(RelayServer::IDLE_LIMIT + 1.0));
    ASSERT_TRUE(host.resume());
    for (int call = 0; call < 3; ++call) EXPECT_TRUE(forwards(first, second)) << "call " << call;
}

TEST(RelayPath, AFrameOverThePacketLimitIsAnsweredByTheRelay) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(start_host(host, folder));
    NetLoop loop;
    RelayPeer peer(loop, host.port());
    ASSERT_TRUE(peer.open());
    ASSERT_TRUE(peer.send_raw(Bytes(RelayServer::MAX_PACKET + 1, 0)));
    const auto refused = peer.receive();
    EXPECT_EQ(text(refused, "op"), "error");
    EXPECT_EQ(text(refused, "message"), "Packet limit");
}

TEST(RelayPath, ACallHoldingANonFiniteNumberIsRefused) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(start_host(host, folder));
    NetLoop loop;
    RelayPeer first(loop, host.port()), second(loop, host.port());
    ASSERT_TRUE(first.open() && second.open());
    const std::string protocol(RelayServer::QuorrelProtocol::VERSION);
    ASSERT_TRUE(first.send(Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(protocol)}}));
    const auto coded = first.receive();
    ASSERT_TRUE(second.send(Value::Dictionary{
        {"op", Value("join_code")}, {"protocol", Value(protocol)}, {"code", Value(text(coded, "code"))}}));
    ASSERT_EQ(text(first.receive(), "op"), "paired");
    ASSERT_EQ(text(second.receive(), "op"), "paired");
    // The lobby's lists are the game's own business to the call rules: only the relay sees the NaN.
    const Value lists = Value(
        Value::Array{Value(Value::Array{Value(Value::Array{Value(std::nan(""))})}), Value(Value::Array{})});
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(
        Value::Dictionary{{"op", Value("data")}, {"method", Value("lobby_state")}, {"args", lists}},
        CodecLimits{.allow_non_finite = true});
    ASSERT_TRUE(encoded.ok());
    ASSERT_TRUE(first.send_raw(encoded.bytes));
    const auto refused = first.receive();
    EXPECT_EQ(text(refused, "op"), "error");
    EXPECT_EQ(text(refused, "message"), "Invalid game message");
}

TEST(RelayPath, TheConnectionPastThePeerLimitIsRefusedBeforeTheHandshake) {
    TempFolder folder;
    HostProcess host;
    ASSERT_TRUE(start_host(host, folder));
    NetLoop loop;
    std::vector<std::unique_ptr<RelayPeer>> held;
    // The relay takes a peer on its own lane after the handshake; a peer it answers is one it
    // holds, so the extra connection below meets a relay that knows it is full. The peers pair
    // off by code, as the relay holds no more rooms than half its peers.
    const auto open_peer = [&] {
        held.push_back(std::make_unique<RelayPeer>(loop, host.port()));
        return held.back()->open();
    };
    for (std::size_t pair = 0; pair < RelayServer::MAX_PEERS / 2; ++pair) {
        ASSERT_TRUE(open_peer()) << "host of pair " << pair + 1;
        RelayPeer& first = *held.back();
        ASSERT_TRUE(first.send(
            Value::Dictionary{{"op", Value("create_code")}, {"protocol", Value(NetProtocol::VERSION)}}));
        const auto coded = first.receive();
        ASSERT_EQ(text(coded, "op"), "coded") << "pair " << pair + 1;
        ASSERT_TRUE(open_peer()) << "guest of pair " << pair + 1;
        RelayPeer& second = *held.back();
        ASSERT_TRUE(second.send(Value::Dictionary{{"op", Value("join_code")},
                                                  {"protocol", Value(NetProtocol::VERSION)},
                                                  {"code", Value(text(coded, "code"))}}));
        ASSERT_EQ(text(first.receive(), "op"), "paired");
        ASSERT_EQ(text(second.receive(), "op"), "paired");
    }
    RawConnection extra("127.0.0.1", host.port());
    ASSERT_TRUE(extra.open());
    ASSERT_TRUE(
        extra.send("GET /relay HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    EXPECT_EQ(extra.status_line(), "HTTP/1.1 503 Service Unavailable");
}
}  // namespace
