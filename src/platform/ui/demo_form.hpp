#pragma once
// A settings-style form that uses every standard control, for the headless capture that
// shows what the controls and the current theme look like.

#include "platform/scene.hpp"

class Button;
class CheckButton;
class ColorPickerButton;
class ConfirmationDialog;
class HSlider;
class LineEdit;
class OptionList;
class PanelContainer;
class ScrollContainer;
class TabStrip;

struct DemoForm {
    PanelContainer* panel = nullptr;
    TabStrip* tabs = nullptr;
    ScrollContainer* page = nullptr;
    HSlider* volume = nullptr;
    CheckButton* fullscreen = nullptr;
    LineEdit* name = nullptr;
    LineEdit* password = nullptr;
    OptionList* shape = nullptr;
    ColorPickerButton* color = nullptr;
    Button* done = nullptr;
    ConfirmationDialog* leave = nullptr;  // hidden; "RETURN HOME" opens it
};

// Builds the form under `parent` (a node whose controls the tree's focus manager serves).
DemoForm build_demo_form(Node& parent);
