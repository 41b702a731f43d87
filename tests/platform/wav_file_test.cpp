/*
 * Encodes a five-sample clip and checks the WAV header fields at their fixed offsets, then the
 * samples behind them.
 */
#include "platform/wav_file.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Reads `size` bytes, lowest first: 0x22 0x56 gives 0x5622, which is 22050. The caller must keep
// at + size within the buffer.
std::uint32_t number_at(const Bytes& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}
}  // namespace

TEST(WavFile, HoldsAStandardPcmHeaderAndTheSamplesLittleEndian) {
    AudioClip clip;
    clip.sample_rate = 22050;
    clip.channels = 1;
    clip.samples = {0, 1, -1, 32767, -32768};
    const Bytes wav = WavFile::encode(clip);
    ASSERT_EQ(wav.size(), WavFile::HEADER_BYTES + clip.samples.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the tag and the size field itself, eight bytes together.
    EXPECT_EQ(number_at(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(number_at(wav, 20, 2), 1u) << "PCM";
    EXPECT_EQ(number_at(wav, 22, 2), 1u) << "one channel";
    EXPECT_EQ(number_at(wav, 24, 4), 22050u);
    // 22050 samples a second times one channel times two bytes.
    EXPECT_EQ(number_at(wav, 28, 4), 44100u) << "bytes per second";
    EXPECT_EQ(number_at(wav, 34, 2), 16u);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(number_at(wav, 40, 4), 10u);
    // Samples are read unsigned and cast back: -1 is stored as FF FF, read as 65535 and becomes -1
    // again.
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(number_at(wav, 44 + 2 * i, 2)), clip.samples[i]);
}
