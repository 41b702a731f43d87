// The crosshair scenario. Each picture is drawn alone on the game's display over white paper,
// where the dark outline shows as clearly as the colour, and read back as pixels.

#include "checks/crosshair_checks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/options_under_check.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/display.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/scene.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/option_list.hpp"
#include "presentation/crosshair.hpp"
#include "presentation/crosshair_preview.hpp"
#include "presentation/draw_kit.hpp"

namespace {
using Pixels = std::vector<std::uint32_t>;  // 0xRRGGBBAA, row by row, DrawKit::WIDTH wide

const Color PAPER{1, 1, 1, 1};
const Color TEAL = Color::hex(Preferences::DEFAULT_CROSSHAIR_COLOR);
const Color ORANGE = Color::hex("ff9862");
const Color BLUE{0, 0, 1, 1};
// The outline pass, (0.015, 0.025, 0.04) at opacity 0.95, as it looks on the paper.
const Color OUTLINE_ON_PAPER = PAPER.lerp({0.015f, 0.025f, 0.04f, 1}, 0.95f);
const Color PREVIEW_FILL = Color::hex("08121d");
const Color CAPTION = Color::hex("809bb0");

constexpr Vec2 AIM{640, 360};
constexpr Rect2 AROUND_AIM{580, 300, 120, 120};  // the largest figure with its outline and more
constexpr int CROSS = 1;

// Summed red, green and blue differences (0 to 765) that still count as the same colour: the
// smoothed edges of a stroke blend it with what lies under it.
constexpr int INK_TOLERANCE = 48;
constexpr int CLEAR_TOLERANCE = 24;
constexpr int GRID_LIFT = 8;       // a grid line lifts the fill by about 65, half that at its edges
constexpr int CAPTION_LIFT = 120;  // far above the grid, so only the caption's letters count

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool near(double a, double b, double tolerance = 1e-9) { return std::abs(a - b) <= tolerance; }

bool opaque_hex(Color color, std::string_view hex) { return color.to_hex() == hex && color.a == 1.0f; }

// == Pixels ==

int red(std::uint32_t word) { return static_cast<int>(word >> 24); }
int blue(std::uint32_t word) { return static_cast<int>((word >> 8) & 0xff); }

int distance(std::uint32_t word, Color color) {
    const std::uint32_t other = color.to_rgba32();
    int sum = 0;
    for (int shift = 8; shift <= 24; shift += 8)
        sum += std::abs(static_cast<int>((word >> shift) & 0xff) - static_cast<int>((other >> shift) & 0xff));
    return sum;
}

// The pixel under a canvas point; transparent black off the canvas or when nothing was read.
std::uint32_t at(const Pixels& pixels, Vec2 point) {
    const int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    if (pixels.size() != static_cast<std::size_t>(DrawKit::WIDTH) * DrawKit::HEIGHT || x < 0 || y < 0 ||
        x >= DrawKit::WIDTH || y >= DrawKit::HEIGHT)
        return 0;
    return pixels[static_cast<std::size_t>(y) * DrawKit::WIDTH + x];
}

bool same_within(const Pixels& a, const Pixels& b, const Rect2& region) {
    for (double y = region.y; y < region.y + region.h; ++y)
        for (double x = region.x; x < region.x + region.w; ++x)
            if (at(a, {x, y}) != at(b, {x, y})) return false;
    return !a.empty();
}

// The bounds of the pixels that differ from `ground` by more than `lift`; empty when none do.
Rect2 ink_bounds(const Pixels& pixels, const Rect2& region, Color ground, int lift) {
    double left = region.end().x, top = region.end().y, right = region.x, bottom = region.y;
    for (double y = region.y; y < region.y + region.h; ++y)
        for (double x = region.x; x < region.x + region.w; ++x)
            if (distance(at(pixels, {x, y}), ground) > lift) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    return right > left ? Rect2{left, top, right - left, bottom - top} : Rect2{};
}

// Draws one picture at a time on the display and reads it back.
class Easel {
public:
    explicit Easel(Display& shown) : display(shown) {}

