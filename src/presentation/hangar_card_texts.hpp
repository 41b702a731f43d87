#pragma once
// The texts the hangar's ship, supply, pet and wing cards print: a supply's effect, a wing
// pilot's numbers and a ship against the selected one. Built from the tables the run plays
// with, so a card never promises more than a run delivers. They read and change nothing else.

#include <string>
#include <string_view>

class Main;
struct HangarEntry;
struct SupplyEntry;

class HangarCardTexts {
public:
    static constexpr std::string_view JOIN = " / ";

    // "CURRENT SHIP", or "VS NRMY: HP +10 / SHIELD +5 / SPEED +0.08 / DMG -0.05".
    static std::string ship_comparison(const Main& g, const HangarEntry& ship);
    // What a pack of ammunition, rockets, a pet or a booster does, with its pack and price.
    static std::string supply_detail(const SupplyEntry& entry);
    // "HULL 70 / 6 DMG EVERY 0.75s / 8.0 DPS / SPEED 195".
    static std::string wing_detail(std::string_view pilot_id);
    // A number in its shortest decimal form: 2, 1.1, 0.75.
    static std::string short_number(double value);

private:
    static std::string pack_text(const SupplyEntry& entry);
    static std::string ammo_detail(const SupplyEntry& entry);
    static std::string rocket_detail(const SupplyEntry& entry);
    static std::string booster_detail(const SupplyEntry& entry);
};
