#include "platform/display.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/canvas_backend.hpp"
#include "platform/event_translator.hpp"
#include "platform/font_atlas.hpp"
#include "platform/os.hpp"
#include "platform/rasterized_list.hpp"
#include "platform/software_rasterizer.hpp"
#include "platform/window_scaler.hpp"

// == Sections ==
// Backend state
// Opening and closing
// Frames and the draw-list renderer
// Pixels and PNG
// Textures
// Events and window services

// == Backend state ==

// A picture as the output in use holds it: an SDL texture with a window, pixels in memory headless.
struct DisplayTexture {
    SDL_Texture* sdl = nullptr;
    std::unique_ptr<RasterTexture> raster;

    ImTextureID id() const {
        return sdl ? static_cast<ImTextureID>(sdl) : static_cast<ImTextureID>(raster.get());
    }
    void destroy() {
        if (sdl) SDL_DestroyTexture(sdl);
        sdl = nullptr;
        raster.reset();
    }
};

class DisplayBackend {
public:
    static constexpr std::uint64_t FPS_WINDOW_MSEC = 1000;

    DisplayBackend() = default;
    ~DisplayBackend();
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    bool open(const DisplaySettings& wanted, std::string& status);
    bool is_open() const { return renderer != nullptr || rasterizer != nullptr; }
    Vec2 canvas_size() const { return {double(settings.canvas_width), double(settings.canvas_height)}; }

    // Draws the frame; what changed from the last one tells `present` what the window must be
    // given.
    ListChange render_canvas();
    ListChange rasterize_canvas();
    void upload(const ListChange& change);
    void rasterize_whole(const ImDrawList& list, std::uint32_t clear, std::size_t same_commands);
    void present(const ListChange& change);
    void show_whole(int width, int height);
    bool copy_changed_areas(const ListChange& change, int width, int height);
    bool show_scaled(const ListChange& change, int width, int height);
    bool make_window_target(int width, int height);
    void copy_scaled(const RasterArea& window_rect);
    void count_frame();
    void destroy_freed_textures();
    void start_pads();
    std::vector<std::uint32_t> read_pixels();
    Vec2 window_size() const;

    DisplaySettings settings;
    SDL_Window* window = nullptr;          // null when headless
    SDL_Renderer* renderer = nullptr;      // null when headless
    SDL_Texture* canvas_target = nullptr;  // the frame with a window
    // The frame when headless or when the window's renderer draws on the processor: SDL's
    // software renderer walks each triangle's whole bounding box and snaps vertices to whole
    // pixels, which made frames slow and shifted.
    std::unique_ptr<SoftwareRasterizer> rasterizer;
    std::optional<RasterizedList> rasterized;  // with the rasterizer
    std::vector<RasterCommand> commands;       // the frame's, kept to reuse their storage
    std::vector<RasterBatch> batches;          // the same
    std::size_t kept_commands = 0;  // how many leading commands the rasterizer's kept frame has drawn
    // The window size at which the window last got the whole frame from our rasterizer, 1:1 or
    // through the scaler; the software renderer draws straight into the window's pixels, which
    // keep it between frames.
    std::optional<std::pair<int, int>> window_holds_frame;
    // With the rasterizer, a window of another size than the canvas shows the scaler's picture
    // through a texture of the window's size and pixel layout, copied 1:1.
    std::unique_ptr<WindowScaler> scaler;
    SDL_Texture* window_target = nullptr;
    Uint32 window_target_format = SDL_PIXELFORMAT_RGBA32;
    // The scaler has shown frames the canvas texture was not given: it gets the whole frame
    // before it is shown again.
    bool canvas_target_behind = false;
    bool pictures_changed = false;  // a picture made or freed since the frame was last filled
    std::uint64_t frames_rasterized = 0;
    DisplayTexture font_texture;
    FontAtlas fonts;
    std::unique_ptr<CanvasBackend> canvas_backend;  // after `fonts`, which it refers to
    Canvas canvas{nullptr};
    Color clear_color{0, 0, 0, 1};
    std::unordered_map<std::uint32_t, DisplayTexture> textures;
    std::vector<DisplayTexture> freed_textures;  // the frame being drawn may still use them
    std::uint32_t next_texture_id = 1;
    EventTranslator events;
    std::deque<std::uint64_t> frame_times;  // msec of the frames shown within the last FPS_WINDOW_MSEC
    bool pointer_shown = true;
    bool pads_tried = false;
    SafeInsets safe_insets;

private:
    bool start_video(bool headless, std::string& status);
    std::string describe_output() const;
    bool open_window(std::string& status);
    bool open_offscreen(std::string& status);
    void make_rasterizer();
    void make_scaler();
    bool use_font(std::string& status);  // the baked atlas, once `fonts` has it
    bool upload_font(std::string& status);
    void close_output();

