/*
 * Checks that compressed data comes back unchanged, that inflating never yields more than the
 * given cap, and that corrupt streams are refused with a message. Inputs are generated in place,
 * so results repeat from run to run.
 */
#include "platform/deflate.hpp"

#include <gtest/gtest.h>

namespace {

// Gives 200 copies of a 53-byte line, 10600 bytes, which the size check below expects to pack into
// fewer than 1060.
Bytes sample_text() {
    Bytes out;
    const std::string line = "enemy 1900 hull, bullets 640 px/s, shards at risk 37\n";
    for (int i = 0; i < 200; ++i) out.insert(out.end(), line.begin(), line.end());
    return out;
}

}  // namespace

TEST(Deflate, RoundTrips) {
    // Multiplying and shifting the index scatters the bytes, giving input with little repetition
    // that is still the same on each run.
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}}, {"one byte", {42}}, {"repetitive text", sample_text()}, {"noise", noise}};
    for (const auto& [label, data] : cases) {
        const auto packed = Deflate::compress(data);
        ASSERT_TRUE(packed.has_value()) << label;
        std::string error;
        // The cap is exactly the original size, even 0 for the empty case, so reaching the cap
        // must still succeed.
        EXPECT_EQ(Deflate::inflate_capped(*packed, data.size(), error), data) << label << ": " << error;
    }
    EXPECT_LT(Deflate::compress(sample_text())->size(), sample_text().size() / 10);
}

TEST(Deflate, InflateStopsAtTheCap) {
    const Bytes zeros(8 << 20, 0);  // 8 MiB that packs into a few KiB: a small bomb
    const Bytes bomb = *Deflate::compress(zeros);
    std::string error;
    EXPECT_FALSE(Deflate::inflate_capped(bomb, 1 << 20, error).has_value());
    EXPECT_NE(error.find("expands past"), std::string::npos) << error;
    // One byte under the real size must fail, and the exact size must pass: the limit is
    // inclusive.
    EXPECT_FALSE(Deflate::inflate_capped(bomb, zeros.size() - 1, error).has_value());
    const auto exact = Deflate::inflate_capped(bomb, zeros.size(), error);
    ASSERT_TRUE(exact.has_value()) << error;
    EXPECT_EQ(exact->size(), zeros.size());
}

TEST(Deflate, RefusesCorruptData) {
    const Bytes good = *Deflate::compress(sample_text());
    // Each copy is spoiled in one place: the middle, the end of the checksum, or an extra byte
    // after a complete stream.
    Bytes flipped = good, trailing = good, bad_checksum = good;
    flipped[good.size() / 2] ^= 0xFF;
    trailing.push_back(0);
    bad_checksum.back() ^= 1;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not deflate at all", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short", Bytes(good.begin(), good.end() - 10)},
        {"flipped byte", flipped},
        {"wrong checksum", bad_checksum},
        {"byte after the end", trailing},
    };
    for (const auto& [label, data] : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(Deflate::inflate_capped(data, 1 << 20, error).has_value()) << label;
        EXPECT_FALSE(error.empty()) << label;
    }
}
