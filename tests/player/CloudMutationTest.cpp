#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "PlayerDataWorld.h"
#include "engine/base/Base64.h"
#include "player/KrFirebaseDataProp.h"
#include "services/LocalCloudStore.h"

namespace Kestrune {
namespace {

using cloudtest::DrainUntil;
using cloudtest::ReadBytes;
using cloudtest::WriteBytes;

// Damaged documents of a real save go through the download, as any client could have written them: whatever
// the loader would refuse must never reach the staging file, and nothing may crash (the sanitizers watch).
class CloudMutation : public cloudtest::CloudFolders {
 protected:
  void SetUp() override {
    CloudFolders::SetUp();
    SignIn(kUser);
    store = std::make_shared<LocalCloudStore>(&KrPlatformLoginProp::CurrentUserId, CloudFolder());
    ASSERT_TRUE(store->IsOpen()) << store->OpenError();
    prop.SetStore(store);
    prop.SetUserSource(&KrPlatformLoginProp::CurrentUserId);
    prop.Init();
    save = cloudtest::MakeSave(123456, 7);
    ASSERT_TRUE(LoaderTakes(save));
  }
  void TearDown() override {
    store.reset();
    CloudFolders::TearDown();
  }

  // The judge, apart from the download: whether the loader restores these bytes as a cloud copy, when they lie as
  // the staging file on a device of their own and a fresh player data loads.
  bool LoaderTakes(const std::vector<uint8_t>& bytes) {
    const auto device = root_ / "judge";
    std::filesystem::remove_all(device);
    UseDevice("judge");
    WriteBytes(StagingFile(), bytes);
    const LoadResult loaded = UserDataSystem().Load();
    UseDevice("device_a");
    return loaded == LoadResult::Staging;
  }

  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); }

  std::vector<uint8_t> FlipBits(std::vector<uint8_t> bytes) {
    for (size_t flips = 1 + Below(3); flips > 0; --flips) bytes[Below(bytes.size())] ^= uint8_t(1u << Below(8));
    return bytes;
  }
  std::vector<uint8_t> RandomBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  }
  std::string BreakText(std::string text) {
    static const char kForeign[] = {'!', '-', '_', ' ', '\n', '\0', '*', '.', '\xc3'};
    switch (Below(4)) {
      case 0: text[Below(text.size())] = kForeign[Below(sizeof kForeign)]; break;
      case 1: text.erase(Below(text.size()), 1); break;
      case 2: text.insert(Below(text.size() + 1), "="); break;
      default: text.resize(Below(text.size())); break;
    }
    return text;
  }

  // Stores `document` as the user's, downloads it, and checks the staging file against `candidate`, the bytes
  // the document offers (none when it must be refused whatever they are).
  void Check(const CloudDocument& document, const std::optional<std::vector<uint8_t>>& candidate) {
    int written = 0;
    store->Replace("USERDATA/" + std::string(kUser), document, 5, [&](CloudWriteResult r) {
      ++written;
      EXPECT_EQ(r.status, CloudStoreStatus::Ok) << r.error;
    });
    ASSERT_TRUE(DrainUntil([&] { return written > 0; }));

    // The earlier staging file stands until a download replaces it.
    if (!std::filesystem::exists(StagingFile())) WriteBytes(StagingFile(), sentinel);
    int calls = 0;
    CloudResult result;
    prop.DownLoadData([&](const CloudResult& r) {
      ++calls;
      result = r;
    });
    ASSERT_TRUE(DrainUntil([&] { return calls > 0; }));
    ASSERT_EQ(calls, 1);

    const bool passes = candidate && LoaderTakes(*candidate);
    const auto staged = ReadBytes(StagingFile());
    if (passes) {
      ++accepted;
      EXPECT_EQ(result.outcome, CloudOutcome::Done) << result.detail;
      EXPECT_EQ(staged, candidate);
      std::filesystem::remove(StagingFile());
    } else {
      ++refused;
      EXPECT_EQ(result.outcome, CloudOutcome::Failed);
      EXPECT_EQ(result.failure, CloudFailure::BadData);
      EXPECT_EQ(staged, sentinel) << "staged bytes that fail the load check";
    }
  }

  static constexpr const char* kUser = "device-owner";
  std::mt19937_64 random{20250601};
  std::shared_ptr<LocalCloudStore> store;
  // The running game's player data, which the download's check follows.
  playertest::PlayerDataWorld world;
  KrFirebaseDataProp prop;
  std::vector<uint8_t> save;
  const std::vector<uint8_t> sentinel{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  int accepted = 0;
  int refused = 0;
};

TEST_F(CloudMutation, NothingThatFailsTheLoadCheckIsEverStaged) {
  const std::vector<uint8_t> local = cloudtest::MakeSave(1, 1);
  WriteBytes(SaveFile(), local);
  const std::string user = kUser;
  const std::string text = engine::Base64::Encode(std::span<const uint8_t>(save));
  auto bytesOnly = [&](const std::vector<uint8_t>& bytes) {
    return CloudDocument{{"binary", bytes}, {"userid", user}, {"saveDate", int64_t{1}}, {"binary_str", std::string()}};
  };
  auto textOnly = [&](const std::string& t) {
    return CloudDocument{{"userid", user}, {"saveDate", int64_t{1}}, {"binary_str", t}};
  };

  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // Bit flips: the verifier lets many through, and those may be staged; the rest must not.
    for (int i = 0; i < 3; ++i) {
      const auto flipped = FlipBits(save);
      Check(bytesOnly(flipped), flipped);
    }
    // The same flips in the text: a change within the alphabet decodes to other bytes.
    {
      const auto flipped = FlipBits(save);
      Check(textOnly(engine::Base64::Encode(std::span<const uint8_t>(flipped))), flipped);
    }
    // Truncations and random bytes.
    {
      const std::vector<uint8_t> cut(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(Below(save.size())));
      Check(bytesOnly(cut), cut);
      const auto noise = RandomBytes(Below(save.size() * 2));
      Check(bytesOnly(noise), noise);
    }
    // Broken Base64 never falls back to the good bytes beside it.
    {
      const std::string broken = BreakText(text);
      CloudDocument document = textOnly(broken);
      document["binary"] = save;
      // Cut to nothing, the text is absent and the bytes beside it are the copy.
      Check(document, broken.empty() ? std::optional(save) : engine::Base64::Decode(broken));
    }
    // Another user's document, however good its bytes.
    {
      const std::vector<std::string> ids = {"someone-else", user + " ", "DEVICE-OWNER", "", user.substr(1)};
      CloudDocument document = bytesOnly(save);
      document["userid"] = ids[Below(ids.size())];
      Check(document, std::nullopt);
    }
  }
  // Oversize, in both fields: a good save with a tail still loads, so only the cap stops it.
  std::vector<uint8_t> oversize = save;
  oversize.resize(KrFirebaseDataProp::kMaxSaveBytes + 1 + Below(4096), 0);
  ASSERT_TRUE(LoaderTakes(oversize));
  Check(bytesOnly(oversize), std::nullopt);
  Check(textOnly(engine::Base64::Encode(std::span<const uint8_t>(oversize))), std::nullopt);

  EXPECT_EQ(ReadBytes(SaveFile()), local);
  // The mutations must exercise both sides.
  RecordProperty("accepted", accepted);
  RecordProperty("refused", refused);
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 200);
}

}  // namespace
}  // namespace Kestrune