    Uint32 started_subsystems = 0;  // what this display started, and so must quit
};

// == Opening and closing ==

namespace {
std::string sdl_error(const std::string& what) { return what + ": " + SDL_GetError(); }

std::filesystem::path default_font_path() {
    return Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf";
}
}  // namespace

bool DisplayBackend::open(const DisplaySettings& wanted, std::string& status) {
    settings = wanted;
    if (settings.canvas_width <= 0 || settings.canvas_height <= 0) {
        status = "the canvas needs a positive size";
        return false;
    }
    // The font is baked on a worker while video starts and the window opens, which share nothing
    // with it; it is the same atlas either way.
    const std::filesystem::path font_path =
        settings.font_path.empty() ? default_font_path() : std::filesystem::path(settings.font_path);
    std::string font_status;
    std::future<bool> font_baked =
        std::async(std::launch::async, [&] { return fonts.load(font_path, font_status); });
    std::string window_problem;
    const bool wants_window = !settings.headless && !Os::display_unavailable();
    if (wants_window && !(start_video(false, window_problem) && open_window(window_problem))) close_output();
    if (!window && !(start_video(true, status) && open_offscreen(status))) return false;
    status = describe_output();
    if (!window && !window_problem.empty()) status += " (no window: " + window_problem + ")";
    SDL_StopTextInput();  // SDL starts with text input on; line edits switch it on when focused
    if (!font_baked.get()) {
        status = font_status;
        return false;
    }
    return use_font(status);
}

std::string DisplayBackend::describe_output() const {
    if (!window) return "off-screen software surface";
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return std::string("window with the ") + info.name + " renderer";
}

bool DisplayBackend::start_video(bool headless, std::string& status) {
    // Headless means SDL's dummy driver even where a desktop exists; the override priority
    // wins over an SDL_VIDEODRIVER naming a real driver. It is reset at once so that it does
    // not outlive this choice.
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        status = sdl_error("cannot start video");
        return false;
    }
    started_subsystems |= SDL_INIT_VIDEO;
    return true;
}

namespace {
constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

// True for SDL's software renderer and for OpenGL implemented on the processor (Mesa's
// llvmpipe and softpipe, as on a virtual display or a machine with no graphics driver).
bool renderer_draws_on_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string_view name = info.name ? info.name : "";
    if (name == "software") return true;
    if (!name.starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* device = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
    if (!device) return false;
    const std::string_view text(reinterpret_cast<const char*>(device));
    for (const std::string_view marker : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (text.find(marker) != std::string_view::npos) return true;
    return false;
}

// An X11 or Wayland desktop with no graphics device node: OpenGL there can only be Mesa on the
// processor, so loading and starting it (tens of milliseconds at start-up) only to set it aside
// is skipped.
bool graphics_card_unreachable() {
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "x11" && driver != "wayland") return false;
    std::error_code ignored;
    return !std::filesystem::exists("/dev/dri", ignored) &&
           !std::filesystem::exists("/dev/nvidiactl", ignored);
}
}  // namespace

