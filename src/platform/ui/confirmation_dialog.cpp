/*
 * Adds a second button to the row built by AcceptDialog. Pressing it calls the inherited cancel(),
 * so on_canceled reports it too.
 */
#include "platform/ui/confirmation_dialog.hpp"

#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"

ConfirmationDialog::ConfirmationDialog(std::string title, std::string text, std::string name)
    : AcceptDialog(std::move(title), std::move(text), std::move(name)) {
    cancel_control = &button_row().add<Button>("Cancel", "Cancel");
    // Takes OK's minimum size so that both buttons start from the same width.
    cancel_control->set_custom_minimum_size(ok_button().custom_minimum_size());
    cancel_control->on_pressed = [this] { cancel(); };
}

std::vector<Control*> ConfirmationDialog::closing_buttons() { return {&ok_button(), cancel_control}; }
