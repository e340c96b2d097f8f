// The game-specific commands through the dispatcher, over a game booted as the play tests boot it: the fixed
// answers, the service identifiers, the advert facade with a stand-in installed, and the save reload with its
// checks before anything is staged, including a run of damaged saves.

#include <gtest/gtest.h>

#include <iostream>
#include <span>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/platform/Application.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/KrFirebaseDataProp.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrMaxProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/AdSdk.h"
#include "services/KrMaxProp.h"
#include "services/PluginSystem.h"
#include "testserver/ServerFixture.h"

namespace {

using nlohmann::json;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Command(const std::string& name, json members = json::object()) {
  members["messageId"] = "m";
  members["commandName"] = name;
  return members.dump();
}

class GameCommands : public kr_test::ServerTest {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    root().UserData().Save(true);
    save = ReadFile(root().UserData().GetSaveFilePath());
    ASSERT_TRUE(Kestrune::KrFirebaseDataProp::PassesLoadCheck(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(save.data()), save.size())));
    staging = root().UserData().GetSaveFilePath();
    staging += ".backup";
  }
  void TearDown() override { Kestrune::KrPlatformLoginProp::SetCurrentUser(std::nullopt); }
  Kestrune::GameRoot& root() { return *game->root(); }
  // The reply's data, which travels as JSON text.
  json Data(const std::string& request) {
    kr_test::Reply reply = Ask(request);
    EXPECT_FALSE(reply.HasError()) << reply.json.dump();
    if (reply.HasError() || reply.json["data"].is_null()) return json();
    return json::parse(reply.DataText());
  }
  kr_test::Reply Reload(const std::string& bytes) {
    return Ask(Command("reloadUserData", {{"userdata", engine::Base64::Encode(std::string_view(bytes))}}));
  }
  // Steps until a reload asked for has loaded and the academy is back.
  bool Reloaded() {
    return game->host.StepUntil(
        [&] { return !Kestrune::ProjectUtility::IsReloadWaiting() && boottest::InMainMode(root()); }, 900);
  }

  boottest::TempFolder folder{"kr_game_commands"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::string save;
  std::filesystem::path staging;
};

TEST_F(GameCommands, TheFixedAnswersAndTheServiceIdentifiers) {
  root().UserData().ShopData->PurchasePackages.Add(1);
  EXPECT_EQ(Data(Command("getIapList")), json::array());
  EXPECT_EQ(Data(Command("getPurchasePackages")), json::array()) << "even with a package bought";
  EXPECT_EQ(Data(Command("openPopupMailBox", {{"backendUserId", "x"}})), "Ok");
  EXPECT_EQ(Ask(Command("getObjectComponentProperty")).ErrorType(), "invalidCommand");
  EXPECT_TRUE(Data(Command("getAppsflyerID")).is_null());
  EXPECT_TRUE(Data(Command("getCertificateFingerprint")).is_null());

  EXPECT_EQ(Ask(Command("getFirebaseID")).ErrorType(), "nullReferenceException") << "nobody signed in";
  Kestrune::KrPlatformLoginProp::SetCurrentUser(Kestrune::CloudUser{"user-7"});
  EXPECT_EQ(Data(Command("getFirebaseID")), "user-7");
}

TEST_F(GameCommands, TheAdvertCommandsGoThroughTheFacade) {
  ASSERT_TRUE(root().PluginSystem().ADProp) << "the hub makes the advert facade";
  Kestrune::KrMaxProp& ads = *root().PluginSystem().ADProp;
  auto& sdk = static_cast<Kestrune::LocalAdSdk&>(ads.Sdk());
  const std::string info = Data(Command("getAdInfo"));
  EXPECT_EQ(info.rfind("[KrMaxProp] === Rewarded Ads Info ===\n", 0), 0u) << info;
  EXPECT_NE(info.find("\n[KrMaxProp] === Interstitial Ads Info ===\n"), std::string::npos) << info;

  const int rewarded = ads.rewardRequestCount;
  const size_t calls = sdk.calls.size();
  for (const char* type : {"Rewarded", "REWARDED", "rewarded"})
    EXPECT_EQ(Data(Command("showAd", {{"adType", type}})), "Ok");
  EXPECT_EQ(ads.rewardRequestCount, rewarded + 3);
  EXPECT_FALSE(ads.OnRewardResult) << "no reward of the game follows";
  const int interstitials = ads.interstitialRequestCount;
  EXPECT_EQ(Data(Command("showAd", {{"adType", "Interstitial"}})), "Ok");
  EXPECT_EQ(ads.interstitialRequestCount, interstitials + 1);
  // The stand-in was asked to load or show.
  game->host.Step(10);
  EXPECT_GT(sdk.calls.size(), calls);

  kr_test::Reply banner = Ask(Command("showAd", {{"adType", "banner"}}));
  EXPECT_EQ(banner.ErrorType(), "unknownError");
  EXPECT_EQ(banner.ErrorMessage(), "Invalid ad type");
  EXPECT_EQ(Ask(Command("showAd")).ErrorType(), "nullReferenceException") << "no adType";
  EXPECT_EQ(ads.rewardRequestCount, rewarded + 3);
  EXPECT_EQ(ads.interstitialRequestCount, interstitials + 1);
}

