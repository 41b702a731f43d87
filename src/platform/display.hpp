#pragma once
// The window (or, with no display, an off-screen software surface) that the canvas is
// drawn into, and the source of input events and window notices. The canvas is always
// 1280 by 720 units; a window of another size shows it letterboxed, and pointer positions
// are mapped back to canvas units.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/input_event.hpp"

class DisplayBackend;  // display.cpp: SDL window, renderer, font atlas

struct DisplaySettings {
    int canvas_width = 1280;
    int canvas_height = 720;
    std::string title = "Vesk Korvex";
    std::string font_path;  // the one font (a .ttf file)
    // Forced headless, or chosen automatically when no video device can be opened.
    bool headless = false;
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

    bool open(const DisplaySettings& settings, std::string& status);
    void close();
    bool headless() const;

    // Starts a frame: the canvas is cleared to `clear` and ready for drawing.
    Canvas& begin_frame(Color clear);
    // Renders what the canvas holds into the window or off-screen surface and shows it.
    void end_frame();
    // The last frame drawn as PNG; 0 on success, else an errno-style error number.
    int save_png(const std::string& path);
    // The last frame's pixels, RGBA row by row, canvas size; for tests.
    std::vector<std::uint32_t> read_pixels();

    PolledEvents poll_events();

    Texture create_texture(int width, int height, std::span<const std::uint32_t> rgba_pixels);
    void free_texture(const Texture& texture);

    void set_pointer_visible(bool visible);
    bool pointer_visible() const;
    Vec2 pointer_position() const;  // canvas units
    bool pointer_in_canvas() const;
    bool has_focus() const;
    double fps() const;  // frames shown over the last second

    std::string clipboard() const;
    void set_clipboard(const std::string& text);
    void start_text_input(bool on);

private:
    std::unique_ptr<DisplayBackend> backend;
};
