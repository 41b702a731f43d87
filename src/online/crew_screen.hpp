#pragma once
// The crew screen: the public directory, the own crew with its roster and applications, the
// board of a viewed crew and the crew bank. Its controls are built afresh from the public
// crews client's screen state and last reply on every call, in focus order; the same list
// draws the buttons, takes the clicks and gives the pad its targets. The first three are the
// tab buttons, which the bumpers step through.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

class DrawKit;
class Hangar;
class Leaderboard;
class Node;
class Preferences;
class PublicCrews;

class CrewScreen {
public:
    static constexpr int DIRECTORY_TAB = 0;
    static constexpr int MY_CREW_TAB = 1;
    static constexpr int BOARD_TAB = 2;
    static constexpr int BANK_TAB = 4;
    static constexpr int DIRECTORY_PAGE_ROWS = 6;
    static constexpr int CREW_LIMIT = 50;
    // The tabs in the order the bumpers cycle them; a tab outside counts as the first.
    static constexpr std::array<int, 3> TAB_CYCLE{DIRECTORY_TAB, MY_CREW_TAB, BANK_TAB};

    static constexpr Rect2 STATUS_LINE{60, 700, 1160, 14};
    static constexpr double NAME_LINK_WIDTH = 300;

    struct Control {
        Rect2 rect;
        std::string label;
        std::string op;
        Value extra = Value(Value::Dictionary{});
    };

    // What the screen works with. The nodes come later than the screen (null until then);
    // the crew forms open as children of `forms_parent`.
    struct Links {
        const DrawKit& kit;
        const Hangar& hangar;
        Screen& screen;
        Node& forms_parent;
        PublicCrews* const& crews;
        Leaderboard* const& board;
        Preferences* const& options;
        std::function<void()> reset_focus;
    };
    explicit CrewScreen(Links links) : links(std::move(links)) {}

    // Home's crew entry and the screen table: the crew state, the focus from the top, and
    // the client's own opening.
    void open();
    std::vector<Control> controls() const;
    std::vector<Rect2> targets() const;
    // Runs the control at that index of a fresh list; the focus then returns to the top.
    void activate(int index);
    // The bumpers: the next or previous of the three tab buttons runs; its index, for the focus.
    int turn_tab(int direction);
    void draw(Canvas& canvas) const;
    // The status at the very bottom, marked while a request is in flight.
    static std::string status_line(const PublicCrews& crews);
    // The fleet overview's four cards, label and value, for a crew record and its member rows.
    static std::vector<std::pair<std::string, std::string>> overview_cards(const Value& crew,
                                                                           const Value::Array& members);

    // The whole part of a number of a reply row; 0 when missing.
    static std::int64_t whole(const Value& record, const char* key);
    // The list under `key` of a reply record; empty when it holds none.
    static const Value::Array& rows(const Value& record, const char* key);

    // Where a directory card and a roster row are.
    static constexpr Rect2 card_rect(int i) {
        return {60.0 + 590.0 * (i % 2), 196.0 + 140.0 * (i / 2), 570, 130};
    }
    static constexpr Rect2 member_rect(int i) { return {60, 250.0 + 60.0 * i, 690, 56}; }

private:
    Links links;
};
