#pragma once
// The AI wingmen: the recruitable pilots, the fleet profile in "crew.json" beside the profile,
// the rules for wing unit records, the pilot battle maps and the enemy pilots that fly ships
// like the player's.
//
// The wing's combat half (crew_wing.cpp) flies the wing unit records of the run loadout in
// place, so checkpoints and banked runs carry the wing's exact state.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "progression/purchase.hpp"
#include "progression/store.hpp"
#include "world/records.hpp"

class Cosmetics;
class GalaxyGates;
class PilotCareer;
class UnitNavigation;
struct Run;
struct Ship;
struct StepContext;
struct World;

class Crew {
public:
    struct Pilot {
        std::string_view id;
        std::string_view name;
        std::string_view role;
        std::string_view ship;
        int price = 0;  // shards
        int level = 0;  // Pilot Level needed
        double hull = 0.0;
        double damage = 0.0;    // per shot
        double interval = 0.0;  // seconds between shots
        double speed = 0.0;     // units per second
    };
    static constexpr std::array<Pilot, 4> PILOTS = {{
        {"vex", "Vex", "Wing pilot", "vadovu", 350, 5, 70, 6, 0.75, 195},
        {"nyx", "Nyx", "Scout pilot", "phoenix", 500, 5, 50, 5, 0.6, 235},
        {"bastion", "Bastion", "Heavy pilot", "radavu", 750, 10, 110, 7, 1.0, 155},
        {"lumen", "Lumen", "Marksman", "rezuze", 900, 15, 55, 9, 1.1, 180},
    }};

    static constexpr std::string_view FILE_NAME = "crew.json";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8192;
    static constexpr std::size_t MAX_NAME_CHARS = 20;  // what `rename` keeps of a name
    static constexpr std::size_t MAX_OWNED = 4;
    static constexpr std::size_t MAX_DEPLOYED = 2;
    static constexpr double MAX_UNIT_NUMBER = 10000.0;  // bound of a unit's hp, fire and guard
    static constexpr double MAX_REPAIR_DELAY = 5.0;
    static constexpr int FIRST_BATTLE_MAP = 24;  // "4-1" to "4-5"
    static constexpr int LAST_BATTLE_MAP = 28;
    static constexpr int FIRST_SLOT_LEVEL = 5;  // Pilot Level of the first wing slot
    static constexpr int SECOND_SLOT_LEVEL = 10;
    static constexpr Vec2 FIRST_UNIT_START{160, 330};
    static constexpr double UNIT_START_SPACING = 90.0;  // downward, between the records made
    static constexpr double START_REPAIR_DELAY = 3.0;

    static constexpr std::string_view NAME_FIRST = "Set a fleet name first";
    static constexpr std::string_view NAME_SAVED = "Fleet name saved / recruit and deploy up to two pilots";
    static constexpr std::string_view LOCKED = "Recruitment unlocks at Pilot Level ";
    static constexpr std::string_view NOT_ENOUGH_SHARDS = "Not enough shards to recruit this pilot";
    static constexpr std::string_view WALLET_NOT_SAVED = "Could not save shards / nothing recruited";
    static constexpr std::string_view REFUNDED = "Could not save recruitment / refunded";
    // The shards are back in memory; the profile's next save writes them.
    static constexpr std::string_view REFUND_NOT_SAVED =
        "Could not save recruitment / refunded, profile not saved yet";
    // A free pilot whose save failed had nothing to refund, and is told it all the same.
    static constexpr Purchase::Refusals REFUSALS{NOT_ENOUGH_SHARDS, WALLET_NOT_SAVED, REFUNDED, REFUNDED,
                                                 REFUND_NOT_SAVED};
    static constexpr std::string_view RECRUITED = " recruited / owned permanently";
    static constexpr std::string_view SLOTS_FULL = "Crew slots: one at Pilot Level 5, two at Pilot Level 10";
    static constexpr std::string_view DEPLOYMENT_SAVED = "Crew deployment saved / applies on your next run";

    // The fleet profile.
    std::string crew_name;
    std::vector<std::string> owned;
    std::vector<std::string> deployed;
    bool all_pve = false;
    std::string notice =
        "Set your fleet name, then recruit pilots. First slot at Pilot Level 5 / second at 10.";
    std::string path;
    bool memory_only = false;
    // The pilot id of the wing unit standing in for the ship in the current enemy's turn;
    // empty while none does.
    std::string contact_target;

