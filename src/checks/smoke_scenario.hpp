#pragma once
// The gameplay smoke check ("--self-test"): what a newly started game must hold.

#include <functional>
#include <string>

#include "core/screen.hpp"
#include "platform/value.hpp"

class AccountClient;
class AudioServer;
class Autosave;
class Checklist;
class CloudSave;
class Cosmetics;
class Duel;
class Leaderboard;
class Music;
class Preferences;
class PublicCrews;
class SoundEffects;
class StarMap;
class UpdateChecker;
struct Verification;
struct World;

class SmokeScenario {
public:
    // The start state it reads, the nodes start-up makes (each null when it made none), the
    // sounds, the world, and the run lines, which play on the whole game.
    struct Links {
        Screen screen;
        const Cosmetics& profile;
        const Verification& verification;
        bool muted = false;
        const std::string& difficulty;
        const StarMap& star_map;
        const Autosave& autosave;
        const Preferences* options = nullptr;
        const Music* music = nullptr;
        const Leaderboard* board = nullptr;
        const UpdateChecker* updater = nullptr;
        const CloudSave* cloud = nullptr;
        const AccountClient* account = nullptr;
        const PublicCrews* crews = nullptr;
        const Duel* duel = nullptr;
        const SoundEffects& sound_effects;
        const AudioServer* audio = nullptr;  // null without a sound device
        const World& world;
        std::function<void(Checklist&)> run_checks;
    };

    static Value run(const Links& game);
};
