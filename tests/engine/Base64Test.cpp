#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/Base64.h"

using engine::Base64;

TEST(Base64, EncodesTheStandardVectorsWithPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(Base64::DecodeToString(encoded), std::string(plain));
  }
  // The two characters that differ between the standard and the URL alphabet.
  EXPECT_EQ(Base64::Encode(std::string_view("\xfb\xff\xbf", 3)), "+/+/");
}

TEST(Base64, DecoderRefusesEverythingButCanonicalText) {
  const char* refused[] = {
      "Zg",        // no padding
      "Zg=",       // short padding
      "Zm9v\n",    // line break
      " Zm9v",     // blank
      "Zm9v====",  // a group of padding only
      "Z===",      // three pads
      "Zg==Zm9v",  // padding before the end
      "Zm=v",      // padding inside a group
      "-_-_",      // URL alphabet
      "Zh==",      // leftover bits set: would also decode to "f"
      "Zm9=",      // leftover bits set
  };
  for (const char* text : refused) {
    EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
  }
  EXPECT_FALSE(Base64::Decode(std::string_view("Zm9\0", 4)).has_value());
  EXPECT_TRUE(Base64::Decode("").has_value());
}

TEST(Base64, RoundTripsRandomBytesOfEveryLength) {
  std::mt19937 random(7);
  for (size_t length = 0; length < 300; ++length) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = Base64::Decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
  }
}
