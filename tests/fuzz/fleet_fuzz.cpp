// Any bytes as the fleet file, read by the fleet's own load. A fleet it takes must save a
// file that passes the same check and writes back unchanged.

#include <cstdint>

#include "enemies/crew.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::InputFile file("crew.json");
    static const JsonFile::Check check = [](const Value& record) { return Crew::valid_profile(record); };
    file.write(data, size);
    Crew fleet;
    fleet.path = file.path;
    const Store::Loaded loaded = fleet.load(0);
    // A refused input is moved aside; those copies would pile up over millions of runs.
    for (const std::string& name : loaded.kept) file.remove_beside(name);
    if (!loaded.record) return 0;
    const Value saved = fleet.profile_data();
    fuzz::require(Crew::valid_profile(saved));
    fuzz::require_json_write_back(saved, check);
    return 0;
}
