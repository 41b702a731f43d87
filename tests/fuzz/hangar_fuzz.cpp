// Any bytes as the hangar file, through the check its load applies. What it accepts must
// write back unchanged.

#include <cstdint>

#include "fuzz_support.hpp"
#include "progression/hangar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const JsonFile::Check check = [](const Value& record) { return Hangar::valid_profile(record); };
    fuzz::json_store_file(data, size, Hangar::MAX_FILE_BYTES, check);
    return 0;
}
