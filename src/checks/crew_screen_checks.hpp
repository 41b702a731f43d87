#pragma once
// The crew screen for the capture switch and the cockpit focus check: a signed-in leader's
// crew staged as the service would send it, and a pad walking the screen and its forms.

#include "platform/value.hpp"

class Checklist;
class Main;

class CrewScreenChecks {
public:
    static constexpr const char* STAGED_TOKEN =
        "c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00c0ffee00";

    // A signed-in leader of a crew of seven with two applications, a bank and its history.
    static Value leader_reply();
    // The client signed in with the staged token and holding `leader_reply` as its data.
    static void sign_in_as_leader(Main& g);
    // "--capture-crew": the leader's own crew on the crew screen.
    static void capture(Main& g);
    // From home by pad alone: the tabs by the bumpers, the ring by the D-pad, the search,
    // manage, payout and tax forms opened by confirm and closed by back, then home.
    static void pad_walk(Main& g, Checklist& list);
};
