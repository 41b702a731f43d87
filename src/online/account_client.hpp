#pragma once
// The account client: a login on the game's service host so that progress linked to the
// account's cloud save can follow the player to another device. Signing in needs the
// account service, which this build does not talk to yet; the device therefore stays
// signed out, and the session file of a previous sign-in is left untouched for later.

#include <string>

#include "platform/scene.hpp"

class Main;

class AccountClient : public Node {
public:
    static constexpr const char* UNAVAILABLE_STATUS =
        "Account sign-in is not available in this build yet. Offline play always saves locally.";

    AccountClient();

    // Enabled unless the profile is memory-only or "--web-qa" is given.
    void setup(Main& game);

    bool enabled = false;
    // The session token; empty while signed out, which this build always is.
    std::string token;
    std::string status = UNAVAILABLE_STATUS;
};