bool DisplayBackend::open_window(std::string& status) {
    const int width = settings.window_width > 0 ? settings.window_width : settings.canvas_width;
    const int height = settings.window_height > 0 ? settings.window_height : settings.canvas_height;
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        status = sdl_error("cannot open a window");
        return false;
    }
    // The frame is drawn into a canvas-sized texture and copied letterboxed into the window,
    // so that drawing and reading pixels work the same at any window size. Presenting waits for
    // the display's vertical sync where it has one; the frame loop's own limit covers the rest.
    constexpr Uint32 FLAGS = SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    const bool try_graphics_card = !graphics_card_unreachable();
    if (try_graphics_card) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | FLAGS);
    if (try_graphics_card && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | FLAGS);
    if (try_graphics_card && !renderer) {
        status = sdl_error("cannot create a renderer");
        return false;
    }
    // Without a graphics card the driver's rasterizer pays per triangle across all cores, several
    // times what ours costs for the same frame; ours then draws and the renderer only shows it.
    if (!try_graphics_card || renderer_draws_on_cpu(renderer)) {
        make_rasterizer();
        // SDL's own blitter copies the finished frame into the window's pixel buffer, more
        // cheaply than emulated OpenGL would (hence no accelerated framebuffer either).
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            status = sdl_error("cannot create a renderer");
            return false;
        }
    }
    canvas_target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                      rasterizer ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                                      settings.canvas_width, settings.canvas_height);
    if (!canvas_target) {
        status = sdl_error("cannot create the canvas texture");
        return false;
    }
    // A window smaller than the canvas shrinks the frame; sampling between pixels keeps thin
    // strokes (the "I" of small text) that nearest-pixel scaling would drop.
    SDL_SetTextureScaleMode(canvas_target, SDL_ScaleModeLinear);
    if (rasterizer) make_scaler();
    return true;
}

// The scaler writes the window's own pixel layout where it is one of the two 32-bit orders, so
// that SDL's copy into the window is a plain one; SDL converts any other.
void DisplayBackend::make_scaler() {
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    const bool red_low = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888;
    const bool red_high = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    window_target_format = red_low || red_high ? format : SDL_PIXELFORMAT_RGBA32;
    scaler = std::make_unique<WindowScaler>(settings.canvas_width, settings.canvas_height, red_high);
}

void DisplayBackend::make_rasterizer() {
    rasterizer = std::make_unique<SoftwareRasterizer>(settings.canvas_width, settings.canvas_height);
    rasterized.emplace(settings.canvas_width, settings.canvas_height);
}

bool DisplayBackend::open_offscreen(std::string&) {
    make_rasterizer();
    return true;
}

bool DisplayBackend::use_font(std::string& status) {
    if (!upload_font(status)) return false;
    fonts.set_texture(font_texture.id());
    canvas_backend = std::make_unique<CanvasBackend>(fonts, canvas_size());
    return true;
}

