/*
 * Builds the dialog's controls once in the constructor and keeps plain pointers to them, which the
 * text, button and closing methods use afterwards. The body is a column of message, extra content
 * and button row. The title is not a control: header_height gives the height it needs and
 * draw_control paints it, so both must work out the same font size.
 */
#include "platform/ui/accept_dialog.hpp"

#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

AcceptDialog::AcceptDialog(std::string title, std::string text, std::string name)
    : PopupWindow(ControlKind::Dialog, std::move(name)), title_text(std::move(title)) {
    set_modal(true);
    auto& column = add<VBoxContainer>("Body");
    column.set_separation(12);
    message = &column.add<Label>(std::move(text), "Message");
    message->set_wrap(true);
    message->set_custom_minimum_size({MESSAGE_WIDTH, 0});
    extra = &column.add<VBoxContainer>("Content");
    extra->set_separation(8);
    buttons = &column.add<HBoxContainer>("Buttons");
    buttons->set_separation(12);
    buttons->set_h_size_flags(SizeFlags::ShrinkCenter);
    ok = &buttons->add<Button>("OK", "OK");
    ok->set_custom_minimum_size({BUTTON_WIDTH, 0});
    ok->on_pressed = [this] { confirm(); };
}

void AcceptDialog::set_text(std::string text) { message->set_text(std::move(text)); }

const std::string& AcceptDialog::text() const { return message->text(); }

void AcceptDialog::confirm() {
    // Hidden before the callback runs, so a callback that shows the dialog again is not undone.
    hide();
    if (on_confirmed) on_confirmed();
}

void AcceptDialog::cancel() {
    hide();
    if (on_canceled) on_canceled();
}

std::vector<Control*> AcceptDialog::closing_buttons() { return {ok}; }

double AcceptDialog::header_height(const TextMetrics& metrics) const {
    // An empty title takes no height at all, not even the gap.
    return title_text.empty() ? 0.0 : line_height(metrics, theme_font_size() + TITLE_SIZE_STEP) + TITLE_GAP;
}

void AcceptDialog::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    PopupWindow::draw_control(canvas, metrics);
    if (title_text.empty()) return;
    const StyleBox panel = panel_style();
    const int size = theme_font_size() + TITLE_SIZE_STEP;
    // draw_text places text by its baseline, so the ascent is added to put the top of the title at
    // the panel's top margin.
    const Vec2 at =
        global_position() + Vec2{panel.content_margin_left, panel.content_margin_top + metrics.ascent(size)};
    canvas.draw_text(at, title_text, size, theme_color(ThemeColor::Title), 1,
                     theme_color(ThemeColor::TitleOutline));
}
