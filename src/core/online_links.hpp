#pragma once
// What the game object hands its online clients when it makes them: the parts of the game
// each one works with, wired here once for the start-up, the self-checks and the tests.

#include "online/account_client.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"

class Main;

class OnlineLinks {
public:
    // The live progress of the game, as a cloud bundle collects it.
    static CloudBundle::Sources bundle(const Main& g);
    static CloudSave::Links cloud(Main& g);
    static AccountClient::Links account(Main& g);
    static PublicCrews::Links crews(Main& g);
    static Leaderboard::Links leaderboard(Main& g);
    static UpdateChecker::Links updater(Main& g);
};
