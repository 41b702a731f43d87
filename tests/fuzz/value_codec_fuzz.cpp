// Any bytes through the value codec. What decodes encodes to bytes that decode to an equal
// value, and those bytes are the one form the codec writes for it: written back, a file read
// again is the same file. Only an earlier build's wide vectors read in another form (and one
// past the float range is refused when written, saying why). A refusal must say why.

#include <cstdint>
#include <cstdlib>

#include "platform/value_codec.hpp"

namespace {
constexpr std::string_view HEADER = "VKFUZZ\r\n";

void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    const ValueCodec::DecodeResult decoded = ValueCodec::decode(bytes);
    if (!decoded.value) {
        require(!decoded.error.empty());
        return 0;
    }
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(*decoded.value);
    if (!encoded.ok()) {
        require(!encoded.error.empty());
        return 0;
    }
    const ValueCodec::DecodeResult again = ValueCodec::decode(encoded.bytes);
    require(again.value && *again.value == *decoded.value);
    const ValueCodec::EncodeResult twice = ValueCodec::encode(*again.value);
    require(twice.ok() && twice.bytes == encoded.bytes);

    const ValueCodec::EncodeResult framed = ValueCodec::frame(HEADER, *decoded.value);
    require(framed.ok());
    const ValueCodec::DecodeResult unframed = ValueCodec::unframe(HEADER, framed.bytes);
    require(unframed.value && *unframed.value == *decoded.value);
    return 0;
}
