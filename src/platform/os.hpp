#pragma once
// Operating-system services: the program's own arguments, where it lives, where the user's
// data goes, the environment, which platform this is, a monotonic clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class Os {
public:
    // Called once from main with the process arguments; argv[0] is not a user argument.
    static void set_arguments(int argc, char** argv);
    static const std::vector<std::string>& user_arguments();
    static bool has_argument(const std::string& name);
    // The argument right after the first occurrence of `name`, when there is one.
    static std::optional<std::string> argument_value(const std::string& name);

    static std::filesystem::path executable_dir();
    // The desktop's per-user data folder: "$XDG_DATA_HOME/vesk-korvex", or
    // "~/.local/share/vesk-korvex" when that is unset or not absolute. Nothing is created here;
    // whoever writes first makes it private (FileStore's owner_only folders).
    static std::filesystem::path user_data_dir();
    static constexpr const char* APP_FOLDER = "vesk-korvex";
    static std::optional<std::string> environment(const std::string& name);
    static std::uint64_t ticks_msec();  // monotonic
    static int process_id();

    // This build runs on a Linux desktop; the other platforms answer false.
    static bool is_desktop() { return true; }
    static bool is_web() { return false; }
    static bool is_android() { return false; }
    static bool is_windows() { return false; }
    static bool is_editor() { return false; }
    // No video device to open: no DISPLAY/WAYLAND_DISPLAY or SDL's dummy video driver asked for.
    static bool display_unavailable();
};
