/*
 * Runs the chat panel and the numbered message log of a two-player game. Typed text is cleaned and
 * rate limited in `send`; a client passes it to the host, while the host or a local game gives it
 * to `host_message`, which numbers it, shows it through `receive` and forwards it to a verified
 * guest. `receive` accepts rising numbers only, so both sides keep one order. `process` closes the
 * panel once chat is unavailable and finishes the delayed scrolling.
 */
#include "multiplayer/duel_chat.hpp"

#include <algorithm>

#include "multiplayer/duel.hpp"
#include "platform/os.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/panel_container.hpp"
#include "platform/ui/scroll_container.hpp"
#include "presentation/ui_theme.hpp"

namespace {
constexpr Rect2 BUTTON_RECT{1035, 654, 175, 40};
constexpr Rect2 PANEL_RECT{790, 205, 425, 425};
constexpr float PANEL_MARGIN = 14;
constexpr Vec2 VIEW_MINIMUM{395, 265};
constexpr Vec2 FIELD_MINIMUM{395, 36};

bool blank(char c) { return c == ' '; }

StyleBox panel_style() {
    StyleBox box;
    box.bg_color = UiTheme::SURFACE;
    box.border_color = UiTheme::EDGE;
    box.border_width = 1;
    box.corner_radius = UiTheme::PANEL_RADIUS;
    box.content_margin_left = box.content_margin_top = box.content_margin_right = box.content_margin_bottom =
        PANEL_MARGIN;
    return box;
}

Label& sized_label(Node& parent, std::string text, int size) {
    Label& label = parent.add<Label>(std::move(text));
    label.override_font_size(size);
    return label;
}
}  // namespace

DuelChat::DuelChat(Duel* owner) : Control(ControlKind::Plain, "DuelChat"), duel(owner) {
    set_mouse_filter(MouseFilter::Ignore);
    build_panel();
}

void DuelChat::build_panel() {
    button = &add<Button>(BUTTON_TEXT, "ChatButton");
    button->set_rect(BUTTON_RECT);
    button->set_visible(false);
    button->on_pressed = [this] { toggle(); };

    panel = &add<PanelContainer>("ChatPanel");
    panel->set_rect(PANEL_RECT);
    panel->override_style(ThemeStyle::Panel, panel_style());
    panel->set_visible(false);
    VBoxContainer& column = panel->add<VBoxContainer>("Column");
    column.set_separation(10);

    HBoxContainer& header = column.add<HBoxContainer>("Header");
    Label& title = sized_label(header, "DUEL CHAT", 20);
    title.set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    Button& close = header.add<Button>("CLOSE / ESC", "Close");
    close.on_pressed = [this] { close_chat(); };

    log_view = &column.add<ScrollContainer>("Conversation");
    log_view->set_custom_minimum_size(VIEW_MINIMUM);
    log_view->set_v_size_flags(SizeFlags::Fill | SizeFlags::Expand);
    log = &sized_label(*log_view, "", 15);
    log->set_wrap(true);

    hint_label = &sized_label(column, ONLINE_HINT, 13);

    input_field = &column.add<LineEdit>("Message");
    input_field->set_placeholder("Message / ENTER sends / ESC closes");
    input_field->set_max_length(MAX_MESSAGE);
    input_field->set_custom_minimum_size(FIELD_MINIMUM);
    input_field->set_focus_mode(FocusMode::All);
    input_field->on_text_submitted = [this](const std::string& text) { send(text); };
}

void DuelChat::enter_tree() { UiTheme::apply_to(*this); }

std::int64_t DuelChat::now() { return static_cast<std::int64_t>(Os::ticks_msec()); }

// A host must have a verified guest, while a client or a local game only needs the lobby or a
// match screen. True also means `duel` is not null, which `toggle` and `send` rely on.
bool DuelChat::available() const {
    if (!duel) return false;
    const DuelScreen screen = duel->screen;
    const bool chat_screen = screen == DuelScreen::lobby || duel->in_match();
    const bool linked = duel->mode == DuelMode::local || duel->mode == DuelMode::client ||
                        (duel->mode == DuelMode::host && duel->guest_verified);
    return chat_screen && linked;
}

bool DuelChat::is_open() const { return panel->visible(); }

void DuelChat::toggle() {
    // Closing is tried before the availability check, so an open panel can be closed even when
    // chat is no longer available.
    if (is_open()) return close_chat();
    if (!available()) return;
    panel->set_visible(true);
    input_field->grab_focus();
    button->set_text(BUTTON_TEXT);
    hint_label->set_text(duel->mode == DuelMode::local ? LOCAL_HINT : ONLINE_HINT);
}

void DuelChat::close_chat() {
    panel->set_visible(false);
    if (input_field->has_focus()) input_field->release_focus();
}

