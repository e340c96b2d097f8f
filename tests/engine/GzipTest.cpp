/*
 * Packs texts with Gzip and unpacks them again, then damages packed data in several ways to see it
 * refused. Decompress takes a size cap beside the data and returns an optional, empty when the
 * data is refused.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/Gzip.h"

using engine::Gzip;

TEST(Gzip, RoundTripsAndWritesTheGzipHeader) {
  std::mt19937 random(11);
  std::string noise(200000, '\0');
  // Random bytes hardly compress, so this text covers packed data about as large as its input.
  for (auto& c : noise) c = static_cast<char>(random());
  const std::string texts[] = {"", "a", std::string(100000, 'x'), noise};
  for (const auto& text : texts) {
    const std::string packed = Gzip::Compress(text);
    // A gzip member has a ten-byte header and an eight-byte trailer, so even the empty text gives
    // 18 bytes and the indexing below stays in range.
    ASSERT_GE(packed.size(), 18u);
    // Magic bytes and the deflate method of the gzip format.
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
    EXPECT_EQ(packed[2], 8);
    auto back = Gzip::Decompress(packed, text.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
  }
}

TEST(Gzip, DecompressRefusesDamagedOrOversizedData) {
  const std::string text(5000, 'k');
  const std::string packed = Gzip::Compress(text);
  EXPECT_FALSE(Gzip::Decompress(packed, text.size() - 1).has_value()) << "over the cap";
  EXPECT_FALSE(Gzip::Decompress(packed.substr(0, packed.size() - 1), text.size()).has_value()) << "truncated";
  EXPECT_FALSE(Gzip::Decompress(packed + "x", text.size()).has_value()) << "trailing bytes";
  std::string badCrc = packed;
  // The trailer is a four-byte CRC followed by a four-byte length, so the fifth byte from the end
  // is the last one of the CRC.
  badCrc[badCrc.size() - 5] ^= 1;
  EXPECT_FALSE(Gzip::Decompress(badCrc, text.size()).has_value()) << "checksum";
  EXPECT_FALSE(Gzip::Decompress("not gzip at all", 100).has_value());
  EXPECT_FALSE(Gzip::Decompress("", 100).has_value());
}
