#pragma once
// The screen the game shows: the game state. Its text names appear only where a file, a report
// or a peer carries them (`screen_name`, `screen_named`).

#include <array>
#include <optional>
#include <string_view>

enum class Screen {
    menu,  // the home hub
    playing,
    upgrade,
    paused,
    dead,
    won,
    extracted,
    shop,
    hangar,
    star_map,
    gates,
    crew,
    leaderboard,
    duel,
    upgrade_gallery,
    background_gallery,
};

inline constexpr std::array<std::string_view, 16> SCREEN_NAMES = {
    "menu",   "playing",  "upgrade", "paused", "dead",        "won",  "extracted",       "shop",
    "hangar", "star_map", "gates",   "crew",   "leaderboard", "duel", "upgrade_gallery", "background_gallery",
};

constexpr std::string_view screen_name(Screen screen) {
    return SCREEN_NAMES[static_cast<std::size_t>(screen)];
}

constexpr std::optional<Screen> screen_named(std::string_view name) {
    for (std::size_t i = 0; i < SCREEN_NAMES.size(); ++i)
        if (SCREEN_NAMES[i] == name) return static_cast<Screen>(i);
    return std::nullopt;
}

// A run is under way and can be saved: in play, choosing an upgrade or paused.
constexpr bool holds_run(Screen screen) {
    return screen == Screen::playing || screen == Screen::upgrade || screen == Screen::paused;
}

// The end of a run: lost, won or left with the shards.
constexpr bool is_result_screen(Screen screen) {
    return screen == Screen::dead || screen == Screen::won || screen == Screen::extracted;
}
