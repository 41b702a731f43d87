/*
 * Paints the touch controls over the game and, while the player rearranges them, the layout editor
 * in their place. The live path reads positions, scales, cooldowns and stick tips from the touch
 * input; the editor path reads the draft layout and the selected control from the editor. Both
 * only draw and leave that state as it is. Later drawing covers earlier drawing, so the order of
 * calls decides what stays visible. Text goes through one centring helper, apart from the editor's
 * two heading lines.
 */
#include "presentation/touch_art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "input/native_touch.hpp"
#include "input/touch_layout.hpp"
#include "input/touch_layout_editor.hpp"
#include "presentation/hud.hpp"
#include "presentation/palette.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"

namespace {
constexpr const char* CLOSE_MARK = "\xC3\x97";       // a cross
constexpr const char* MINUS_LABEL = "\xE2\x88\x92";  // a true minus sign
// These radii, the button radii and the inset below hold at control scale 1 and are multiplied by
// the control's own scale when drawn.
constexpr double STICK_DISC = 80, STICK_RING = 78, KNOB = 25;
constexpr double BUTTON_DISC = 56, ROCKET_DISC = 40, HELD_INSET = 5;
constexpr const char* DOUBLE_TAP_HINT = "Double-tap MOVE to dash";

// Font sizes are whole numbers, so scaled sizes are rounded to the nearest one: 16 at scale 0.9 is
// 14.4 and becomes 14.
int whole(double size) { return static_cast<int>(std::lround(size)); }

void plate(Canvas& canvas, const Rect2& rect, Color fill, Color edge) {
    UiTheme::panel(fill, edge, TouchArt::PLATE_RADIUS)->draw(canvas, rect);
}

// The menu's three bars are drawn: the game's face has no glyph for them.
void menu_mark(Canvas& canvas, Vec2 center, double scale, Color color) {
    // At scale 1 the bars are 20 long and 6 apart; the line thickness stays 2 at every scale.
    const double half = 10 * scale;
    for (int bar = -1; bar <= 1; ++bar) {
        const double y = center.y + bar * 6 * scale;
        canvas.draw_line({center.x - half, y}, {center.x + half, y}, color, 2);
    }
}

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}
}  // namespace

void TouchArt::centered(Canvas& canvas, std::string_view text, Vec2 p, int size, Color color) {
    // Only x is centred. y goes to the canvas unchanged, which is why callers add their own
    // downward offset to a shape's centre.
    canvas.draw_text({p.x - UiFont::width(canvas, text, size) / 2, p.y}, text, size, color);
}

// ---- The touch controls ----

void TouchArt::controls(Canvas& canvas, const NativeTouch& touch, bool options_open, double clock_time) {
    // The editor shows its own previews of the controls, so the live ones step aside while it is
    // open.
    if (touch.editor_open()) return;
    const Rect2 menu = touch.control_rect("menu");
    const double menu_scale = touch.control_scale("menu");
    plate(canvas, menu, UiTheme::RAISED, UiTheme::EDGE);
    if (options_open)
        centered(canvas, CLOSE_MARK, menu.center() + Vec2{0, 7 * menu_scale}, whole(27 * menu_scale),
                 UiTheme::TEXT);
    else
        menu_mark(canvas, menu.center(), menu_scale, UiTheme::TEXT);
    // The entry for "interact" is drawn as a beacon driven by the clock; the others get a plain
    // plate.
    for (const NativeTouch::ToolbarEntry& entry : touch.toolbar()) {
        const bool beacon = entry.action == "interact";
        if (beacon)
            Hud::upgrade_beacon(canvas, entry.rect, clock_time);
        else
            plate(canvas, entry.rect, UiTheme::RAISED, UiTheme::ACCENT.with_alpha(0.45f));
        // Labels shrink with their button but stay legible: at half of ACTION_HEIGHT the size
        // would be 8 and is raised to 11.
        centered(canvas, entry.label, entry.rect.center() + Vec2{0, 7},
                 std::max(11, whole(16 * entry.rect.h / TouchLayout::ACTION_HEIGHT)),
                 beacon ? Palette::WHITE : UiTheme::TEXT);
    }
    // The menu button and toolbar are already drawn at this point, so they remain when there is no
    // combat or touch sampling is off. Only the sticks, round buttons and hint depend on both.
    if (!touch.combat || !touch.sample.enabled) return;
    stick(canvas, touch, "move");
    stick(canvas, touch, "aim");
    for (std::string_view key : {"dash", "ability", "rocket"}) round_button(canvas, touch, key);
    // The hint sits 6 above the safe area's lower edge, but never below 707: an edge at 700 gives
    // 694, one at 720 gives 707.
    centered(canvas, DOUBLE_TAP_HINT, {640, std::min(707.0, touch.safe.y + touch.safe.h - 6)}, 12,
             UiTheme::SECONDARY);
}

