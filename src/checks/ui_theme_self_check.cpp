// The stand-alone style check: it needs neither the game object nor a display, only the
// font file and the kit itself.

#include "checks/ui_theme_self_check.hpp"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "checks/checklist.hpp"
#include "platform/json.hpp"
#include "platform/ui/accept_dialog.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// The limit covers the whole check, font loading included, because the watchdog is the first thing
// the entry point builds.
constexpr auto WATCHDOG_LIMIT = std::chrono::seconds(10);
// Background against which the contrast of hovered text is measured. It is a literal here and
// nothing below compares it with the theme's hover fill, so a change of that fill does not reach
// it.
constexpr Color HOVERED_BUTTON = opaque_rgb(0x24323d);

// Ends the process when the check has not finished in time, so that a hang still reports.
class Watchdog {
public:
    Watchdog() : thread([this] { watch(); }) {}
    // Sets the flag under the mutex so that the wake cannot fall between the waiter's test of it
    // and its sleep. The inner scope gives the mutex back before the join; if it were still held,
    // watch() could not wake up to return and the join would never end.
    ~Watchdog() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        woken.notify_one();
        thread.join();
    }

private:
    void watch() {
        std::unique_lock lock(mutex);
        // The wait returns the predicate's value: true once the flag is set, even if that happened
        // before the wait began, and false only when the limit passes with the flag still unset. A
        // spurious wake just tests the flag again.
        if (woken.wait_for(lock, WATCHDOG_LIMIT, [this] { return finished; })) return;
        std::puts("UI_VISUAL_CONTRACT_ABORTED");
        // The flush is needed because _Exit writes out no stdio buffers. It also runs no
        // destructors, which matters here: the main thread may still be stuck in a check and using
        // those objects.
        std::fflush(stdout);
        std::_Exit(1);
    }

    std::mutex mutex;
    std::condition_variable woken;
    bool finished = false;
    // Members are initialised in declaration order, so the thread has to stay last: it starts
    // running watch() at once, and that uses the mutex, the condition variable and the flag above.
    std::thread thread;
};

// The tolerance absorbs float rounding yet stays far below one step of an 8-bit channel, which is
// about 0.0039.
bool near(double a, double b) { return std::abs(a - b) <= 1e-4; }
// same_rgb is paired with an alpha comparison here, so a colour that kept its hue but lost its
// opacity counts as different.
bool same_color(Color a, Color b) { return UiTheme::same_rgb(a, b) && near(a.a, b.a); }

