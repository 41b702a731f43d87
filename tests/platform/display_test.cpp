/*
 * Exercises Display without needing a monitor: a test opens it with headless settings, runs a
 * begin_frame and end_frame pair, then looks at the outcome through read_pixels, save_png or fps.
 * Tests that write files share a fixture that owns both an open display and a scratch folder. The
 * other tests that need a display build their own, since several of them check the state before
 * opening or after a refused open. The letterbox and window-to-canvas tables call static functions
 * with plain numbers and need no open display.
 */
#include "platform/display.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/canvas_scenes.hpp"
#include "platform/os.hpp"

namespace {
namespace fs = std::filesystem;
using canvas_scenes::headless_settings;

// A scratch folder of its own for each test, removed afterwards.
class DisplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart, and the test name keeps the tests
        // of one run apart.
        folder =
            fs::temp_directory_path() / ("display_test_" + std::to_string(Os::process_id()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        std::string status;
        // A fatal failure here makes GoogleTest skip the test body, so the bodies may use the
        // display without checking it again.
        ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    Display display;
};

// PNG stores integers with the most significant byte first, so each step shifts the value up eight
// bits and puts the next byte below: 00 00 05 00 gives 5 << 8 = 1280. The cast keeps a byte above
// 0x7f from being sign-extended over the bits already gathered, and at() throws when the string is
// too short.
std::uint32_t big_endian_word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// A file that cannot be opened gives an empty string, so callers check the size before they look
// inside.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Display, OpensHeadlessAndShowsTheClearColour) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    EXPECT_TRUE(display.headless());
    EXPECT_TRUE(display.has_focus());
    const Color clear = Color::hex("09121f");
    display.begin_frame(clear);
    display.end_frame();
    const auto pixels = display.read_pixels();
    // Has to be fatal: front() and back() on an empty result would be undefined.
    ASSERT_EQ(pixels.size(), 1280u * 720u);
    EXPECT_EQ(pixels.front(), clear.to_rgba32());
    EXPECT_EQ(pixels.back(), clear.to_rgba32());
}

TEST(Display, FallsBackToHeadlessWithoutAVideoDevice) {
    // The tests run with SDL_VIDEODRIVER=dummy, so asking for a window must still work, off-screen.
    ASSERT_TRUE(Os::display_unavailable());
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(DisplaySettings{}, status)) << status;
    EXPECT_TRUE(display.headless());
}

TEST(Display, RefusesAMissingOrFakeFont) {
    const fs::path fake =
        fs::temp_directory_path() / ("not_a_font_" + std::to_string(Os::process_id()) + ".ttf");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // open() reads it.
    std::ofstream(fake) << "plain text, not a font";
    const struct {
        const char* label;
        std::string path;
    } cases[] = {{"missing", "/nonexistent/Play-Regular.ttf"}, {"not a font", fake.string()}};
    for (const auto& c : cases) {
        Display display;
        std::string status;
        DisplaySettings settings = headless_settings();
        settings.font_path = c.path;
        EXPECT_FALSE(display.open(settings, status)) << c.label;
        // The message has to name the path that was refused, not just say that a font failed.
        EXPECT_NE(status.find(c.path), std::string::npos) << c.label << ": " << status;
        EXPECT_TRUE(display.read_pixels().empty()) << c.label;
    }
    fs::remove(fake);
}

TEST(Display, BeforeOpeningNothingIsDrawnOrMade) {
    Display display;
    // begin_frame has to return a usable canvas even now, so callers can draw without asking
    // whether the display is open.
    Canvas& canvas = display.begin_frame({});
    canvas.draw_rect({0, 0, 10, 10}, {1, 0, 0, 1});
    display.end_frame();
    EXPECT_TRUE(display.read_pixels().empty());
    // One pixel for a 1 by 1 texture is well-formed input, which leaves the unopened display as
    // the reason for the refusal.
    const std::uint32_t pixel = 0xffffffff;
    EXPECT_FALSE(display.create_texture(1, 1, {&pixel, 1}).valid());
    EXPECT_NE(display.save_png("never.png"), 0);
}

TEST_F(DisplayFiles, SavesTheFrameAsACanvasSizedPng) {
    display.begin_frame(Color::hex("60eadf"));
    display.end_frame();
    const fs::path path = folder / "frame.png";
    ASSERT_EQ(display.save_png(path.string()), 0);
    const std::string bytes = read_bytes(path);
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 of checksum. The type therefore starts at 12, the width at 16 and the
    // height at 20.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(big_endian_word(bytes, 16), 1280u);
    EXPECT_EQ(big_endian_word(bytes, 20), 720u);
}

