/*
 * Breaks text into lines, places a line vertically in a box and counts UTF-8 code points. Widths
 * and heights come from the TextMetrics passed in, so the results follow whichever font source the
 * caller supplies. wrap_text splits at line breaks first and then wraps each paragraph by itself.
 */
#include "platform/ui/text_metrics.hpp"

namespace {
// Returns at least one part, and neighbouring separators give empty parts. The parts are views
// into text, so they must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

void wrap_paragraph(const TextMetrics& metrics, std::string_view paragraph, int size, double max_width,
                    std::vector<std::string>& lines) {
    std::string line;
    for (const std::string_view word : split(paragraph, ' ')) {
        // Dropping empty parts reduces runs of spaces to one and removes those at either end.
        if (word.empty()) continue;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && metrics.measure(candidate, size).x > max_width) {
            lines.push_back(std::move(line));
            candidate = std::string(word);
        }
        // Also gives line a definite value again after the move above.
        line = std::move(candidate);
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    lines.push_back(std::move(line));
}
}  // namespace

std::vector<std::string> wrap_text(const TextMetrics& metrics, std::string_view text, int size,
                                   double max_width) {
    std::vector<std::string> lines;
    for (const std::string_view paragraph : split(text, '\n')) {
        if (max_width > 0)
            wrap_paragraph(metrics, paragraph, size, max_width, lines);
        else
            lines.emplace_back(paragraph);
    }
    return lines;
}

double line_height(const TextMetrics& metrics, int size) { return metrics.measure("Ag", size).y; }

double centred_baseline(const TextMetrics& metrics, double top, double height, int size) {
    // With top 10, height 30, line height 20 and ascent 15, the baseline is 10 + 5 + 15 = 30.
    return top + (height - line_height(metrics, size)) * 0.5 + metrics.ascent(size);
}

namespace {
// UTF-8 bytes after the first of a code point have the form 10xxxxxx.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += continuation_byte(c) ? 0 : 1;
    return count;
}

std::size_t utf8_offset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    for (std::size_t seen = 0; offset < text.size(); ++offset) {
        // Stops only at the first byte of a code point. In a three-letter text whose middle letter
        // takes two bytes, index 2 gives offset 3; an index at or past the end gives text.size().
        if (continuation_byte(text[offset])) continue;
        if (seen == index) return offset;
        ++seen;
    }
    return text.size();
}
