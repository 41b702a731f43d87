#pragma once
// A one-line text field: typing (text input events), caret keys, Shift selection, select
// all, clipboard copy, cut and paste, a placeholder, a maximum length, and secret mode for
// passwords. While focused it keeps the keys that type text, so the game behind it does not
// react to them.
//
// Keys (physical codes): Left/Right and Home/End move the caret (with Shift they select),
// Backspace/Delete erase, Ctrl+A selects all, Ctrl+C/X/V copy, cut and paste through the
// focus manager's clipboard, Enter submits.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.hpp"
#include "platform/ui/editable_text.hpp"

class LineEdit : public Control {
public:
    static constexpr const char* SECRET_CHARACTER = "\xE2\x80\xA2";  // a bullet
    static constexpr double CARET_WIDTH = 2.0;

    explicit LineEdit(std::string name = {});

    // Runs no callback.
    void set_text(std::string_view text) { content.set_text(text); }
    const std::string& text() const { return content.text(); }
    void set_placeholder(std::string text) { placeholder_text = std::move(text); }
    const std::string& placeholder() const { return placeholder_text; }
    void set_max_length(std::size_t max_length) { content.set_max_length(max_length); }
    std::size_t max_length() const { return content.max_length(); }
    // Every character shows as a bullet, and copy and cut are refused so that a password
    // never reaches the clipboard from here.
    void set_secret(bool secret) { is_secret = secret; }
    bool secret() const { return is_secret; }
    // A read-only field still selects and copies.
    void set_editable(bool editable) { is_editable = editable; }
    bool editable() const { return is_editable; }

    void select_all() { content.select_all(); }
    std::size_t caret() const { return content.caret(); }
    std::string selected_text() const { return content.selected_text(); }

    // After each change made by the user (typing, erasing, cut, paste).
    std::function<void(const std::string&)> on_text_changed;
    // Enter.
    std::function<void(const std::string&)> on_text_submitted;

    void gui_input(InputEvent& event) override;
    // A read-only field selects and copies with keys alone, so it asks for no typing.
    bool takes_text_input() const override { return is_editable && !disabled(); }
    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    static constexpr double MINIMUM_WIDTH_IN_EMS = 6.0;  // of the font size

    bool handle_key(const KeyEvent& key);
    bool handle_shortcut(int physical);
    void handle_pointer_button(const MouseButtonEvent& button);
    void copy_selection() const;
    void paste();
    void changed(bool did_change);
    std::string shown_text() const;
    ThemeStyle box_style() const;
    Rect2 text_area() const;
    std::size_t caret_index_at(double x) const;

    EditableText content;
    std::string placeholder_text;
    bool is_secret = false;
    bool is_editable = true;
    bool selecting = false;            // the pointer is dragging a selection
    std::vector<double> caret_x{0.0};  // from the text's left end, one per caret position, as laid out
    double scroll = 0.0;               // how far the text is moved left to keep the caret in view
};