bool DisplayBackend::upload_font(std::string& status) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = fonts.take_pixels(width, height);
    if (rasterizer) {
        // The atlas's packed colours are the rasterizer's own layout.
        font_texture.raster =
            std::make_unique<RasterTexture>(RasterTexture::made_of(width, height, std::move(pixels)));
        return true;
    }
    font_texture.sdl =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!font_texture.sdl) {
        status = sdl_error("cannot upload the font");
        return false;
    }
    SDL_UpdateTexture(font_texture.sdl, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(font_texture.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(font_texture.sdl, SDL_ScaleModeLinear);  // text is mostly drawn scaled down
    return true;
}

void DisplayBackend::close_output() {
    if (canvas_target) SDL_DestroyTexture(canvas_target);
    if (window_target) SDL_DestroyTexture(window_target);
    if (renderer) SDL_DestroyRenderer(renderer);  // also frees the textures made with it
    if (window) SDL_DestroyWindow(window);
    canvas_target = nullptr;
    window_target = nullptr;
    renderer = nullptr;
    window = nullptr;
    rasterizer.reset();
    rasterized.reset();
    scaler.reset();
    SDL_QuitSubSystem(started_subsystems & SDL_INIT_VIDEO);
    started_subsystems &= ~SDL_INIT_VIDEO;
}

DisplayBackend::~DisplayBackend() {
    events.close_pads();
    canvas_backend.reset();
    destroy_freed_textures();
    for (auto& [id, texture] : textures) texture.destroy();
    font_texture.destroy();
    close_output();
    SDL_QuitSubSystem(started_subsystems);
}

Display::Display() : backend(std::make_unique<DisplayBackend>()) {}

Display::~Display() = default;

bool Display::open(const DisplaySettings& settings, std::string& status) {
    close();
    if (!backend->open(settings, status)) {
        close();
        return false;
    }
    // Outlined text is drawn from textures the canvas asks for while it draws.
    backend->canvas_backend->set_texture_maker(
        {[this](int width, int height, std::span<const std::uint32_t> pixels) {
             return create_texture(width, height, pixels).id;
         },
         [this](std::uint32_t id) {
             free_texture(Texture{id, 0, 0});
         }});
    return true;
}

void Display::close() { backend = std::make_unique<DisplayBackend>(); }

bool Display::headless() const { return backend->window == nullptr; }

// == Frames and the draw-list renderer ==

namespace {
// Dear ImGui clip rectangles are corner pairs in canvas units; pixels whose centres lie inside are kept.
std::optional<SDL_Rect> clip_rect(const ImVec4& clip, Vec2 canvas_size) {
    const int left = static_cast<int>(std::lround(std::max(0.0f, clip.x)));
    const int top = static_cast<int>(std::lround(std::max(0.0f, clip.y)));
    const int right = static_cast<int>(std::lround(std::min(static_cast<double>(clip.z), canvas_size.x)));
    const int bottom = static_cast<int>(std::lround(std::min(static_cast<double>(clip.w), canvas_size.y)));
    if (right <= left || bottom <= top) return std::nullopt;
    return SDL_Rect{left, top, right - left, bottom - top};
}

void submit_draw_list(SDL_Renderer* renderer, const ImDrawList& list, Vec2 canvas_size) {
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.ElemCount == 0) continue;
        const std::optional<SDL_Rect> clip = clip_rect(command.ClipRect, canvas_size);
        if (!clip) continue;
        SDL_RenderSetClipRect(renderer, &*clip);
        // Indices count from the command's vertex offset, which grows past each 64K vertices.
        const ImDrawVert* first = list.VtxBuffer.Data + command.VtxOffset;
        constexpr int stride = sizeof(ImDrawVert);
        // ImDrawVert's colour is four bytes in R, G, B, A order, the layout of SDL_Color.
        SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(command.TextureId), &first->pos.x, stride,
                              reinterpret_cast<const SDL_Color*>(&first->col), stride, &first->uv.x, stride,
                              list.VtxBuffer.Size - static_cast<int>(command.VtxOffset),
                              list.IdxBuffer.Data + command.IdxOffset, static_cast<int>(command.ElemCount),
                              sizeof(ImDrawIdx));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

Uint8 channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// The list's commands, indices and vertices in the rasterizer's own types; the commands are
// copied into `commands`, the rest is the list's own.
DrawListView view_of(const ImDrawList& list, std::vector<RasterCommand>& commands) {
    static_assert(sizeof(RasterVertex) == sizeof(ImDrawVert) &&
                  offsetof(ImDrawVert, uv) == offsetof(RasterVertex, u) &&
                  offsetof(ImDrawVert, col) == offsetof(RasterVertex, color));
    static_assert(std::is_same_v<ImDrawIdx, std::uint16_t>);
    commands.clear();
    for (const ImDrawCmd& command : list.CmdBuffer)
        commands.push_back({{command.ClipRect.x, command.ClipRect.y, command.ClipRect.z, command.ClipRect.w},
                            reinterpret_cast<std::uintptr_t>(command.TextureId),
                            command.VtxOffset,
                            command.IdxOffset,
                            command.ElemCount});
    return {commands,
            {list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size)},
            {reinterpret_cast<const RasterVertex*>(list.VtxBuffer.Data),
             static_cast<std::size_t>(list.VtxBuffer.Size)}};
}

