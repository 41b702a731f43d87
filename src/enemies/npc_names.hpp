#pragma once
// Old enemy words that survive in saved names, rewritten into the names shown today.

#include <array>
#include <string>
#include <string_view>
#include <utility>

class NpcNames {
public:
    // Old word (lower case) and its current name, applied in this order.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> LEGACY = {{
        {"duraziru", "Riftlet"},
        {"zerozavi", "Gloamstalker"},
        {"zoravu", "Vexfang"},
        {"zuzovu", "Cindermaw"},
        {"zirorovevu", "Dreadmantle"},
        {"ruzuvazovi", "Shardwisp"},
        {"rivovidiv", "Ashrunner"},
        {"rizudor", "Ironhowl"},
        {"vovuzeviv", "Broodveil"},
        {"dedarareri", "Prism Colossus"},
        {"dedeviz", "Hexanest"},
        {"vezovadi", "Shardling"},
        {"zeduvud", "Rift Sovereign"},
    }};

    // Every whole-word old word (with an optional plural "s") replaced, keeping plural and
    // all-capitals; a name without old words comes back unchanged.
    static std::string display(std::string_view name);
};
