// Any bytes as the options file, read by the options node's own load. Whatever the file
// holds, every option ends inside its range.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/preferences.hpp"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}

// The load reads a path: each fuzzing process writes its inputs to a file of its own.
std::string input_path() {
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return (folder / ("vesk-fuzz-options-" + std::to_string(::getpid()) + ".json")).string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = input_path();
    static Preferences options;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    options.path = path;
    options.load();
    for (const OptionSpec& option : Preferences::DEFAULT_VALUES) {
        const double value = options.value(option.name);
        require(value >= option.min && value <= option.max);
    }
    return 0;
}
