/*
 * Pins down the look rules of UiTheme by calling its static functions and comparing the results,
 * from single styles up to whole widget themes. The style builders hand out shared, cached
 * objects, so identity and content are tested as separate things. The cache outlives a single
 * test, and what it holds depends on what ran before in the same process; the cache tests
 * therefore push in colours of their own before they rely on eviction. The colour and meter rules
 * need no setup and are mostly driven by tables of cases around their limits. The last tests build
 * themes, put one on a dialog and run the printed self check.
 */
#include "presentation/ui_theme.hpp"

#include <gtest/gtest.h>

#include <string>

#include "checks/ui_theme_self_check.hpp"
#include "platform/ui/accept_dialog.hpp"

namespace {
const Color RED_FILL = Color::hex("ff4949");
const Color BLUE_EDGE = Color::hex("448dff");
const Color LEGACY_MUTED = Color::hex("809bb0");
const Color CYAN = Color::hex("60eadf");

// same_rgb leaves the alpha out, so opacity is compared here as well. The tolerance absorbs float
// rounding from blending.
bool same_color(Color a, Color b) { return UiTheme::same_rgb(a, b) && std::abs(a.a - b.a) < 1e-5f; }

// Distinct fills that no other test uses, so that each call inserts a new entry.
Color unique_fill(int i, float blue) { return Color{(i % 997) / 997.0f, (i / 997) / 997.0f, blue, 1}; }

TEST(UiThemeStyles, PanelIsTheBaseStyle) {
    const StyleRef tight = UiTheme::panel(RED_FILL, BLUE_EDGE, 7);
    EXPECT_TRUE(same_color(tight->fill, RED_FILL));
    EXPECT_TRUE(same_color(tight->border, BLUE_EDGE));
    EXPECT_EQ(tight->corner_radius, (FlatStyle::Corners{7, 7, 7, 7}));
    EXPECT_EQ(tight->shadow_size, 0) << "no shadow below radius 8";

    // With no radius given, the panel takes BUTTON_RADIUS, which is large enough to earn a shadow.
    // Border width 1 is the default that the rail and margin styles further down start from.
    const StyleRef plate = UiTheme::panel(UiTheme::RAISED, UiTheme::EDGE);
    EXPECT_TRUE(plate->draw_fill);
    EXPECT_EQ(plate->border_width, (FlatStyle::Sides{1, 1, 1, 1}));
    EXPECT_EQ(plate->corner_radius.top_left, UiTheme::BUTTON_RADIUS);
    EXPECT_EQ(plate->corner_detail, 8);
    EXPECT_EQ(plate->shadow_size, 7);
    EXPECT_EQ(plate->shadow_offset, Vec2(0, 3));
    EXPECT_EQ(plate->margin, (FlatStyle::Sides{16, 8, 16, 8}));
    // Corner detail depends on the radius: 8 at the default radius above, 10 at radius 14.
    EXPECT_EQ(UiTheme::panel(UiTheme::SURFACE, UiTheme::EDGE, 14)->corner_detail, 10);
    // Radius 14 is past the shadow limit, so it is the alpha of 0.1 that removes the shadow here.
    EXPECT_EQ(UiTheme::panel(UiTheme::SURFACE.with_alpha(0.1f), UiTheme::EDGE, 14)->shadow_size, 0)
        << "no shadow under a nearly clear fill";
}

TEST(UiThemeStyles, SameParametersGiveTheSameSharedStyle) {
    // Comparing two StyleRefs compares the references, not the styles behind them. The check
    // therefore holds only if the second call finds the entry that the first one left in the
    // cache.
    EXPECT_EQ(UiTheme::panel(RED_FILL, BLUE_EDGE, 9), UiTheme::panel(RED_FILL, BLUE_EDGE, 9));
    // The radius goes into the key unrounded: 9 and 9.5 must not share an entry.
    EXPECT_NE(UiTheme::panel(RED_FILL, BLUE_EDGE, 9), UiTheme::panel(RED_FILL, BLUE_EDGE, 9.5f));
    // A variant without rail and lifted equals the base style in content, yet has its own key.
    const StyleRef base = UiTheme::panel(RED_FILL, BLUE_EDGE, 9);
    const StyleRef same_look = UiTheme::variant(RED_FILL, BLUE_EDGE, 9, 0, true);
    EXPECT_NE(base, same_look);
    EXPECT_EQ(*base, *same_look);
}

TEST(UiThemeStyles, DerivedStylesChangeOnlyTheirOwnFields) {
    const StyleRef railed = UiTheme::variant(UiTheme::RAISED, UiTheme::ACCENT, 10, 3, false);
    // The rail widens the first side alone, from 1 to 3. The shadow is gone because lifted is
    // false, not because of the radius: the same radius 10 with lifted true gets its shadow of 7
    // two lines down.
    EXPECT_EQ(railed->border_width, (FlatStyle::Sides{3, 1, 1, 1}));
    EXPECT_EQ(railed->shadow_size, 0);
    EXPECT_EQ(UiTheme::variant(UiTheme::RAISED, UiTheme::ACCENT, 10, 0, true)->shadow_size, 7);

    // The last two arguments are the horizontal and the vertical margin, so 4 and 0 replace the
    // base style's 16 and 8 while its border stays.
    const StyleRef spaced = UiTheme::margins(UiTheme::SURFACE, UiTheme::EDGE, 14, 4, 0);
    EXPECT_EQ(spaced->margin, (FlatStyle::Sides{4, 0, 4, 0}));
    EXPECT_EQ(spaced->border_width, (FlatStyle::Sides{1, 1, 1, 1}));

    // The ring has no fill, so the control it surrounds stays visible inside it.
    const StyleRef ring = UiTheme::focus_ring(6);
    EXPECT_FALSE(ring->draw_fill);
    EXPECT_TRUE(same_color(ring->border, UiTheme::ACCENT));
    EXPECT_EQ(ring->border_width, (FlatStyle::Sides{2, 2, 2, 2}));
    EXPECT_EQ(ring->corner_radius, (FlatStyle::Corners{6, 6, 6, 6}));
    EXPECT_EQ(ring->shadow_size, 0);

    // The cap is rounded at its first two corners and has a border on its last side alone, so it
    // ends in a straight edge with a single dividing line.
    const StyleRef cap = UiTheme::header_cap();
    EXPECT_TRUE(same_color(cap->fill, UiTheme::RAISED));
    EXPECT_TRUE(same_color(cap->border, UiTheme::EDGE.with_alpha(0.6f)));
    EXPECT_EQ(cap->border_width, (FlatStyle::Sides{0, 0, 0, 1}));
    EXPECT_EQ(cap->corner_radius, (FlatStyle::Corners{13, 13, 0, 0}));
    EXPECT_EQ(cap->shadow_size, 0);

    const StyleRef bezel = UiTheme::arena_frame();
    EXPECT_FALSE(bezel->draw_fill);
    EXPECT_EQ(bezel->border_width, (FlatStyle::Sides{8, 8, 8, 8}));
    EXPECT_EQ(bezel->corner_radius.top_left, 14);
    EXPECT_EQ(bezel->corner_detail, 10);
}

TEST(UiThemeCache, StaysBoundedAndAHeldStyleKeepsItsLook) {
    // Keeping this reference is the point of the test: eviction may drop the cache's own share,
    // but the style must live on unchanged for whoever still holds it.
    const StyleRef held = UiTheme::panel(Color::hex("123456"), UiTheme::EDGE);
    // 180 insertions exceed the limit even if the cache was empty at the start, so the bound has
    // to take effect here.
    for (int i = 0; i < 180; ++i) UiTheme::panel(unique_fill(i, 0.11f), UiTheme::EDGE);
    EXPECT_LE(UiTheme::cache_size(), UiTheme::PANEL_CACHE_LIMIT);
    // Both colours vary, and 1024 new keys are many times the limit. Afterwards the cache must be
    // exactly full, and the held style's entry is long gone.
    for (int i = 0; i < 1024; ++i) UiTheme::panel(unique_fill(i, 0.12f), unique_fill(i, 0.13f));
    EXPECT_EQ(UiTheme::cache_size(), UiTheme::PANEL_CACHE_LIMIT);
    EXPECT_TRUE(same_color(held->fill, Color::hex("123456")));
    const StyleRef rebuilt = UiTheme::panel(Color::hex("123456"), UiTheme::EDGE);
    // Since the old style is still held, its address cannot be reused, so a different reference
    // proves that a new object was built.
    EXPECT_NE(rebuilt, held) << "evicted, so built anew";
    EXPECT_EQ(*rebuilt, *held);
}

TEST(UiThemeCache, OldestGoesFirstAndALookUpDoesNotRefresh) {
    // These 128 entries push out whatever earlier tests left, including entries of the next colour
    // series if the tests are repeated in one process. Entry 0 below then enters as a new one of
    // known age.
    for (int i = 0; i < 128; ++i) UiTheme::panel(unique_fill(i, 0.21f), UiTheme::EDGE);
    const StyleRef first = UiTheme::panel(unique_fill(0, 0.22f), UiTheme::EDGE);
    // With entry 0 this makes 128 insertions, exactly the cache's capacity, so entry 0 is now the
    // oldest one and still present.
    for (int i = 1; i < 128; ++i) UiTheme::panel(unique_fill(i, 0.22f), UiTheme::EDGE);
    // This is a hit as well as a check. If a hit renewed the entry's age, entry 1 would be evicted
    // next instead of entry 0, and the last check would fail.
    EXPECT_EQ(UiTheme::panel(unique_fill(0, 0.22f), UiTheme::EDGE), first) << "still cached";
    // Index 500 lies outside 0 to 127, so this is a new key, and one insertion into a full cache
    // removes exactly the oldest entry.
    UiTheme::panel(unique_fill(500, 0.22f), UiTheme::EDGE);
    EXPECT_NE(UiTheme::panel(unique_fill(0, 0.22f), UiTheme::EDGE), first) << "oldest entry evicted";
}

TEST(UiThemeSurfaces, OnlyDarkWideNearlyOpaqueFillsAreConsoleMetal) {
    struct Case {
        Rect2 rect;
        Color fill;
        bool console;
    };
    // The cases bracket each limit from both sides: width 140, height 24 and alpha 0.85 are
    // accepted, while 139, 23 and 0.84 are refused. The rejected cases vary one property where
    // possible, so a failure points to the limit that moved.
    const Case cases[] = {
        {{0, 0, 300, 100}, RED_FILL, false},            // too bright
        {{0, 0, 30, 20}, Color::hex("091622"), false},  // too small
        {{0, 0, 139, 24}, UiTheme::SURFACE, false},     // one unit too narrow
        {{0, 0, 140, 23}, UiTheme::SURFACE, false},     // one unit too low
        {{0, 0, 300, 100}, UiTheme::RAISED, false},     // luminance about 0.146
        {{0, 0, 140, 24}, UiTheme::SURFACE, true},
        {{0, 0, 300, 100}, UiTheme::SURFACE.with_alpha(0.84f), false},
        {{0, 0, 300, 100}, UiTheme::SURFACE.with_alpha(0.85f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiTheme::is_console_surface(c.rect, c.fill), c.console)
            << c.fill.to_hex(true) << " " << c.rect.w;
    // Guards the RAISED case above, which is refused for its brightness alone; a lighter or darker
    // RAISED would move it relative to the limit.
    EXPECT_NEAR(UiTheme::luminance(UiTheme::RAISED), 0.146, 0.001);
}

TEST(UiThemeSurfaces, ConsoleSurfaceMixesTowardTheFillAndKeepsItsOpacity) {
    const Color fill = Color::hex("050a10").with_alpha(0.9f);
    // The rectangle, the darkness and alpha 0.9 all qualify as a console surface, so the result is
    // three parts SURFACE to one part fill.
    const Color resolved = UiTheme::resolve_surface({0, 0, 200, 80}, fill);
    // Colour and opacity are checked apart, because the result carries the fill's own alpha and
    // not a blended one.
    EXPECT_TRUE(UiTheme::same_rgb(resolved, UiTheme::SURFACE.lerp(fill, 0.25f)));
    EXPECT_FLOAT_EQ(resolved.a, 0.9f);
    // At 30 by 20 the same fill is too small for a console surface and must come back untouched.
    EXPECT_TRUE(same_color(UiTheme::resolve_surface({0, 0, 30, 20}, fill), fill));
}

TEST(UiThemeText, CanvasTextColourRule) {
    const Color warning{0.95f, 0.2f, 0.1f, 0.37f};
    struct Case {
        Color color;
        int size;
        bool in_menu;
        Color expected;
    };
    // Three rules show here. The accent passed in becomes TEXT only in a menu and from size 28 up,
    // so 27 leaves it alone. The legacy muted colour becomes MUTED at either flag value and at
    // small and large sizes. Other colours pass through, and a replaced colour keeps the alpha of
    // the original.
    const Case cases[] = {
        {warning, 36, false, warning},
        {CYAN, 36, false, CYAN},
        {CYAN, 36, true, UiTheme::TEXT},
        {CYAN.with_alpha(0.5f), 28, true, UiTheme::TEXT.with_alpha(0.5f)},
        {CYAN, 27, true, CYAN},
        {LEGACY_MUTED, 14, false, UiTheme::MUTED},
        {LEGACY_MUTED.with_alpha(0.3f), 40, true, UiTheme::MUTED.with_alpha(0.3f)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            same_color(UiTheme::ui_text_color(c.color, LEGACY_MUTED, CYAN, c.size, c.in_menu), c.expected))
            << c.color.to_hex(true) << " size " << c.size << " menu " << c.in_menu;
}

TEST(UiThemeText, ButtonLabelColourRule) {
    const Color warning{0.95f, 0.2f, 0.1f, 0.37f};
    EXPECT_TRUE(same_color(UiTheme::label_color(warning, false), warning));
    EXPECT_TRUE(same_color(UiTheme::label_color(warning, true), warning));
    EXPECT_TRUE(same_color(UiTheme::label_color(LEGACY_MUTED, false), UiTheme::MUTED));
    // MUTED itself counts as muted too, so a colour that has already been translated is not tinted
    // toward TEXT by the flag.
    EXPECT_TRUE(same_color(UiTheme::label_color(UiTheme::MUTED.with_alpha(0.4f), true),
                           UiTheme::MUTED.with_alpha(0.4f)));
    // An ordinary colour is where the flag matters: false gives SECONDARY, true keeps the colour
    // and moves it a fifth of the way to TEXT.
    EXPECT_TRUE(same_color(UiTheme::label_color(CYAN, false), UiTheme::SECONDARY));
    EXPECT_TRUE(same_color(UiTheme::label_color(CYAN.with_alpha(0.5f), true),
                           CYAN.lerp(UiTheme::TEXT, 0.2f).with_alpha(0.5f)));
    // A caption goes the other way round: it starts from SECONDARY and takes on 40% of the given
    // colour, again with the given alpha.
    EXPECT_TRUE(same_color(UiTheme::caption_tint(CYAN.with_alpha(0.6f)),
                           UiTheme::SECONDARY.lerp(CYAN, 0.4f).with_alpha(0.6f)));
}

TEST(UiThemeText, WarningHues) {
    // Hue is a circle and red lies at its seam, so the warning range has two parts: one from 0 up
    // to about 0.17, and one at the top end that includes 0.93 but not 0.89.
    EXPECT_TRUE(UiTheme::is_warning_hue(Color::hex("ff4949")));
    EXPECT_TRUE(UiTheme::is_warning_hue(Color::hex("ff9862")));   // orange, hue about 0.06
    EXPECT_TRUE(UiTheme::is_warning_hue(Color::hex("ff0066")));   // hue about 0.93
    EXPECT_FALSE(UiTheme::is_warning_hue(Color::hex("ff00aa")));  // hue about 0.89
    EXPECT_TRUE(UiTheme::is_warning_hue(Color::hex("ffdd00")));   // hue about 0.144, still below 0.17
    EXPECT_FALSE(UiTheme::is_warning_hue(Color::hex("a0ff00")));  // hue about 0.23
    EXPECT_FALSE(UiTheme::is_warning_hue(CYAN));
    EXPECT_FALSE(UiTheme::is_warning_hue(Color::hex("4d0000")));  // too dark
    EXPECT_FALSE(UiTheme::is_warning_hue(Color::hex("ffc0c0")));  // too pale
}

TEST(UiThemeMeter, FillStartsInsideTheTrackAndShowsAnyProgress) {
    const Rect2 track{10, 20, 100, 12};
    struct Case {
        double amount;
        double width;  // 0: no fill
    };
    // The fill is inset by 2 on each side, which leaves 96 of the 100 units: 0.5 gives 48.
    // Progress of 0.001 would be 0.096 wide and is raised to 2 so that it shows; 2.5 is capped at
    // the full 96, and zero or less gives no fill at all.
    const Case cases[] = {{0.001, 2}, {0, 0}, {-0.5, 0}, {0.5, 48}, {1, 96}, {2.5, 96}};
    for (const Case& c : cases) {
        const auto fill = UiTheme::meter_fill(track, c.amount);
        if (c.width == 0) {
            EXPECT_FALSE(fill) << c.amount;
            continue;
        }
        ASSERT_TRUE(fill) << c.amount;
        EXPECT_EQ(*fill, Rect2(12, 22, c.width, 8)) << c.amount;
    }
    // The inset would leave 3 - 4 = -1 here, hence the minimum height.
    EXPECT_EQ(UiTheme::meter_fill({0, 0, 100, 3}, 1)->h, 2) << "at least 2 high";
}

TEST(UiThemeWidgets, ThemeIsBuiltFromTheKitWithoutChangingHandedOutStyles) {
    const StyleRef earlier = UiTheme::panel(RED_FILL, BLUE_EDGE, 7);
    // A copy of the content, not another reference: if create() altered the cached style, earlier
    // would change with it and only this copy would reveal it.
    const FlatStyle before = *earlier;
    const auto theme = UiTheme::create();
    EXPECT_EQ(*earlier, before);
    EXPECT_NE(theme, UiTheme::create()) << "a new theme each call";
    EXPECT_EQ(theme->default_font_size(), 18);

    const StyleBox* rest = theme->style(ControlKind::Button, ThemeStyle::Normal);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(same_color(rest->bg_color, UiTheme::RAISED));
    EXPECT_EQ(rest->border_width, 1);
    EXPECT_EQ(rest->corner_radius, 10);
    const StyleBox* focus = theme->style(ControlKind::Button, ThemeStyle::Focus);
    ASSERT_TRUE(focus);
    EXPECT_FALSE(focus->draw_center);
    EXPECT_EQ(focus->border_width, 2);
    EXPECT_EQ(theme->color(ControlKind::LineEdit, ThemeColor::Caret), UiTheme::ACCENT);
}

TEST(UiThemeWidgets, MatchedStylesTakeThePlatformMarginsAndNoShadow) {
    const auto theme = UiTheme::create();
    const Theme& platform = Theme::fallback();
    for (const ThemeStyle slot : {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Disabled}) {
        const StyleBox* ours = theme->style(ControlKind::ColorPickerButton, slot);
        const StyleBox* theirs = platform.style(ControlKind::ColorPickerButton, slot);
        // Both pointers are checked before they are read, as a theme may have no style for a slot.
        ASSERT_TRUE(ours && theirs);
        EXPECT_EQ(ours->content_margin_left, theirs->content_margin_left);
        EXPECT_EQ(ours->content_margin_top, theirs->content_margin_top);
        EXPECT_EQ(ours->shadow_size, 0);
    }
    const StyleBox* frame = theme->style(ControlKind::Dialog, ThemeStyle::Panel);
    const StyleBox* platform_frame = platform.style(ControlKind::Dialog, ThemeStyle::Panel);
    // The dialog frame combines two sources: colours and radius from the kit, content margins from
    // the platform, so the content keeps its platform spacing.
    ASSERT_TRUE(frame && platform_frame);
    EXPECT_TRUE(same_color(frame->bg_color, UiTheme::RAISED));
    EXPECT_EQ(frame->corner_radius, UiTheme::PANEL_RADIUS);
    EXPECT_EQ(frame->content_margin_left, platform_frame->content_margin_left);
    EXPECT_EQ(frame->content_margin_bottom, platform_frame->content_margin_bottom);
}

TEST(UiThemeWidgets, ApplyingKeepsADialogsContentAndVisibility) {
    AcceptDialog dialog("Cloud progress", "Saved");
    UiTheme::apply_to(dialog);
    // An assertion that stops the test, since the next line reads through the theme.
    ASSERT_TRUE(dialog.theme());
    EXPECT_EQ(dialog.theme()->default_font_size(), 18);
    EXPECT_EQ(dialog.title(), "Cloud progress");
    EXPECT_EQ(dialog.text(), "Saved");
    EXPECT_FALSE(dialog.visible());
}

TEST(UiThemeSelfCheck, PrintsAPassingReport) {
    ::testing::internal::CaptureStdout();
    const int code = run_style_self_check();
    // Capturing ends before the first check, so failure messages reach the real output; the
    // captured text is attached to them instead.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(out.rfind("UI_VISUAL_CONTRACT_REPORT={", 0), 0u) << out;
    EXPECT_NE(out.find("\"failures\":[]"), std::string::npos) << out;
}
}  // namespace
