#pragma once
// The duel lobby's typed fields, a child of the duel node: the join field (a session code,
// an invite or an address), the direct lobby's invite address and the UDP port. Each shows
// only on the screen that uses it; a field that hides gives up the keyboard.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/ui/control.hpp"
#include "world/duel_match.hpp"

class LineEdit;

class DuelFields : public Control {
public:
    static constexpr std::size_t JOIN_LIMIT = 1024;
    static constexpr std::size_t PORT_LIMIT = 5;
    static constexpr Rect2 JOIN_RECT{250, 297, 780, 48};
    static constexpr Rect2 INVITE_ADDRESS_RECT{250, 317, 590, 46};
    static constexpr Rect2 PORT_RECT{930, 209, 100, 40};

    DuelFields();

    LineEdit& join() { return *join_field; }
    LineEdit& invite_address() { return *invite_field; }
    LineEdit& port() { return *port_field; }
    const LineEdit& join() const { return *join_field; }
    const LineEdit& invite_address() const { return *invite_field; }
    const LineEdit& port() const { return *port_field; }

    // What the screen shows: the join field on "join", the invite address in a direct host's
    // lobby, the port on "host" and "join" (never on the web build).
    void show_for(DuelScreen screen, bool direct_host, bool web);

    // Enter in the join field.
    std::function<void(const std::string&)> on_join_submitted;

protected:
    void enter_tree() override;

private:
    LineEdit& field(const char* name, const Rect2& rect, std::size_t limit, int text_size);

    LineEdit* join_field = nullptr;
    LineEdit* invite_field = nullptr;
    LineEdit* port_field = nullptr;
};
