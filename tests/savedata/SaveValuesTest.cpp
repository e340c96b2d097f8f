/*
 * Pins down how single values pass between a save and the program: decimal amounts, tick times,
 * optional text, vectors, enums and UTF-8 checks. Tests that need stored data write it into a
 * local FlatBufferBuilder and read it back through a temporary pointer, without finishing a save.
 * The common thread is the line between absent, empty and malformed: readers answer with an empty
 * optional or a fallback, while the writers of amounts and times throw.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "SaveFixtures.h"
#include "savedata/SaveText.h"
#include "savedata/SaveValues.h"

namespace Kestrune::Data {
namespace {

using namespace std::chrono;

// An empty canonical means that the text must be refused. IsDecimalAmount and CanonicalAmount are
// run on the same rows, so they cannot drift apart on what counts as an amount.
TEST(SaveAmount, StrictDecimalTextWithCanonicalResult) {
  struct Case {
    std::string text;
    std::optional<std::string> canonical;
  };
  const std::string huge = Testing::kHugeAmount;
  // Leading zeros go and a negative zero loses its sign, so equal amounts end up as equal text.
  // The last row needs its explicit length, since a plain C string would end at the NUL and pass
  // as "1"; its literal is split so that the 2 does not become part of the escape.
  const Case cases[] = {
      {"0", "0"},
      {"7", "7"},
      {"-7", "-7"},
      {huge, huge},
      {"-" + huge, "-" + huge},
      {"18446744073709551616", "18446744073709551616"},  // 2^64
      {"007", "7"},
      {"-007", "-7"},
      {"000", "0"},
      {"-0", "0"},
      {"-000", "0"},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {"--5", std::nullopt},
      {"5-", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1,000", std::nullopt},
      {"1.5", std::nullopt},
      {"1e9", std::nullopt},
      {"0x10", std::nullopt},
      {"\xD9\xA1", std::nullopt},  // a non-ASCII digit
      {std::string("1\0" "2", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsDecimalAmount(c.text), c.canonical.has_value());
    EXPECT_EQ(CanonicalAmount(c.text), c.canonical);
  }
}

TEST(SaveAmount, ReadingAbsentAndMalformedFields) {
  flatbuffers::FlatBufferBuilder fbb;
  // The pointer leads into the builder's buffer, which may move when it grows. It is good only
  // until the next write, so each result is used within its own expectation.
  auto stored = [&](std::string_view text) {
    return flatbuffers::GetTemporaryPointer(fbb, fbb.CreateString(text.data(), text.size()));
  };
  // A generated accessor returns null for a string field that is not stored, so null stands for
  // absence here.
  EXPECT_EQ(ReadAmount(nullptr), std::nullopt);
  EXPECT_EQ(ReadAmountOrZero(nullptr), "0");
  EXPECT_EQ(ReadAmount(stored(Testing::kHugeNegativeAmount)), Testing::kHugeNegativeAmount);
  EXPECT_EQ(ReadAmountOrZero(stored("42")), "42");
  // The "0" fallback is for absence only: present junk still fails.
  EXPECT_EQ(ReadAmount(stored("")), std::nullopt);
  EXPECT_EQ(ReadAmountOrZero(stored("")), std::nullopt);
  // The valid digits at the front do not count; the text is taken whole or not at all.
  EXPECT_EQ(ReadAmountOrZero(stored("12x3")), std::nullopt);
}

TEST(SaveAmount, WritingRefusesWhatCouldNotBeReadBack) {
  flatbuffers::FlatBufferBuilder fbb;
  EXPECT_EQ(flatbuffers::GetTemporaryPointer(fbb, WriteAmount(fbb, "0"))->str(), "0");
  // The canonical form is what gets stored, so "-0042" is already "-42" in the buffer.
  EXPECT_EQ(flatbuffers::GetTemporaryPointer(fbb, WriteAmount(fbb, "-0042"))->str(), "-42");
  EXPECT_THROW(WriteAmount(fbb, ""), std::invalid_argument);
  EXPECT_THROW(WriteAmount(fbb, "+1"), std::invalid_argument);
  EXPECT_THROW(WriteAmount(fbb, "1 000"), std::invalid_argument);
}

TEST(SaveTime, TicksCountFromYearOne) {
  EXPECT_EQ(TimeFromTicks(0), kZeroTime);
  EXPECT_EQ(kZeroTime, local_days{year{1} / January / 1});
  // 738,949 days and 37,230 seconds after the start of year 1, or 63,845,230,830 seconds, times
  // 10,000,000 ticks.
  const SaveTime march = local_days{year{2024} / March / 5} + hours{10} + minutes{20} + seconds{30};
  EXPECT_EQ(TicksFromTime(march), 638'452'308'300'000'000);
  EXPECT_EQ(TimeFromTicks(638'452'308'300'000'000), march);
  EXPECT_EQ(TimeFromTicks(1), kZeroTime + TickDuration{1});
  EXPECT_EQ(TicksFromTime(kZeroTime + seconds{1}), kTicksPerSecond);

  // Midnight after the last day, less one tick: the final moment of year 9999, at
  // 3,155,378,975,999,999,999 ticks.
  const SaveTime last = local_days{year{9999} / December / 31} + hours{24} - TickDuration{1};
  EXPECT_EQ(TicksFromTime(last), kMaxTicks);
  EXPECT_EQ(TimeFromTicks(kMaxTicks), last);
}

TEST(SaveTime, OutOfRangeCountsAreRefused) {
  // The nearest value outside each end of the range, then the extremes of the type.
  for (int64_t ticks : {int64_t{-1}, kMaxTicks + 1, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(ticks);
    EXPECT_FALSE(IsValidTicks(ticks));
    EXPECT_EQ(TimeFromTicks(ticks), std::nullopt);
  }
  // A bad count read from a save gives an empty optional, but a bad time on the way out throws.
  EXPECT_THROW(TicksFromTime(kZeroTime - TickDuration{1}), std::out_of_range);
  EXPECT_THROW(TicksFromTime(SaveTime{TickDuration{std::numeric_limits<int64_t>::min()}}), std::out_of_range);
  // SaveTime counts from 1970, so moving this value to a count from year 1 would add
  // 621,355,968,000,000,000 ticks and overflow unless the range is checked first.
  EXPECT_THROW(TicksFromTime(SaveTime{TickDuration{std::numeric_limits<int64_t>::max()}}), std::out_of_range);
  // 0 is a valid count and still means that no time is set; 1 is the smallest that counts as set.
  EXPECT_FALSE(HasTime(0));
  EXPECT_TRUE(HasTime(1));
}

TEST(SaveText, AbsentIsNoneAndEmptyIsPresent) {
  flatbuffers::FlatBufferBuilder fbb;
  EXPECT_EQ(ReadText(nullptr), std::nullopt);
  EXPECT_EQ(WriteText(fbb, std::nullopt).o, 0u);
  const auto empty = WriteText(fbb, std::string_view{});
  // Stops the test here on failure, because the next line would follow a null offset.
  ASSERT_NE(empty.o, 0u);
  EXPECT_EQ(ReadText(flatbuffers::GetTemporaryPointer(fbb, empty)), std::string());
}

TEST(SaveVectors, AbsentVectorsReadAsEmpty) {
  const flatbuffers::Vector<int32_t>* absentInts = nullptr;
  const flatbuffers::Vector<flatbuffers::Offset<ItemData>>* absentItems = nullptr;
  EXPECT_TRUE(ReadList(absentInts).empty());
  EXPECT_TRUE(ReadFlags(nullptr).empty());
  EXPECT_EQ(Elements(absentItems).size(), 0u);
  // The body must not run: a null vector has to give a range that can be looped over and is empty.
  for (const ItemData* item : Elements(absentItems)) ADD_FAILURE() << item->itemidx();

  flatbuffers::FlatBufferBuilder fbb;
  // All three vectors are written before a pointer to one is taken, as a later write could move
  // the buffer.
  const auto ints = fbb.CreateVector(std::vector<int32_t>{5, -1, 7});
  const auto bytes = fbb.CreateVector(std::vector<uint8_t>{0, 1, 2});  // 2: a flag byte from a damaged file
  const auto items = fbb.CreateVector(std::vector{CreateItemData(fbb, 1, 10), CreateItemData(fbb, 2, 20)});
  EXPECT_EQ(ReadList(flatbuffers::GetTemporaryPointer(fbb, ints)), (std::vector<int32_t>{5, -1, 7}));
  EXPECT_EQ(ReadFlags(flatbuffers::GetTemporaryPointer(fbb, bytes)), (std::vector<bool>{false, true, true}));
  std::vector<int> seen;
  for (const ItemData* item : Elements(flatbuffers::GetTemporaryPointer(fbb, items))) {
    // Packs both fields into one number, so 1 and 10 give 110, and 2 and 20 give 220.
    seen.push_back(item->itemidx() * 100 + item->itemcount());
  }
  EXPECT_EQ(seen, (std::vector<int>{110, 220}));
}

// With int as its fixed underlying type, the enum can hold a number that has no name, such as the
// 42 below.
enum class Sample : int { Minus = -1, Three = 3 };

TEST(SaveEnums, StoredAsTheirNumbers) {
  // Checked while compiling, so both conversions must also stay constexpr.
  static_assert(EnumToSave(Sample::Minus) == -1);
  static_assert(EnumFromSave<Sample>(3) == Sample::Three);
  // A number no enumerator names still comes through; the loader decides what it means.
  EXPECT_EQ(EnumToSave(EnumFromSave<Sample>(42)), 42);
}

// The boundaries of well-formed UTF-8: the last of each length passes, the first past it fails.
TEST(SaveTexts, OnlyWellFormedUtf8Passes) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"Init_3", true},
      {"\x7F", true},
      {"\xC2\x80", true},                      // U+0080
      {"\xDF\xBF", true},                      // U+07FF
      {"\xE0\xA0\x80", true},                  // U+0800
      {"\xED\x9F\xBF", true},                  // U+D7FF, below the surrogates
      {"\xEE\x80\x80", true},                  // U+E000, above them
      {"\xEF\xBF\xBF", true},                  // U+FFFF
      {"\xF0\x90\x80\x80", true},              // U+10000
      {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF
      {"\x80", false},                          // a continuation alone
      {"\xC0\xAF", false},                      // overlong '/'
      {"\xC1\xBF", false},                      // overlong
      {"\xE0\x9F\xBF", false},                  // overlong three bytes
      {"\xF0\x8F\xBF\xBF", false},              // overlong four bytes
      {"\xED\xA0\x80", false},                  // U+D800, a surrogate
      {"\xED\xBF\xBF", false},                  // U+DFFF
      {"\xF4\x90\x80\x80", false},              // U+110000
      {"\xF5\x80\x80\x80", false},              // no such lead
      {"\xFF", false},
      {"ab\xE2\x82", false},                    // cut at the end
      {"\xE2\x28\xA1", false},                  // a bad second byte
      {"\xF0\x90\x80\x28", false},              // a bad last byte
  };
  // PrintToString escapes the raw bytes, which would otherwise garble the failure message.
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
  // The cut-off sequence comes after a NUL, so a check that stopped there would wrongly pass it.
  EXPECT_FALSE(IsValidUtf8(std::string_view("a\0\xC3", 3)));
  EXPECT_TRUE(IsValidUtf8(std::string_view("a\0b", 3))) << "a NUL is a character";

  // ASCII runs are taken a word at a time: a sequence after, between or before long runs of them keeps its
  // verdict, and a single non-ASCII byte at any place of a long key is seen.
  const std::string run = "OpenPackageIcon_";
  for (const Case& c : cases) {
    // ASCII can neither complete a broken sequence nor break a whole one, so the verdict stays the
    // same. The run has 16 characters, and "abc" moves the sequence to an offset that is not a
    // multiple of 8.
    for (const std::string& text : {run + c.text, run + c.text + run, std::string(c.text) + run, "abc" + run + c.text})
      EXPECT_EQ(IsValidUtf8(text), c.valid) << testing::PrintToString(text);
  }
  // Covers the 32 positions of the doubled run, each with a new key, so there is exactly one bad
  // byte at a time. 0x80 has only the top bit set and 0xFF has them all.
  for (size_t at = 0; at < 2 * run.size(); ++at) {
    std::string key = run + run;
    key[at] = '\x80';
    EXPECT_FALSE(IsValidUtf8(key)) << "a stray byte at " << at;
    key[at] = static_cast<char>(0xFF);
    EXPECT_FALSE(IsValidUtf8(key)) << "a stray byte at " << at;
  }
}

}  // namespace
}  // namespace Kestrune::Data
