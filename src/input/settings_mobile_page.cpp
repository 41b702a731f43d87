// The Mobile page of the settings panel and the options' side of the touch layout editor:
// opening it, applying its result, and the editor's place in the options' active state.

#include <algorithm>

#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "input/touch_layout.hpp"
#include "input/touch_layout_editor.hpp"
#include "platform/os.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"

namespace {
constexpr Vec2 EDIT_BUTTON_SIZE{600, 64};
// Any one of these on the command line is enough to turn the page on away from Android.
constexpr const char* MOBILE_SWITCHES[] = {"--native-touch-test", "--mobile-layout-test",
                                           "--capture-mobile-editor", "--capture-mobile-custom"};
}  // namespace

// SettingsPanel::build_menu asks this before it adds the page, so without Android or a switch
// there is no Mobile tab at all.
bool Preferences::mobile_supported() {
    return Os::is_android() || std::any_of(std::begin(MOBILE_SWITCHES), std::end(MOBILE_SWITCHES),
                                           [](const char* name) { return Os::has_argument(name); });
}

// Runs from inside build_menu, so menu must already point at the panel and its tab strip must
// exist.
void Preferences::build_mobile_page() {
    VBoxContainer& page = menu->option_page("Mobile");
    menu->option_text(page, "Make room for your thumbs", 24);
    menu->option_text(page,
                      "Move and resize each stick, Dash, Ability, Menu and the action row.\n"
                      "Your layout saves on this device and applies to all Android game modes.",
                      18);
    auto& edit = page.add<Button>("EDIT TOUCH LAYOUT", "EditTouchLayout");
    edit.set_custom_minimum_size(EDIT_BUTTON_SIZE);
    edit.set_focus_mode(FocusMode::All);
    edit.on_pressed = [this] { open_mobile_editor(); };
    menu->option_text(
        page,
        "Drag controls in the preview. Use the size slider or + / \xE2\x88\x92 for fine changes.\n"
        "Save keeps your changes. Cancel keeps your previous layout.\n"
        "Reset Layout restores the preview; Save makes that reset permanent.",
        17);
}

// The run is checkpointed first: the editor holds the run still for as long as it is open.
void Preferences::open_mobile_editor() {
    // Without a run or its touch controls there is nothing to edit, so nothing is saved or opened.
    if (!pieces || !pieces->native_touch) return;
    pieces->save_checkpoint();
    // The editor is created on the first opening and reused afterwards; begin hands it the current
    // touch controls each time.
    if (!mobile_editor) mobile_editor = &add<TouchLayoutEditor>();
    mobile_editor->begin(*this, pieces->native_touch);
}

bool Preferences::apply_mobile_layout(const Value& layout) {
    // Kept until the save succeeds: on failure the layout in memory goes back to this one, so it
    // never differs from what the caller was told.
    Value previous = mobile_layout;
    mobile_layout = TouchLayout::sanitize(layout);
    if (!save()) {
        mobile_layout = std::move(previous);
        return false;
    }
    // Touches held down now began under the old layout, so they are dropped once the new one is
    // stored.
    if (pieces && pieces->native_touch) pieces->native_touch->cancel_touches();
    return true;
}

// The pointer stays null until the editor is first opened, which counts as not editing.
bool Preferences::mobile_editing() const { return mobile_editor && mobile_editor->editing; }

// False when no edit is under way; the test comes first, so finish is never called through a null
// editor.
bool Preferences::mobile_editor_finish(bool commit) {
    return mobile_editing() && mobile_editor->finish(commit);
}
