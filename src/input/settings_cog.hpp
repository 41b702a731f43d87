#pragma once
// The settings button: "SETTINGS" with a cog on the home hub, a cog alone on every other
// screen, hidden while the options, cloud sync or the update checker hold the screen. A press
// toggles the options. It wears the widget theme at FONT_SIZE and never takes keyboard focus.

#include <memory>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/ui/button.hpp"

class CloudSave;
class Preferences;
class UpdateChecker;

class SettingsCog : public Button {
public:
    // Where the home hub leaves room for it.
    static constexpr Rect2 HOME_OPTIONS_RECT{24, 638, 250, 28};
    static constexpr Rect2 CORNER_RECT{1228, 8, 40, 36};
    static constexpr int FONT_SIZE = 13;
    static constexpr const char* HOME_TEXT = "SETTINGS";

    SettingsCog();

    // The screen shown and the nodes that hold the screen instead of it (followed as the game
    // holds them; the update checker comes later).
    struct Links {
        const Screen& screen;
        Preferences* const& options;
        CloudSave* const& cloud;
        UpdateChecker* const& updater;
    };
    void setup(Links game);
    // Once per frame: placement, text and visibility for the current screen.
    void sync();

protected:
    void process(double dt) override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    bool wanted() const;
    void draw_cog(Canvas& canvas) const;

    std::unique_ptr<const Links> links;  // set by `setup`
};
