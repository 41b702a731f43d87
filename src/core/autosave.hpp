#pragma once
// The autosave driver: a full save of all local progress every 10 seconds of allowed time,
// and at once when asked (pause, focus loss, close request, leaving the scene). It also
// supplies the home hub's save status line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CloudSave;
class Cosmetics;
class Preferences;

class Autosave {
public:
    static constexpr double INTERVAL = 10.0;

    // What a save needs: the full local save, the profile (a memory-only one counts no
    // writes), and the options and cloud nodes, which the game adds later (null until then):
    // nothing is saved before the options exist or while a cloud restore runs.
    struct Links {
        std::function<bool()> save_local_progress;
        const Cosmetics& profile;
        Preferences* const& options;
        CloudSave* const& cloud;
    };
    void setup(Links links);
    bool can_save() const;
    void tick(double dt);
    bool save_now();
    // A page event of the web build: saves when the page is being hidden.
    void web_background(bool document_hidden, std::string_view event_type);
    std::string text() const;
    void cleanup();

    bool ready() const { return is_ready; }
    // Once set, nothing is saved for the rest of this game object's life (scene reloads).
    bool suspended = false;
    double timer = 0.0;
    double age = -1.0;
    bool failed = false;
    int writes = 0;

private:
    std::optional<Links> links;
    bool is_ready = false;
};