    Pixels paint(const std::function<void(Canvas&)>& draw) {
        draw(display.begin_frame(PAPER));
        display.end_frame();
        return display.read_pixels();
    }
    Pixels reticle(int shape, double size, Color color = TEAL) {
        return paint([&](Canvas& canvas) { Crosshair::draw_reticle(canvas, AIM, shape, color, size); });
    }

private:
    Display& display;
};

// == Shapes and defaults ==

void check_shape_list(Checklist& list) {
    constexpr std::array<std::string_view, 6> EXPECTED = {"Classic", "Cross",   "Dot",
                                                          "Ring",    "Diamond", "Chevron"};
    list.check(
        Crosshair::SHAPES == EXPECTED,
        "there are six crosshair shapes: Classic, Cross, Dot, Ring, Diamond and Chevron, in that order");
}

void check_defaults(Checklist& list) {
    const Preferences untouched;  // as constructed, before any options file
    list.check(untouched.value("crosshair_shape") == 0 && Crosshair::SHAPES[0] == "Classic" &&
                   untouched.value("crosshair_size") == 1.0 &&
                   opaque_hex(untouched.crosshair_color, "60eadf"),
               "the default crosshair is the Classic in 60eadf at size 1");
}

// Points at size 1 around the aim point: `ink` shows the colour, `clear` shows the paper.
// They are sampled at the largest size, where strokes are widest and parts farthest apart.
struct Figure {
    std::vector<Vec2> ink;
    std::vector<Vec2> clear;
};
constexpr double FIGURE_SIZE = 1.65;
const std::array<Figure, 6> FIGURES = {{
    {{{13, 0}, {0, -13}, {6.36, -6.36}}, {{0, 0}, {10.5, -10.5}}},      // the Cross's arms and a circle of 9
    {{{13, 0}, {-13, 0}, {0, 13}, {0, -13}}, {{0, 0}, {6.36, -6.36}}},  // arms from 5 to 14 out
    {{{0, 0}}, {{13, 0}, {0, -13}}},                                    // a disc
    {{{10, 0}, {0, -10}, {7.07, -7.07}}, {{0, 0}, {13, 0}}},            // a circle of 10
    {{{6, -6}, {6, 6}, {-6, 6}, {-6, -6}}, {{0, 0}, {10.5, -10.5}}},    // corners 12 out on each axis
    {{{0, -4}, {5, 1}, {-8, 4}}, {{0, 4}, {0, -10}}},                   // through (-10, 6), (0, -4), (10, 6)
}};

bool shows_figure(const Pixels& picture, const Figure& figure) {
    const auto sample = [&](Vec2 unit) { return at(picture, AIM + unit * FIGURE_SIZE); };
    return std::all_of(figure.ink.begin(), figure.ink.end(),
                       [&](Vec2 p) { return distance(sample(p), TEAL) <= INK_TOLERANCE; }) &&
           std::all_of(figure.clear.begin(), figure.clear.end(),
                       [&](Vec2 p) { return distance(sample(p), PAPER) <= CLEAR_TOLERANCE; });
}

void check_figures(Easel& easel, Checklist& list) {
    for (std::size_t shape = 0; shape < FIGURES.size(); ++shape)
        list.check(shows_figure(easel.reticle(static_cast<int>(shape), FIGURE_SIZE), FIGURES[shape]),
                   "shape " + std::to_string(shape) + " draws the " + std::string(Crosshair::SHAPES[shape]) +
                       " figure");
}

// == Clamping and colour as drawn ==

bool alike(const Pixels& a, const Pixels& b) {
    return same_within(a, b, AROUND_AIM) && ink_bounds(a, AROUND_AIM, PAPER, CLEAR_TOLERANCE).w > 0;
}

void check_drawn_alike(Easel& easel, Checklist& list) {
    const struct {
        const char* label;
        int shape;
        double size;
        Color color;
        int as_shape;
        double as_size;
    } cases[] = {
        {"shape 99 draws the Chevron", 99, 1.0, TEAL, 5, 1.0},
        {"shape -1 draws the Classic with its circle", -1, 1.0, TEAL, 0, 1.0},
        {"size 2 draws like size 1.65", 0, 2.0, TEAL, 0, 1.65},
        {"size 0.1 draws like size 0.65", 0, 0.1, TEAL, 0, 0.65},
        {"a colour at opacity 0 draws exactly like the same colour at opacity 1", 0, 1.0, TEAL.with_alpha(0),
         0, 1.0},
    };
    for (const auto& c : cases)
        list.check(alike(easel.reticle(c.shape, c.size, c.color), easel.reticle(c.as_shape, c.as_size, TEAL)),
                   c.label);
}

// Down a column across the right arm of a blue Cross: how far each pixel darkens the paper's
// red adds up to the width of the outline, how blue it is to the width of the colour stroke.
struct StrokeWidths {
    double outline = 0;
    double color = 0;
};

StrokeWidths measure_arm(const Pixels& picture, double scale) {
    const double column = AIM.x + std::round(9.5 * scale);  // arms run from 5 to 14 out
    const double outline_red = 255.0 * OUTLINE_ON_PAPER.r;
    StrokeWidths widths;
    for (double y = AIM.y - 12; y < AIM.y + 12; ++y) {
        const std::uint32_t word = at(picture, {column, y});
        widths.outline += std::clamp((255.0 - red(word)) / (255.0 - outline_red), 0.0, 1.0);
        widths.color += std::clamp((blue(word) - red(word)) / 255.0, 0.0, 1.0);
    }
    return widths;
}

void check_strokes(Easel& easel, Checklist& list) {
    constexpr double WIDTH_TOLERANCE = 0.5;  // sampling at pixel centres blurs an edge by a little
    const struct {
        double size;
        double scale;
    } cases[] = {{0.1, 0.65}, {1.0, 1.0}, {1.65, 1.65}, {2.0, 1.65}};
    for (const auto& c : cases) {
        const StrokeWidths widths = measure_arm(easel.reticle(CROSS, c.size, BLUE), c.scale);
        list.check(near(widths.outline, 4 * c.scale, WIDTH_TOLERANCE) &&
                       near(widths.color, 2 * c.scale, WIDTH_TOLERANCE),
                   "at size " + number(c.size) + " the outline stroke is " + number(4 * c.scale) +
                       " wide and the colour stroke " + number(2 * c.scale));
    }
    // At 1.65 the outline shows alone from 1.65 to 3.3 beside the arm's middle line.
    const Pixels large = easel.reticle(CROSS, 1.65, BLUE);
    list.check(distance(at(large, AIM + Vec2{16, 2.5}), OUTLINE_ON_PAPER) <= CLEAR_TOLERANCE,
               "the outline under the colour is (0.015, 0.025, 0.04) at opacity 0.95");
}

void check_options_drawing(const OptionsUnderCheck& links, Easel& easel, Checklist& list) {
    Preferences& prefs = links.options;
    prefs.set_value("crosshair_shape", 3.7);
    prefs.set_value("crosshair_size", 1.4);
    prefs.crosshair_color = ORANGE;
    const Pixels drawn = easel.paint([&](Canvas& canvas) { prefs.draw_crosshair(canvas, AIM); });
    list.check(alike(drawn, easel.reticle(3, 1.4, ORANGE)),
               "the options draw the stored crosshair, its shape taken as a whole number");
}

void check_color_setting(const OptionsUnderCheck& links, Checklist& list) {
    links.options.set_crosshair_color({1.4f, -0.3f, 0.5f, 0.0f});
    list.check(links.options.crosshair_color == Color{1, 0, 0.5f, 1},
               "a chosen colour is stored opaque, each channel clamped to 0..1");
}

// == The preview ==

// The preview drawn alone in a scene of its own, at a fixed place on the canvas.
class PreviewStage {
public:
    static constexpr Vec2 ORIGIN{100, 200};
    static constexpr Vec2 CENTRE{430, 71.68};  // (0.5 w, 0.56 h) of the 860 by 128 box

