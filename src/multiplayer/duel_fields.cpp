/*
 * Builds three hidden text fields and switches their visibility as the duel screen changes. The
 * constructor makes them through one helper as children of this control and keeps plain pointers
 * to them. Later show_for alone decides what is seen.
 */
#include "multiplayer/duel_fields.hpp"

#include <string>

#include "multiplayer/duel.hpp"
#include "platform/ui/line_edit.hpp"
#include "presentation/ui_theme.hpp"

DuelFields::DuelFields() : Control(ControlKind::Plain, "DuelFields") {
    set_mouse_filter(MouseFilter::Ignore);
    join_field = &field("JoinAddress", JOIN_RECT, JOIN_LIMIT, 20);
    join_field->set_placeholder("Paste friend invite code, IP address or hostname");
    // The callback is looked up when Enter is pressed, so it may be set after construction; while
    // it is empty, Enter does nothing.
    join_field->on_text_submitted = [this](const std::string& text) {
        if (on_join_submitted) on_join_submitted(text);
    };
    invite_field = &field("InviteAddress", INVITE_ADDRESS_RECT, Duel::MAX_ADDRESS, 18);
    invite_field->set_placeholder("Address to include in your invite");
    port_field = &field("Port", PORT_RECT, PORT_LIMIT, 18);
    port_field->set_text(std::to_string(Duel::DEFAULT_PORT));
}

LineEdit& DuelFields::field(const char* name, const Rect2& rect, std::size_t limit, int text_size) {
    LineEdit& made = add<LineEdit>(name);
    made.set_rect(rect);
    made.set_max_length(limit);
    made.override_font_size(text_size);
    made.set_visible(false);
    return made;
}

void DuelFields::enter_tree() { UiTheme::apply_to(*this); }

void DuelFields::show_for(DuelScreen screen, bool direct_host, bool web) {
    const auto show = [](LineEdit& edit, bool shown) {
        // Focus is given up before hiding, or typing would go on into an unseen field.
        if (!shown && edit.has_focus()) edit.release_focus();
        edit.set_visible(shown);
    };
    show(*join_field, screen == DuelScreen::join);
    show(*invite_field, screen == DuelScreen::lobby && direct_host);
    show(*port_field, !web && (screen == DuelScreen::host || screen == DuelScreen::join));
}
