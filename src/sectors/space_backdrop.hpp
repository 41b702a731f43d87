#pragma once
// The 32 sectors' vocabulary (names, tints, accents) and the painted space backdrop of any
// sector in any rectangle. The picture is reseeded on every draw, so the same index gives the
// same picture on every frame and every launch without storing anything.

#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class Display;

class SpaceBackdrop {
public:
    static constexpr int COUNT = 32;

    // Map index order: five families "1-", "2-", "3-" (8 each), "4-" (5) and "5-" (3).
    static constexpr std::array<std::string_view, COUNT> NAMES = {
        "1-1", "1-2", "1-3", "1-4", "1-5", "1-6", "1-7", "1-8", "2-1", "2-2", "2-3",
        "2-4", "2-5", "2-6", "2-7", "2-8", "3-1", "3-2", "3-3", "3-4", "3-5", "3-6",
        "3-7", "3-8", "4-1", "4-2", "4-3", "4-4", "4-5", "5-1", "5-2", "5-3"};
    static constexpr std::array<std::string_view, COUNT> COLORS = {
        "5376a6", "536da6", "5365a6", "535ca6", "5354a6", "5a53a6", "6353a6", "6b53a6",
        "a69753", "a69f53", "a4a653", "9ba653", "93a653", "8aa653", "82a653", "79a653",
        "53a68b", "53a694", "53a69c", "53a6a5", "539ea6", "5396a6", "538da6", "5385a6",
        "a66553", "a66e53", "a67653", "a65553", "a68753", "8f53a6", "9753a6", "a053a6"};
    static constexpr std::array<std::string_view, COUNT> ACCENTS = {
        "714ba6", "7a4ba6", "844ba6", "8d4ba6", "964ba6", "a04ba6", "a64ba3", "a64b99",
        "69a64b", "60a64b", "57a64b", "4ea64b", "4ba651", "4ba65a", "4ba664", "4ba66d",
        "4b76a6", "4b6da6", "4b64a6", "4b5aa6", "4b51a6", "4e4ba6", "574ba6", "604ba6",
        "a0a64b", "97a64b", "8ea64b", "a69a4b", "7ba64b", "a64b73", "a64b69", "a64b60"};
    // The gate screen's backdrop families: alpha 0, beta 3, gamma 1, delta 2.
    static constexpr std::string_view ART_FOLDER = "assets/space";
    static constexpr std::array<std::string_view, 4> ART = {"blue-frontier.png", "red-battleground.png",
                                                            "green-relay.png", "pirate-void.png"};
    // One packaged picture per sector, by map index.
    static constexpr std::string_view MAP_ART_FOLDER = "assets/space/maps";
    static constexpr std::array<std::string_view, COUNT> MAP_ART = {
        "sector-00.png", "sector-01.png", "sector-02.png", "sector-03.png", "sector-04.png", "sector-05.png",
        "sector-06.png", "sector-07.png", "sector-08.png", "sector-09.png", "sector-10.png", "sector-11.png",
        "sector-12.png", "sector-13.png", "sector-14.png", "sector-15.png", "sector-16.png", "sector-17.png",
        "sector-18.png", "sector-19.png", "sector-20.png", "sector-21.png", "sector-22.png", "sector-23.png",
        "sector-24.png", "sector-25.png", "sector-26.png", "sector-27.png", "sector-28.png", "sector-29.png",
        "sector-30.png", "sector-31.png"};

    // Generated textures, in pixels.
    static constexpr int NEBULA_WIDTH = 384;
    static constexpr int NEBULA_HEIGHT = 176;
    static constexpr int PLANET_SIZE = 160;

    static constexpr int STAR_COUNT = 245;
    static constexpr int SHARD_COUNT = 32;
    static constexpr int ROCK_COUNT = 35;
    static constexpr int TOWER_COUNT = 17;
    static constexpr int ROCK_CORNERS = 7;

    // The index taken modulo 32; a negative index counts from the end.
    static int wrap(int index);
    // The map index of a sector name, or -1.
    static int index_of(std::string_view name);
    static Color tint_for(int index);
    static Color accent_for(int index);

    // What one draw paints, in canvas units of the target rectangle. Every seeded draw is
    // made here, in the order the picture needs them, so drawing and tests share one source.
    struct Star {
        Vec2 pos;
        double radius = 0.0;
        double alpha = 0.0;
        bool cross = false;  // every 43rd star gets a sparkle
        bool operator==(const Star&) const = default;
    };
    struct Shard {
        Vec2 pos;
        double r = 0.0;
        bool operator==(const Shard&) const = default;
    };
    struct Rock {
        Vec2 pos;
        double r = 0.0;
        std::array<double, ROCK_CORNERS> corners{};  // corner distances at j × 2π / 7
        bool operator==(const Rock&) const = default;
    };
    enum class Foreground { Rocks, Debris, Skyline };
    struct Layout {
        int index = 0;
        Color tint;  // the sector's colour lightened by 0.3
        std::vector<Star> stars;
        Vec2 planet_center;
        double planet_radius = 0.0;
        bool ring = false;
        bool station = false;
        Foreground foreground = Foreground::Rocks;
        std::vector<Shard> shards;
        std::vector<Rock> rocks;
        std::vector<double> tower_heights;
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(int index, const Rect2& rect);

    // Without a display (tests, the relay server) no texture is made and the planet is left out.
    explicit SpaceBackdrop(Display* display = nullptr);
    ~SpaceBackdrop();
    SpaceBackdrop(const SpaceBackdrop&) = delete;
    SpaceBackdrop& operator=(const SpaceBackdrop&) = delete;

    // The pictures behind the textures, row by row as 0xRRGGBBAA words. The nebula is opaque;
    // the planet is transparent outside its disc.
    static std::vector<std::uint32_t> nebula_pixels(int index);
    static std::vector<std::uint32_t> planet_pixels(int index);
    // The nebula's rows [first, end).
    static std::vector<std::uint32_t> nebula_rows(int index, int first, int end);
    // Made on first use of an index and kept for the life of the backdrop.
    const Texture& texture(int index);
    const Texture& planet(int index);
    // Starts painting the pictures of one index on worker threads, so that its first draw only
    // picks them up; without a display nothing is made.
    void prepare(int index);

    void draw(Canvas& canvas, const Rect2& rect, int index);
    // A ring station around `center`.
    static void structure(Canvas& canvas, Vec2 center, double radius, Color tint, int index);

private:
    void draw_base(Canvas& canvas, const Rect2& rect, int index);
    static void draw_stars(Canvas& canvas, const Layout& layout);
    void draw_planet(Canvas& canvas, const Layout& layout, const Rect2& rect);
    static void draw_ring(Canvas& canvas, const Layout& layout);
    static void draw_debris(Canvas& canvas, const Layout& layout);
    static void draw_rocks(Canvas& canvas, const Layout& layout);
    static void draw_skyline(Canvas& canvas, const Layout& layout, const Rect2& rect);
    // A picture being painted, in pieces of rows that join in order.
    using Painting = std::vector<std::future<std::vector<std::uint32_t>>>;
    const Texture& cached(std::map<int, Texture>& cache, std::map<int, Painting>& painting, int index,
                          int width, int height, std::vector<std::uint32_t> (*pixels)(int));

    Display* display;
    std::map<int, Texture> textures;  // nebulae by wrapped index
    std::map<int, Texture> planets;   // planets by the index given
    std::map<int, Painting> nebulae_painting, planets_painting;
};
