#pragma once
// The home logo: a compass picture drawn in one pale colour (its own alpha kept), centred at
// (850, 166) and scaled to fit an 88 by 62 box. Shown only on the home hub.

#include <cstdint>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/scene.hpp"

class Display;

class HomeLogo : public Node {
public:
    static constexpr Vec2 CENTER{850, 166};
    static constexpr Vec2 BOX{88, 62};
    static constexpr int PICTURE_SIZE = 128;

    HomeLogo() : Node("HomeLogo") {}
    // The compass picture as RGBA pixels: white, with the shape in its alpha channel.
    static std::vector<std::uint32_t> compass_pixels();
    // Where the picture lands on the canvas.
    static Rect2 placement(int picture_width, int picture_height);

    void make_picture(Display& display);
    const Texture& picture() const { return compass_logo; }

protected:
    void draw(Canvas& canvas) override;

private:
    Texture compass_logo;
};
