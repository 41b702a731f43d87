#pragma once
// The co-op run over the duel link, held by the duel node. The shared run itself (start,
// the host step, snapshots, the guest's prediction) comes with the duel network; until then
// a session never becomes active.

class Main;

class Coop {
public:
    // True while a co-op run is under way: the duel node then draws nothing itself and the
    // game object's fixed step idles.
    bool active = false;

    // Ends the co-op run and gives the game object its solo checkpoint store back. Nothing
    // is parked while no run was started, so there is nothing to restore yet.
    void stop(Main& g);
};
