#pragma once
// What one end's duel node would have been handed by its link, recorded for the link tests.

#include <string>
#include <utility>
#include <vector>

#include "multiplayer/duel_link.hpp"

struct Received {
    std::vector<int> peers;  // the sender number of each partner that arrived
    int connected = 0;
    std::vector<std::string> rooms;
    std::vector<SentCommand> commands;
    std::vector<Bytes> snapshots;
    std::vector<std::pair<std::string, int>> calls;
    std::vector<std::string> disconnects;

    DuelLinkInbox inbox() {
        DuelLinkInbox box;
        box.command = [this](const SentCommand& sent) { commands.push_back(sent); };
        box.snapshot = [this](ByteView packet) { snapshots.emplace_back(packet.begin(), packet.end()); };
        box.disconnected = [this](const std::string& reason) { disconnects.push_back(reason); };
        box.peer_connected = [this](int sender) { peers.push_back(sender); };
        box.connected = [this] { ++connected; };
        box.room_open = [this](const std::string& status) { rooms.push_back(status); };
        box.call = [this](const std::string& method, const Value::Array&, int sender) {
            calls.emplace_back(method, sender);
        };
        return box;
    }
};