TEST_F(GameCommands, AReloadStagesOnlyAVerifiedSaveAndTheGameRestartsOnIt) {
  engine::Application::SetProductName("Magic Academy");
  // A staging file already there stays unless a verified save replaces it.
  { std::ofstream(staging, std::ios::binary) << "earlier"; }
  kr_test::Reply notBase64 = Ask(Command("reloadUserData", {{"userdata", "not base64!"}}));
  EXPECT_EQ(notBase64.ErrorType(), "unknownError");
  EXPECT_EQ(Reload(save.substr(0, save.size() / 2)).ErrorType(), "unknownError") << "half a save";
  EXPECT_EQ(ReadFile(staging), "earlier");
  EXPECT_FALSE(Kestrune::ProjectUtility::IsReloadWaiting());

  // During start-up nothing is written either.
  Kestrune::GameRoot::LoadComplete = false;
  EXPECT_EQ(Reload(save).ErrorType(), "couldNotPerformOperation");
  Kestrune::GameRoot::LoadComplete = true;
  EXPECT_EQ(ReadFile(staging), "earlier");

  // A save of the same player with more money: staged, then the game reloads on it. The player is past the
  // second class's tutorial, which that money would bring on the reload.
  root().UserData().Tutorial.Add(4);
  Kestrune::StageData& stage = *root().UserData().mainData->StageData;
  const engine::BigInteger money = stage.Money.Value();
  stage.Money = money + engine::BigInteger(int64_t{12345});
  root().UserData().Save(true);
  const std::string richer = ReadFile(root().UserData().GetSaveFilePath());
  stage.Money = money;
  root().UserData().Save(true);

  kr_test::LogCapture log;
  kr_test::Reply ok = Reload(richer);
  EXPECT_FALSE(ok.HasError()) << ok.json.dump();
  EXPECT_EQ(json::parse(ok.DataText()), "Ok");
  EXPECT_EQ(ReadFile(staging), richer);
  EXPECT_TRUE(Kestrune::ProjectUtility::IsReloadWaiting());
  bool named = false;
  for (const auto& [type, line] : log.lines)
    named = named || line.find("product name Magic Academy") != std::string::npos;
  EXPECT_TRUE(named);

  ASSERT_TRUE(Reloaded());
  EXPECT_FALSE(std::filesystem::exists(staging)) << "the load took it";
  EXPECT_EQ(root().UserData().mainData->StageData->Money.Value(), money + engine::BigInteger(int64_t{12345}));
  EXPECT_EQ(ReadFile(root().UserData().GetSaveFilePath()), richer) << "and wrote it as the save file";
}

TEST_F(GameCommands, WithoutAGameRootTheCommandsThatNeedOneAnswerNullReference) {
  game.reset();
  ASSERT_EQ(Kestrune::GameRoot::GetInstance(), nullptr);
  EXPECT_EQ(Ask(Command("getAdInfo")).ErrorType(), "nullReferenceException");
  EXPECT_EQ(Ask(Command("showAd", {{"adType", "rewarded"}})).ErrorType(), "nullReferenceException");
  // The save is checked first; then the missing root stops it before anything is written.
  EXPECT_EQ(Ask(Command("reloadUserData", {{"userdata", "%%"}})).ErrorType(), "unknownError");
  EXPECT_EQ(Reload(save).ErrorType(), "nullReferenceException");
  EXPECT_FALSE(std::filesystem::exists(staging));
}

TEST_F(GameCommands, DamagedSavesAreNeverStaged) {
  std::mt19937 random(95);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  int staged = 0;
  int refused = 0;
  for (int i = 0; i < 90; ++i) {
    std::string bytes = save;
    switch (i % 3) {
      case 0:  // bit flips
        for (int flips = 1 + static_cast<int>(pick(4)); flips > 0; --flips)
          bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1:  // cut short
        bytes.resize(pick(bytes.size()));
        break;
      default:  // random bytes of a save's size
        for (char& c : bytes) c = static_cast<char>(pick(256));
        break;
    }
    SCOPED_TRACE("mutation " + std::to_string(i));
    const bool passes = Kestrune::KrFirebaseDataProp::PassesLoadCheck(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::filesystem::remove(staging);
    kr_test::Reply reply = Reload(bytes);
    EXPECT_EQ(!reply.HasError(), passes) << reply.json.dump();
    if (passes) {
      ++staged;
      EXPECT_EQ(ReadFile(staging), bytes);
      ASSERT_TRUE(Reloaded());
    } else {
      ++refused;
      EXPECT_FALSE(std::filesystem::exists(staging));
    }
  }
  std::cout << "[ reload ] 90 damaged saves: " << refused << " refused, " << staged
            << " passed the load check and were loaded\n";
  EXPECT_GT(refused, 60);
}

}  // namespace
