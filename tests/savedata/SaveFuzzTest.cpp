#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "SaveFixtures.h"

namespace Kestrune::Data {
namespace {

// Damaged save files: nothing may crash or read outside the buffer (the sanitizers watch every read), and
// whatever the verifier lets through must be safe to walk in full and write back.
class SaveMutation : public ::testing::Test {
 protected:
  std::mt19937_64 random{20240305};

  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); }
  uint8_t Byte() { return static_cast<uint8_t>(random()); }

  std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes) {
    // Values that tend to land on offsets and lengths.
    static const uint32_t kWords[] = {0, 1, 2, 3, 4, 7, 8, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000,
                                      0xfffffffe, 0xffffffff};
    const int edits = 1 + static_cast<int>(Below(4));
    for (int e = 0; e < edits; ++e) {
      switch (Below(7)) {
        case 0:  // flip one bit
          if (!bytes.empty()) bytes[Below(bytes.size())] ^= static_cast<uint8_t>(1u << Below(8));
          break;
        case 1:  // overwrite one byte
          if (!bytes.empty()) bytes[Below(bytes.size())] = Byte();
          break;
        case 2: {  // overwrite an aligned word: offsets, vtable entries, lengths
          if (bytes.size() < 4) break;
          uint32_t word = Below(2) ? kWords[Below(std::size(kWords))]
                                   : static_cast<uint32_t>(bytes.size() - Below(16));
          if (Below(2)) word = static_cast<uint32_t>(word + Below(9)) - 4;
          const size_t at = Below(bytes.size() / 4) * 4;
          std::memcpy(bytes.data() + at, &word, 4);
          break;
        }
        case 3:  // cut the end off
          bytes.resize(Below(bytes.size() + 1));
          break;
        case 4: {  // append random bytes
          const size_t extra = 1 + Below(32);
          for (size_t i = 0; i < extra; ++i) bytes.push_back(Byte());
          break;
        }
        case 5: {  // insert or remove bytes in the middle, shifting everything after
          const size_t at = Below(bytes.size() + 1);
          if (Below(2) && at < bytes.size()) {
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + Below(8))));
          } else {
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 1 + Below(8), Byte());
          }
          break;
        }
        default: {  // a run of random bytes
          if (bytes.empty()) break;
          const size_t at = Below(bytes.size());
          const size_t run = std::min(bytes.size() - at, 1 + Below(16));
          for (size_t i = 0; i < run; ++i) bytes[at + i] = Byte();
          break;
        }
      }
    }
    return bytes;
  }

  // Reads `bytes` from an exact-size heap block. Returns whether the verifier accepted them.
  bool Check(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    const SaveReadResult read = ReadUserData({block.get(), bytes.size()});
    if (!read) {
      EXPECT_EQ(read.root, nullptr);
      return false;
    }
    // Walk everything, write it back, and the rewrite must verify and read back the same.
    const std::unique_ptr<UserDataT> values(read.root->UnPack());
    const std::vector<uint8_t> rewritten = Testing::PackSave(*values);
    const SaveReadResult again = ReadUserData(rewritten);
    EXPECT_TRUE(again);
    if (again) {
      EXPECT_TRUE(*std::unique_ptr<UserDataT>(again.root->UnPack()) == *values);
    }
    return true;
  }
};

TEST_F(SaveMutation, DamagedBuffersAreRefusedOrSafe) {
  const std::vector<std::vector<uint8_t>> seeds = {Testing::BuildFreshPlayerSave(),
                                                   Testing::PackSave(*Testing::MakeFullUserData())};
  int accepted = 0;
  int total = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    ASSERT_TRUE(Check(seed));
    for (int i = 0; i < 10000; ++i, ++total) accepted += Check(Mutate(seed));
  }
  // Most damage is caught; some (a changed scalar, bytes after the end) still verifies.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, total);
  RecordProperty("accepted", accepted);
}

TEST_F(SaveMutation, RandomBytesAreRefusedOrSafe) {
  for (int i = 0; i < 4000; ++i) {
    std::vector<uint8_t> bytes(Below(600));
    for (uint8_t& b : bytes) b = Byte();
    // Now and then a plausible root offset, so that the verifier goes further in.
    if (bytes.size() >= 8 && Below(2)) {
      const uint32_t root = static_cast<uint32_t>(4 + Below(bytes.size() - 4)) & ~3u;
      std::memcpy(bytes.data(), &root, 4);
    }
    Check(bytes);
  }
}

}  // namespace
}  // namespace Kestrune::Data