// Every texture id in a headless draw list is a RasterTexture of this display. The vertices
// are a copy of the list's own. Commands [first, end) of the list, in one draw; `batches` is
// only storage.
void rasterize_draw_list(SoftwareRasterizer& rasterizer, const ImDrawList& list,
                         std::span<const RasterVertex> vertices, std::vector<RasterBatch>& batches,
                         std::size_t first = 0, std::size_t end = SIZE_MAX) {
    end = std::min(end, static_cast<std::size_t>(list.CmdBuffer.Size));
    batches.clear();
    for (std::size_t number = first; number < end; ++number) {
        const ImDrawCmd& command = list.CmdBuffer[static_cast<int>(number)];
        RasterBatch& batch = batches.emplace_back();
        batch.vertices = vertices.subspan(command.VtxOffset);
        batch.indices =
            std::span<const std::uint16_t>(list.IdxBuffer.Data + command.IdxOffset, command.ElemCount);
        batch.clip_left = command.ClipRect.x, batch.clip_top = command.ClipRect.y;
        batch.clip_right = command.ClipRect.z, batch.clip_bottom = command.ClipRect.w;
        batch.texture = static_cast<const RasterTexture*>(command.TextureId);
    }
    rasterizer.draw(batches);
}

SDL_Rect to_sdl(const Rect2& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}
}  // namespace

// A frame that came out as the last is left as it is; one that changed in a few areas is drawn
// again only there.
ListChange DisplayBackend::rasterize_canvas() {
    const std::uint32_t clear = SoftwareRasterizer::pack(channel(clear_color.r), channel(clear_color.g),
                                                         channel(clear_color.b), channel(clear_color.a));
    canvas_backend->end_frame();
    const ImDrawList& list = canvas_backend->draw_list();
    ListChange change = rasterized->changes(view_of(list, commands), clear, pictures_changed);
    pictures_changed = false;
    if (!change.any) return change;
    if (change.same_commands < kept_commands) kept_commands = 0;  // the kept frame is out of date
    if (change.areas.empty()) rasterize_whole(list, clear, change.same_commands);
    for (const RasterArea& area : change.areas) {
        rasterizer->limit_to(area);
        rasterizer->clear(clear);
        rasterize_draw_list(*rasterizer, list, rasterized->vertices(), batches);
    }
    rasterizer->lift_limit();
    ++frames_rasterized;
    return change;
}

// A frame that starts with the same commands as the last starts from the frame as it stood after
// them, kept then; a screen's unchanged backdrop is then drawn once, not every frame.
void DisplayBackend::rasterize_whole(const ImDrawList& list, std::uint32_t clear, std::size_t same_commands) {
    if (kept_commands > 0) {
        rasterizer->restore_kept_frame();
    } else {
        rasterizer->clear(clear);
    }
    rasterize_draw_list(*rasterizer, list, rasterized->vertices(), batches, kept_commands, same_commands);
    if (same_commands > kept_commands) {
        rasterizer->keep_frame();
        kept_commands = same_commands;
    }
    rasterize_draw_list(*rasterizer, list, rasterized->vertices(), batches, same_commands);
}

// The window's texture still holds the rest of the frame.
void DisplayBackend::upload(const ListChange& change) {
    if (!change.any || !canvas_target) return;
    const std::vector<std::uint32_t>& pixels = rasterizer->pixels();
    const int pitch = settings.canvas_width * 4;
    if (change.areas.empty()) SDL_UpdateTexture(canvas_target, nullptr, pixels.data(), pitch);
    for (const RasterArea& area : change.areas) {
        const SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
        SDL_UpdateTexture(
            canvas_target, &rect,
            pixels.data() + static_cast<std::size_t>(area.top) * settings.canvas_width + area.left, pitch);
    }
}

