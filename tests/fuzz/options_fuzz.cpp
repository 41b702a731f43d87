// Any bytes as the options file, read by the options node's own load. Whatever the file
// holds, every option ends inside its range.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "input/preferences.hpp"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}

// The load reads a path: each fuzzing process writes its inputs to a file of its own, which
// goes when the process ends.
class InputFile {
public:
    InputFile() {
        const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        path = (folder / ("vesk-fuzz-options-" + std::to_string(::getpid()) + ".json")).string();
    }
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    void write(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string path;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile file;
    static Preferences options;
    file.write(data, size);
    options.path = file.path;
    options.load();
    for (const OptionSpec& option : Preferences::DEFAULT_VALUES) {
        const double value = options.value(option.name);
        require(value >= option.min && value <= option.max);
    }
    return 0;
}
