// Any bytes as the profile file, through the reader the profile's load uses: the whole-file
// checks, then the take-over key by key. What the profile writes back from a file it took
// must pass the same checks, keep a crew-bank link cloud sync accepts, and fit the file cap.

#include <cstdint>
#include <cstdlib>

#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "progression/profile_file.hpp"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Cosmetics defaults;
    std::string reason;
    const std::optional<Value> file = ProfileFile::parse(ByteView(data, size), reason);
    if (!file) return 0;
    const ProfileFields fields = ProfileFile::fields_from(*file, defaults);
    std::string error;
    const auto written = Json::write(ProfileFile::record(fields), error);
    require(written.has_value());
    const std::string& text = *written;
    require(text.size() <= Cosmetics::MAX_FILE_BYTES);
    require(ProfileFile::parse(byte_view(text), reason).has_value());
    require(Cosmetics::valid_bank_state(*ProfileFile::record(fields).get("bank_state")));
    return 0;
}
