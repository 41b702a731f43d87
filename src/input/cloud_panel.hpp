#pragma once
// The cloud panel of the settings panel's Account page: the local save line, and behind the
// advanced toggle the sync status, the create and save buttons, the masked recovery code field
// and the load, copy and unlink buttons. It drives the game's cloud sync client and brings
// its status and buttons up to date every frame.

#include <string>

#include "platform/ui/box_container.hpp"

class AccountClient;
class Button;
class CloudSave;
class Label;
class LineEdit;

class CloudPanel : public VBoxContainer {
public:
    static constexpr const char* CODE_COPIED = "Recovery code copied. Keep it private.";
    static constexpr int CODE_FIELD_LENGTH = 90;

    // The game's cloud client and account, followed as the game holds them.
    CloudPanel(CloudSave* const& cloud, AccountClient* const& account);

    void process(double dt) override;
    // The status line and the buttons' states as the client stands now.
    void refresh();
    // What the advanced toggle shows and hides.
    void show_details(bool shown);

private:
    Label& text(Control& parent, std::string content, int size);
    Button& button(Control& parent, std::string title, std::string name);
    void build_details();
    void toggle_code_shown();
    void copy_code();

    CloudSave* const& cloud;
    AccountClient* const& account;
    VBoxContainer* details = nullptr;
    bool details_shown = false;
    Label* status = nullptr;
    LineEdit* code_field = nullptr;
    Button* create = nullptr;
    Button* save_now = nullptr;
    Button* show_code = nullptr;
    Button* copy = nullptr;
    Button* load = nullptr;
    Button* unlink = nullptr;
};
