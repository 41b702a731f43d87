#pragma once
// The gates record: what "galaxy-gates.save" (and the cloud slot "gates") holds. One field
// table writes it, checks it and reads it back; a refused record names the key and the reason.
//
// File: the 8-byte header "VKGG01\r\n", the value's length as a u32 (little-endian), then the
// record in the typed serialisation. Files over 2 MiB are not read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/value.hpp"

struct GateDefinition {
    std::string_view id;    // the stored gate id
    std::string_view name;  // shown on screens and banners
    int parts = 0;          // pieces one portal needs
    int factor = 1;         // strength of the gate's runs
    int reward = 0;         // shards on completion
    int ammo_reward = 0;    // "ucb100" shots on completion
    std::string_view color;
};

// The portal of one gate under assembly, its wins and its spare portals.
struct GateProgress {
    int parts = 0;            // pieces collected for the portal under assembly
    std::int64_t wins = 0;    // completed runs
    int stock = 0;            // finished spare portals
    std::vector<int> pieces;  // the distinct piece indices collected, `parts` of them
    bool operator==(const GateProgress&) const = default;
};

// A started gate run that has not ended: parked, or the one being played.
struct GateRun {
    std::string id;
    int lives = 5;
    Value snapshot = Value(Value::Dictionary{});  // the run checkpoint, room 1 to 10
    bool operator==(const GateRun&) const = default;
};

using ParkedRuns = std::vector<std::pair<std::string, GateRun>>;  // by gate id

struct GatesRecord {
    static constexpr std::string_view HEADER = "VKGG01\r\n";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 2'097'152;
    static constexpr int VERSION = 1;
    // The order is the bit order of the completion mask and the order of the gate tabs.
    static constexpr std::array<GateDefinition, 4> DEFINITIONS = {{
        {"alpha", "ALPHA", 34, 1, 600, 1000, "60eadf"},
        {"beta", "BETA", 48, 2, 1400, 5000, "bb98ff"},
        {"gamma", "GAMMA", 82, 3, 3000, 10000, "ff9862"},
        {"delta", "DELTA", 128, 2, 2200, 7500, "edce75"},
    }};
    static constexpr std::array<std::string_view, 4> GATE_IDS = {DEFINITIONS[0].id, DEFINITIONS[1].id,
                                                                 DEFINITIONS[2].id, DEFINITIONS[3].id};
    // Per gate: spare portals + a finished portal + a parked run.
    static constexpr int MAX_STOCK = 4;
    static constexpr int MAX_SPARES = 3;
    static constexpr int MAX_LIVES = 5;
    static constexpr int LAST_ROOM = 10;
    static constexpr std::int64_t MAX_WINS = 1'000'000;
    static constexpr std::int64_t MAX_FREE_SPINS = 1'000'000'000'000;
    static constexpr double MAX_OVER_HEALTH = 100'000'000.0;

    // In gate order; a file from before the delta gate reads with an empty delta entry.
    std::array<GateProgress, 4> progress{};
    Value run = Value(Value::Dictionary{});  // the most recently active gate run, or empty
    ParkedRuns runs;
    std::int64_t free_spins = 0;
    double over_health = 0.0;

    static int gate_index(std::string_view id);  // -1 for anything but a gate id

    // Why a stored value is not an acceptable gates record, or nothing when it is.
    static std::optional<std::string> refusal(const Value& record);
    static std::optional<std::string> run_refusal(const Value& run);
    // Takes a record that passed `refusal`: missing keys normalised, pieces listed.
    static GatesRecord from_value(const Value& record);
    Value to_value() const;
    // A gate run as stored (the form `run` holds).
    static Value run_value(const GateRun& run);

    // The record inside a whole gates file; `reason` says what failed otherwise. The one
    // entry point of the reader, for the store and for anything that feeds it bytes.
    static std::optional<Value> parse(ByteView file, std::string& reason);
    // The file's bytes; nothing when the record cannot be encoded.
    std::optional<Bytes> framed() const;

    // A progress entry's pieces: its own list when it holds `parts` of them, else the first
    // `parts` indices (records written before piece lists existed).
    static std::vector<int> piece_ids(const GateProgress& entry);
};
