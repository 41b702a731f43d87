/*
 * Sets up a modal dialog around one line edit, where Enter calls confirm() and on_confirmed passes
 * the field's text on unchanged.
 */
#include "presentation/fleet_name_dialog.hpp"

#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/ui_theme.hpp"

FleetNameDialog::FleetNameDialog() : AcceptDialog("Fleet name", "", "FleetNameDialog") {
    set_modal(true);
    set_custom_minimum_size(MINIMUM_SIZE);
    ok_button().set_text("SAVE FLEET");
    name_field = &content().add<LineEdit>("FleetName");
    name_field->set_max_length(MAX_LENGTH);
    name_field->set_placeholder("Fleet name");
    name_field->set_h_size_flags(SizeFlags::Fill);
    name_field->on_text_submitted = [this](const std::string&) { confirm(); };
    on_confirmed = [this] {
        // Calling an empty std::function throws, so a confirmation with no listener set is dropped
        // here.
        if (on_saved) on_saved(name_field->text());
    };
}

void FleetNameDialog::enter_tree() {
    AcceptDialog::enter_tree();
    UiTheme::apply_to(*this);
}

void FleetNameDialog::open(const std::string& current_name) {
    // Overwrites whatever an earlier opening left in the field, including text that was never
    // confirmed.
    name_field->set_text(current_name);
    popup_centered();
    name_field->grab_focus();
}
