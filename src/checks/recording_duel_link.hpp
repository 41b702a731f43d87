#pragma once
// A duel link that sends nothing: every call, command and snapshot the node hands it is kept
// with its target and the node's tick, so a check can read what would have travelled.

#include <string>
#include <vector>

#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "network/net_protocol.hpp"

class RecordingDuelLink : public DuelLink {
public:
    struct Sent {
        std::string method;
        int target = 0;  // 1 the host, else the guest's id
        Value::Array args;
        std::int64_t tick = 0;  // the node's tick count when it was handed over
    };

    explicit RecordingDuelLink(const Duel& node) : duel(node) {}

    bool same_computer() const override { return false; }
    void send_command(const SentCommand& sent) override {
        keep("submit_input", DuelCalls::command_args(sent));
    }
    void send_snapshot(ByteView packet, bool reliable) override {
        keep(std::string(DuelCalls::snapshot_method(reliable)), {Value(Bytes(packet.begin(), packet.end()))});
    }
    void send_call(std::string_view method, const Value::Array& args) override {
        keep(std::string(method), args);
    }
    void poll(const DuelLinkInbox&) override {}
    void close() override {}

    std::vector<Sent> sent;

private:
    void keep(std::string method, Value::Array args) {
        const int target = duel.mode == DuelMode::host ? duel.guest_id : NetProtocol::HOST_SENDER;
        sent.push_back({std::move(method), target, std::move(args), duel.ticks});
    }

    const Duel& duel;
};
