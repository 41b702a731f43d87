/*
 * Compares each frame's draw list with the one before it to find what has to be drawn again. Every
 * call to changes also keeps its list for the next comparison, so the order of calls within a test
 * is part of the test. The answer says whether anything changed, in which areas, where a change
 * without areas means the whole frame, and how many leading commands stayed the same. Two tests go
 * through Display instead and hold a series of frames against a single frame drawn on a fresh
 * display.
 */
#include "platform/rasterized_list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas_scenes.hpp"
#include "platform/display.hpp"

namespace {
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr std::uint32_t CLEAR = 0xFF000000;

// A draw list of filled rectangles, two triangles each, in commands that `cut` starts.
class Recording {
public:
    // The new command begins at the current end of the indices and stays empty until rect extends
    // it.
    Recording& cut() {
        commands.push_back({{0, 0, WIDTH, HEIGHT}, 0, 0, static_cast<std::uint32_t>(indices.size())});
        return *this;
    }
    Recording& rect(float x, float y, float w, float h, std::uint32_t color = 0xFF3060C0) {
        // The four corners become the triangles 0, 1, 2 and 0, 2, 3, which share a diagonal.
        // Indices have 16 bits, so one recording can address 65536 vertices, or 16384 rectangles.
        const auto first = static_cast<std::uint16_t>(vertices.size());
        for (const auto [vx, vy] : {std::pair{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
            vertices.push_back({vx, vy, 0, 0, color});
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(first + corner));
        // Counted from the command's own offset, so rectangles in one command add up: two of them
        // make 12 indices.
        commands.back().index_count =
            static_cast<std::uint32_t>(indices.size()) - commands.back().index_offset;
        return *this;
    }
    DrawListView done() const { return {commands, indices, vertices}; }

private:
    // One command is there from the start, because rect writes to commands.back(), which needs a
    // command to exist.
    std::vector<RasterCommand> commands{RasterCommand{{0, 0, WIDTH, HEIGHT}}};
    std::vector<std::uint16_t> indices;
    std::vector<RasterVertex> vertices;
};

// Asks for cover and not for equal edges, so an area may be larger than the shape it was made for.
bool holds(const RasterArea& area, int left, int top, int right, int bottom) {
    return area.left <= left && area.top <= top && area.right >= right && area.bottom >= bottom;
}
}  // namespace

TEST(RasterizedListChange, TheSameListChangesNothingAndAnyOtherListChangesTheFrame) {
    RasterizedList kept(WIDTH, HEIGHT);
    EXPECT_TRUE(kept.changes(Recording().rect(10, 10, 50, 50).done(), CLEAR, false).any) << "the first frame";
    // This is a second recording with the same content, so lists are compared by what they hold
    // and not by where they are stored.
    EXPECT_FALSE(kept.changes(Recording().rect(10, 10, 50, 50).done(), CLEAR, false).any);
    const struct {
        const char* label;
        std::function<ListChange(RasterizedList&)> next;
    } whole_frames[] = {
        {"another clear colour",
         [](RasterizedList& l) {
             return l.changes(Recording().rect(10, 10, 50, 50).done(), 0xFF101010, false);
         }},
        {"a picture made or freed",
         [](RasterizedList& l) { return l.changes(Recording().rect(10, 10, 50, 50).done(), CLEAR, true); }},
        {"another shape added",
         [](RasterizedList& l) {
             return l.changes(Recording().rect(10, 10, 50, 50).rect(70, 10, 5, 5).done(), CLEAR, false);
         }},
    };
    for (const auto& frame : whole_frames) {
        // Each case starts from a list of its own that has seen the same rectangle, so nothing
        // carries over from the case before.
        RasterizedList list(WIDTH, HEIGHT);
        list.changes(Recording().rect(10, 10, 50, 50).done(), CLEAR, false);
        const ListChange change = frame.next(list);
        EXPECT_TRUE(change.any) << frame.label;
        EXPECT_TRUE(change.areas.empty()) << frame.label << " fills the whole frame";
    }
}

TEST(RasterizedListChange, AMovedShapeChangesOnlyAnAreaAroundWhereItWasAndIs) {
    RasterizedList kept(WIDTH, HEIGHT);
    kept.changes(Recording().rect(100, 100, 40, 40).rect(900, 500, 60, 60).done(), CLEAR, false);
    const ListChange moved =
        kept.changes(Recording().rect(110, 104, 40, 40).rect(900, 500, 60, 60).done(), CLEAR, false);
    ASSERT_TRUE(moved.any);
    ASSERT_EQ(moved.areas.size(), 1u);
    // The area must join both places: 100 to 140 each way before, then 110 to 150 across and 104
    // to 144 down, which together span 100, 100 to 150, 144.
    EXPECT_TRUE(holds(moved.areas[0], 100, 100, 150, 144));
    EXPECT_FALSE(holds(moved.areas[0], 900, 500, 901, 501)) << "the shape that stayed is left as it is";
    // Compared with the moved list and not the first one, so the colour of the second rectangle is
    // the only difference left.
    const ListChange recoloured = kept.changes(
        Recording().rect(110, 104, 40, 40).rect(900, 500, 60, 60, 0xFF00FF00).done(), CLEAR, false);
    ASSERT_EQ(recoloured.areas.size(), 1u);
    EXPECT_TRUE(holds(recoloured.areas[0], 900, 500, 960, 560));
}

TEST(RasterizedListChange, ChangesSpreadOverMostOfTheFrameFillItWhole) {
    RasterizedList kept(WIDTH, HEIGHT);
    kept.changes(Recording().rect(0, 0, 40, 40).rect(1200, 680, 40, 40).done(), CLEAR, false);
    const ListChange change =
        kept.changes(Recording().rect(2, 0, 40, 40).rect(1202, 680, 40, 40).done(), CLEAR, false);
    EXPECT_TRUE(change.any);
    EXPECT_EQ(change.areas.size(), 2u) << "two corners far apart stay two areas";
    RasterizedList crowded(WIDTH, HEIGHT);
    Recording before, after;
    // Twelve rectangles step down the diagonal, and each moves 3 to the right. One area around
    // them all reaches from 0, 0 to 1133, 690, about 85 percent of the frame.
    for (int i = 0; i < 12; ++i)
        before.rect(100.0f * i, 60.0f * i, 30, 30), after.rect(100.0f * i + 3, 60.0f * i, 30, 30);
    crowded.changes(before.done(), CLEAR, false);
    EXPECT_TRUE(crowded.changes(after.done(), CLEAR, false).areas.empty())
        << "one area around twelve is most of the frame";
}

// What the display shows after a frame drawn again in part is what a display drawing that frame
// alone shows, byte for byte: an arc turned, a picture slid, a gradient recoloured.
TEST(RasterizedListChange, AFrameDrawnAgainInPartComesOutAsTheWholeFrame) {
    // The demo scene stays the same from frame to frame, while the arc, the picture and the glow
    // of the text follow turn.
    const auto scene = [](Canvas& canvas, const Texture& picture, double turn) {
        canvas_scenes::draw_demo_scene(canvas, picture);
        canvas.draw_arc({600, 277}, 109, turn, turn + 0.75, 28, Color::hex("60eadf").with_alpha(0.7f), 5);
        canvas.draw_texture_rect(picture, {300 + 40 * turn, 500, 90, 70}, Color{1, 1, 1, 0.8f});
        canvas.draw_text({900, 300}, "PLAY", 22, Color{1, 1, 1, 1}, 8,
                         Color::hex("60eadf").with_alpha(static_cast<float>(0.12 + 0.2 * turn)));
    };
    std::string status;
    Display drawn_in_parts, drawn_whole;
    ASSERT_TRUE(drawn_in_parts.open(canvas_scenes::headless_settings(), status)) << status;
    ASSERT_TRUE(drawn_whole.open(canvas_scenes::headless_settings(), status)) << status;
    const Texture in_parts = drawn_in_parts.create_texture(64, 64, canvas_scenes::quarters_picture());
    const Texture whole = drawn_whole.create_texture(64, 64, canvas_scenes::quarters_picture());
    const Color ink = Color::hex("09121f");
    // Small and large steps are mixed. The picture slides by 40 * turn, so it moves 0.52 of a
    // pixel at first, then on to 16 and last to 16.4.
    for (const double turn : {0.0, 0.013, 0.4, 0.41}) {
        scene(drawn_in_parts.begin_frame(ink), in_parts, turn);
        drawn_in_parts.end_frame();
    }
    // Has to use the last turn of the loop, since only the final frames are compared.
    scene(drawn_whole.begin_frame(ink), whole, 0.41);
    drawn_whole.end_frame();
    // Had a frame been skipped as unchanged, the pixel comparison would say less about drawing in
    // parts.
    EXPECT_EQ(drawn_in_parts.frames_rasterized(), 4u);
    EXPECT_TRUE(drawn_in_parts.read_pixels() == drawn_whole.read_pixels());
}

// A frame that adds shapes after the same leading ones starts from the frame as it stood after
// those, kept from before: it comes out as a frame drawn from nothing.
TEST(RasterizedListChange, AFrameThatStartsAsTheLastComesOutAsTheWholeFrame) {
    // The extra circles come between the fixed scene and the picture, and the picture shifts by 3
    // for each one, so everything after the shared start can differ.
    const auto scene = [](Canvas& canvas, const Texture& picture, int extra) {
        canvas_scenes::draw_demo_scene(canvas, picture);
        for (int i = 0; i < extra; ++i)
            canvas.draw_circle({100.0 + 37 * i, 600}, 20 + i, Color{1, 0.5f, 0, 0.6f});
        canvas.draw_texture_rect(picture, {200.0 + 3 * extra, 300, 90, 70}, Color{1, 1, 1, 0.8f});
    };
    std::string status;
    Display kept_from_before, drawn_whole;
    ASSERT_TRUE(kept_from_before.open(canvas_scenes::headless_settings(), status)) << status;
    ASSERT_TRUE(drawn_whole.open(canvas_scenes::headless_settings(), status)) << status;
    const Texture kept_picture = kept_from_before.create_texture(64, 64, canvas_scenes::quarters_picture());
    const Texture picture = drawn_whole.create_texture(64, 64, canvas_scenes::quarters_picture());
    const Color ink = Color::hex("09121f");
    // The count grows, shrinks, grows, repeats and shrinks again, so a kept start is tried with
    // both more and fewer shapes after it. It ends at 2, the count the fresh display draws.
    for (const int extra : {0, 3, 1, 5, 5, 2}) {
        scene(kept_from_before.begin_frame(ink), kept_picture, extra);
        kept_from_before.end_frame();
    }
    scene(drawn_whole.begin_frame(ink), picture, 2);
    drawn_whole.end_frame();
    EXPECT_TRUE(kept_from_before.read_pixels() == drawn_whole.read_pixels());
}

TEST(RasterizedListChange, CountsTheLeadingCommandsDrawnAsBefore) {
    RasterizedList kept(WIDTH, HEIGHT);
    // Two cuts make three commands of one rectangle each. In the next call only the third differs,
    // which leaves two leading commands the same.
    kept.changes(Recording().rect(10, 10, 50, 50).cut().rect(0, 0, 9, 9).cut().rect(5, 5, 9, 9).done(), CLEAR,
                 false);
    EXPECT_EQ(
        kept.changes(Recording().rect(10, 10, 50, 50).cut().rect(0, 0, 9, 9).cut().rect(6, 5, 9, 9).done(),
                     CLEAR, false)
            .same_commands,
        2u);
    // By content the first command still matches, which would count 1; the flag for pictures
    // brings it to 0.
    EXPECT_EQ(
        kept.changes(Recording().rect(10, 10, 50, 50).cut().rect(1, 0, 9, 9).cut().rect(6, 5, 9, 9).done(),
                     CLEAR, true)
            .same_commands,
        0u)
        << "a picture made or freed";
    // Puts a list of one command in place. The next call grows that command from 6 to 12 indices,
    // and a command that only begins the same does not count.
    kept.changes(Recording().rect(10, 10, 50, 50).done(), CLEAR, false);
    EXPECT_EQ(
        kept.changes(Recording().rect(10, 10, 50, 50).rect(70, 10, 5, 5).done(), CLEAR, false).same_commands,
        0u)
        << "one command that grew";
    EXPECT_EQ(kept.changes(Recording().rect(10, 10, 50, 50).rect(80, 10, 5, 5).done(), 0xFF101010, false)
                  .same_commands,
              0u)
        << "another clear colour";
}
