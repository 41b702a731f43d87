#pragma once
// A window drawn inside the game's canvas: a panel above everything else, placed on the
// canvas rather than inside its parent, hidden until shown. While it is open the focus
// manager gives it the keyboard (focus moves into it and comes back when it closes); a
// non-modal window closes on a press outside it, and Escape cancels either kind.
//
// Show and hide it with show()/hide() (or its own set_visible), never through a Node
// pointer: the focus manager must hear about it.

#include "platform/ui/control.hpp"

class PopupWindow : public Control {
public:
    static constexpr int LAYER = 1000;  // above the game's layers; a nested window one higher
    static constexpr Vec2 CANVAS_SIZE{1280, 720};

    explicit PopupWindow(ControlKind kind = ControlKind::Popup, std::string name = {});

    bool is_window() const override { return true; }
    void show();
    void hide();
    void set_visible(bool visible) { visible ? show() : hide(); }
    bool is_open() const { return inside_tree() && visible(); }
    // Shown at a canvas position, moved as needed to stay on the canvas.
    void popup_at(Vec2 position);
    void popup_centered();

    // A modal window takes every input while it is open and ignores presses outside it.
    void set_modal(bool modal) { is_modal = modal; }
    bool modal() const { return is_modal; }

    // Escape, or a press outside a non-modal window: hides it. Dialogs raise their cancel.
    virtual void cancel() { hide(); }
    // The buttons that end the window (a dialog's OK, then Cancel): last in its focus ring, so
    // a pad walks every field before it reaches them.
    virtual std::vector<Control*> closing_buttons() { return {}; }

    // Grows to its minimum size, stays on the canvas, and fills its panel with its children.
    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;
    void enter_tree() override;
    void exit_tree() override;
    // Room kept above the children inside the panel (a dialog's title).
    virtual double header_height(const TextMetrics& /*metrics*/) const { return 0; }
    StyleBox panel_style() const;

private:
    bool is_modal = false;
    bool keep_centred = false;  // popup_centered: centred again whenever the size changes
};
