/*
 * Builds the save and cloud controls once, then keeps them in step with the cloud client by
 * polling it every frame. Button presses go straight to the client, and their results come back
 * through its status text and flags, which refresh turns into a status line and enabled or
 * disabled buttons. The panel keeps no copy of the sync state; only the code field and the open or
 * closed details are its own.
 */
#include "input/cloud_panel.hpp"

#include "input/settings_panel.hpp"
#include "online/account_client.hpp"
#include "online/cloud_save.hpp"
#include "platform/os.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/focus_manager.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"

namespace {
constexpr Vec2 WIDE{830, 44};
constexpr Vec2 BUTTON{190, 40};

std::string local_save_text() {
    if (Os::is_android())
        return "Progress and controls save in this app on your device, even offline. Install updates over "
               "the app; "
               "uninstalling clears local data.";
    if (Os::is_web()) return "Progress saves in this browser on this device. Keep site data to retain it.";
    return "Progress saves in the user-data folder beside the game. Keep that folder when updating.";
}
}  // namespace

// Both arguments are references to the game's pointers, so a client replaced later is picked up
// without rebuilding the panel; the pointers themselves must outlive it. `cloud` has to be set by
// now, because build_details reads its code. The closing refresh writes through widgets that
// build_details creates, so it has to come last.
CloudPanel::CloudPanel(CloudSave* const& cloud, AccountClient* const& account)
    : VBoxContainer("CloudPanel"), cloud(cloud), account(account) {
    set_separation(7);
    text(*this, "LOCAL AUTOSAVE ON / progress stays on this device, including offline", 14);
    Button& toggle = button(*this, "CLOUD SYNC + EXISTING CLOUD CODE / ADVANCED", "CloudAdvanced");
    toggle.set_custom_minimum_size({830, 38});
    details = &add<VBoxContainer>("CloudDetails");
    details->set_separation(7);
    build_details();
    details->set_visible(false);
    // Flips the remembered state, which show_details then stores and applies together.
    toggle.on_pressed = [this] { show_details(!details_shown); };
    refresh();
}

void CloudPanel::build_details() {
    text(*details, "LOCAL SAVE / AUTOMATIC / ON THIS DEVICE", 19);
    text(*details, local_save_text(), 16).set_custom_minimum_size(WIDE);
    text(*details, "LEGACY CLOUD CODE / MIGRATION + SYNC STATUS", 21);
    text(*details,
         "Already have an VK- cloud code? Load it here before creating your player account to link that "
         "progress.\n"
         "Account owners sign in above on other devices. Your account protects its linked save.\n"
         "Newest saves load automatically at launch. Saves sync at home and after banking.",
         15);
    status = &text(*details, "", 16);
    status->set_custom_minimum_size(WIDE);
    auto& uploads = details->add<HBoxContainer>("CloudUploads");
    uploads.set_separation(10);
    create = &button(uploads, "CREATE CLOUD SAVE", "CreateCloudSave");
    create->on_pressed = [this] { cloud->upload(true); };
    save_now = &button(uploads, "SAVE NOW", "SaveNow");
    save_now->on_pressed = [this] { cloud->upload(); };
    code_field = &details->add<LineEdit>("CloudCode");
    code_field->set_custom_minimum_size(WIDE);
    code_field->set_h_size_flags(SizeFlags::ShrinkBegin);
    code_field->set_secret(true);
    code_field->set_placeholder("Paste your private VK- recovery code");
    code_field->set_max_length(CODE_FIELD_LENGTH);
    code_field->set_focus_mode(FocusMode::All);
    // Filled once at build time. refresh leaves this field alone, so it does not overwrite a code
    // the player is typing.
    code_field->set_text(cloud->code);
    auto& code_row = details->add<HBoxContainer>("CloudCodeRow");
    code_row.set_separation(10);
    show_code = &button(code_row, "SHOW CODE", "ShowCode");
    show_code->on_pressed = [this] { toggle_code_shown(); };
    copy = &button(code_row, "COPY CODE", "CopyCode");
    copy->on_pressed = [this] { copy_code(); };
    load = &button(code_row, "LOAD CLOUD SAVE", "LoadCloudSave");
    load->on_pressed = [this] { cloud->load_cloud(code_field->text()); };
    unlink = &button(*details, "UNLINK THIS DEVICE / KEEP LOCAL PROGRESS", "UnlinkDevice");
    unlink->on_pressed = [this] {
        cloud->unlink();
        // The field is emptied only if the client has really dropped its code; otherwise the code
        // stays on show.
        if (cloud->code.empty()) code_field->set_text("");
    };
}

Label& CloudPanel::text(Control& parent, std::string content, int size) {
    auto& label = parent.add<Label>(std::move(content));
    label.override_font_size(size);
    // The font size also picks the colour: sizes from HEADING_SIZE up are drawn as headings.
    label.override_color(ThemeColor::Text, size >= SettingsPanel::HEADING_SIZE ? SettingsPanel::HEADING_COLOR
                                                                               : SettingsPanel::BODY_COLOR);
    label.set_wrap(true);
    return label;
}

Button& CloudPanel::button(Control& parent, std::string title, std::string name) {
    auto& made = parent.add<Button>(std::move(title), std::move(name));
    made.set_custom_minimum_size(BUTTON);
    made.set_h_size_flags(SizeFlags::ShrinkBegin);
    made.set_focus_mode(FocusMode::All);
    return made;
}

// The caption is chosen after the flip, so it names what the next press will do.
void CloudPanel::toggle_code_shown() {
    code_field->set_secret(!code_field->secret());
    show_code->set_text(code_field->secret() ? "SHOW CODE" : "HIDE CODE");
}

// Copies the client's own code, not what is typed in the field. An invalid code, a panel without a
// focus manager or a platform without a clipboard setter ends it quietly, with the status
// unchanged.
void CloudPanel::copy_code() {
    const FocusManager* focus = focus_manager();
    if (!CloudSave::valid_code(cloud->code) || !focus || !focus->clipboard().set) return;
    focus->clipboard().set(cloud->code);
    // Written to the client's status, since refresh would replace text set directly on the label.
    cloud->status = CODE_COPIED;
}

void CloudPanel::show_details(bool shown) {
    details_shown = shown;
    details->set_visible(shown);
}

void CloudPanel::process(double) { refresh(); }

void CloudPanel::refresh() {
    if (!cloud) return;
    const bool signed_in = account && !account->token.empty();
    const bool linked = !cloud->code.empty();
    status->set_text(cloud->status);
    // Creating is offered only to a device with neither a code nor a signed-in account. Saving
    // instead needs a finished check and no conflict, and loading needs only an enabled, idle
    // client.
    create->set_disabled(cloud->busy || !cloud->enabled || linked || signed_in);
    save_now->set_disabled(cloud->busy || !cloud->enabled || !cloud->checked || cloud->conflict);
    load->set_disabled(cloud->busy || !cloud->enabled);
    // A signed-in player cannot unlink here, even with a code present.
    unlink->set_disabled(cloud->busy || !linked || signed_in);
    copy->set_disabled(!linked);
}
