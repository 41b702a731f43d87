// Any bytes through the value codec. What decodes must encode to the same bytes again and
// those must decode to an equal value: the codec has one form per value, so a checkpoint
// read and written back is the file it was. A refusal must say why.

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
    require(encoded.ok() && encoded.bytes == Bytes(bytes.begin(), bytes.end()));
    const ValueCodec::DecodeResult again = ValueCodec::decode(encoded.bytes);
    require(again.value && *again.value == *decoded.value);

    const ValueCodec::EncodeResult framed = ValueCodec::frame(HEADER, *decoded.value);
    require(framed.ok());
    const ValueCodec::DecodeResult unframed = ValueCodec::unframe(HEADER, framed.bytes);
    require(unframed.value && *unframed.value == *decoded.value);
    return 0;
}