    // == Wing AI tuning ==
    static constexpr double UNIT_RADIUS = 13.0;    // movement, cover and hostile rounds
    static constexpr double TARGET_RANGE = 600.0;  // enemies farther off are not picked
    static constexpr double PLAYER_PULL = 0.3;     // weight of the enemy's distance to the ship
    static constexpr double WOUNDED_BONUS = 40.0;  // an enemy below 25 % hull is this much nearer
    static constexpr double WOUNDED_SHARE = 0.25;
    static constexpr double RETREAT_BELOW = 0.35;  // share of the hull; regrouping starts
    static constexpr double RESUME_AT = 0.65;      // and ends here
    static constexpr Vec2 SLOT_OFFSET{-80, -72};   // place 0; place 1 mirrors y
    static constexpr double SLOT_EASE = 55.0;      // full speed toward the slot from here
    static constexpr double REGROUP_DISTANCE = 320.0;
    static constexpr double CLOSE_FROM = 310.0, BACK_WITHIN = 205.0;
    static constexpr double CLOSE_SPEED = 0.8, BACK_SPEED = -1.0, STRAFE = 0.22;
    static constexpr double LEASH_FROM = 170.0, LEASH_SPAN = 160.0;
    static constexpr double MUZZLE = 20.0, ROUND_SPEED = 650.0, ROUND_LIFE = 1.1, ROUND_RADIUS = 4.0;
    static constexpr std::string_view WING_TINT = "8cffa9";
    static constexpr std::string_view HULL_TRACK = "243544";  // under every pilot's hull bar
    static constexpr double SEPARATION = 45.0, SEPARATION_SPAN = 30.0;
    static constexpr double CALM_EASE = 10.0, DODGE_EASE = 20.0, DODGE_EASE_FROM = 0.2;
    static constexpr double AIM_FROM_SPEED = 5.0;                                         // units per second
    static constexpr double REPAIR_RANGE = 240.0, REPAIR_SHARE = 0.02, MIN_REPAIR = 1.0;  // per second
    static constexpr double GUARD_SECONDS = 0.65, HIT_REPAIR_DELAY = 5.0;
    static constexpr double BASTION_ARMOUR = 0.9;
    static constexpr double NIGHTMARE_FACTOR = 1.35;
    static constexpr double MAX_DANGER = 3.0;
    static constexpr double BULLET_WATCH = 300.0, BULLET_HORIZON = 0.65, BULLET_MISS = 35.0;
    static constexpr double DODGE_BASE = 2.8, DODGE_FADE = 2.0;
    static constexpr double ENEMY_BERTH = 100.0, HAZARD_BERTH = 42.0, HAZARD_ARMING = 0.9;
    static constexpr double LOOK_AHEAD = 0.16, CLEAR_SHARE = 0.8, FORWARD_WEIGHT = 0.7;
    static constexpr double CONTACT_BODY_SHARE = 0.9, CONTACT_BODY_EXTRA = 2.0;

    // The parts of the game the wing works with, handed in once by the game.
    struct Links {
        Cosmetics& profile;         // the file's folder, the notice line and the wallet
        const PilotCareer& career;  // the Pilot Level that opens the slots
        const GalaxyGates& gates;   // no battle map during a gate run
        Run& run;                   // the loadout's wing unit records, the room and the mode
        Ship& ship;                 // formation, and the stand-in target of an enemy's turn
        World& world;
        UnitNavigation& navigation;
        std::function<StepContext&()> step_context;  // the sinks the wing's rounds and pilots use
    };

    // Takes the file beside the profile and loads it (or its .bak) unless memory-only.
    void setup(Links game);
    // Reads `path`, then its .bak; the first file accepted whole replaces the fleet. A copy that
    // is there but refused is kept aside under a dated name; `now` dates it.
    Store::Loaded load(std::time_t now);
    // Writes the fleet file atomically; true without writing when memory-only.
    bool save();
    Value profile_data() const;
    static bool valid_profile(const Value& record);
    // As `valid_profile`; a refused record leaves the key and why in `reason`.
    static bool valid_profile(const Value& record, std::string& reason);
    // One candidate file's bytes as a fleet record: within the cap, JSON, a hand-edited name
    // cleaned as `rename` would, then passing `valid_profile`.
    static std::optional<Value> parse(ByteView bytes, std::string& reason);
    // The profile's name cleaning, trimmed again after its cut so that cleaning twice changes
    // nothing: the fleet names `rename` can store.
    static std::string clean_name(std::string_view text);

