#pragma once
// Small text helpers shared by the run's screens and the rules that word their banners and
// notices: printf-style formatting of one line and the minutes-and-seconds clock. Pure string
// work; drawing the text is the screens' business.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

class ScreenText {
public:
    // One formatted line; every line of these screens is far below the buffer.
    template <class... Values>
    static std::string format(const char* pattern, Values... values) {
        char buffer[512];
        const int written = std::snprintf(buffer, sizeof buffer, pattern, values...);
        if (written < 0) return {};
        return std::string(buffer, static_cast<std::size_t>(std::min<int>(written, sizeof buffer - 1)));
    }

    // Far past any run, and well inside a long: a stored time beyond it reads as this.
    static constexpr double LONGEST_CLOCK_SECONDS = 1e12;

    // "%02d:%02d": whole minutes and the seconds left over (125 s reads "02:05"). The real is
    // bounded before it becomes a whole number; NaN reads as 0.
    static std::string clock(double seconds) {
        const double bounded = seconds > 0.0 ? std::min(seconds, LONGEST_CLOCK_SECONDS) : 0.0;
        const long whole = static_cast<long>(std::floor(bounded));
        return format("%02ld:%02ld", whole / 60, whole % 60);
    }
};
