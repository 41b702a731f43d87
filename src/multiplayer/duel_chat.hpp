#pragma once
// The duel chat panel, a child of the duel node. The panel and its messages come with the
// duel network; until then it never opens.

#include "platform/scene.hpp"

class DuelChat : public Node {
public:
    DuelChat() : Node("DuelChat") {}

    // Its panel is visible (pointer hiding and the close request read this).
    bool is_open() const { return false; }
};
