#pragma once
// The missions, pilot career and experience-by-mode scenarios, and the rewards capture.
// Each drives the live game object with a memory-only profile and reports a checklist.

#include "platform/value.hpp"

class Main;

class CareerChecks {
public:
    // Rooms of every kind settled, bounty, boss and drone kills, gates, banks, claims, the
    // mission page's filters and team credit.
    static Value missions(Main& g);
    // The experience curve, rank points and ranks, kill rewards in a fixed-seed run, the
    // career's events and its file; the leaderboard parts are reported missing by name.
    static Value pilots(Main& g);
    // Career experience in each run mode: Endless and Six Sectors on both difficulties, and
    // that a duel round earns none.
    static Value xp_modes(Main& g);
    // The skills screen with a researched point invested, standing still for its frame.
    static void rewards(Main& g);
};
