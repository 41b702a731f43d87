#pragma once
// Breaks a card's text into lines that fit a width in the canvas's font.

#include <string>
#include <string_view>
#include <vector>

class Canvas;

class TextWrap {
public:
    static constexpr std::string_view ELLIPSIS = "...";
    static constexpr int WRAP_SIZE = 14;
    static constexpr int WRAP_LINES = 4;

    // Widths are those of the canvas's font at `size`. Past `max_lines` the last kept line is
    // cut until it fits with "..." appended.
    static std::vector<std::string> wrapped(const Canvas& canvas, std::string_view text, double width,
                                            int size = WRAP_SIZE, int max_lines = WRAP_LINES);
};
