#pragma once
// How the duel node reaches the other seat. The node hands its guest commands and host
// snapshots to a link and takes what arrives from `poll`; it never knows whether the other
// seat sits at this computer or across a network. The same-computer match uses the offline
// link, on which nothing travels because both seats are simulated here.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"
#include "platform/value.hpp"
#include "world/duel_wire.hpp"

// What a link delivers to the node between ticks. A network link hands over only calls that
// passed its checks; a handler left empty drops what it would have received.
struct DuelLinkInbox {
    std::function<void(const SentCommand& sent)> command;         // host: a guest command
    std::function<void(ByteView packet)> snapshot;                // guest: a host snapshot
    std::function<void(const std::string& reason)> disconnected;  // either: the link ended
    std::function<void(int sender)> peer_connected;               // host: a guest arrived
    std::function<void()> connected;                              // guest: the host answered
    // Host on the relay: the room is open (its session code, when asked for, is known).
    std::function<void(const std::string& status)> room_open;
    // Every other duel call, with the sender's number (1 the host, 2 the guest).
    std::function<void(const std::string& method, const Value::Array& args, int sender)> call;
};

class DuelLink {
public:
    virtual ~DuelLink() = default;
    // Both seats are on this computer: the node simulates them and sends nothing.
    virtual bool same_computer() const = 0;
    virtual void send_command(const SentCommand& sent) = 0;
    virtual void send_snapshot(ByteView packet, bool reliable) = 0;
    // Any other duel call to the other seat.
    virtual void send_call(std::string_view method, const Value::Array& args) = 0;
    // Delivers what arrived since the last call.
    virtual void poll(const DuelLinkInbox& inbox) = 0;
    virtual void close() = 0;
};

class OfflineDuelLink : public DuelLink {
public:
    bool same_computer() const override { return true; }
    void send_command(const SentCommand&) override {}
    void send_snapshot(ByteView, bool) override {}
    void send_call(std::string_view, const Value::Array&) override {}
    void poll(const DuelLinkInbox&) override {}
    void close() override {}
};
