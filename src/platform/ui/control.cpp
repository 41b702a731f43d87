/*
 * Gives controls their geometry, clipping, focus requests, theme lookup and drawing, mostly by
 * walking up through ancestors and stepping over nodes that are not controls. A window ends the
 * walks for position and clipping, while theme lookup goes on past it. Sizes flow the other way:
 * layout passes down through the arranged children. Focus state belongs to the FocusManager, so a
 * control only asks it for changes.
 */
#include "platform/ui/control.hpp"

#include <algorithm>

#include "platform/ui/focus_manager.hpp"

Control* nearest_control(Node* node) {
    for (; node; node = node->parent())
        if (auto* control = dynamic_cast<Control*>(node)) return control;
    return nullptr;
}

Control* window_of(Node* node) {
    for (Control* control = nearest_control(node); control; control = nearest_control(control->parent()))
        if (control->is_window()) return control;
    return nullptr;
}

namespace {
// The descent stops at the first control on each branch; controls further down are for that one to
// arrange.
void collect_child_controls(const Node& node, std::vector<Control*>& out) {
    for (const auto& child : node.children()) {
        if (auto* control = dynamic_cast<Control*>(child.get()))
            out.push_back(control);
        else
            collect_child_controls(*child, out);
    }
}
}  // namespace

Control::Control(ControlKind kind, std::string name) : Node(std::move(name)), control_kind(kind) {}

void Control::set_rect(const Rect2& rect) {
    local_position = rect.position();
    current_size = rect.size();
}

Vec2 Control::global_position() const {
    if (is_window()) return local_position;
    const Control* above = nearest_control(parent());
    return above ? above->global_position() + local_position : local_position;
}

std::optional<Rect2> Control::clip_region() const {
    std::optional<Rect2> region;
    if (is_window()) return region;
    for (const Control* above = nearest_control(parent()); above; above = nearest_control(above->parent())) {
        if (above->clips_contents()) {
            const Rect2 area = above->global_rect();
            // Areas that do not overlap must give an empty rectangle, since no region at all would
            // mean that nothing is clipped.
            region = region ? region->intersection(area).value_or(Rect2{}) : area;
        }
        // The window's own clipping counts, but nothing above it does, so this check comes after
        // the one for clipping.
        if (above->is_window()) break;
    }
    return region;
}

bool Control::shows_point(Vec2 point) const {
    if (!global_rect().contains(point)) return false;
    const auto region = clip_region();
    return !region || region->contains(point);
}

Vec2 Control::minimum_size(const TextMetrics& metrics) const {
    const Vec2 content = content_minimum_size(metrics);
    return {std::max(content.x, custom_minimum.x), std::max(content.y, custom_minimum.y)};
}

void Control::layout(const TextMetrics& metrics) {
    for (Control* child : arranged_children()) child->layout(metrics);
}

std::vector<Control*> Control::arranged_children() const {
    std::vector<Control*> all;
    collect_child_controls(*this, all);
    // Hidden controls are dropped, so a container that arranges this list leaves no room for them.
    std::erase_if(all, [](const Control* c) { return c->is_window() || !c->visible(); });
    return all;
}

void Control::set_focus_neighbour(FocusDirection direction, NodeId neighbour) {
    // The enum value is the index: Up is 0 and Previous is 5, which is why the array holds six
    // ids. Another direction needs a longer array.
    neighbours[static_cast<std::size_t>(direction)] = neighbour;
}

NodeId Control::focus_neighbour(FocusDirection direction) const {
    return neighbours[static_cast<std::size_t>(direction)];
}

bool Control::can_take_focus() const {
    return focus_taking != FocusMode::None && !is_disabled && visible() && focus_manager() != nullptr;
}

void Control::grab_focus() {
    if (can_take_focus()) focus_manager()->set_focus(this);
}

void Control::release_focus() {
    // Only the control that holds focus may clear it; otherwise this call would take focus from
    // another control.
    if (!focused) return;
    if (FocusManager* manager = focus_manager()) manager->set_focus(nullptr);
}

FocusManager* Control::focus_manager() const { return FocusManager::of(*this); }

void Control::override_style(ThemeStyle slot, const StyleBox& style) {
    overrides.set_style(control_kind, slot, style);
}

void Control::override_color(ThemeColor slot, Color color) { overrides.set_color(control_kind, slot, color); }

namespace {
// Walks this control and its ancestors' themes, nearest first, then the fallback theme.
template <class Lookup>
auto theme_lookup(const Node* start, Lookup lookup) {
    for (const Node* node = start; node; node = node->parent()) {
        const auto* control = dynamic_cast<const Control*>(node);
        if (!control || !control->theme()) continue;
        // A theme without an entry for the slot does not end the walk; the next themed ancestor is
        // asked.
        if (auto found = lookup(*control->theme())) return found;
    }
    return lookup(Theme::fallback());
}
}  // namespace

StyleBox Control::theme_style_of(ControlKind kind, ThemeStyle slot) const {
    // Overrides are stored under this control's own kind, so a lookup for another kind goes
    // straight to the themes.
    if (kind == control_kind)
        if (const StyleBox* own = overrides.state_style(kind, slot)) return *own;
    const StyleBox* found = theme_lookup(this, [&](const Theme& t) { return t.state_style(kind, slot); });
    return found ? *found : StyleBox{};
}

Color Control::theme_color_of(ControlKind kind, ThemeColor slot) const {
    if (kind == control_kind)
        if (const auto own = overrides.color(kind, slot)) return *own;
    return theme_lookup(this, [&](const Theme& t) { return t.color(kind, slot); }).value_or(Color{1, 1, 1});
}

int Control::theme_font_size_of(ControlKind kind) const {
    if (kind == control_kind && font_size_override) return *font_size_override;
    const auto size = theme_lookup(this, [&](const Theme& t) {
        const auto own = t.font_size(kind);
        // A theme's default size stands in before the walk goes on, so a near theme's default of
        // 14 beats an ancestor's 20 set for this very kind.
        return own ? own : t.default_font_size();
    });
    return size.value_or(16);
}

void Control::draw(Canvas& canvas) {
    if (!visible()) return;
    const auto region = clip_region();
    if (region && (region->w <= 0 || region->h <= 0)) return;
    // The clip and the drawing both use global positions, so a transform left on the canvas would
    // shift them.
    canvas.set_transform({});
    if (region) canvas.push_clip(*region);
    const CanvasTextMetrics metrics(canvas);
    draw_control(canvas, metrics);
    // Drawn after the control so that the focus box lies on top, and before pop_clip so that it is
    // cut off with the rest.
    if (focused) canvas.draw_style_box(theme_style(ThemeStyle::Focus), global_rect());
    if (region) canvas.pop_clip();
}

void Control::exit_tree() {
    release_focus();  // at once, so that the display stops text input for a freed field
    // release_focus changes nothing when no manager can be reached, so the flags are also cleared
    // here.
    focused = false;
    is_hovered = false;
}
