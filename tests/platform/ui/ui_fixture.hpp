#pragma once
// A scene tree with a focus manager, text metrics that need no font, and input helpers,
// shared by the control tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/key_codes.hpp"
#include "platform/scene.hpp"
#include "platform/ui/focus_manager.hpp"

// Every character half the font size wide, lines 1.25 times the font size.
class FakeTextMetrics : public TextMetrics {
public:
    Vec2 measure(std::string_view text, int size) const override {
        return {static_cast<double>(utf8_length(text)) * size * 0.5, size * 1.25};
    }
    double ascent(int size) const override { return size; }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        auto root_node = std::make_unique<Node>("Root");
        root = root_node.get();
        tree.set_root(std::move(root_node));
        form = &root->add<Node>("Form");
        focus = &root->add<FocusManager>();
    }

    // Controls go into a plain node before the manager, so the manager stays the root's
    // last child and sees input first.
    template <class T, class... Args>
    T& add(Args&&... args) {
        return form->add<T>(std::forward<Args>(args)...);
    }

    void layout() { focus->layout_controls(metrics); }

    bool send(InputPayload payload) {
        InputEvent event{std::move(payload)};
        tree.deliver_input(event);
        return event.handled;
    }
    bool key(int physical, bool shift = false, bool ctrl = false) {
        KeyEvent press;
        press.physical = physical;
        press.pressed = true;
        press.shift = shift;
        press.ctrl = ctrl;
        return send(press);
    }
    bool type(const std::string& text) { return send(TextInputEvent{text}); }
    bool mouse_button(Vec2 at, bool pressed, int button = MOUSE_LEFT) {
        MouseButtonEvent event;
        event.button = button;
        event.pressed = pressed;
        event.position = at;
        return send(event);
    }
    void click(Vec2 at) {
        mouse_button(at, true);
        mouse_button(at, false);
    }
    bool move_pointer(Vec2 to, Vec2 relative = {}) { return send(MouseMotionEvent{to, relative}); }

    Control* focused() const { return focus->focus_owner(); }

    SceneTree tree;
    Node* root = nullptr;
    Node* form = nullptr;
    FocusManager* focus = nullptr;
    FakeTextMetrics metrics;
};
