#pragma once
// The crew screen for the capture switch and the cockpit focus check: a signed-in leader's
// crew staged as the service would send it, and a pad walking the screen and its forms.

#include "checks/player_input.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"

class AccountClient;
class Checklist;
class CrewScreen;
class PublicCrews;

class CrewScreenChecks {
public:
    // The game's account and crews clients, either null when not made, its crew screen and
    // the player's input.
    struct Links {
        PlayerInput::Links input;
        Screen& screen;
        AccountClient* const& account;
        PublicCrews* const& crews;
        CrewScreen& crew_screen;
    };

    static constexpr const char* STAGED_TOKEN =
        "c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00";

    // A signed-in leader of a crew of seven with two applications, a bank and its history.
    static Value leader_reply();
    // The client signed in with the staged token and holding `leader_reply` as its data.
    static void sign_in_as_leader(AccountClient* account, PublicCrews* crews);
    // "--capture-crew": the leader's own crew on the crew screen.
    static void capture(const Links& game);
    // From home by pad alone: the tabs by the bumpers, the ring by the D-pad, the search,
    // manage, payout and tax forms opened by confirm and closed by back, then home.
    static void pad_walk(const Links& game, Checklist& list);
};
