#pragma once
// The build's identity: version text, build code, the service host and the multiplayer
// protocol tag.

#include <string>

class BuildInfo {
public:
    static constexpr const char* VERSION = "8.9.6.6.0";
    static constexpr int CODE = 80969;
    // The service host is a setting: VESK_SITE overrides the default, and only a secure
    // (https) address is taken, so a stray value can never send sign-ins in the clear.
    static constexpr const char* DEFAULT_SITE = "https://play.veskkorvex.net";

    static std::string SITE();
    static std::string MANIFEST() { return SITE() + "/app-version.json"; }
    static std::string PROTOCOL() { return std::string("VESK-DUEL-") + VERSION; }
};