ListChange DisplayBackend::render_canvas() {
    if (rasterizer) return rasterize_canvas();
    SDL_SetRenderTarget(renderer, canvas_target);
    SDL_SetRenderDrawColor(renderer, channel(clear_color.r), channel(clear_color.g), channel(clear_color.b),
                           channel(clear_color.a));
    SDL_RenderClear(renderer);
    canvas_backend->end_frame();
    submit_draw_list(renderer, canvas_backend->draw_list(), canvas_size());
    SDL_SetRenderTarget(renderer, nullptr);
    return {true, {}};
}

void DisplayBackend::present(const ListChange& change) {
    if (!renderer) return;
    if (window) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        const bool scaled_by_us =
            scaler && (width != settings.canvas_width || height != settings.canvas_height);
        if (scaled_by_us && show_scaled(change, width, height)) {
            canvas_target_behind = true;
        } else {
            if (rasterizer) upload(canvas_target_behind ? ListChange{true, {}} : change);
            canvas_target_behind = false;
            if (scaled_by_us || !copy_changed_areas(change, width, height)) show_whole(width, height);
        }
    }
    SDL_RenderPresent(renderer);
}

void DisplayBackend::show_whole(int width, int height) {
    const SDL_Rect dest = to_sdl(Display::letterbox({double(width), double(height)}, canvas_size()));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, canvas_target, nullptr, &dest);
    const bool whole_window = dest.x == 0 && dest.y == 0 && dest.w == settings.canvas_width &&
                              dest.h == settings.canvas_height && width == dest.w && height == dest.h;
    if (rasterizer && whole_window) window_holds_frame = std::pair{width, height};
}

// A window of the canvas's size that holds the last frame gets only what changed, pixel for
// pixel as the whole copy gives it; false when it needs the whole frame.
bool DisplayBackend::copy_changed_areas(const ListChange& change, int width, int height) {
    if (!rasterizer || window_holds_frame != std::pair{width, height}) {
        window_holds_frame.reset();
        return false;
    }
    if (change.any && change.areas.empty()) return false;
    for (const RasterArea& area : change.areas) {
        const SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
        SDL_RenderCopy(renderer, canvas_target, &rect, &rect);
    }
    return true;
}

// A window of another size that holds the last frame gets only the window pixels the changed areas
// reach, as the whole frame scaled gives them; false when the scaled picture cannot be shown.
bool DisplayBackend::show_scaled(const ListChange& change, int width, int height) {
    const bool holds = window_holds_frame == std::pair{width, height};
    if (holds && !change.any) return true;
    const std::vector<std::uint32_t>& frame = rasterizer->pixels();
    if (holds && !change.areas.empty()) {
        for (const RasterArea& area : change.areas) copy_scaled(scaler->scale_area(frame, area));
        return true;
    }
    window_holds_frame.reset();
    if (!make_window_target(width, height)) return false;
    scaler->scale_whole(frame, width, height);
    copy_scaled({0, 0, width, height});
    window_holds_frame = std::pair{width, height};
    return true;
}

// The texture follows the window's size; one of the right size is kept.
bool DisplayBackend::make_window_target(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    int target_width = 0, target_height = 0;
    if (window_target) SDL_QueryTexture(window_target, nullptr, nullptr, &target_width, &target_height);
    if (window_target && target_width == width && target_height == height) return true;
    if (window_target) SDL_DestroyTexture(window_target);
    window_target =
        SDL_CreateTexture(renderer, window_target_format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!window_target) return false;
    SDL_SetTextureBlendMode(window_target, SDL_BLENDMODE_NONE);  // the picture replaces what the window held
    return true;
}

void DisplayBackend::copy_scaled(const RasterArea& window_rect) {
    const SDL_Rect rect{window_rect.left, window_rect.top, window_rect.right - window_rect.left,
                        window_rect.bottom - window_rect.top};
    if (rect.w <= 0 || rect.h <= 0) return;
    const std::uint32_t* first =
        scaler->pixels().data() + static_cast<std::size_t>(rect.y) * scaler->width() + rect.x;
    SDL_UpdateTexture(window_target, &rect, first, scaler->width() * 4);
    SDL_RenderCopy(renderer, window_target, &rect, &rect);
}

