// What a window of another size than the canvas really holds after each frame. SDL's offscreen
// video gives a window with the software renderer and no desktop; its surface is the window's
// pixels, which the display only ever adds to.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/display.hpp"
#include "platform/window_scaler.hpp"

namespace {
constexpr int CANVAS_WIDTH = 1280, CANVAS_HEIGHT = 720;

// The environment the display looks at to pick a window, put back afterwards.
class OffscreenVideo {
public:
    OffscreenVideo() : driver(saved("SDL_VIDEODRIVER")), desktop(saved("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("DISPLAY", ":offscreen", 1);
    }
    ~OffscreenVideo() {
        restore("SDL_VIDEODRIVER", driver);
        restore("DISPLAY", desktop);
    }
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;

private:
    static std::optional<std::string> saved(const char* name) {
        // getenv's pointer may not outlive a later setenv, hence the copy into a string; null
        // means the variable was unset.
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    // A variable that was unset is removed again, since an empty value is not the same as none.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> driver, desktop;
};

// The one window this process has open.
SDL_Window* open_window() {
    // Takes the first id from 1 to 63 that names a window, which is the display's only while no
    // other window is open.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

std::uint32_t opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return SoftwareRasterizer::pack(r, g, b, 255);
}

// The window's pixels in the rasterizer's packing; the window keeps no alpha.
std::vector<std::uint32_t> window_pixels(SDL_Window* window) {
    // SDL invalidates this surface when the window is resized, so it is fetched anew on each call.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::vector<std::uint32_t> pixels;
    // An empty result has the wrong size, which differing() reports as -1, so an unusable surface
    // fails the test.
    if (!surface || surface->format->BytesPerPixel != 4) return pixels;
    for (int y = 0; y < surface->h; ++y) {
        // Rows lie pitch bytes apart, which may be more than 4 * width, so the step is made on a
        // byte pointer.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(row[x], surface->format, &r, &g, &b);
            pixels.push_back(opaque(r, g, b));
        }
    }
    return pixels;
}

// The display's last frame scaled whole into a window of that size.
std::vector<std::uint32_t> frame_scaled_whole(Display& display, int width, int height) {
    std::vector<std::uint32_t> frame;
    // read_pixels has red in the top byte: 0x09121fff is split into 0x09, 0x12, 0x1f and 0xff,
    // then packed the rasterizer's way.
    for (const std::uint32_t rgba : display.read_pixels())
        frame.push_back(
            SoftwareRasterizer::pack(rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF));
    // A new scaler has seen no earlier frame, so this reference cannot contain pixels left over
    // from one.
    WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, false, 1);
    scaler.scale_whole(frame, width, height);
    std::vector<std::uint32_t> shown = scaler.pixels();
    for (std::uint32_t& pixel : shown) pixel |= opaque(0, 0, 0);
    return shown;
}

int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

struct Step {
    const char* label;
    Color clear;
    Rect2 box;
    std::optional<std::pair<int, int>> resize_to;  // before the frame
};
}  // namespace

TEST(ScaledWindow, HoldsEachFrameAsTheWholeFrameScaled) {
    const Color ink = Color::hex("09121f"), other_ink = Color::hex("2b4058"),
                box_color = Color::hex("ff9862");
    // The order matters, as each frame is drawn over what the one before left in the window. When
    // the box moves from x 100 to 400, its old place has to return to the clear colour; at 1180 +
    // 100 = 1280 and 620 + 100 = 720 it touches both far edges of the canvas.
    const Step steps[] = {
        {"first frame", ink, {100, 100, 200, 120}, {}},
        {"the same frame again", ink, {100, 100, 200, 120}, {}},
        {"the box moved", ink, {400, 300, 200, 120}, {}},
        {"the box at the bottom right corner", ink, {1180, 620, 100, 100}, {}},
        {"a new clear colour", other_ink, {1180, 620, 100, 100}, {}},
        {"a resized window, same frame", other_ink, {1180, 620, 100, 100}, std::pair{1366, 768}},
        {"the box moved in the resized window", other_ink, {0, 0, 90, 60}, {}},
    };
    const struct {
        const char* label;
        // 1000x560 scales by 0.781 across and 0.778 down, 1920x1080 by exactly 1.5 both ways, and
        // 1280x1024 keeps the width and leaves 304 rows over.
        int width, height;
    } windows[] = {
        {"shrunk 1000x560", 1000, 560}, {"fullscreen 1920x1080", 1920, 1080}, {"bars 1280x1024", 1280, 1024}};
    // Set before the first open and restored after the last Display is gone, since each Display
    // lives inside the loop body.
    const OffscreenVideo video;
    for (const auto& window_size : windows) {
        DisplaySettings settings;
        settings.window_width = window_size.width, settings.window_height = window_size.height;
        Display display;
        std::string status;
        ASSERT_TRUE(display.open(settings, status)) << status;
        ASSERT_FALSE(display.headless()) << status;
        SDL_Window* window = open_window();
        ASSERT_NE(window, nullptr);
        int width = window_size.width, height = window_size.height;
        for (const Step& step : steps) {
            if (step.resize_to) {
                std::tie(width, height) = *step.resize_to;
                SDL_SetWindowSize(window, width, height);
                // Polling between the resize and the frame lets the display take in SDL's window
                // events before it draws.
                display.poll_events();
            }
            display.begin_frame(step.clear).draw_rect(step.box, box_color);
            display.end_frame();
            EXPECT_EQ(differing(window_pixels(window), frame_scaled_whole(display, width, height)), 0)
                << window_size.label << ", " << step.label;
        }
    }
}
