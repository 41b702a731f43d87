/*
 * Builds a settings panel from the top down: heading, tab strip, a scrolling page of rows and a
 * line of action buttons, with a hidden dialog beside the panel. Each helper adds its part to the
 * container it is given and stores pointers in the DemoForm that callers get back. The tree owns
 * the nodes, so those pointers hold only while the nodes exist. The dialog has to be built before
 * the action buttons, because one of them keeps a pointer to it.
 */
#include "platform/ui/demo_form.hpp"

#include <string>

#include "platform/ui/box_container.hpp"
#include "platform/ui/check_button.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "platform/ui/grid_container.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/margin_container.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/panel_container.hpp"
#include "platform/ui/scroll_container.hpp"
#include "platform/ui/tab_strip.hpp"

namespace {
// Shared by the titled rows, the volume row and the bindings grid, so that their second columns
// start at about the same place.
constexpr double TITLE_COLUMN = 260.0;
// Kept inside the panel whatever inner margins the theme gives panels (the game's theme
// gives none, so that its panels can hold edge-to-edge content).
constexpr double FORM_MARGIN = 16.0;

Label& text(Control& parent, std::string words, int size) {
    auto& label = parent.add<Label>(std::move(words));
    label.override_font_size(size);
    label.set_wrap(true);
    return label;
}

// A titled row: the title in a fixed column, then the control taking the rest.
template <class T>
T& row(Control& parent, const char* title) {
    // T is built without arguments, so the caller sets it up through the returned reference.
    // Expand claims the row's spare width and Fill makes the control cover it; with Expand alone
    // it would stay at its minimum width.
    auto& line = parent.add<HBoxContainer>();
    line.set_separation(12);
    auto& label = line.add<Label>(title);
    label.set_custom_minimum_size({TITLE_COLUMN, 0});
    label.set_v_size_flags(SizeFlags::ShrinkCenter);
    auto& control = line.template add<T>();
    control.set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    return control;
}

void add_navigation(VBoxContainer& column, DemoForm& form) {
    auto& nav = column.add<HBoxContainer>("Navigation");
    nav.set_separation(8);
    auto& previous = nav.add<Button>("< LB");
    // With focus mode None, Tab and the arrows pass this button by, and a click on it leaves focus
    // where it was.
    previous.set_focus_mode(FocusMode::None);
    previous.set_tooltip("Previous settings tab");
    form.tabs = &nav.add<TabStrip>("Tabs");
    form.tabs->set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    form.tabs->set_tab_alignment(HAlign::Center);
    for (const char* title : {"Music + Sound", "Graphics", "Aim", "Keyboard", "Controller", "Player",
                              "Crosshair", "Mobile", "Account"})
        form.tabs->add_tab(title);
    form.tabs->select(1);
    auto& next = nav.add<Button>("RB >");
    next.set_focus_mode(FocusMode::None);
    next.set_tooltip("Next settings tab");
}

void add_volume_row(VBoxContainer& content, DemoForm& form) {
    auto& line = content.add<HBoxContainer>();
    line.set_separation(12);
    line.add<Label>("Master volume").set_custom_minimum_size({TITLE_COLUMN, 0});
    form.volume = &line.add<HSlider>("Master");
    form.volume->set_custom_minimum_size({380, 26});
    form.volume->set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    form.volume->set_step(0.01);
    form.volume->set_value(0.8);
    // The first text is written out by hand because the slider gets its value before the callback
    // below is attached.
    auto& readout = line.add<Label>("80%");
    readout.set_custom_minimum_size({85, 0});
    // The callback refers to the label directly, so the label must live as long as the slider can
    // report changes; both are children of the same row. A value of 0.5 shows as "50%".
    form.volume->on_value_changed = [&readout](double value) {
        readout.set_text(std::to_string(static_cast<int>(value * 100)) + "%");
    };
    text(content, "Overall loudness", 13);
}

void add_field_rows(VBoxContainer& content, DemoForm& form) {
    form.fullscreen = &content.add<CheckButton>("Fullscreen");
    form.fullscreen->set_pressed(true);
    form.fullscreen->set_h_size_flags(SizeFlags::ShrinkBegin);  // its checked plate hugs box and text
    form.name = &row<LineEdit>(content, "Runner name");
    form.name->set_placeholder("1-20 letters, numbers, spaces");
    // The limit counts code points, not bytes, if the field keeps its text in an EditableText.
    form.name->set_max_length(20);
    form.password = &row<LineEdit>(content, "Password");
    form.password->set_secret(true);
    form.password->set_text("hunter22");
    form.shape = &row<OptionList>(content, "Shape");
    for (const char* shape : {"Classic", "Cross", "Dot", "Ring", "Diamond", "Chevron"})
        form.shape->add_item(shape);
    form.color = &row<ColorPickerButton>(content, "Custom color");
    // Replaces the Fill and Expand flags that row() set, so the button keeps its minimum width
    // instead of stretching across the row.
    form.color->set_h_size_flags(SizeFlags::ShrinkBegin);
    form.color->set_custom_minimum_size({360, 40});
    form.color->set_color(Color::hex("60eadf"));
    form.color->set_tooltip("Choose any color or enter a hex value");
}

void add_bindings(VBoxContainer& content) {
    text(content, "Click a key, then press its replacement", 22);
    // Cells are filled in the order they are added, so each row must add exactly three. The
    // headings and four bindings make 15 cells in five rows; one cell too few would shift
    // everything after it.
    auto& grid = content.add<GridContainer>(3, "Bindings");
    grid.set_separation(18, 7);
    for (const char* heading : {"Action", "Player 1", "Player 2"}) grid.add<Label>(heading);
    const char* rows[][3] = {{"Move left", "A", "Left Arrow"},
                             {"Move right", "D", "Right Arrow"},
                             {"Dash", "Space", "U"},
                             {"Rocket launcher", "R", "Y"}};
    for (const auto& binding : rows) {
        auto& action = grid.add<Label>(binding[0]);
        action.set_custom_minimum_size({TITLE_COLUMN, 0});
        action.set_v_size_flags(SizeFlags::ShrinkCenter);
        grid.add<Button>(binding[1]).set_custom_minimum_size({230, 32});
        grid.add<Button>(binding[2]).set_custom_minimum_size({230, 32});
    }
}

// form.leave must already be set, since its value is read when the button's callback is made.
void add_actions(VBoxContainer& column, DemoForm& form) {
    auto& actions = column.add<HBoxContainer>("Actions");
    actions.set_separation(18);
    actions.add<Button>("RESET SETTINGS").set_custom_minimum_size({240, 40});
    auto& home = actions.add<Button>("RETURN HOME");
    home.set_custom_minimum_size({220, 40});
    form.done = &actions.add<Button>("DONE / ESC");
    form.done->set_custom_minimum_size({420, 40});
    // Copies the pointer and not a reference to the form, because the form is a local of
    // build_demo_form and is returned by value, while the callback stays with the button.
    home.on_pressed = [leave = form.leave] { leave->popup_centered(); };
}
}  // namespace

