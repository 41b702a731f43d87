/*
 * Builds the account page once and then shows or hides its parts to suit the client's state.
 * Button presses go to the client as operation names; the client calls back to validate and read
 * the fields, and calls `refresh` when its state changes. `refresh` recomputes the whole layout
 * from the client's token, status and flags plus the form's own mode, so the handlers change state
 * and leave the widgets' visibility to it. The client can be destroyed before the form, which is
 * why the form shares its `alive` flag.
 */
#include "online/account_form.hpp"

#include <regex>

#include "input/settings_panel.hpp"
#include "online/account_client.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"

namespace {
constexpr Vec2 WIDE{830, 44};
constexpr Vec2 BUTTON{190, 40};
constexpr std::size_t MAX_EMAIL_CHARS = 254;
constexpr std::size_t MIN_PASSWORD_CHARS = 5;

constexpr const char* USERNAME_RULE = "Username: use 3–20 letters, numbers or underscores.";
constexpr const char* PASSWORD_RULE = "Password: enter at least 5 characters. Nothing has been sent yet.";
constexpr const char* EMAIL_RULE = "Recovery email: enter a complete address, such as pilot@example.com.";
constexpr const char* RESET_RULE = "Reset code: paste the VKE- code from your recovery email.";
constexpr const char* PASSWORD_LABEL = "Password / at least 5 characters";

// Blank text gives "". For "  ab " the first kept index is 2 and the last is 3, so the length is 3
// - 2 + 1 = 2.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts UTF-8 characters, not bytes, by skipping continuation bytes, whose top two bits are 10.
// "é" is the bytes C3 A9: C3 is counted, A9 is skipped, and the result is 1.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

struct Texts {
    const char* help;
    const char* password;  // "" hides the field
    const char* submit;
};

// The order of the tests decides: signed in wins over any mode, and the signup case for an
// existing cloud save must come before the plain signup case. Login is what remains at the end.
Texts texts_for(bool signed_in, bool legacy, const std::string& mode, bool requested) {
    if (signed_in)
        return {
            "Your cloud progress is linked. Log out to start a fresh Runner or switch accounts. Old local "
            "files and cloud progress are kept.",
            "Current password / optional, to replace recovery code", ""};
    if (mode == "signup" && legacy)
        return {"Add login details to this cloud save. No save replacement or new cloud code.",
                PASSWORD_LABEL, "ADD LOGIN TO THIS CLOUD SAVE"};
    if (mode == "signup")
        return {"Choose a username, password and recovery email. Email verification is not required.",
                PASSWORD_LABEL, "CREATE LOGIN + SEND RECOVERY EMAIL"};
    if (mode == "recover" && !requested)
        return {"Enter your email to receive your username and a reset code.", "",
                "EMAIL MY USERNAME + RESET CODE"};
    if (mode == "recover")
        return {"Use the username and reset code from your email. Choose a new password.",
                "NEW password / at least 5 characters", "RECOVER + SET NEW PASSWORD"};
    return {"Enter your username and password to load your cloud progress.", PASSWORD_LABEL, "SIGN IN"};
}
}  // namespace

