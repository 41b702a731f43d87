#pragma once
// A modal dialog with a title, a message, room for further controls and an OK button.
// OK hides it and raises `on_confirmed`; Escape (or `cancel`) hides it and raises
// `on_canceled`. It keeps its title and text while hidden.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/popup_window.hpp"

class BoxContainer;
class Button;
class Label;

class AcceptDialog : public PopupWindow {
public:
    static constexpr double TITLE_GAP = 8.0;        // between the title and the body
    static constexpr double MESSAGE_WIDTH = 360.0;  // the message wraps at this width at least
    static constexpr double BUTTON_WIDTH = 96.0;
    static constexpr int TITLE_SIZE_STEP = 2;  // the title is this much larger than the body text

    explicit AcceptDialog(std::string title = {}, std::string text = {}, std::string name = {});

    void set_title(std::string title) { title_text = std::move(title); }
    const std::string& title() const { return title_text; }
    void set_text(std::string text);
    const std::string& text() const;
    // Extra controls (fields, check boxes) go here, under the message.
    BoxContainer& content() { return *extra; }
    Button& ok_button() { return *ok; }
    BoxContainer& button_row() { return *buttons; }

    // As OK does.
    void confirm();
    void cancel() override;
    std::vector<Control*> closing_buttons() override;

    std::function<void()> on_confirmed;
    std::function<void()> on_canceled;

protected:
    double header_height(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    std::string title_text;
    Label* message = nullptr;
    BoxContainer* extra = nullptr;
    BoxContainer* buttons = nullptr;
    Button* ok = nullptr;
};
