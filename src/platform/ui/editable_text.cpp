/*
 * Keeps a UTF-8 string together with a caret and an optional anchor, both counted in code points
 * and turned into byte offsets only when the string is cut or changed. Insertions and deletions go
 * through erase_range, which leaves the caret at the gap and drops the anchor. Caret moves go
 * through move_to, which keeps the caret within the text.
 */
#include "platform/ui/editable_text.hpp"

#include <algorithm>

#include "platform/ui/text_metrics.hpp"

namespace {
std::string printable(std::string_view typed) {
    std::string kept;
    // Bytes from 0x80 up are parts of longer UTF-8 characters and must pass; the cast matters
    // where char is signed and they would compare as negative.
    for (const char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) kept += c;
    return kept;
}

std::string first_code_points(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, utf8_offset(text, count)));
}
}  // namespace

void EditableText::set_max_length(std::size_t max_length) {
    limit = max_length;
    if (limit > 0 && length() > limit) set_text(value);
}

void EditableText::set_text(std::string_view text) {
    value = limit > 0 ? first_code_points(text, limit) : std::string(text);
    caret_index = length();
    anchor.reset();
}

std::size_t EditableText::length() const { return utf8_length(value); }

std::pair<std::size_t, std::size_t> EditableText::selection() const {
    if (!has_selection()) return {caret_index, caret_index};
    // The anchor lies after the caret when the selection was made leftwards, so the two are put in
    // order.
    return {std::min(*anchor, caret_index), std::max(*anchor, caret_index)};
}

std::string EditableText::selected_text() const {
    const auto [begin, end] = selection();
    // In "aéb", the selection {1, 2} covers bytes 1 to 3, so two bytes are taken.
    const std::size_t from = utf8_offset(value, begin);
    return value.substr(from, utf8_offset(value, end) - from);
}

void EditableText::erase_range(std::size_t begin, std::size_t end) {
    const std::size_t from = utf8_offset(value, begin);
    value.erase(from, utf8_offset(value, end) - from);
    caret_index = begin;
    anchor.reset();
}

bool EditableText::erase_selection() {
    if (!has_selection()) return false;
    const auto [begin, end] = selection();
    erase_range(begin, end);
    return true;
}

bool EditableText::insert(std::string_view typed) {
    std::string kept = printable(typed);
    const auto [begin, end] = selection();
    if (limit > 0) {
        // The selection is about to go, so its length counts as room: with a limit of 5, "hello"
        // and two characters selected, 3 remain and 2 more fit.
        const std::size_t remaining = length() - (end - begin);
        kept = first_code_points(kept, limit > remaining ? limit - remaining : 0);
    }
    if (kept.empty()) return false;
    erase_range(begin, end);
    value.insert(utf8_offset(value, begin), kept);
    caret_index = begin + utf8_length(kept);
    return true;
}

bool EditableText::erase_backward() {
    if (erase_selection()) return true;
    if (caret_index == 0) return false;
    erase_range(caret_index - 1, caret_index);
    return true;
}

bool EditableText::erase_forward() {
    if (erase_selection()) return true;
    if (caret_index >= length()) return false;
    erase_range(caret_index, caret_index + 1);
    return true;
}

void EditableText::move_to(std::size_t index, bool extend) {
    // The anchor is set only by the first extending move; later ones keep it, so the selection can
    // shrink or cross over its start.
    if (extend && !anchor) anchor = caret_index;
    if (!extend) anchor.reset();
    caret_index = std::min(index, length());
}

void EditableText::move_by(int delta, bool extend) {
    if (!extend && has_selection()) {
        const auto [begin, end] = selection();
        move_to(delta < 0 ? begin : end, false);
        return;
    }
    // Signed arithmetic keeps a step left from 0 at -1, which becomes 0, instead of wrapping to a
    // huge index. move_to clamps the other end.
    const auto target = static_cast<long long>(caret_index) + delta;
    move_to(static_cast<std::size_t>(std::max(0LL, target)), extend);
}

void EditableText::select_all() {
    anchor = 0;
    caret_index = length();
}