void DuelChat::reset() {
    close_chat();
    rows.clear();
    sequence = 0;
    // Must return to zero together with `sequence`: if it stayed at 12, new messages numbered from
    // 1 would be dropped as old.
    last_sequence = 0;
    rate_times = {LONG_AGO, LONG_AGO};
    send_at = LONG_AGO;
    names = {"Host", "Guest"};
    show_rows();
    if (!duel) return;
    names[static_cast<std::size_t>(duel->local_slot)] = duel->local_username();
    duel->crew_tags = {"", ""};
    duel->crew_tags[static_cast<std::size_t>(duel->local_slot)] = duel->local_tag();
}

// Keeps printable ASCII, trims spaces at both ends, then cuts to the limit. Other bytes vanish
// without a substitute, so a tab between two words joins them.
std::string DuelChat::clean_message(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (c >= 32 && c <= 126) kept += c;
    const auto first = std::find_if_not(kept.begin(), kept.end(), blank);
    const auto last = std::find_if_not(kept.rbegin(), kept.rend(), blank).base();
    // For text of spaces only, `first` is the end and `last` the beginning, so the test fails and
    // the result is empty.
    std::string cleaned = first < last ? std::string(first, last) : std::string();
    if (cleaned.size() > MAX_MESSAGE) cleaned.resize(MAX_MESSAGE);
    return cleaned;
}

void DuelChat::send(const std::string& text) {
    const std::string message = clean_message(text);
    if (message.empty() || !available()) return;
    const std::int64_t at = now();
    // A message sent too soon stays in the field, so the player can submit it again after the
    // wait.
    if (at - send_at < RATE_MS) {
        hint_label->set_text(WAIT_HINT);
        return;
    }
    send_at = at;
    input_field->set_text("");
    if (duel->mode == DuelMode::client)
        duel->link->send_call("remote_chat", {Value(message)});
    else
        host_message(0, message);
}

// Cleans and rate limits again, since the text need not have come through `send`. Each slot has
// its own time, so one player's messages do not hold back the other's.
void DuelChat::host_message(int slot, const std::string& text) {
    const std::string message = clean_message(text);
    std::int64_t& last = rate_times[static_cast<std::size_t>(slot)];
    const std::int64_t at = now();
    if (message.empty() || at - last < RATE_MS) return;
    last = at;
    // Counted only after the checks, so a refused message uses no number.
    ++sequence;
    receive(sequence, slot, message);
    if (duel && duel->mode == DuelMode::host && duel->guest_verified)
        duel->link->send_call("receive_chat", {Value(sequence), Value(slot), Value(message)});
}

void DuelChat::receive(std::int64_t number, std::int64_t slot, const std::string& text) {
    // After number 5, a repeated 5 or a late 4 is dropped, while 7 is accepted despite the gap.
    // The slot check also protects the index into `names`.
    if (number <= last_sequence || (slot != 0 && slot != 1)) return;
    const std::string message = clean_message(text);
    if (message.empty()) return;
    last_sequence = number;
    // The name is copied into the row, so a later name change leaves earlier rows as they were.
    rows.push_back(names[static_cast<std::size_t>(slot)] + (slot == 0 ? " [CYAN]: " : " [ORANGE]: ") +
                   message);
    // Drops the oldest rows, keeping the newest `MAX_ROWS`.
    if (rows.size() > MAX_ROWS) rows.erase(rows.begin(), rows.end() - MAX_ROWS);
    show_rows();
    if (duel) duel->note_chat_slot(static_cast<int>(slot));
    if (!is_open()) button->set_text(BUTTON_NEW_TEXT);
}

// The local name is refreshed even while chat is unavailable; only the sending depends on it. A
// local game sends nothing.
void DuelChat::identity_changed() {
    if (!duel) return;
    duel->take_own_identity();
    names[static_cast<std::size_t>(duel->local_slot)] = duel->local_username();
    if (!available()) return;
    if (duel->mode == DuelMode::client) duel->send_own_identity();
    if (duel->mode == DuelMode::host && duel->guest_verified) duel->send_identities();
}

std::string DuelChat::conversation() const {
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : "\n") + row;
    return joined;
}

void DuelChat::show_rows() {
    log->set_text(conversation());
    // Scrolling is left to `process`, because the view's range does not yet include the text just
    // set.
    scroll_to_end = true;
}

void DuelChat::process(double) {
    if (!duel) return;
    if (!available()) close_chat();
    button->set_visible(available() && !duel->options_open() && !duel->native_touch_layout());
    // The view was laid out with the new rows before this frame's processing.
    if (scroll_to_end && log_view->max_scroll() > 0.0) {
        // While the rows still fit, the range is 0 and the request stays pending, so the first
        // overflow scrolls to the end.
        log_view->set_scroll(log_view->max_scroll());
        scroll_to_end = false;
    }
}
