#pragma once
// The duel chat: a small panel of standard controls over the duel screens, a child of the
// duel node. Online the host numbers every message, its own and the guest's, shows it and
// relays it; the guest shows only what the host relays. The chat also holds both pilots'
// display names. Everything runs on the game thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.hpp"

class Button;
class Duel;
class Label;
class LineEdit;
class PanelContainer;
class ScrollContainer;

class DuelChat : public Control {
public:
    static constexpr std::size_t MAX_ROWS = 50;
    static constexpr std::size_t MAX_MESSAGE = 160;
    static constexpr std::int64_t RATE_MS = 1000;  // one message a second per player
    static constexpr std::int64_t LONG_AGO = -2000;
    static constexpr const char* BUTTON_TEXT = "CHAT [T]";
    static constexpr const char* BUTTON_NEW_TEXT = "CHAT [T] / NEW";
    static constexpr const char* ONLINE_HINT = "Online match continues while chatting.";
    static constexpr const char* LOCAL_HINT = "Local Duel pauses while chatting.";
    static constexpr const char* WAIT_HINT = "Please wait a second between messages.";

    // Outside a duel (checks of the conversation alone) `owner` is null.
    explicit DuelChat(Duel* owner = nullptr);

    std::array<std::string, 2> names{"Host", "Guest"};           // slot 0 the host (cyan), 1 the guest
    std::vector<std::string> rows;                               // oldest first
    std::int64_t sequence = 0;                                   // host: the last number given out
    std::int64_t last_sequence = 0;                              // the highest number shown
    std::array<std::int64_t, 2> rate_times{LONG_AGO, LONG_AGO};  // host: last accepted, per slot
    std::int64_t send_at = LONG_AGO;                             // this player's last send

    // On a match or lobby screen with the other seat present (here, verified or the host).
    bool available() const;
    bool is_open() const;
    void toggle();
    void close_chat();
    // A fresh conversation for a new session; the local slot takes the player's name.
    void reset();
    // Printable ASCII only, trimmed, at most 160 characters.
    static std::string clean_message(std::string_view text);
    // The text field's Enter: sends, or keeps the text while waiting or unavailable.
    void send(const std::string& text);
    // Host and one computer: numbers a message of `slot` and shows it (and relays it online).
    void host_message(int slot, const std::string& text);
    // Shows a numbered message; out of order, repeated or empty ones are dropped.
    void receive(std::int64_t number, std::int64_t slot, const std::string& text);
    // The local pilot's name or crew changed: refresh it and tell the other side.
    void identity_changed();

    // The conversation view's text: the rows joined by line breaks.
    std::string conversation() const;
    LineEdit& input() { return *input_field; }
    Button& chat_button() { return *button; }
    Label& hint() { return *hint_label; }

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void build_panel();
    void show_rows();
    static std::int64_t now();

    Duel* duel = nullptr;
    PanelContainer* panel = nullptr;
    LineEdit* input_field = nullptr;
    ScrollContainer* log_view = nullptr;
    Label* log = nullptr;
    Button* button = nullptr;
    Label* hint_label = nullptr;
    bool scroll_to_end = false;  // once the view has been laid out with the new rows
};
