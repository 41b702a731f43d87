#pragma once
// What the duel's two seats exchange: the guest's input commands, which the host accepts
// within a window of sequence numbers, and the host's snapshots of the whole match, packed,
// compressed, checked whole on receipt and applied with the guest's unacknowledged commands
// replayed on top. A network link and a same-computer link carry the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/value.hpp"
#include "world/duel_match.hpp"

template <class Record, class... Nested>
class FieldTable;
template <class Element>
const FieldTable<Element>& table_for();

// A command the guest sent, kept until the host has acknowledged it.
struct SentCommand {
    std::int64_t sequence = 0;
    double dt = DuelMatch::TICK;
    DuelCommand command;
};

// The host's side: which guest commands it takes.
class DuelInputGate {
public:
    static constexpr std::int64_t WINDOW = 500;
    static constexpr double SILENCE_SECONDS = 0.25;  // then the guest's fighter stands still

    std::int64_t remote_sequence = 0;
    double remote_input_age = 0.0;

    // The command to use for slot 1, or nothing when refused (refusals change nothing).
    std::optional<DuelCommand> accept(std::int64_t sequence, Vec2 move, Vec2 aim, bool fire, bool dash,
                                      bool ability, bool rocket = false, std::int64_t ammo = -1);
    // Ages the last command; true once the guest has been silent too long.
    bool silent_after(double dt);
    void reset() { *this = DuelInputGate{}; }
};

// The match state around the snapshot that the match itself does not hold.
struct SnapshotContext {
    std::int64_t ack = 0;   // the last accepted guest sequence
    std::string coop_mode;  // "" for a duel
};

class DuelSnapshot {
public:
    static constexpr std::size_t MAX_PACKET = 16'384;
    static constexpr std::size_t MAX_INFLATED = 196'608;
    static constexpr std::size_t UNRELIABLE_PACKET = 1'200;  // larger ones go reliably

    // The record of the whole match, then its compressed bytes.
    static Value record(const DuelMatch& match, const SnapshotContext& context);
    static std::optional<Bytes> pack(const DuelMatch& match, const SnapshotContext& context);
    // A duel snapshot record that passed every check of its shape, or nothing.
    static std::optional<Value> unpack(ByteView packet);
    // The keys every snapshot must hold, with two players and at most 48 bullets.
    static bool has_shape(const Value& record);
};

// The guest's side: applies snapshots over its own mirror of the match.
class DuelGuestMirror {
public:
    static constexpr std::size_t HISTORY_LIMIT = 120;
    static constexpr std::int64_t REWARD_JUMP_LIMIT = 100;
    static constexpr double SILENCE_SECONDS = 8.0;

    std::int64_t input_sequence = 0;
    std::vector<SentCommand> input_history;
    std::int64_t last_snapshot = -1;
    double snapshot_age = 0.0;
    int snapshots_received = 0;
    std::int64_t reward_received = 0;

    // Numbers the next command and keeps it for replay.
    SentCommand record_command(const DuelCommand& command, double dt);
    // Takes a snapshot record (already through `unpack`); false, changing nothing, when it is
    // older than the last or fails a check. Rewards go to `payee` (the guest's own profile).
    bool apply(const Value& record, DuelMatch& match, std::string& coop_mode, const DuelPayee& payee = {});
    void reset() { *this = DuelGuestMirror{}; }
};

template <>
const FieldTable<DuelPlayer>& table_for<DuelPlayer>();
template <>
const FieldTable<DuelBullet>& table_for<DuelBullet>();
