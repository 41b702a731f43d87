#pragma once
// The window (or, with no display, an off-screen software surface) that the canvas is
// drawn into, and the source of input events and window notices. The canvas is always
// 1280 by 720 units; a window of another size shows it letterboxed, and pointer positions
// are mapped back to canvas units.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/input_event.hpp"

class DisplayBackend;  // display.cpp: SDL window or off-screen surface, renderer, font atlas, textures

struct DisplaySettings {
    int canvas_width = 1280;
    int canvas_height = 720;
    std::string title = "Vesk Korvex";
    // The one font (a .ttf file); empty means assets/fonts/Play-Regular.ttf beside the program.
    std::string font_path;
    // Forced headless, or chosen automatically when no video device can be opened.
    bool headless = false;
    // The window's size when it opens; zero takes the canvas's.
    int window_width = 0;
    int window_height = 0;
};

// How far a notch, rounded corners or system bars reach in from each edge of the window, in
// window pixels.
struct SafeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct PolledEvents {
    std::vector<InputEvent> inputs;
    std::vector<Notice> notices;
};

class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // On success `status` says what was opened (a window and its renderer, or the off-screen surface).
    bool open(const DisplaySettings& settings, std::string& status);
    void close();
    bool headless() const;

    // Starts a frame: the canvas is cleared to `clear` and ready for drawing, with no transform
    // and no clip. Before `open` succeeds the canvas draws nothing.
    Canvas& begin_frame(Color clear);
    // Renders what the canvas holds into the window or off-screen surface and shows it.
    void end_frame();
    // The last frame drawn as PNG, canvas size; 0 on success, else an errno-style error number
    // (ENOENT for a missing folder).
    int save_png(const std::string& path);
    // The last frame's pixels row by row, canvas size, one 0xRRGGBBAA word each (as
    // Color::to_rgba32 gives); empty when no display is open.
    std::vector<std::uint32_t> read_pixels();
    // Frames our own rasterizer filled. A frame whose drawing came out the same as the last
    // one's is shown again as it is, not filled anew.
    std::uint64_t frames_rasterized() const;

    PolledEvents poll_events();

    // Pixels row by row as 0xRRGGBBAA words. An invalid texture when the count is not
    // width * height or no display is open.
    Texture create_texture(int width, int height, std::span<const std::uint32_t> rgba_pixels);
    // The picture stays alive until the frame that may still draw it has been shown.
    void free_texture(const Texture& texture);

    void set_pointer_visible(bool visible);
    bool pointer_visible() const;
    // The window filling the screen (at the desktop's resolution) or in a frame; nothing
    // without a window.
    bool fullscreen() const;
    void set_fullscreen(bool on);
    Vec2 pointer_position() const;  // canvas units
    bool pointer_in_canvas() const;
    bool has_focus() const;
    double fps() const;  // frames shown over the last second

    std::string clipboard() const;
    void set_clipboard(const std::string& text);
    // Text input events flow only while on (off after `open`); on a phone this shows the keyboard.
    void start_text_input(bool on);

    // The part of the window that nothing of the device covers, in window pixels. This build's
    // video layer reports no cut-outs, so it is the whole window less any staged insets.
    Rect2 safe_area() const;
    // Stands in for a phone's cut-outs, so the checks can show what the touch controls do there.
    void stage_safe_insets(const SafeInsets& insets);
    // The safe area in canvas units, clipped to the canvas; nothing before `open`.
    std::optional<Rect2> safe_area_in_canvas() const;

    // Where the canvas sits inside a window of that size: as large as fits, centred.
    static Rect2 letterbox(Vec2 window_size, Vec2 canvas_size);
    // A window's safe area mapped back through the letterbox into canvas units and clipped to
    // the canvas; nothing when no area is left.
    static std::optional<Rect2> canvas_safe_area(const Rect2& window_safe, Vec2 window_size,
                                                 Vec2 canvas_size);

private:
    std::unique_ptr<DisplayBackend> backend;
};