    PreviewStage() {
        auto box = std::make_unique<CrosshairPreview>();
        preview = box.get();
        scene.set_root(std::move(box));
        preview->set_rect({ORIGIN, CrosshairPreview::MINIMUM_SIZE});
    }

    CrosshairPreview& box() { return *preview; }
    Rect2 area() const { return {ORIGIN, CrosshairPreview::MINIMUM_SIZE}; }

    // The preview showing `prefs` (none: the empty box), then whatever `over` adds on top.
    Pixels paint(Easel& easel, Preferences* prefs, const std::function<void(Canvas&)>& over = {}) {
        preview->prefs = prefs;
        return easel.paint([&](Canvas& canvas) {
            scene.step_frame(0, &canvas);
            if (over) over(canvas);
        });
    }

private:
    SceneTree scene;
    CrosshairPreview* preview = nullptr;
};

// Where a scan from `from` by `step` crosses lines that lift the preview's fill, in pixels
// along the scan; each centre is weighted by how much its pixels stand out.
std::vector<double> line_centres(const Pixels& picture, Vec2 from, Vec2 step, int count) {
    std::vector<double> centres;
    double weight = 0, moment = 0;
    for (int i = 0; i <= count; ++i) {
        const int lift = i < count ? distance(at(picture, from + step * i), PREVIEW_FILL) : 0;
        if (lift > GRID_LIFT) {
            weight += lift;
            moment += lift * (i + 0.5);
        } else if (weight > 0) {
            centres.push_back(moment / weight);
            weight = moment = 0;
        }
    }
    return centres;
}

// Lines every 32 from `first` while below `limit`, each found within 0.6 of a pixel.
bool grid_lines_at(const std::vector<double>& centres, double first, double limit) {
    std::vector<double> expected;
    for (double v = first; v < limit; v += CrosshairPreview::GRID_STEP) expected.push_back(v);
    if (centres.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!near(centres[i], expected[i], 0.6)) return false;
    return true;
}

void check_grid(const Pixels& empty, Checklist& list) {
    constexpr double INSET = 4;  // clear of the box's border
    const Vec2 size = CrosshairPreview::MINIMUM_SIZE;
    // Row 64 and column 300 lie between grid lines and away from the caption.
    const std::vector<double> across = line_centres(empty, PreviewStage::ORIGIN + Vec2{INSET, 64}, {1, 0},
                                                    static_cast<int>(size.x - 2 * INSET));
    const std::vector<double> down = line_centres(empty, PreviewStage::ORIGIN + Vec2{300, INSET}, {0, 1},
                                                  static_cast<int>(size.y - 2 * INSET));
    std::vector<double> xs, ys;
    for (double c : across) xs.push_back(c + INSET);
    for (double c : down) ys.push_back(c + INSET);
    list.check(grid_lines_at(xs, 20, size.x),
               "an 860 by 128 preview has vertical grid lines at x = 20 to 852 (27 lines)");
    list.check(grid_lines_at(ys, 16, size.y),
               "an 860 by 128 preview has horizontal grid lines at y = 16, 48, 80 and 112");
}

void check_caption(const Pixels& empty, double caption_width, Checklist& list) {
    const Vec2 origin = PreviewStage::ORIGIN;
    const Rect2 letters = ink_bounds(empty, {origin + Vec2{8, 6}, {300, 30}}, PREVIEW_FILL, CAPTION_LIFT);
    bool tinted = false;
    for (double y = letters.y; y < letters.end().y; ++y)
        for (double x = letters.x; x < letters.end().x; ++x)
            tinted = tinted || distance(at(empty, {x, y}), CAPTION) <= INK_TOLERANCE;
    list.check(letters.w > 0 && near(letters.x - origin.x, 20, 2) &&
                   near(letters.end().x - origin.x, 20 + caption_width, 3) &&
                   near(letters.end().y - origin.y, 27, 1.5) && tinted,
               "the caption \"LIVE PREVIEW\" stands at (20, 27) in 809bb0");
}

void check_empty_preview(Easel& easel, PreviewStage& stage, Checklist& list) {
    list.check(stage.box().mouse_filter() == MouseFilter::Ignore &&
                   stage.box().custom_minimum_size() == CrosshairPreview::MINIMUM_SIZE &&
                   CrosshairPreview::MINIMUM_SIZE == Vec2{860, 128},
               "the preview lets the pointer through and asks for at least 860 by 128");
    double caption_width = 0;
    const Pixels empty = stage.paint(
        easel, nullptr, [&](Canvas& canvas) { caption_width = canvas.measure_text("LIVE PREVIEW", 12).x; });
    check_grid(empty, list);
    check_caption(empty, caption_width, list);
    const Rect2 middle{PreviewStage::ORIGIN + PreviewStage::CENTRE - Vec2{45, 45}, {90, 90}};
    list.check(ink_bounds(empty, middle, PREVIEW_FILL, CAPTION_LIFT).w == 0,
               "a preview without its options shows no crosshair");
}

void check_preview_crosshair(const OptionsUnderCheck& links, Easel& easel, PreviewStage& stage,
                             Checklist& list) {
    Preferences& prefs = links.options;
    prefs.crosshair_color = ORANGE;
    const struct {
        double shape;
        double size;
        int drawn_shape;
        double drawn_size;
    } cases[] = {{0, 1.0, 0, 1.25}, {4.8, 1.32, 4, 1.65}, {5, 1.65, 5, 1.65}};
    for (const auto& c : cases) {
        prefs.set_value("crosshair_shape", c.shape);
        prefs.set_value("crosshair_size", c.size);
        const Pixels shown = stage.paint(easel, &prefs);
        const Pixels expected = stage.paint(easel, nullptr, [&](Canvas& canvas) {
            Crosshair::draw_reticle(canvas, PreviewStage::ORIGIN + PreviewStage::CENTRE, c.drawn_shape,
                                    ORANGE, c.drawn_size);
        });
        list.check(same_within(shown, expected, stage.area()),
                   "the preview shows shape " + number(c.shape) + " at play size " + number(c.size) +
                       " as shape " + std::to_string(c.drawn_shape) + " at " + number(c.drawn_size) +
                       ", centred at (430, 71.68)");
    }
}

void check_drawings(const OptionsUnderCheck& links, Checklist& list) {
    Display* display = links.display;
    if (!display) {
        list.check(false, "the crosshair drawings need the game's display, and this game object has none");
        return;
    }
    Easel easel(*display);
    check_figures(easel, list);
    check_drawn_alike(easel, list);
    check_strokes(easel, list);
    check_options_drawing(links, easel, list);
    PreviewStage stage;
    check_empty_preview(easel, stage, list);
    check_preview_crosshair(links, easel, stage, list);
}

// == The options file ==

// What a second options object reads from the file, as the next start would.
struct Loaded {
    bool read = false;
    double shape = 0;
    double size = 0;
    Color color;
    double music = 0;
};

Loaded load_afresh(const std::string& path) {
    Preferences fresh;
    fresh.path = path;
    const bool read = fresh.load();
    return {read, fresh.value("crosshair_shape"), fresh.value("crosshair_size"), fresh.crosshair_color,
            fresh.value("music")};
}

bool write_file(const std::string& path, std::string_view text) {
    FileStore store;
    std::string error;
    return store.write_in_place(path, byte_view(text), error);
}

// The `crosshair_color` member as stored, when the file is one JSON object holding a text there.
std::optional<std::string> stored_color(const std::string& path) {
    const FileStore store;
    const FileStore::ReadResult read = store.read_capped(path, Preferences::MAX_FILE_BYTES);
    const std::optional<Value> document = read.ok ? Json::parse_loosely(read.text()) : std::nullopt;
    const Value* member = document ? document->get("crosshair_color") : nullptr;
    if (!member || !member->is_string()) return std::nullopt;
    return member->as_string();
}

// Each readable case also stores music 0.37, which shows that the file was taken at all. The
// cases are read in a scratch folder beside the options, made afresh, so no backup or refused
// copy that an earlier run left can answer for a case.
void check_stored_values(const std::filesystem::path& options_folder, Checklist& list) {
    const std::filesystem::path scratch = options_folder / "crosshair-cases";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::filesystem::create_directories(scratch, ignored);
    const std::string path = (scratch / "options.json").string();
    const double default_music = Preferences().value("music");
    const struct {
        const char* label;
        const char* text;
        bool readable;
        double shape;
        double size;
        const char* color;
    } cases[] = {
        {"stored shape 99, size -4 and colour \"invalid-color\" load as 5, 0.65 and the default colour",
         R"({"values":{"crosshair_shape":99,"crosshair_size":-4,"music":0.37},"crosshair_color":"invalid-color"})",
         true, 5, 0.65, "60eadf"},
        {"stored shape -1 and size 1.9 load as 0 and 1.65; eight hex digits load as an opaque colour",
         R"({"values":{"crosshair_shape":-1,"crosshair_size":1.9,"music":0.37},"crosshair_color":"3973ae00"})",
         true, 0, 1.65, "3973ae"},
        {"stored crosshair values of the wrong kind, and a colour written with \"#\", keep the defaults",
         R"({"values":{"crosshair_shape":"4","crosshair_size":null,"music":0.37},"crosshair_color":"#3973ae"})",
         true, 0, 1.0, "60eadf"},
        {"an options file that is not one JSON object leaves the default crosshair",
         R"(["crosshair_shape",4])", false, 0, 1.0, "60eadf"},
    };
    for (const auto& c : cases) {
        const bool written = write_file(path, c.text);
        const Loaded loaded = load_afresh(path);
        list.check(written && loaded.read == c.readable && loaded.shape == c.shape &&
                       near(loaded.size, c.size) && opaque_hex(loaded.color, c.color) &&
                       near(loaded.music, c.readable ? 0.37 : default_music),
                   c.label);
    }
    std::filesystem::remove_all(scratch, ignored);
}

void check_round_trip(const OptionsUnderCheck& links, Checklist& list) {
    Preferences& prefs = links.options;
    prefs.set_value("crosshair_shape", 4);
    prefs.set_value("crosshair_size", 1.4);
    prefs.set_value("music", 0.37);
    prefs.set_crosshair_color(Color::hex("3973ae").with_alpha(0));
    list.check(prefs.save(), "the options file is saved");
    list.check(stored_color(prefs.path) == "3973ae",
               "the options file holds the crosshair colour as six lower-case hex digits");
    const Loaded back = load_afresh(prefs.path);
    list.check(back.read && back.shape == 4 && back.size == 1.4 && opaque_hex(back.color, "3973ae"),
               "shape 4, size 1.4 and colour 3973ae come back from a fresh load of the options file");
    list.check(back.read && back.music == 0.37, "the other settings come back with them (music 0.37)");
}

// Runs after the round trip, so that both the options and their file differ from the defaults.
void check_reset(const OptionsUnderCheck& links, Checklist& list) {
    Preferences& prefs = links.options;
    prefs.reset_defaults();
    list.check(prefs.value("crosshair_shape") == 0 && prefs.value("crosshair_size") == 1.0 &&
                   opaque_hex(prefs.crosshair_color, "60eadf"),
               "reset restores the Classic crosshair in 60eadf at size 1");
    const Loaded after = load_afresh(prefs.path);
    list.check(after.read && after.shape == 0 && after.size == 1.0 && opaque_hex(after.color, "60eadf"),
               "reset saves the default crosshair to the options file");
}

std::string upper_hex(std::string_view hex) {
    std::string text(hex);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The page's shape list, picker and hex label as a panel shows them.
bool page_shows(const SettingsPanel& panel, int shape, const char* hex) {
    return panel.crosshair_shape_select->selected() == shape &&
           opaque_hex(panel.crosshair_color_select->color(), hex) &&
           panel.crosshair_hex->text() == "#" + upper_hex(hex) + " / SAVED";
}

void check_page_shapes(const SettingsPanel& panel, Checklist& list) {
    const OptionList& shapes = *panel.crosshair_shape_select;
    bool in_order = shapes.item_count() == Crosshair::SHAPES.size();
    for (std::size_t i = 0; in_order && i < shapes.item_count(); ++i)
        in_order = shapes.item(i).text == Crosshair::SHAPES[i];
    list.check(in_order, "the Crosshair page's shape list offers the six shapes in order");
}

// A second options object builds its own panel from the file the round trip wrote.
void check_fresh_page(const OptionsUnderCheck& links, Checklist& list) {
    auto options = links.make_second();
    options->path = links.options.path;
    auto& fresh = static_cast<Preferences&>(links.game.add_child(std::move(options)));
    const bool built = fresh.menu != nullptr;
    list.check(built && page_shows(*fresh.menu, 4, "3973ae"),
               "a freshly built Crosshair page shows shape 4 and colour #3973AE / SAVED");
    links.game.remove_child(fresh);
}

void check_page_after_reset(const OptionsUnderCheck& links, Checklist& list) {
    list.check(page_shows(*links.options.menu, 0, "60eadf"),
               "after a reset the Crosshair page shows Classic, its picker 60eadf and #60EADF / SAVED");
}
}  // namespace

Value CrosshairChecks::crosshair(const OptionsUnderCheck& links) {
    Checklist list;
    check_shape_list(list);
    check_defaults(list);
    check_drawings(links, list);
    check_color_setting(links, list);
    check_stored_values(std::filesystem::path(links.options.path).parent_path(), list);
    if (!links.options.menu) {
        list.check(false, "the settings panel was built");
        return list.report();
    }
    check_page_shapes(*links.options.menu, list);
    check_round_trip(links, list);
    check_fresh_page(links, list);
    check_reset(links, list);
    check_page_after_reset(links, list);
    return list.report();
}
