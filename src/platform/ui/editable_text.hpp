#pragma once
// The text of a line edit with its caret and selection. Positions count code points; the
// text is UTF-8. A maximum length, once set, holds for every way text gets in: typing,
// pasting and set_text all keep only what fits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class EditableText {
public:
    // 0 means no limit. A shorter limit cuts the current text.
    void set_max_length(std::size_t max_length);
    std::size_t max_length() const { return limit; }

    const std::string& text() const { return value; }
    // Cut to the maximum length; the caret goes to the end and the selection is dropped.
    void set_text(std::string_view text);
    std::size_t length() const;

    std::size_t caret() const { return caret_index; }
    bool has_selection() const { return anchor && *anchor != caret_index; }
    // [begin, end) in code points; {caret, caret} without a selection.
    std::pair<std::size_t, std::size_t> selection() const;
    std::string selected_text() const;

    // Each returns true when the text changed. Insertion replaces the selection, drops
    // control characters and line breaks, and keeps only what the maximum length leaves room
    // for; when nothing is left to insert, the selection stays.
    bool insert(std::string_view typed);
    bool erase_backward();
    bool erase_forward();
    bool erase_selection();

    // With `extend` the selection grows from where the caret was; without it a selection
    // collapses (moving left by one lands on its start, right on its end).
    void move_to(std::size_t index, bool extend);
    void move_by(int delta, bool extend);
    void select_all();

private:
    void erase_range(std::size_t begin, std::size_t end);

    std::string value;
    std::size_t caret_index = 0;
    std::optional<std::size_t> anchor;  // where the selection started
    std::size_t limit = 0;
};