AccountForm::AccountForm(AccountClient& client)
    : VBoxContainer("AccountForm"), account(client), client_alive(client.alive) {
    set_separation(ROW_SPACING);
    title = &text(*this, "YOUR ACCOUNT", 21);
    connection = &text(*this, "", 16);
    logout = &button(*this, "LOG OUT / SWITCH ACCOUNT", "AccountLogout");
    logout->on_pressed = [this] { account.sign_out(); };
    mode_row = &add<HBoxContainer>("AccountModes");
    mode_row->set_separation(MODE_SPACING);
    const std::pair<const char*, const char*> modes[] = {
        {"login", "SIGN IN"}, {"signup", "CREATE ACCOUNT"}, {"recover", "RECOVER ACCOUNT"}};
    for (const auto& [mode, label] : modes) {
        Button& made = button(*mode_row, label, std::string("AccountMode_") + mode);
        made.set_toggle_mode(true);
        made.on_pressed = [this, chosen = std::string(mode)] { select_mode(chosen); };
        mode_buttons[mode] = &made;
    }
    help = &text(*this, "", 15);
    status = &text(*this, "", 16);
    status->set_custom_minimum_size(WIDE);
    username_edit =
        field("Username / 3–20 letters, numbers or underscores", "AccountUsername", false, USERNAME_CHARS);
    username_edit.edit->set_text(account.username);
    password_edit = field(PASSWORD_LABEL, "AccountPassword", true, FIELD_CHARS);
    email_edit =
        field("Recovery email / where we send your recovery code", "AccountEmail", false, FIELD_CHARS);
    // Editing the address after a reset code was requested returns the form to the first recovery
    // step, because that request was made for the earlier address. The code field disappears and
    // the submit button asks for a new email again.
    email_edit.edit->on_text_changed = [this](const std::string&) {
        if (form_mode != "recover" || !account.recovery_requested) return;
        account.recovery_requested = false;
        refresh();
    };
    recovery_edit = field("Reset code from your email / VKE- code / expires in 15 minutes",
                          "AccountResetCode", true, FIELD_CHARS);
    submit = &button(*this, "SIGN IN", "AccountSubmit");
    submit->on_pressed = [this] { account.submit(form_mode); };
    resend = &button(*this, "SEND ANOTHER EMAIL / 5 MINUTE COOLDOWN", "AccountResend");
    // Names the operation outright, because submitting the mode "recover" at this stage would try
    // to finish the recovery instead.
    resend->on_pressed = [this] { account.submit("request_recovery"); };
    recovery_output = field("New recovery code after password recovery / copy and store privately",
                            "AccountRecoveryOutput", true, FIELD_CHARS);
    recovery_output.edit->set_editable(false);
    copy = &button(*this, "COPY NEW RECOVERY CODE", "AccountCopyRecovery");
    copy->on_pressed = [this] { copy_recovery(); };
    replace =
        &button(*this, "REPLACE RECOVERY CODE / ENTER CURRENT PASSWORD ABOVE", "AccountReplaceRecovery");
    replace->on_pressed = [this] { account.submit("recovery_key"); };
    // `refresh` locks exactly the buttons in this list while a request or logout runs, so a new
    // button has to be added here to be locked with them.
    buttons = {
        logout, mode_buttons["login"], mode_buttons["signup"], mode_buttons["recover"], submit, resend, copy,
        replace};
    // `refresh` touches nearly every widget, so it returns early until this is set, after the last
    // one has been created.
    built = true;
    if (account.legacy_connected()) {
        form_mode = "signup";
        // Marks the state as already handled. Otherwise the client's next frame would see a change
        // and call `select_mode`, clearing the password field and the status.
        account.last_legacy = true;
    }
    refresh();
}

// The flag is tested before `account` is used, since that reference may outlive its client.
// Comparing with `this` keeps an older form from resetting the pointer to a newer one.
AccountForm::~AccountForm() {
    if (*client_alive && account.form == this) account.form = nullptr;
}

Label& AccountForm::text(Control& parent, const std::string& content, int size) {
    auto& label = parent.add<Label>(content);
    label.override_font_size(size);
    label.override_color(ThemeColor::Text, size >= SettingsPanel::HEADING_SIZE ? SettingsPanel::HEADING_COLOR
                                                                               : SettingsPanel::BODY_COLOR);
    label.set_wrap(true);
    return label;
}

Button& AccountForm::button(Control& parent, const std::string& title_text, const std::string& name) {
    auto& made = parent.add<Button>(title_text, name);
    made.set_custom_minimum_size(BUTTON);
    made.set_h_size_flags(SizeFlags::ShrinkBegin);
    made.set_focus_mode(FocusMode::All);
    return made;
}

// The label is added before its edit, so it stands above it in the column. `secret` is passed to
// the edit to mask its text, and `length` caps what can be entered.
AccountForm::Field AccountForm::field(const std::string& label, const std::string& name, bool secret,
                                      std::size_t length) {
    Field made{&text(*this, label, 15), &add<LineEdit>(name)};
    made.edit->set_custom_minimum_size(WIDE);
    made.edit->set_h_size_flags(SizeFlags::ShrinkBegin);
    made.edit->set_secret(secret);
    made.edit->set_max_length(length);
    made.edit->set_focus_mode(FocusMode::All);
    return made;
}

void AccountForm::field_visible(const Field& shown_field, bool shown) {
    shown_field.label->set_visible(shown);
    shown_field.edit->set_visible(shown);
}