// Pads are optional: without the subsystem there are simply none. Looking for them waits on the
// system's device list, so it is left until the first frame is on screen; the pads present then
// are reported as added on the next poll.
void DisplayBackend::start_pads() {
    pads_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) started_subsystems |= SDL_INIT_GAMECONTROLLER;
}

void DisplayBackend::count_frame() {
    const std::uint64_t now = Os::ticks_msec();
    frame_times.push_back(now);
    while (frame_times.front() + FPS_WINDOW_MSEC <= now) frame_times.pop_front();
}

Canvas& Display::begin_frame(Color clear) {
    backend->clear_color = clear;
    if (backend->canvas_backend) backend->canvas_backend->begin_frame();
    backend->canvas = Canvas(backend->canvas_backend.get());
    return backend->canvas;
}

void Display::end_frame() {
    if (!backend->is_open()) return;
    backend->present(backend->render_canvas());
    backend->destroy_freed_textures();
    if (!backend->pads_tried) backend->start_pads();
    backend->count_frame();
}

// == Pixels and PNG ==

namespace {
// From the rasterizer's packing (red in the low byte) to 0xRRGGBBAA and back: one byte swap.
std::uint32_t swap_bytes(std::uint32_t word) {
    return (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
}
}  // namespace

std::vector<std::uint32_t> DisplayBackend::read_pixels() {
    if (!is_open()) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(settings.canvas_width) *
                                      settings.canvas_height);
    if (rasterizer) {
        std::transform(rasterizer->pixels().begin(), rasterizer->pixels().end(), pixels.begin(), swap_bytes);
        return pixels;
    }
    SDL_SetRenderTarget(renderer, canvas_target);
    // RGBA8888 is a packed format: R in the top byte of each 32-bit word, as to_rgba32 has it.
    const int result = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                                            settings.canvas_width * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    if (result != 0) return {};
    return pixels;
}

std::vector<std::uint32_t> Display::read_pixels() { return backend->read_pixels(); }

std::uint64_t Display::frames_rasterized() const { return backend->frames_rasterized; }

int Display::save_png(const std::string& path) {
    std::vector<std::uint32_t> pixels = backend->read_pixels();
    if (pixels.empty()) return EIO;
    const int width = backend->settings.canvas_width, height = backend->settings.canvas_height;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA8888);
    if (!frame) return ENOMEM;
    errno = 0;
    const int result = IMG_SavePNG(frame, path.c_str());
    // SDL reports only a text; the errno its fopen left behind says why (ENOENT, EACCES, ...).
    const int error = errno;
    SDL_FreeSurface(frame);
    if (result == 0) return 0;
    return error != 0 ? error : EIO;
}

// == Textures ==

Texture Display::create_texture(int width, int height, std::span<const std::uint32_t> rgba_pixels) {
    DisplayBackend& b = *backend;
    if (!b.is_open() || width <= 0 || height <= 0 ||
        rgba_pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    DisplayTexture texture;
    if (b.rasterizer) {
        std::vector<std::uint32_t> pixels(rgba_pixels.size());
        std::transform(rgba_pixels.begin(), rgba_pixels.end(), pixels.begin(), swap_bytes);
        texture.raster =
            std::make_unique<RasterTexture>(RasterTexture::made_of(width, height, std::move(pixels)));
    } else {
        texture.sdl =
            SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture.sdl) return {};
        SDL_UpdateTexture(texture.sdl, nullptr, rgba_pixels.data(), width * 4);
        SDL_SetTextureBlendMode(texture.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.sdl, SDL_ScaleModeLinear);
    }
    b.pictures_changed = true;  // a new picture may sit where a freed one did
    const std::uint32_t id = b.next_texture_id++;
    b.canvas_backend->add_texture(id, {texture.id(), width, height});
    b.textures[id] = std::move(texture);
    return {id, width, height};
}

void Display::free_texture(const Texture& texture) {
    DisplayBackend& b = *backend;
    const auto found = b.textures.find(texture.id);
    if (found == b.textures.end()) return;
    b.canvas_backend->remove_texture(texture.id);
    b.pictures_changed = true;
    b.freed_textures.push_back(std::move(found->second));
    b.textures.erase(found);
}

