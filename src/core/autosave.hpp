#pragma once
// The autosave driver: a full save of all local progress every 10 seconds of allowed time,
// and at once when asked (pause, focus loss, close request, leaving the scene). It also
// supplies the home hub's save status line.

#include <string>
#include <string_view>

class Main;

class Autosave {
public:
    static constexpr double INTERVAL = 10.0;

    void setup(Main& game);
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
    Main* g = nullptr;
    bool is_ready = false;
};