// Safe to call repeatedly, as it derives everything from current state. In recovery, the first
// step shows only the email field; once a code has been requested, the username, password and
// reset code fields and the resend button join it.
void AccountForm::refresh() {
    if (!built) return;
    const bool signed_in = !account.token.empty();
    const bool legacy = account.legacy_connected();
    const bool recover = form_mode == "recover";
    const bool requested = account.recovery_requested;
    const Texts shown = texts_for(signed_in, legacy, form_mode, requested);
    connection->set_text(signed_in ? "SIGNED IN / " + account.username + " / one active device"
                         : legacy  ? "CLOUD SAVE CONNECTED / keep this progress and add login details below"
                                   : "LOCAL PROGRESS / create a login to save across devices");
    mode_buttons["signup"]->set_text(legacy ? "ADD CLOUD LOGIN" : "CREATE LOGIN");
    help->set_text(shown.help);
    password_edit.label->set_text(shown.password);
    submit->set_text(shown.submit);
    mode_row->set_visible(!signed_in);
    field_visible(username_edit, !signed_in && (!recover || requested));
    // The password stays visible while signed in because replacing the recovery code asks for the
    // current one.
    field_visible(password_edit, signed_in || !recover || requested);
    field_visible(email_edit, !signed_in && (form_mode == "signup" || recover));
    field_visible(recovery_edit, !signed_in && recover && requested);
    resend->set_visible(!signed_in && recover && requested);
    submit->set_visible(!signed_in);
    // The output field depends on its own text, not on the mode, so a new code stays on screen
    // through mode changes until `hide_recovery` empties it.
    const bool has_output = !recovery_output.edit->text().empty();
    field_visible(recovery_output, has_output);
    copy->set_visible(has_output);
    replace->set_visible(signed_in);
    logout->set_visible(signed_in);
    status->set_text(account.status);
    // The client's initial status is recognised by how it begins and kept hidden. Rewording that
    // text without changing this prefix would make it appear.
    status->set_visible(!account.status.empty() && !account.status.starts_with("Sign in to sync"));
    const bool locked = account.busy || account.logging_out || !account.enabled;
    for (Button* each : buttons) each->set_disabled(locked);
    // Makes the toggle buttons act as one group: pressing the button of the current mode again
    // would release it, and this presses it back in.
    for (const auto& [mode, mode_button] : mode_buttons) mode_button->set_pressed(mode == form_mode);
}

// Leaves the username and email in place so they need not be typed again, but drops the secrets
// and restarts recovery at its first step.
void AccountForm::select_mode(const std::string& mode) {
    form_mode = mode;
    account.recovery_requested = false;
    password_edit.edit->set_text("");
    recovery_edit.edit->set_text("");
    account.status.clear();
    refresh();
}

// Expects the operation as `submit` resolved it, so "recover" itself does not occur here. Returns
// "" when the fields pass; otherwise it returns the first broken rule and moves the focus to that
// field.
std::string AccountForm::validate_form(const std::string& operation) {
    static const std::regex NAME_RULE("^[A-Za-z0-9_]{3,20}$");
    static const std::regex EMAIL_PATTERN(R"(^\S+@[^\s@]+\.[^\s@]+$)");
    const Entered typed = entered();
    const auto refuse = [](const Field& at, const char* text) {
        at.edit->grab_focus();
        return std::string(text);
    };
    // Requesting a reset code needs only the email, and replacing the recovery code only the
    // password, so the username rule skips both.
    if (operation != "request_recovery" && operation != "recovery_key" &&
        !std::regex_match(typed.username, NAME_RULE))
        return refuse(username_edit, USERNAME_RULE);
    if (operation != "request_recovery" && characters(typed.password) < MIN_PASSWORD_CHARS)
        return refuse(password_edit, PASSWORD_RULE);
    const bool emailed = operation == "signup" || operation == "attach" || operation == "request_recovery" ||
                         operation == "recover_email";
    if (emailed &&
        (characters(typed.email) > MAX_EMAIL_CHARS || !std::regex_match(typed.email, EMAIL_PATTERN)))
        return refuse(email_edit, EMAIL_RULE);
    // Checks just the prefix, which catches some other text pasted by mistake; whether the code is
    // right is for the service to decide.
    if (operation == "recover_email" && !typed.reset_code.starts_with("VKE-"))
        return refuse(recovery_edit, RESET_RULE);
    return "";
}

// The password is passed on exactly as typed, since spaces at its ends may be part of it. The
// other fields are trimmed, which forgives stray spaces from pasting.
AccountForm::Entered AccountForm::entered() const {
    return {trimmed(username_edit.edit->text()), password_edit.edit->text(), trimmed(email_edit.edit->text()),
            trimmed(recovery_edit.edit->text())};
}

// Does not touch the recovery output, so a code still on display survives. No refresh is needed,
// as the visibility of these two fields does not depend on their text.
void AccountForm::clear_secrets() {
    password_edit.edit->set_text("");
    recovery_edit.edit->set_text("");
}

// Setting the text before refreshing is what makes the field and its copy button appear.
void AccountForm::show_recovery(const std::string& code) {
    recovery_output.edit->set_text(code);
    refresh();
}

void AccountForm::hide_recovery() {
    recovery_output.edit->set_text("");
    refresh();
}

// Does nothing without a code, a focus manager or a clipboard setter. The setter is tested before
// the call because a platform may leave it unset.
void AccountForm::copy_recovery() {
    const FocusManager* focus = focus_manager();
    const std::string& code = recovery_output.edit->text();
    if (code.empty() || !focus || !focus->clipboard().set) return;
    focus->clipboard().set(code);
}