void DisplayBackend::destroy_freed_textures() {
    for (DisplayTexture& texture : freed_textures) texture.destroy();
    freed_textures.clear();
}

// == Events and window services ==

Rect2 Display::letterbox(Vec2 window_size, Vec2 canvas_size) {
    if (canvas_size.x <= 0 || canvas_size.y <= 0) return {};
    const double scale =
        std::max(0.0, std::min(window_size.x / canvas_size.x, window_size.y / canvas_size.y));
    const Vec2 size = canvas_size * scale;
    return {(window_size - size) * 0.5, size};
}

std::optional<Rect2> Display::canvas_safe_area(const Rect2& window_safe, Vec2 window_size, Vec2 canvas_size) {
    const Rect2 shown = letterbox(window_size, canvas_size);
    if (shown.w <= 0 || shown.h <= 0) return std::nullopt;
    const auto to_canvas = [&](Vec2 window_point) {
        return Vec2{(window_point.x - shown.x) * canvas_size.x / shown.w,
                    (window_point.y - shown.y) * canvas_size.y / shown.h};
    };
    const Vec2 first = to_canvas(window_safe.position()), last = to_canvas(window_safe.end());
    const Vec2 start{std::max(0.0, first.x), std::max(0.0, first.y)};
    const Vec2 end{std::min(canvas_size.x, last.x), std::min(canvas_size.y, last.y)};
    if (end.x <= start.x || end.y <= start.y) return std::nullopt;
    return Rect2{start, end - start};
}

Rect2 Display::safe_area() const {
    const Vec2 window = backend->window_size();
    const SafeInsets& in = backend->safe_insets;
    return {in.left, in.top, window.x - in.left - in.right, window.y - in.top - in.bottom};
}

void Display::stage_safe_insets(const SafeInsets& insets) { backend->safe_insets = insets; }

std::optional<Rect2> Display::safe_area_in_canvas() const {
    if (!backend->is_open()) return std::nullopt;
    return canvas_safe_area(safe_area(), backend->window_size(), backend->canvas_size());
}

Vec2 DisplayBackend::window_size() const {
    if (!window) return canvas_size();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {double(width), double(height)};
}

PolledEvents Display::poll_events() {
    PolledEvents out;
    DisplayBackend& b = *backend;
    if (!b.is_open()) return out;
    const Vec2 window = b.window_size();
    b.events.set_view(window, letterbox(window, b.canvas_size()), b.canvas_size());
    SDL_Event event;
    while (SDL_PollEvent(&event)) b.events.translate(event, out);
    return out;
}

void Display::set_pointer_visible(bool visible) {
    if (!backend->is_open()) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    backend->pointer_shown = visible;
}

bool Display::pointer_visible() const { return backend->pointer_shown; }

bool Display::fullscreen() const {
    return backend->window && (SDL_GetWindowFlags(backend->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Display::set_fullscreen(bool on) {
    if (backend->window) SDL_SetWindowFullscreen(backend->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Vec2 Display::pointer_position() const { return backend->events.pointer_position(); }

bool Display::pointer_in_canvas() const { return backend->events.pointer_in_canvas(); }

// With no window nothing else can hold the focus.
bool Display::has_focus() const {
    return !backend->window || (SDL_GetWindowFlags(backend->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

double Display::fps() const {
    const std::uint64_t now = Os::ticks_msec();
    const auto& times = backend->frame_times;
    return static_cast<double>(std::count_if(times.begin(), times.end(), [&](std::uint64_t shown) {
        return shown + DisplayBackend::FPS_WINDOW_MSEC > now;
    }));
}

std::string Display::clipboard() const {
    if (!backend->is_open()) return {};
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void Display::set_clipboard(const std::string& text) {
    if (backend->is_open()) SDL_SetClipboardText(text.c_str());
}

void Display::start_text_input(bool on) {
    if (!backend->is_open()) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
