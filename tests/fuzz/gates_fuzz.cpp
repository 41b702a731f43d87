// Any bytes as the galaxy gates file, read by the gates' own load. The state it takes must
// save a file that passes the same check and reads back as the same record.

#include <cstdint>

#include "fuzz_support.hpp"
#include "platform/value_codec.hpp"
#include "sectors/galaxy_gates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::InputFile file("galaxy-gates.save");
    file.write(data, size);
    GalaxyGates gates;
    gates.path = file.path;
    const GalaxyGates::LoadResult loaded = gates.load(0);
    // A refused input is moved aside; those copies would pile up over millions of runs.
    for (const std::string& aside : loaded.kept_aside) file.remove_beside(aside);
    if (!loaded.loaded) return 0;
    const Value saved = gates.profile_data();
    fuzz::require(GalaxyGates::valid_profile(saved));
    const ValueCodec::EncodeResult framed = ValueCodec::frame(GalaxyGates::HEADER, saved);
    fuzz::require(framed.ok());
    const ValueCodec::DecodeResult again = ValueCodec::unframe(GalaxyGates::HEADER, framed.bytes);
    fuzz::require(again.value && *again.value == saved);
    return 0;
}
