#pragma once
// The portal preview of the gate screen: the gate's backdrop cropped to the preview, and the
// gate's portal picture whole when finished, else as the wedges of the pieces collected. The
// pictures are painted in code and made into textures on first use.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class Display;
class GalaxyGates;
class SpaceBackdrop;

class GatePortal {
public:
    static constexpr int PICTURE_SIZE = 256;  // pixels, square
    static constexpr Rect2 AREA{306, 174, 548, 367};
    static constexpr Vec2 CENTRE{580, 328};
    static constexpr Vec2 FIT{300, 285};  // the picture is scaled to fit within this
    // Backdrop family of each gate (alpha 0, beta 3, gamma 1, delta 2); until the family
    // artworks are packaged, the nebula of one sector of the family's hue stands in.
    static constexpr std::array<int, 4> FAMILY = {0, 3, 1, 2};
    static constexpr std::array<int, 4> FAMILY_STAND_IN = {0, 24, 16, 29};
    static constexpr Color BACKDROP_TINT{0.72f, 0.78f, 0.85f, 1.0f};
    static constexpr Color VEIL{0x03 / 255.0f, 0x10 / 255.0f, 0x1b / 255.0f, 0.22f};  // "03101b" at 22 %
    static constexpr double WEDGE_REACH = 1.5;  // wedge points lie this many half-sizes out
    static constexpr int WEDGE_ARC_POINTS = 5;
    static constexpr float FRESH_LIGHTEN = 0.6f;

    explicit GatePortal(Display* display);
    ~GatePortal();
    GatePortal(const GatePortal&) = delete;
    GatePortal& operator=(const GatePortal&) = delete;

    // The picture of gate 0..3, row by row as 0xRRGGBBAA words; transparent around the ring.
    static std::vector<std::uint32_t> pixels(int gate);
    const Texture& picture(int gate);

    // The part of a picture of `picture` size with the aspect of `area`, around its centre.
    static Rect2 crop(Vec2 picture, Vec2 area);
    // Piece `piece` of `parts`: the picture's centre, then the points of its arc, as offsets
    // from the centre of a picture of half-size `half`.
    static std::vector<Vec2> wedge(int piece, int parts, Vec2 half);

    // Fresh pieces flash while `clock_time` is before the gates' flash end.
    void draw(Canvas& canvas, const GalaxyGates& gates, SpaceBackdrop& backdrop, double clock_time);

private:
    static void draw_backdrop(Canvas& canvas, SpaceBackdrop& backdrop, int gate);

    Display* display;
    std::array<Texture, 4> pictures{};
};