    // Wing slots at the current Pilot Level: 0, 1 or 2.
    int slots() const;
    // Cleans and saves the fleet name; a failed save keeps the old name.
    bool rename(std::string_view text);
    // Recruits a pilot for shards, or toggles the deployment of an owned one.
    bool recruit(std::string_view id);
    // Deploys or withdraws an owned pilot.
    bool toggle(std::string_view id);
    // Flips the deployment policy and saves; a failed save flips it back.
    bool flip_policy();
    // The wing tab's layout: card `index` (0 to 3), its action button, and the six focus
    // targets in focus order (the four action buttons, the fleet name, the policy).
    static Rect2 card(int index);
    static Rect2 action_rect(int index);
    static std::array<Rect2, 6> wing_targets();
    static constexpr int NAME_TARGET = 4;  // places in `wing_targets`
    static constexpr int POLICY_TARGET = 5;
    static constexpr Rect2 NAME_BUTTON{60, 161, 400, 36};
    static constexpr Rect2 POLICY_BUTTON{480, 161, 730, 36};
    static constexpr Rect2 FIRST_CARD{60, 210, 276, 350};
    static constexpr double CARD_STEP = 294.0;
    static constexpr Rect2 ACTION_IN_CARD{15, 285, 246, 44};
    // The wing unit records a new run starts with.
    Value::Array make_state() const;
    // The wing flies in the current run: off the battle maps, on Nightmare or with all PvE modes.
    bool active() const;

    // The pilot of `id`, or null.
    static const Pilot* item(std::string_view id);
    // No galaxy gate run is active and the current map is one of the pilot battle maps.
    bool battle_map() const;
    static bool is_battle_map(int map);
    // An enemy pilot of `variant` (taken modulo 3): a gunner from the step's
    // `spawn_enemy` with the pilot keys, a tougher hull and a stronger shield.
    Enemy& spawn_hostile(Vec2 position, int variant = 0);
    // An enemy pilot's `pilot_variant` taken into 0..2 (0 when missing).
    static int pilot_variant(const Enemy& enemy);
    // An enemy pilot's turn: a rival fights by the rival rules; any other pilot fires when its
    // timer has run out, holds its range and weaves sideways. The wanted motion, units per second.
    Vec2 hostile_motion(Enemy& enemy, double dt, Vec2 direction, double distance);
    // Hostile rounds from `from`: one along the direction, or two turned by -turn and +turn.
    void fire_volley(Vec2 from, Vec2 direction, int rounds, double turn, double damage, double speed);
    // The run's wing unit records while the wing flies, else none.
    Value::Array units() const;
    // A run checkpoint's `crew_state`: at most 2 sound wing unit records, each holding only
    // the unit keys, so a record from a file or a peer stays small.
    static bool valid_state(const Value& state);

    // == Wing AI ==
    // One step of every living wing unit: timers, stance, target, formation, fire, dodging,
    // steering, movement and field repair.
    void tick(double dt);
    // The escape from closing hostile rounds, nearby enemies and arming hazards; at most 3 long.
    Vec2 danger_steering(const Value& unit, int place) const;
    // A velocity that cover does not stop: the wanted one, or the best of a fan of turns.
    Vec2 clear_course(const Value& unit, Vec2 wanted, double dt, int place) const;
    // Before an enemy's turn: the nearest living unit nearer than the ship stands in for it.
    void choose_target(const Enemy& enemy);
    void damage_unit(Value& unit, double amount);
    // Contact damage (already with the Nightmare factor) for the stand-in; false without one.
    bool redirect_contact(double amount);
    // The contact radius of whatever an enemy is touching this turn: the stand-in's ship body,
    // else `ship_radius`.
    double contact_radius(double ship_radius) const;
    // A hostile round the bullet sweep found touching the unit at `index` of `units`.
    void hit_unit_bullet(std::size_t index, const Bullet& bullet);
    // Pilot damage, room and Nightmare factors.
    double pilot_damage_factor() const;
    double room_factor() const;

private:
    void apply(const Value& record);
    int pilot_level() const;
    // The run loadout's unit records while the wing flies, else null.
    Value::Array* live_units();
    Value* find_unit(std::string_view id);
    void step_unit(Value& unit, int place, double dt);
    bool update_stance(Value& unit, const Pilot& pilot) const;
    const Enemy* pick_target(Vec2 pos) const;
    Vec2 slot_for(int place) const;
    void field_repair(Value& unit, const Pilot& pilot, double dt) const;
    void fire_at(Value& unit, const Pilot& pilot, Vec2 target);
    Vec2 unit_motion(const Value& unit, int place, const Enemy* target, bool regrouping) const;
    void tell(std::string text) { notice = std::move(text); }

    std::shared_ptr<const Links> links;  // set by `setup`; none before, so no pilot flies
    Store store{{.file_name = FILE_NAME, .max_bytes = MAX_FILE_BYTES, .parse = parse}};
    Value::Dictionary unknown_members;  // a later build's, written back as read (Store::unknown_members)
};
