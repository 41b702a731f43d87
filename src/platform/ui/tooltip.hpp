#pragma once
// The tooltip of the hovered control, shown by the focus manager after the pointer has
// rested on it for a moment, beside the pointer and kept on the canvas.

#include <string>

#include "platform/ui/control.hpp"

class Tooltip : public Node {
public:
    static constexpr double DELAY = 0.5;  // seconds of hovering before it shows
    static constexpr int LAYER = 2000;    // above every popup window
    static constexpr Vec2 POINTER_OFFSET{14, 20};

    Tooltip();

    // Worn in the source's theme; hidden again when the source goes.
    void show_for(const Control& source, Vec2 pointer);
    void hide();
    bool showing() const { return source_id != 0; }
    const std::string& text() const { return shown_text; }

protected:
    void draw(Canvas& canvas) override;

private:
    NodeId source_id = 0;
    std::string shown_text;
    Vec2 anchor{};
};
