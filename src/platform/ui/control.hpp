#pragma once
// The base of every standard control: a node with a rectangle in canvas units, a minimum
// size, size flags for containers, pointer and keyboard-focus settings, focus neighbours, a
// tooltip, a disabled state and theme lookup through its ancestors.
//
// Positions are relative to the nearest control above (nodes that are not controls add
// nothing); a window's position is on the canvas. Input reaches a control through
// `gui_input`, called by the tree's FocusManager, never through Node::input.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/theme.hpp"

class FocusManager;

enum class FocusMode {
    None,   // never takes keyboard focus
    Click,  // takes it when clicked, but Tab and the arrows pass it by
    All,
};

enum class MouseFilter {
    Stop,    // takes pointer events and marks them handled
    Pass,    // takes them, then lets its parent control see what it left
    Ignore,  // never the target of pointer events
};

enum class FocusDirection { Up, Down, Left, Right, Next, Previous };

// How a container sizes a child along one axis: fill the space given, claim a share of the
// spare space (expand), or keep the minimum and sit at the start, centre or end.
enum class SizeFlags : unsigned { ShrinkBegin = 0, Fill = 1, Expand = 2, ShrinkCenter = 4, ShrinkEnd = 8 };
constexpr SizeFlags operator|(SizeFlags a, SizeFlags b) {
    return static_cast<SizeFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has_flag(SizeFlags flags, SizeFlags flag) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Control : public Node {
public:
    explicit Control(ControlKind kind = ControlKind::Plain, std::string name = {});

    ControlKind kind() const { return control_kind; }

    // == Geometry ==
    void set_position(Vec2 position) { local_position = position; }
    Vec2 position() const { return local_position; }
    void set_size(Vec2 size) { current_size = size; }
    Vec2 size() const { return current_size; }
    void set_rect(const Rect2& rect);
    Rect2 rect() const { return {local_position, current_size}; }
    Vec2 global_position() const;
    Rect2 global_rect() const { return {global_position(), current_size}; }
    // The area clipping ancestors (scroll containers) leave visible, up to the window; none
    // when no ancestor clips. An empty rectangle means nothing of the control shows.
    std::optional<Rect2> clip_region() const;
    // The point is on the part of the control that shows.
    bool shows_point(Vec2 point) const;

    void set_custom_minimum_size(Vec2 size) { custom_minimum = size; }
    Vec2 custom_minimum_size() const { return custom_minimum; }
    // The larger of the custom minimum and what the content needs, per axis.
    Vec2 minimum_size(const TextMetrics& metrics) const;
    void set_h_size_flags(SizeFlags flags) { h_flags = flags; }
    void set_v_size_flags(SizeFlags flags) { v_flags = flags; }
    SizeFlags h_size_flags() const { return h_flags; }
    SizeFlags v_size_flags() const { return v_flags; }

    // Places the children (containers do) and lays them out in turn. The focus manager runs
    // it for every top-level control and window before each frame is drawn.
    virtual void layout(const TextMetrics& metrics);
    // The visible controls directly below this one (through nodes that are not controls),
    // without windows: what containers arrange.
    std::vector<Control*> arranged_children() const;
    // A window lays itself out and is arranged by nobody else.
    virtual bool is_window() const { return false; }
    virtual bool clips_contents() const { return false; }

    // == Input and focus ==
    void set_mouse_filter(MouseFilter filter) { pointer_filter = filter; }
    MouseFilter mouse_filter() const { return pointer_filter; }
    void set_focus_mode(FocusMode mode) { focus_taking = mode; }
    FocusMode focus_mode() const { return focus_taking; }
    // Explicit neighbours win over the geometric and reading-order search; 0 clears one.
    void set_focus_neighbour(FocusDirection direction, NodeId neighbour);
    NodeId focus_neighbour(FocusDirection direction) const;
    void set_tooltip(std::string text) { tooltip_text = std::move(text); }
    const std::string& tooltip() const { return tooltip_text; }
    void set_disabled(bool disabled) { is_disabled = disabled; }
    bool disabled() const { return is_disabled; }

    bool has_focus() const { return focused; }
    bool hovered() const { return is_hovered; }
    // Inside a tree with a focus manager, visible, enabled and not of focus mode None.
    bool can_take_focus() const;
    // What Tab and the arrows may land on: can take focus, and focus mode All.
    bool accepts_key_focus() const { return can_take_focus() && focus_taking == FocusMode::All; }
    void grab_focus();  // does nothing unless can_take_focus
    void release_focus();
    FocusManager* focus_manager() const;

    // Pointer events (canvas positions) and, while focused, keys and typed text.
    virtual void gui_input(InputEvent& /*event*/) {}
    // While focused it needs the display's text input (typed text, a touch keyboard).
    virtual bool takes_text_input() const { return false; }

    // == Theme ==
    // Shared, since many controls wear one theme; null to wear the ancestors' theme.
    void set_theme(std::shared_ptr<const Theme> theme) { own_theme = std::move(theme); }
    const std::shared_ptr<const Theme>& theme() const { return own_theme; }
    // Overrides apply to this control only, not to its children.
    void override_style(ThemeStyle slot, const StyleBox& style);
    void override_color(ThemeColor slot, Color color);
    void override_font_size(int size) { font_size_override = size; }

    StyleBox theme_style(ThemeStyle slot) const { return theme_style_of(control_kind, slot); }
    Color theme_color(ThemeColor slot) const { return theme_color_of(control_kind, slot); }
    int theme_font_size() const { return theme_font_size_of(control_kind); }
    // The lookups for another kind through this control's ancestors (its tooltip, its list);
    // this control's overrides count only for its own kind.
    StyleBox theme_style_of(ControlKind kind, ThemeStyle slot) const;
    Color theme_color_of(ControlKind kind, ThemeColor slot) const;
    int theme_font_size_of(ControlKind kind) const;

protected:
    virtual Vec2 content_minimum_size(const TextMetrics& /*metrics*/) const { return {}; }
    // Everything is drawn in canvas units at global positions, with no transform.
    virtual void draw_control(Canvas& /*canvas*/, const TextMetrics& /*metrics*/) {}

    void draw(Canvas& canvas) final;
    void exit_tree() override;

private:
    friend class FocusManager;
    void set_focused(bool on) { focused = on; }
    void set_hovered(bool on) { is_hovered = on; }

    ControlKind control_kind;
    Vec2 local_position{};
    Vec2 current_size{};
    Vec2 custom_minimum{};
    SizeFlags h_flags = SizeFlags::Fill;
    SizeFlags v_flags = SizeFlags::Fill;
    MouseFilter pointer_filter = MouseFilter::Stop;
    FocusMode focus_taking = FocusMode::None;
    std::array<NodeId, 6> neighbours{};
    std::string tooltip_text;
    bool is_disabled = false;
    bool focused = false;
    bool is_hovered = false;
    std::shared_ptr<const Theme> own_theme;
    Theme overrides;
    std::optional<int> font_size_override;
};

// The nearest control at or above the node, through nodes that are not controls.
Control* nearest_control(Node* node);
// The nearest window that holds the node (the node itself when it is one); null in the main view.
Control* window_of(Node* node);
