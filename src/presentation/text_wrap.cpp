/*
 * Fills lines greedily, word by word, measuring each candidate with the font, and shortens the
 * last kept line only when lines had to be dropped.
 */
#include "presentation/text_wrap.hpp"

#include <algorithm>

#include "presentation/ui_font.hpp"

namespace {
// The line cut until it fits with "..." appended.
std::string shortened(const Canvas& canvas, std::string line, double width, int size) {
    const std::string ellipsis(TextWrap::ELLIPSIS);
    // If not even one character fits, the dots come back alone, whatever their width.
    while (!line.empty() && UiFont::width(canvas, line + ellipsis, size) > width) {
        line.pop_back();
        // Trimming puts the dots right after a word: "red " becomes "red...".
        const std::size_t first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string()
                                          : line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    return line + ellipsis;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        // The cap lets the last word end at the text's end; empty words from repeated spaces are
        // skipped.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}
}  // namespace

std::vector<std::string> TextWrap::wrapped(const Canvas& canvas, std::string_view text, double width,
                                           int size, int max_lines) {
    std::vector<std::string> lines;
    if (max_lines <= 0) return lines;
    std::string line;
    for (const std::string& word : words_of(text)) {
        const std::string longer = line + " " + word;
        // A word wider than the limit on its own still gets a line, uncut.
        if (!line.empty() && UiFont::width(canvas, longer, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = line.empty() ? word : longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (static_cast<int>(lines.size()) > max_lines) {
        lines.resize(static_cast<std::size_t>(max_lines));
        // The dots are added even when this line has room, since text after it was dropped.
        lines.back() = shortened(canvas, lines.back(), width, size);
    }
    return lines;
}
