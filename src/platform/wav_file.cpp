/*
 * Builds the whole file in one buffer: 44 header bytes, then the samples in the order the clip
 * holds them.
 */
#include "platform/wav_file.hpp"

#include <cstdint>
#include <string_view>

namespace {
void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// WAV numbers are little-endian whatever the machine.
void put_number(Bytes& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 44100 is 0xAC44, so two bytes go out as 0x44, 0xAC.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
}  // namespace

Bytes WavFile::encode(const AudioClip& clip) {
    constexpr std::uint32_t BYTES_PER_SAMPLE = 2;
    const auto channels = static_cast<std::uint32_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sample_rate);
    const auto data_bytes = static_cast<std::uint32_t>(clip.samples.size() * BYTES_PER_SAMPLE);
    Bytes out;
    out.reserve(HEADER_BYTES + data_bytes);
    put_text(out, "RIFF");
    // The RIFF size leaves out its tag and itself: 1000 samples give 36 + 2000 = 2036.
    put_number(out, HEADER_BYTES - 8 + data_bytes, 4);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_number(out, 16, 4);  // the size of a PCM format block
    put_number(out, 1, 2);   // PCM
    put_number(out, channels, 2);
    put_number(out, rate, 4);
    // Bytes per second, then bytes per frame and bits per sample: stereo at 48000 Hz gives 192000,
    // 4 and 16.
    put_number(out, rate * channels * BYTES_PER_SAMPLE, 4);
    put_number(out, channels * BYTES_PER_SAMPLE, 2);
    put_number(out, BYTES_PER_SAMPLE * 8, 2);
    put_text(out, "data");
    put_number(out, data_bytes, 4);
    // The cast keeps a negative sample's bits: -2 becomes 0xFE, 0xFF.
    for (std::int16_t sample : clip.samples) put_number(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}
