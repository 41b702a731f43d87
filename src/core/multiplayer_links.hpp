#pragma once
// What the game object hands its duel node when it makes it: the parts of the game the node
// and its co-op session work with, wired here once for the start-up, the self-checks and the
// tests.

#include "multiplayer/coop.hpp"
#include "multiplayer/duel.hpp"

class Main;

class MultiplayerLinks {
public:
    static Duel::Links duel(Main& g);
    static Coop::Links coop(Main& g);
};