TEST_F(DisplayFiles, SavingIntoAMissingFolderFailsWithItsErrorNumber) {
    // A finished frame exists, so the missing folder is what makes the save fail.
    display.begin_frame({});
    display.end_frame();
    const fs::path path = folder / "missing" / "frame.png";
    EXPECT_EQ(display.save_png(path.string()), ENOENT);
    EXPECT_FALSE(fs::exists(path));
}

TEST(Display, ClipboardRoundTrips) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    display.set_clipboard("vesk: ünïcode");
    EXPECT_EQ(display.clipboard(), "vesk: ünïcode");
}

TEST(Display, CountsTheFramesOfTheLastSecond) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    EXPECT_EQ(display.fps(), 0.0);
    for (int i = 0; i < 3; ++i) {
        display.begin_frame({});
        display.end_frame();
    }
    // The value is a count of frames ended, not a rate worked out from frame times; the three
    // frames must finish within one second of each other.
    EXPECT_EQ(display.fps(), 3.0);
}

TEST(Display, HeadlessPollingYieldsNoInput) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    const PolledEvents events = display.poll_events();
    EXPECT_TRUE(events.inputs.empty());
    EXPECT_FALSE(display.pointer_in_canvas());
}

TEST(Display, LetterboxKeepsTheCanvasAspectCentred) {
    const Vec2 canvas{1280, 720};
    // The smaller of the two window-to-canvas ratios sets the scale and the rest is split evenly.
    // For 640 by 720 the ratios are 0.5 and 1, giving 640 by 360 with (720 - 360) / 2 = 180 above.
    // A window of no size gives an empty rectangle.
    const struct {
        const char* label;
        Vec2 window;
        Rect2 expected;
    } cases[] = {
        {"same size", {1280, 720}, {0, 0, 1280, 720}},
        {"larger, same aspect", {1920, 1080}, {0, 0, 1920, 1080}},
        {"taller: bars above and below", {1280, 1000}, {0, 140, 1280, 720}},
        {"wider: bars left and right", {2000, 720}, {360, 0, 1280, 720}},
        {"smaller and taller", {640, 720}, {0, 180, 640, 360}},
        {"minimised", {0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Display::letterbox(c.window, canvas), c.expected) << c.label;
}

// A phone's cut-outs in window pixels come back in canvas units, clipped to the canvas, so a
// notch inside a letterbox bar takes nothing from the controls.
TEST(Display, SafeAreaMapsThroughTheLetterboxIntoTheCanvas) {
    const Vec2 canvas{1280, 720};
    // With a 2000 by 720 window the bars are 360 wide. A safe area from x 400 starts at 400 - 360
    // = 40 and its right edge, 2000 - 360 = 1640, is clipped to 1280, leaving a width of 1240. One
    // from x 100 would start at -260, so it is clipped to 0.
    const struct {
        const char* label;
        Vec2 window;
        Rect2 window_safe;
        std::optional<Rect2> expected;
    } cases[] = {
        {"the whole window", {1280, 720}, {0, 0, 1280, 720}, Rect2{0, 0, 1280, 720}},
        {"a notch and a bar at twice the size", {2560, 1440}, {96, 0, 2464, 1380}, Rect2{48, 0, 1232, 690}},
        {"a notch inside the side bar", {2000, 720}, {100, 0, 1900, 720}, Rect2{0, 0, 1280, 720}},
        {"a notch reaching past the side bar", {2000, 720}, {400, 0, 1600, 720}, Rect2{40, 0, 1240, 720}},
        {"nothing left", {1280, 720}, {700, 0, 0, 720}, std::nullopt},
        {"a minimised window", {0, 0}, {0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display::canvas_safe_area(c.window_safe, c.window, canvas), c.expected) << c.label;
}

TEST(Display, SafeAreaIsTheWholeWindowLessStagedInsets) {
    Display display;
    EXPECT_EQ(display.safe_area_in_canvas(), std::nullopt) << "before opening";
    std::string status;
    ASSERT_TRUE(display.open(headless_settings(), status)) << status;
    EXPECT_EQ(display.safe_area_in_canvas(), Rect2(0, 0, 1280, 720));
    // What remains is 1280 - 48 - 48 = 1184 wide and 720 - 28 - 42 = 650 high. Window and canvas
    // have the same size here, so both calls give the same rectangle.
    display.stage_safe_insets({.left = 48, .top = 28, .right = 48, .bottom = 42});
    EXPECT_EQ(display.safe_area(), Rect2(48, 28, 1184, 650));
    EXPECT_EQ(display.safe_area_in_canvas(), Rect2(48, 28, 1184, 650));
}
