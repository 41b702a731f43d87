/*
 * Answers questions about the running process from Linux and the C library, keeping just the
 * arguments and the executable's folder between calls. Startup fills both; the argument lookups
 * then search the stored list, while the folder is worked out on demand if still empty.
 * Environment reads go through one wrapper that tells unset from empty, and the data folder and
 * display checks build on it.
 */
#include "platform/os.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
// The process's own arguments are process-wide by nature: set once by main before anything
// else runs, read-only afterwards.
std::vector<std::string>& stored_arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}
std::filesystem::path& stored_executable_dir() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void Os::set_arguments(int argc, char** argv) {
    auto& arguments = stored_arguments();
    // Skips argv[0]: argc 3 stores two arguments, and argc 0 gives an empty range instead of
    // starting past the end.
    arguments.assign(argv + std::min(argc, 1), argv + argc);
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The fallback resolves against the current directory, so it depends on running before that
    // changes.
    if (ec && argc > 0) self = std::filesystem::absolute(argv[0], ec);
    stored_executable_dir() = self.parent_path();
}

const std::vector<std::string>& Os::user_arguments() { return stored_arguments(); }

bool Os::has_argument(const std::string& name) {
    const auto& arguments = stored_arguments();
    return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
}

std::optional<std::string> Os::argument_value(const std::string& name) {
    const auto& arguments = stored_arguments();
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    // A name in last place has no value: with "--port 80", "--port" gives "80" and "80" gives
    // nothing.
    if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
    return *(found + 1);
}

std::filesystem::path Os::executable_dir() {
    if (stored_executable_dir().empty()) {
        std::error_code ec;
        // A failed read leaves the folder empty, so the next call tries again.
        stored_executable_dir() = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    }
    return stored_executable_dir();
}

namespace {
// An unset or empty HOME falls back to the account's own home folder.
std::filesystem::path home_dir() {
    const std::string home = Os::environment("HOME").value_or("");
    if (!home.empty()) return home;
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}
}  // namespace

// A relative XDG_DATA_HOME is ignored, as the base-directory rules ask.
std::filesystem::path Os::user_data_dir() {
    // Unset becomes an empty path, which is not absolute and so takes the home branch too.
    const std::filesystem::path data_home = environment("XDG_DATA_HOME").value_or("");
    const std::filesystem::path base = data_home.is_absolute() ? data_home : home_dir() / ".local" / "share";
    return base / APP_FOLDER;
}

std::optional<std::string> Os::environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A std::string must not be built from null; a variable set to nothing still returns an empty
    // string.
    if (!value) return std::nullopt;
    return std::string(value);
}

std::uint64_t Os::ticks_msec() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int Os::process_id() { return static_cast<int>(getpid()); }

bool Os::display_unavailable() {
    if (environment("SDL_VIDEODRIVER").value_or("") == "dummy") return true;
    return !environment("DISPLAY") && !environment("WAYLAND_DISPLAY");
}
