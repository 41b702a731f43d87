#pragma once
// Profile slots: a device can hold the progress of several players one after another. A
// pointer file beside the root profile names the active slot folder; without a pointer the
// root profile itself is used, so installs that never signed out keep working unchanged.

#include <cstddef>
#include <string>
#include <string_view>

class ProfileSlots {
public:
    static constexpr const char* POINTER_NAME = "active-runner.json";
    static constexpr const char* SLOTS_FOLDER = "profiles";
    // A pointer holds two short keys; anything this large is not one of ours.
    static constexpr std::size_t POINTER_MAX_BYTES = 255;
    static constexpr std::size_t SLOT_ID_RANDOM_BYTES = 16;  // 32 hex digits
    static constexpr std::size_t SLOT_ID_DIGITS = 2 * SLOT_ID_RANDOM_BYTES;

    // The path of the pointer file beside the root profile.
    static std::string pointer(const std::string& root_profile_path);
    // <root folder>/profiles/<slot>/<root file name>. The slot must already be a checked id.
    static std::string slot_path(const std::string& root_profile_path, const std::string& slot);
    // A new empty slot with the pointer moved to it: its profile path, or "" when the folder
    // cannot be made or the pointer cannot be written (the old pointer then stays in force).
    static std::string fresh(const std::string& root_profile_path);
    static constexpr const char* REPAIRED_NOTICE = "The profile pointer was damaged and has been repaired.";
    static constexpr const char* LOST_NOTICE =
        "The profile pointer could not be read: a new profile was started. Older profiles are kept.";

    struct Launch {
        std::string path;    // "" when the slot cannot be opened
        std::string notice;  // what the player is told about a damaged pointer, or ""
    };
    // The profile path for this launch: the root without a pointer, the pointed slot (its
    // folder made) with a valid pointer. A damaged pointer that still names one slot whose
    // folder exists keeps that slot and is written anew; any other damaged pointer gives a
    // fresh slot. The notice says which.
    static Launch current(const std::string& root_profile_path);

private:
    // The slot id of a valid pointer file, or "" when it is missing, too large or malformed.
    static std::string read_pointer(const std::string& root_profile_path);
    // The one existing slot a damaged pointer still names, or "".
    static std::string named_slot(const std::string& root_profile_path);
    static bool write_pointer(const std::string& root_profile_path, const std::string& slot);
};
