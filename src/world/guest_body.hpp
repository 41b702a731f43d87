#pragma once
// The co-op guest's ship: a second body in the shared run. The host's step moves it and the
// world's rules treat it as the other ship: enemies chase whichever ship is nearer, hostile
// rounds and contacts hit it and hurt the shared hull. Everything else of the run (hull,
// upgrades, weapon, shards) is the host ship's.

#include <optional>
#include <string>

#include "platform/geometry.hpp"

struct GuestBody {
    static constexpr Vec2 START{220, 440};

    Vec2 pos = START;
    Vec2 aim{1, 0};
    double fire = 0.0;       // seconds until the next shot
    double dash = 0.0;       // seconds until the next dash
    double dash_left = 0.0;  // seconds of dash motion left; no hit lands meanwhile
    Vec2 dash_dir{1, 0};
    double ability = 0.0;  // seconds until the next ability use
    std::string ammo = "lcb10";
    std::optional<double> pulse;   // seconds left of the pulse ring, from its first use
    std::optional<Vec2> velocity;  // units per second of the last advance
    std::optional<double> rocket;  // seconds until the next rocket, from the first host step

    bool dashing() const { return dash_left > 0.0; }
};
