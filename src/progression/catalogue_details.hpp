#pragma once
// The texts of every item card: what an entry does (`detail`), what it is in a few words
// (`role`) and how it compares with the current choice of its slot (`comparison`), built from
// the entry's own fields and the tables the game plays with, so a card never promises more
// than a run delivers. None of them changes any state.

#include <string>
#include <string_view>
#include <vector>

#include "progression/catalogue_entry.hpp"

class Cosmetics;

class CatalogueDetails {
public:
    static constexpr std::string_view SEPARATOR = " / ";

    // What the player owns and has chosen now, that a comparison is made against.
    struct Choices {
        const Cosmetics& profile;
        const Hangar& hangar;
        const Supplies& supplies;
        const Crew& crew;
    };

    static std::string detail(const CatalogueEntry& entry);
    static std::string role(const CatalogueEntry& entry);
    // Empty only for an entry of no known type.
    static std::string comparison(const Choices& now, const CatalogueEntry& entry);

    // The parts joined with " / ", empty parts left out.
    static std::string joined(const std::vector<std::string>& parts);
    // round((factor - 1) * 100) with its sign, then "%": 1.1 gives "+10%".
    static std::string percent(double factor);
    // The shortest decimal text that reads back as the same number: 2, 1.1, 0.75.
    static std::string short_number(double number);
    // A weapon's damage times pellets over its interval.
    static double base_dps(std::string_view weapon_id);
};
