#pragma once
// The paying side of the gate generator: one batch of spins is paid (free spins first, then
// shards), drawn, handed out (ammunition, over-health, shards) and saved as one transaction.
// When the gates file, the supplies or the profile cannot be saved, the batch is undone
// whole: pieces, ammunition, wallet, lifetime, shards at risk, free spins and over-health go
// back to what they were and are saved again; the notice says whether that worked.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "sectors/gates_record.hpp"

class Cosmetics;
class GalaxyGates;
class Rng;
class Supplies;

class GateForge {
public:
    static constexpr int MAX_SPINS = 100;
    static constexpr std::size_t RECENT_LIMIT = 8;  // result lines kept for the screen
    static constexpr double FLASH_SECONDS = 2.5;    // new pieces flash this long after a batch

    static constexpr const char* ALL_FULL = "All gate stocks full / four per type, including active runs";
    static constexpr const char* NEED_SHARDS = "Need %lld shards / %lld free spins available";
    // The wallet held enough but its save failed: being told to earn shards would be wrong.
    static constexpr const char* WALLET_NOT_SAVED = "Could not save shards / no spins made";
    static constexpr const char* NOT_SAVED = "Could not save spin rewards / spins and cost restored";
    // The undo is in memory but a store still refused it; its next save writes it.
    static constexpr const char* RESTORE_NOT_SAVED =
        "Could not save spin rewards / spins and cost restored, not saved yet";
    static constexpr const char* STOCK_OVERFLOW = "Stock storage is full / spins and cost restored";

    // The three stores a batch changes and the generator's draws.
    GateForge(GalaxyGates& gates, Supplies& supplies, Cosmetics& profile, Rng& rng)
        : gates(gates), supplies(supplies), profile(profile), rng(rng) {}

    // Runs `count` spins (1 to MAX_SPINS). The id must be a gate's, though which gate gets a
    // piece is drawn among all gates with room. True when the batch was paid, drawn and
    // saved; every refusal but a bad argument leaves a gate notice. New pieces flash from
    // `clock_time` on.
    bool forge(std::string_view id, int count, double clock_time);

private:
    // What a batch may change, as it was before the batch.
    struct Before {
        std::array<GateProgress, 4> progress{};
        std::map<std::string, std::int64_t, std::less<>> stock;
        std::int64_t wallet = 0;
        std::int64_t lifetime = 0;
        std::int64_t run_at_risk = 0;
        std::int64_t free_spins = 0;
        double over_health = 0.0;
    };
    Before remember() const;
    bool pay(std::int64_t paid_spins);
    void settle_spins(const Before& before, int free, int paid, int used, int duplicates);
    bool grant_ammunition(const std::map<std::string_view, int>& prizes);
    std::int64_t grant_shards(int prizes);
    double grant_over_health(int prizes);
    bool save_all();
    // Puts everything back, saves it again and tells the player.
    void undo(const Before& before, const char* reason);

    GalaxyGates& gates;
    Supplies& supplies;
    Cosmetics& profile;
    Rng& rng;
};
