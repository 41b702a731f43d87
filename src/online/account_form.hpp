#pragma once
// The account form on the options menu's Account page, above the cloud panel: sign in, create
// a login (or add one to the cloud save this device holds), recover by e-mail, replace the
// recovery code, log out. It keeps nothing but its controls and its mode; every button goes
// through the account client, and `refresh` redraws the whole form from the client's state.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/box_container.hpp"

class AccountClient;
class Button;
class Label;
class LineEdit;

class AccountForm : public VBoxContainer {
public:
    static constexpr int ROW_SPACING = 7;
    static constexpr int MODE_SPACING = 12;
    static constexpr std::size_t USERNAME_CHARS = 20;
    static constexpr std::size_t FIELD_CHARS = 256;

    struct Field {
        Label* label = nullptr;
        LineEdit* edit = nullptr;
    };
    // What the player typed: texts trimmed, the password as typed.
    struct Entered {
        std::string username;
        std::string password;
        std::string email;
        std::string reset_code;
    };

    explicit AccountForm(AccountClient& client);
    ~AccountForm() override;

    void refresh();
    void select_mode(const std::string& mode);
    // The first broken field rule for `operation` with its field focused, or "".
    std::string validate_form(const std::string& operation);
    static void field_visible(const Field& field, bool shown);
    Entered entered() const;
    // After an accepted reply: the password and reset-code fields emptied.
    void clear_secrets();
    void show_recovery(const std::string& code);
    void hide_recovery();

    std::string form_mode = "login";
    Label* title = nullptr;
    Label* connection = nullptr;
    Label* help = nullptr;
    Label* status = nullptr;
    Button* logout = nullptr;
    std::map<std::string, Button*> mode_buttons;
    HBoxContainer* mode_row = nullptr;
    Field username_edit, password_edit, email_edit, recovery_edit, recovery_output;
    Button* submit = nullptr;
    Button* resend = nullptr;
    Button* copy = nullptr;
    Button* replace = nullptr;
    std::vector<Button*> buttons;

private:
    Label& text(Control& parent, const std::string& content, int size);
    Button& button(Control& parent, const std::string& title, const std::string& name);
    Field field(const std::string& title, const std::string& name, bool secret, std::size_t length);
    void copy_recovery();

    AccountClient& account;
    // Cleared when the client goes: in the game's teardown it goes before the settings panel.
    std::shared_ptr<const bool> client_alive;
    bool built = false;
};