// WCAG 2 relative luminance, from gamma-encoded channels.
double relative_luminance(Color c) {
    // Channels run from 0 to 1. Dark values take the straight segment and the rest the power
    // curve: 0.5 becomes (0.555 / 1.055) to the power 2.4, about 0.214.
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The order of the arguments does not matter. Equal colours give 1 and black on white gives 1.05 /
// 0.05 = 21. Alpha is ignored, so the result describes opaque colours.
double contrast(Color a, Color b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void check_styles(Checklist& list) {
    const StyleRef style = UiTheme::panel(Color::hex("ff4949"), Color::hex("448dff"), 7);
    list.check(same_color(style->fill, Color::hex("ff4949")), "panel keeps its fill");
    list.check(same_color(style->border, Color::hex("448dff")), "panel keeps its border");
    list.check(style->corner_radius == FlatStyle::Corners{7, 7, 7, 7}, "panel keeps corner radius 7");
    list.check(style->shadow_size == 0, "panel of radius 7 has no shadow");

    // This reference is held while the two loops below ask for far more styles than the cache may
    // keep. It must still read the same fill afterwards, so that a widget holding a style is not
    // affected by eviction.
    const StyleRef held = UiTheme::panel(Color::hex("123456"), UiTheme::EDGE, 10);
    for (int i = 0; i < 180; ++i) UiTheme::panel(Color{i / 180.0f, 0.5f, 0.25f, 1}, UiTheme::EDGE, 10);
    list.check(UiTheme::cache_size() <= UiTheme::PANEL_CACHE_LIMIT, "cache bounded after 180 fills");
    // Fill and edge both vary here, so the bound has to hold for combinations of the two and not
    // just for fills.
    for (int i = 0; i < 1024; ++i)
        UiTheme::panel(Color{i / 1024.0f, 0.3f, 0.6f, 1}, Color{0.1f, i / 1024.0f, 0.2f, 1}, 10);
    list.check(UiTheme::cache_size() <= UiTheme::PANEL_CACHE_LIMIT,
               "cache bounded after 1024 fills and edges");
    list.check(same_color(held->fill, Color::hex("123456")), "evicted style keeps fill 123456");

    const StyleRef bezel = UiTheme::arena_frame();
    list.check(!bezel->draw_fill, "arena bezel draws no fill");
    list.check(bezel->border_width == FlatStyle::Sides{8, 8, 8, 8}, "arena bezel border is 8 wide");
}

// The refused cases of 300 by 100 are larger both ways than the accepted 140 by 24, so it is their
// fill or opacity that rules them out, not their size.
void check_surfaces(Checklist& list) {
    list.check(!UiTheme::is_console_surface({0, 0, 300, 100}, Color::hex("ff4949")),
               "bright fill is no console surface");
    list.check(!UiTheme::is_console_surface({0, 0, 30, 20}, Color::hex("091622")),
               "small rectangle is no console surface");
    list.check(!UiTheme::is_console_surface({0, 0, 300, 100}, UiTheme::RAISED),
               "raised fill is no console surface");
    list.check(UiTheme::is_console_surface({0, 0, 140, 24}, UiTheme::SURFACE),
               "surface fill 140 by 24 is console surface");
    list.check(!UiTheme::is_console_surface({0, 0, 300, 100}, UiTheme::SURFACE.with_alpha(0.84f)),
               "fill at opacity 0.84 is no console surface");
}

void check_text_colors(Checklist& list) {
    const Color legacy_muted = Color::hex("809bb0"), cyan = Color::hex("60eadf");
    // The odd opacity of 0.37 shows whether alpha passes through unchanged along with the hue.
    const Color warning{0.95f, 0.2f, 0.1f, 0.37f};
    list.check(same_color(UiTheme::ui_text_color(warning, legacy_muted, cyan, 36, false), warning),
               "combat text keeps colour and opacity");
    list.check(same_color(UiTheme::ui_text_color(cyan, legacy_muted, cyan, 36, false), cyan),
               "cyan heading stays cyan outside menus");
    // Compared with the case before, only the menu flag differs; the next case then changes only
    // the size, from 36 to 27, and the colour must stay cyan again.
    list.check(same_color(UiTheme::ui_text_color(cyan, legacy_muted, cyan, 36, true), UiTheme::TEXT),
               "cyan heading becomes text colour in menus");
    list.check(same_color(UiTheme::ui_text_color(cyan, legacy_muted, cyan, 27, true), cyan),
               "cyan at size 27 stays cyan in menus");
    list.check(same_color(UiTheme::label_color(warning, false), warning),
               "warning label keeps hue and opacity");
    list.check(same_color(UiTheme::label_color(legacy_muted, false), UiTheme::MUTED),
               "older muted label is kit muted");
    list.check(same_color(UiTheme::label_color(UiTheme::MUTED.with_alpha(0.4f), true),
                          UiTheme::MUTED.with_alpha(0.4f)),
               "muted label stays muted when hovered");
}

void check_meters(Checklist& list) {
    // The amount 0.001 of a track 100 wide would be 0.1 wide, so a fill of 2 shows that a minimum
    // applies. An amount of 0 gives no rectangle at all.
    const auto sliver = UiTheme::meter_fill({0, 0, 100, 12}, 0.001);
    list.check(sliver && near(sliver->w, 2), "tiny meter amount shows a fill 2 wide");
    list.check(!UiTheme::meter_fill({0, 0, 100, 12}, 0), "empty meter shows the track only");
}

void check_widget_theme(Checklist& list) {
    // Made before the theme is created, to show that building the theme does not alter a style
    // already handed out.
    const StyleRef earlier = UiTheme::panel(Color::hex("ff4949"), Color::hex("448dff"), 7);
    const std::shared_ptr<const Theme> theme = UiTheme::create();
    list.check(
        same_color(earlier->fill, Color::hex("ff4949")) && same_color(earlier->border, Color::hex("448dff")),
        "widget theme leaves earlier style unchanged");
    list.check(theme->default_font_size() == UiTheme::WIDGET_FONT_SIZE, "widget theme font size 18");

    const auto style = [&](ThemeStyle slot) { return theme->style(ControlKind::Button, slot); };
    const StyleBox* rest = style(ThemeStyle::Normal);
    const StyleBox* hover = style(ThemeStyle::Hover);
    const StyleBox* pressed = style(ThemeStyle::Pressed);
    const StyleBox* disabled = style(ThemeStyle::Disabled);
    const StyleBox* focus = style(ThemeStyle::Focus);
    // The early return protects the lines below, which read through all five pointers.
    if (!list.check(rest && hover && pressed && disabled && focus, "push button has every state")) return;
    const Color fills[] = {rest->bg_color, hover->bg_color, pressed->bg_color, disabled->bg_color};
    bool distinct = true;
    // Compares each of the six pairs once. The focus style is left out because it is expected to
    // draw no fill.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) distinct = distinct && !same_color(fills[i], fills[j]);
    list.check(distinct, "push button states have fills of their own");
    list.check(rest->border_width == 1, "resting button border is 1 wide");
    list.check(!focus->draw_center && focus->border_width == 2,
               "focus style draws no fill and a border 2 wide");
    list.check(rest->corner_radius == 10 && rest->corner_radius >= 8 && rest->corner_radius <= 14,
               "resting button corner radius 10");
    const auto text = [&](ThemeColor slot) { return theme->color(ControlKind::Button, slot); };
    // The colour is optional, so its presence is tested before it is read; a missing colour fails
    // the check instead of being dereferenced.
    list.check(text(ThemeColor::Text) && contrast(*text(ThemeColor::Text), UiTheme::RAISED) >= 4.5,
               "resting button text contrast at least 4.5");
    list.check(text(ThemeColor::TextHover) && contrast(*text(ThemeColor::TextHover), HOVERED_BUTTON) >= 4.5,
               "hovered button text contrast at least 4.5");
    list.check(text(ThemeColor::TextDisabled).has_value(), "disabled text colour exists");
}

void check_applied_themes(Checklist& list) {
    Control plain;
    AcceptDialog dialog("Fleet name", "Choose a name");
    UiTheme::apply_to(plain);
    UiTheme::apply_to(dialog);
    list.check(plain.theme() && dialog.theme() &&
                   plain.theme()->default_font_size() == dialog.theme()->default_font_size(),
               "control and dialog themed with the same font");
    list.check(dialog.title() == "Fleet name" && dialog.text() == "Choose a name",
               "themed dialog keeps title and text");
    list.check(!dialog.visible(), "themed dialog stays hidden");

    const Theme& platform = Theme::fallback();
    bool margins_kept = true;
    for (const ControlKind kind : {ControlKind::Dialog, ControlKind::Popup})
        for (const ThemeStyle slot : {ThemeStyle::Panel, ThemeStyle::PanelUnfocused}) {
            const StyleBox* ours = dialog.theme()->style(kind, slot);
            const StyleBox* theirs = platform.style(kind, slot);
            // A slot the platform theme leaves unset has no margins to keep and is skipped. Where
            // the platform has a style, the kit must have one too.
            if (!theirs) continue;
            margins_kept = margins_kept && ours && ours->content_margin_left == theirs->content_margin_left &&
                           ours->content_margin_top == theirs->content_margin_top &&
                           ours->content_margin_right == theirs->content_margin_right &&
                           ours->content_margin_bottom == theirs->content_margin_bottom;
        }
    list.check(margins_kept, "window frames keep the platform margins");
}
}  // namespace

int run_style_self_check() {
    // Built first and so destroyed last: it still guards the run while the report is written and
    // printed.
    const Watchdog watchdog;
    std::string status;
    // The font comes first because a bad face ends the run before any style is checked. The reason
    // goes to stderr and the marker line to stdout.
    if (!UiFont::check_face(UiFont::face_path(), status)) {
        std::fprintf(stderr, "%s\n", status.c_str());
        std::puts("UI_VISUAL_CONTRACT_INVALID_THEME");
        std::fflush(stdout);
        return 1;
    }
    Checklist list;
    check_styles(list);
    check_surfaces(list);
    check_text_colors(list);
    check_meters(list);
    check_widget_theme(list);
    check_applied_themes(list);
    const Value report = list.report();
    std::string error;
    const std::optional<std::string> text = Json::write(report, error);
    // A report that cannot be written as JSON ends the run with 1 and no report line on stdout.
    if (!text) {
        std::fprintf(stderr, "style check report: %s\n", error.c_str());
        return 1;
    }
    std::printf("UI_VISUAL_CONTRACT_REPORT=%s\n", text->c_str());
    std::fflush(stdout);
    const Value* failures = report.get("failures");
    // Only a present and empty failures array gives 0; a missing entry or one of another type
    // counts as a failure.
    return failures && failures->as_array() && failures->as_array()->empty() ? 0 : 1;
}
