#pragma once
// Shared by the settings and input tests: a scratch folder per test, input event makers, and
// a game object started as a self-check starts it (memory-only profile), optionally with a
// closed sound server whose buses and players work without a device. Its options file is
// moved into the scratch folder and reset, so no test writes the build's own options or
// depends on what they hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/main.hpp"
#include "input/preferences.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "platform/audio.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

namespace input_test {

inline std::filesystem::path scratch_folder() {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("vesk-input-" + std::to_string(Os::process_id()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline void write_text(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline InputEvent key(int physical, bool pressed = true) {
    KeyEvent event;
    event.physical = physical;
    event.pressed = pressed;
    return InputEvent{event};
}
inline InputEvent mouse_button(int button, bool pressed = true) {
    return InputEvent{MouseButtonEvent{button, pressed}};
}
inline InputEvent mouse_motion(Vec2 relative) { return InputEvent{MouseMotionEvent{{400, 300}, relative}}; }
inline InputEvent pad_connected(int device, bool connected = true) {
    return InputEvent{PadConnectionEvent{device, connected, "Test pad"}};
}
inline InputEvent pad_button(int device, int button, bool pressed = true) {
    return InputEvent{PadButtonEvent{device, button, pressed}};
}
inline InputEvent pad_axis(int device, int axis, double value) {
    return InputEvent{PadAxisEvent{device, axis, value}};
}
inline InputEvent touch_press(Vec2 position) { return InputEvent{TouchEvent{0, position, true}}; }

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override { folder = scratch_folder(); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

class GameTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        start(GameServices{});
    }
    void TearDown() override {
        tree.set_root(nullptr);
        ScratchFolder::TearDown();
    }
    void start(GameServices services) {
        tree.set_root(nullptr);
        tree.set_root(std::make_unique<Main>(services));
        // Whatever an earlier run left in the shared verification file is put aside.
        prefs().path = (folder / "options.json").string();
        prefs().reset_defaults();
    }
    Main& game() { return static_cast<Main&>(*tree.root()); }
    Preferences& prefs() { return *game().prefs; }
    // Delivered through the tree, as the platform does; true when someone marked it handled.
    bool send(InputEvent event) {
        tree.deliver_input(event);
        return event.handled;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.step_frame(SceneTree::PHYSICS_DT, nullptr);
    }

    AudioServer audio;  // closed: mixes on demand, no device
    ScopedArguments arguments{{"--unit-test"}};
    SceneTree tree;
};

}  // namespace input_test
