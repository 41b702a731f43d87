#pragma once
// The on-screen touch controls of a touch screen: a node on layer 30, present on phones and
// under the touch self-checks. It turns fingers into the touch sample that the touch bridge
// makes player commands of. Drawing the controls and mapping fingers onto them are not part
// of this build yet: the sample stays at rest.

#include "platform/geometry.hpp"
#include "platform/scene.hpp"

class Main;

// What the touch controls report; the bridge acts on each counted press once per new id.
struct TouchSample {
    bool enabled = true;  // false once hardware input has taken over
    Vec2 move{};          // length 0..1 after the deadzone
    Vec2 aim{};
    bool fire = false;  // the aim stick is pushed past its deadzone
    bool dash = false;
    int dash_id = 0;
    bool ability = false;
    int ability_id = 0;
    bool rocket = false;
    int rocket_id = 0;
    Vec2 dash_direction{1, 0};  // used when the move stick is idle
    bool held = false;          // a finger holds a control
};

class NativeTouch : public Node {
public:
    static constexpr int LAYER = 30;

    NativeTouch();

    // Set before entering the tree: handle touches also off a phone.
    bool force_enabled = false;
    // The combat controls are live (the game object's `gameplay_cursor_hidden`).
    bool combat = false;
    TouchSample sample;

    // Once per frame, from the touch bridge.
    void sync_state();
    // A finger pressed or released, and a finger dragged, as the platform would feed them.
    // Nothing to press until the on-screen controls exist.
    void touch(int finger, Vec2 position, bool pressed);
    void drag(int finger, Vec2 position);

protected:
    void enter_tree() override;

private:
    Main* g = nullptr;
};