void TouchArt::stick(Canvas& canvas, const NativeTouch& touch, std::string_view key) {
    const bool move = key == "move";
    const double scale = touch.control_scale(key);
    const Color tint = move ? NativeTouch::CYAN : NativeTouch::ORANGE;
    // Room for the whole disc plus a margin of 4, which is 84 at scale 1. The centre is held this
    // far inside the safe area.
    const double keep = STICK_DISC * scale + 4;
    const Rect2& safe = touch.safe;
    const Vec2 wanted = touch.stick_center(key);
    // The lower bound is applied last, so in a safe area too small for the disc the left and top
    // edges win. Swapping the order of min and max would change that.
    const Vec2 center{std::max(safe.x + keep, std::min(wanted.x, safe.x + safe.w - keep)),
                      std::max(safe.y + keep, std::min(wanted.y, safe.y + safe.h - keep))};
    canvas.draw_circle(center, STICK_DISC * scale, UiTheme::SURFACE.with_alpha(0.55f));
    canvas.draw_ring(center, STICK_RING * scale, 48, tint.with_alpha(0.42f), 2);
    // The tips are offsets from the stick's centre. Adding them to the clamped centre keeps the
    // knob with its disc when the disc was pushed inward.
    const Vec2 knob = center + (move ? touch.move_tip : touch.aim_tip);
    canvas.draw_circle(knob, KNOB * scale, tint.with_alpha(0.45f));
    canvas.draw_ring(knob, KNOB * scale, 24, tint, 2);
    centered(canvas, move ? "MOVE" : "AIM + FIRE", center + Vec2{0, 58 * scale},
             std::max(10, whole(13 * scale)), UiTheme::SECONDARY);
}

void TouchArt::round_button(Canvas& canvas, const NativeTouch& touch, std::string_view key) {
    const bool rocket = key == "rocket";
    const double scale = touch.control_scale(key);
    const Vec2 center = touch.control_rect(key).center();
    const double radius = (rocket ? ROCKET_DISC : BUTTON_DISC) * scale;
    const double cooldown = touch.cooldown(key);
    // A button that is cooling down has a muted ring, and its held highlight below takes the same
    // tint.
    const Color tint = cooldown > 0 ? UiTheme::MUTED : NativeTouch::CYAN;
    canvas.draw_circle(center, radius, UiTheme::RAISED);
    canvas.draw_ring(center, radius, 40, tint, 2);
    // The highlight is smaller than the button, by 5 at scale 1, so the ring around it stays
    // clear.
    if (touch.holding(key))
        canvas.draw_circle(center, ((rocket ? ROCKET_DISC : BUTTON_DISC) - HELD_INSET) * scale,
                           tint.with_alpha(0.16f));
    centered(canvas, upper(key), center - Vec2{0, 2 * scale}, std::max(10, whole((rocket ? 13 : 16) * scale)),
             UiTheme::TEXT);
    // READY stands unless a cooldown is running, which overwrites it with the seconds left, such
    // as "2.5s". snprintf cuts anything longer than the buffer.
    char readout[16] = "READY";
    if (cooldown > 0) std::snprintf(readout, sizeof readout, "%.1fs", cooldown);
    centered(canvas, readout, center + Vec2{0, 21 * scale}, std::max(10, whole(13 * scale)),
             UiTheme::SECONDARY);
}

// ---- The layout editor ----

void TouchArt::box(Canvas& canvas, const Rect2& rect, std::string_view label, bool highlighted,
                   double scale) {
    if (highlighted)
        UiTheme::variant(UiTheme::RAISED, NativeTouch::CYAN.with_alpha(0.75f), PLATE_RADIUS, HIGHLIGHT_RAIL)
            ->draw(canvas, rect);
    else
        plate(canvas, rect, UiTheme::SURFACE, UiTheme::EDGE);
    centered(canvas, label, rect.center() + Vec2{0, 6 * scale}, std::max(8, whole(16 * scale)),
             UiTheme::TEXT);
}

void TouchArt::editor(Canvas& canvas, const TouchLayoutEditor& editor) {
    if (!editor.editing) return;
    // The backdrop must come first, as it fills the whole canvas and would hide whatever was drawn
    // before it.
    canvas.draw_rect(NativeTouch::CANVAS, UiTheme::BACKDROP);
    const Color grid = UiTheme::EDGE.with_alpha(0.35f);
    for (double x = 0; x < 1280; x += 40)
        canvas.draw_line({x, TouchLayoutEditor::PREVIEW_TOP}, {x, TouchLayoutEditor::PREVIEW_BOTTOM}, grid);
    for (double y = 128; y < TouchLayoutEditor::PREVIEW_BOTTOM; y += 40)
        canvas.draw_line({0, y}, {1280, y}, grid);
    // Shrinking by 2 keeps the outline just inside the safe area's edge.
    canvas.draw_rect(editor.safe_area().grown(-2), UiTheme::EDGE, false);
    const double scale = editor.ui_scale();
    canvas.draw_text(editor.ui_point({100, 32}), "MOBILE CONTROL LAYOUT", whole(25 * scale), UiTheme::TEXT);
    canvas.draw_text(editor.ui_point({100, 55}), editor.message, whole(16 * scale), UiTheme::SECONDARY);
    // The index is needed because the editor finds a chip's place by its position in CONTROLS.
    for (int i = 0; i < static_cast<int>(TouchLayout::CONTROLS.size()); ++i) {
        const TouchLayout::Control& control = TouchLayout::CONTROLS[static_cast<std::size_t>(i)];
        box(canvas, editor.chip(i), control.name, control.key == editor.selected, scale);
    }
    // Previews come after the chips and before the bar, so a control dragged over the bar's area
    // is covered by it.
    for (const TouchLayout::Control& control : TouchLayout::CONTROLS)
        editor_control(canvas, editor, control.key);
    editor_bar(canvas, editor);
}

