#pragma once
// The build's identity: version text, build code, the service host and the multiplayer
// protocol tag.

#include <string>

#ifndef VESK_BUILD_SITE
#define VESK_BUILD_SITE "https://play.veskkorvex.net"
#endif

class BuildInfo {
public:
    static constexpr const char* VERSION = "8.9.6.6.0";
    static constexpr int CODE = 80969;
    // The service host is a build setting (CMake's VESK_SITE), and the VESK_SITE environment
    // variable overrides it at start-up; only a secure (https) address is taken, so a stray
    // value can never send sign-ins in the clear.
    static constexpr const char* DEFAULT_SITE = VESK_BUILD_SITE;

    static std::string SITE();
    // The public IP-echo service the direct lobby asks for the host's internet address; the
    // VESK_IP_ECHO environment variable overrides it (https only), for a local stand-in.
    static constexpr const char* DEFAULT_IP_ECHO = "https://api.ipify.org";
    static std::string IP_ECHO();
    static std::string MANIFEST() { return SITE() + "/app-version.json"; }
    static std::string PROTOCOL() { return std::string("VESK-DUEL-") + VERSION; }
};
