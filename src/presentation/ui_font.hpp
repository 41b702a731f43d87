#pragma once
// The one font of the game: every canvas text, every measurement and the widget theme use
// it. The display bakes it into the canvas's font atlas at start-up; text is measured through
// the canvas, so widths are those of the face as drawn.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"

class UiFont {
public:
    // Beside the executable; the build copies it there.
    static constexpr std::string_view FACE = "assets/fonts/Play-Regular.ttf";
    static constexpr std::string_view FAMILY = "Play";
    static constexpr std::uintmax_t MAX_FACE_BYTES = 16u
                                                     << 20;  // the face is ~180 kB; a bigger file is not it

    static std::filesystem::path face_path();
    // The file is there and starts like a TrueType or OpenType font.
    static bool check_face(const std::filesystem::path& path, std::string& status);

    // 0 on a canvas without a font.
    static double width(const Canvas& canvas, std::string_view text, int size);
    static double ascent(const Canvas& canvas, int size);

    // Shrinks a line in proportion so that it fits the room: the whole part of
    // largest * room / measured_width (the width measured at `largest`, taken as at least 1),
    // held between `smallest` and `largest`. A very long text may then overrun the room.
    static int fitted_size(double measured_width, int largest, double room, int smallest);
};