void TouchArt::editor_control(Canvas& canvas, const TouchLayoutEditor& editor, std::string_view key) {
    const Rect2 rect = editor.preview_rect(key);
    const double scale = TouchLayout::scale_for(editor.draft, key);
    const Color tint = key == "aim" ? NativeTouch::ORANGE : NativeTouch::CYAN;
    // The fraction is dropped and 11 is the floor: scale 1.5 gives 22, scale 0.5 gives 7 and so
    // 11.
    const int label_size = std::max(11, static_cast<int>(15 * scale));
    if (key == "menu") {
        box(canvas, rect, "", false, 1);
        menu_mark(canvas, rect.center(), scale, NativeTouch::CYAN);
    } else if (key == "actions") {
        constexpr const char* LABELS[] = {"UPGRADES", "NEXT SECTOR", "BANK + SAVE"};
        const double third = rect.w / 3;
        for (int i = 0; i < 3; ++i) {
            // Each part leaves 4 free on both sides. A width of 300 gives thirds of 100 and plates
            // 92 wide starting at 4, 104 and 204, with gaps of 8.
            const Rect2 part{rect.x + i * third + 4, rect.y, third - 8, rect.h};
            plate(canvas, part, UiTheme::RAISED, tint.with_alpha(0.45f));
            centered(canvas, LABELS[i], part.center() + Vec2{0, 5}, label_size, UiTheme::TEXT);
        }
    } else {
        // The remaining controls are round, with half the preview's width as radius. Only the
        // sticks get a knob, and their label moves down to clear it: 56 below the centre in a
        // preview 160 high.
        const bool stick = key == "move" || key == "aim";
        canvas.draw_circle(rect.center(), rect.w / 2, tint.with_alpha(0.10f));
        canvas.draw_ring(rect.center(), rect.w / 2, 48, tint, 2);
        if (stick) canvas.draw_circle(rect.center(), KNOB * scale, tint.with_alpha(0.45f));
        const TouchLayout::Control* named = nullptr;
        for (const TouchLayout::Control& control : TouchLayout::CONTROLS)
            if (control.key == key) named = &control;
        // A key that is not in CONTROLS is shown as its own label.
        centered(canvas, named ? named->name : key, rect.center() + Vec2{0, stick ? 0.35 * rect.h : 6},
                 label_size, tint);
    }
    // Drawn after the control itself and 5 outside it, so the outline stays visible around the
    // shape.
    if (key == editor.selected) canvas.draw_rect(rect.grown(5), SELECTED_OUTLINE, false, 2);
}

void TouchArt::editor_bar(Canvas& canvas, const TouchLayoutEditor& editor) {
    const double scale = editor.ui_scale();
    canvas.draw_rect(editor.ui_rect(TouchLayoutEditor::BOTTOM_BAR), UiTheme::SURFACE);
    box(canvas, editor.ui_rect(TouchLayoutEditor::MINUS), MINUS_LABEL, false, scale);
    box(canvas, editor.ui_rect(TouchLayoutEditor::PLUS), "+", false, scale);
    // The selected control's draft scale feeds both the percentage and the slider knob, so the two
    // agree: 1.25 reads as 125%.
    const double size = TouchLayout::scale_for(editor.draft, editor.selected);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(std::lround(size * 100)));
    centered(canvas, percent, editor.ui_point({122, 690}), whole(19 * scale), NativeTouch::CYAN);
    const Rect2 track = editor.ui_rect(TouchLayoutEditor::SLIDER);
    const double middle = track.y + track.h / 2;
    canvas.draw_line({track.x, middle}, {track.x + track.w, middle}, UiTheme::EDGE, 5);
    // Runs from 0 at MIN_SCALE to 1 at MAX_SCALE, and a size midway between them puts the knob at
    // the track's middle. It is not clamped here, so the knob stays on the track only while the
    // draft scale is within those limits.
    const double t = (size - TouchLayout::MIN_SCALE) / (TouchLayout::MAX_SCALE - TouchLayout::MIN_SCALE);
    canvas.draw_circle({track.x + t * track.w, middle}, 10 * scale, NativeTouch::CYAN);
    box(canvas, editor.ui_rect(TouchLayoutEditor::RESET), "RESET LAYOUT", false, scale);
    box(canvas, editor.ui_rect(TouchLayoutEditor::CANCEL), "CANCEL", false, scale);
    box(canvas, editor.ui_rect(TouchLayoutEditor::SAVE), "SAVE LAYOUT", true, scale);
}
