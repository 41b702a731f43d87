#pragma once
// The public crews client: the player's crew as the crews service reports it. The crews
// service is not reached by this build yet, so no crew reply is ever held: the player
// shows as crewless and the home screen offers the crew directory.

#include <string>

#include "platform/scene.hpp"

class Main;

class PublicCrews : public Node {
public:
    static constexpr const char* NO_CREW_LABEL = "PUBLIC CREWS / FIND YOUR FLEET";

    PublicCrews();

    // Enabled unless the profile is memory-only.
    void setup(Main& game);
    // The player's own valid crew tag while signed in with the current account, else "".
    std::string local_tag() const;
    // The home screen's crew line: "CREW / [TAG] Name" in a crew, else NO_CREW_LABEL.
    std::string home_label() const;

    bool enabled = false;
};
