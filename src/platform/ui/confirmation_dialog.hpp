#pragma once
// An accept dialog with a Cancel button after OK; Cancel does what Escape does.

#include "platform/ui/accept_dialog.hpp"

class ConfirmationDialog : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string title = {}, std::string text = {}, std::string name = {});

    Button& cancel_button() { return *cancel_control; }
    std::vector<Control*> closing_buttons() override;

private:
    Button* cancel_control = nullptr;
};