DemoForm build_demo_form(Node& parent) {
    DemoForm form;
    form.panel = &parent.add<PanelContainer>("Settings");
    // Leaves equal margins on a 1280 by 720 canvas: 140 at the left and right, 35 above and below.
    form.panel->set_rect({140, 35, 1000, 650});
    auto& column = form.panel->add<MarginContainer>(FORM_MARGIN, "Margin").add<VBoxContainer>("Column");
    column.set_separation(12);
    text(column, "SETTINGS", 28);
    add_navigation(column, form);

    form.page = &column.add<ScrollContainer>("Page");
    // The page alone expands, so the heading, tabs and action buttons keep their heights and the
    // page takes what is left, scrolling its content.
    form.page->set_v_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    auto& content = form.page->add<VBoxContainer>("Content");
    content.set_separation(12);
    text(content, "Presentation", 23);
    text(content, "Every control writes its option at once; nothing waits for a confirmation.", 16);
    add_volume_row(content, form);
    add_field_rows(content, form);
    add_bindings(content);

    // Added to the parent and not to the panel: a window's position is on the canvas, and no
    // container arranges it.
    form.leave =
        &parent.add<ConfirmationDialog>("Return home?", "The run is saved before you leave.", "Leave");
    add_actions(column, form);
    return form;
}
