#pragma once
// The fleet name dialog: one text field and "SAVE FLEET". Each opening fills the field with
// the current name, centres the dialog and puts the keyboard in the field; confirming (the
// button or Enter) hands the text to `on_saved`, which cleans and stores it.

#include <functional>
#include <string>

#include "platform/ui/accept_dialog.hpp"

class LineEdit;

class FleetNameDialog : public AcceptDialog {
public:
    static constexpr std::size_t MAX_LENGTH = 24;
    static constexpr Vec2 MINIMUM_SIZE{460, 160};

    FleetNameDialog();

    void open(const std::string& current_name);
    LineEdit& field() { return *name_field; }

    std::function<void(const std::string&)> on_saved;

protected:
    void enter_tree() override;

private:
    LineEdit* name_field = nullptr;
};
