#pragma once
// The texts of every item card: what an entry does (`detail`), what it is in a few words
// (`role`) and how it compares with the current choice of its slot (`comparison`), built from
// the entry's own fields and the tables the game plays with, so a card never promises more
// than a run delivers. `wrapped` breaks a text into lines of a width. None of them changes
// any state.

#include <string>
#include <string_view>
#include <vector>

#include "progression/catalogue_entry.hpp"

class Canvas;
class Main;

class CatalogueDetails {
public:
    static constexpr std::string_view SEPARATOR = " / ";
    static constexpr std::string_view ELLIPSIS = "...";
    static constexpr int WRAP_SIZE = 14;
    static constexpr int WRAP_LINES = 4;

    static std::string detail(const Main& g, const CatalogueEntry& entry);
    static std::string role(const CatalogueEntry& entry);
    // Empty only for an entry of no known type.
    static std::string comparison(const Main& g, const CatalogueEntry& entry);
    // Widths are those of the canvas's font at `size`. Past `max_lines` the last kept line is
    // cut until it fits with "..." appended.
    static std::vector<std::string> wrapped(const Canvas& canvas, std::string_view text, double width,
                                            int size = WRAP_SIZE, int max_lines = WRAP_LINES);

    // The parts joined with " / ", empty parts left out.
    static std::string joined(const std::vector<std::string>& parts);
    // round((factor - 1) * 100) with its sign, then "%": 1.1 gives "+10%".
    static std::string percent(double factor);
    // The shortest decimal text that reads back as the same number: 2, 1.1, 0.75.
    static std::string short_number(double number);
    // A weapon's damage times pellets over its interval.
    static double base_dps(std::string_view weapon_id);
};
