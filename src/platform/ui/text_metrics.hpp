#pragma once
// How big text is, for laying controls out. The canvas answers for real frames; tests and
// layout outside a frame can supply their own answers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of one line of text and the font's line height, in canvas units.
    virtual Vec2 measure(std::string_view text, int size) const = 0;
    virtual double ascent(int size) const = 0;
};

class CanvasTextMetrics : public TextMetrics {
public:
    explicit CanvasTextMetrics(const Canvas& canvas) : canvas(canvas) {}
    Vec2 measure(std::string_view text, int size) const override { return canvas.measure_text(text, size); }
    double ascent(int size) const override { return canvas.ascent(size); }

private:
    const Canvas& canvas;
};

// Breaks text into lines at its line breaks and, when max_width is above 0, between words
// so that no line is wider than max_width (a single word wider than that keeps a line of
// its own).
std::vector<std::string> wrap_text(const TextMetrics& metrics, std::string_view text, int size,
                                   double max_width);

// The height of one line of text of this size.
double line_height(const TextMetrics& metrics, int size);

// The baseline y that centres one line of text of this size vertically in the box.
double centred_baseline(const TextMetrics& metrics, double top, double height, int size);

// Number of UTF-8 code points, and the byte offset of the code point with this index.
std::size_t utf8_length(std::string_view text);
std::size_t utf8_offset(std::string_view text, std::size_t index);
