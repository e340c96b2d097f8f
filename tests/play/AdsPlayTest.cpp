// The rewarded advert as a player meets it, on the offline popup of the shipped game over the local ad stand-in:
// a tap on its advert button pays nothing in that frame and the doubled amount once the advert was watched, with
// one watch counted and the placement reported; an advert that cannot be filled shows the toast, pays nothing
// and leaves the button usable; a save owning no-ads shows the no-ads face, which pays in the tap's frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ui/UISystem.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupToastmessage.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Averages two opposite corners, so corners at (100, 200) and (300, 260) give (200, 230), the
// point handed to InjectClick. The component needs a RectTransform beside it, as the result is
// used without a check.
engine::Vector2 ScreenCentre(const engine::Component* part) {
  engine::Vector3 c[4];
  part->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The reference points into the given game's save data, so it is fetched again after each relaunch
// instead of being kept.
StageData& StageOf(GameRoot& root) { return *root.UserData().mainData->StageData; }

// The clock, settings and save folder outlive the single games. Progress passes from one launch to
// the next only through the files in that folder, which is why edits to the player data are saved
// before a game goes away.
class AdsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    // Installed before the first boot, so the game starts at the set hour and not at the
    // machine's.
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
    boottest::GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900));
    for (int key : TutorialSystem::StartTutorialArr) root.UserData().Tutorial.Add(key);
    root.UserData().Tutorial.Add(TutorialSystem::Tuto_AddClass);
    StageOf(root).GetClassData(101)->isOpen = true;
    // This game is local to SetUp and ends with it; without the save the tutorial keys and the
    // open class would not reach Launch.
    root.UserData().Save(true);
  }
  void TearDown() override {
    // The environment variable and the device clock are process-wide, so both are undone for
    // whichever test runs next.
    unsetenv("KR_LOCAL_ADS");
    engine::DeviceClock::Set(nullptr);
  }

  // Three hours later, with the stand-in answering as `profile`: the launch up to the shown offline popup.
  PopupOfflineReward* Launch(const char* profile) {
    // Set ahead of the boot; the last argument overwrites the profile left by the previous launch.
    setenv("KR_LOCAL_ADS", profile, 1);
    // The advances add up: three launches move the clock from 10:00 to 13:00, 16:00 and 19:00.
    clock->Advance(engine::TimeSpan(3, 0, 0));
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = playtest::kFont;
    if (!engine::RenderSystem::Attach(render, &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    // No failure is recorded here; the null result makes the caller's assertion stop the test.
    if (!game->Boot()) return nullptr;
    PopupOfflineReward* popup = nullptr;
    game->host.StepUntil(
        [&] {
          popup = root().UISystem().GetUI<PopupOfflineReward>();
          return popup && popup->gameObject()->activeInHierarchy() && popup->IsShowDone();
        },
        900);
    // The buttons take touches after the screen's touch lock.
    game->host.StepSeconds(1.2);
    // Drops what the start-up recorded, so the event checks count from the shown popup on.
    KrAnalyticsProp::ClearRecord();
    return popup;
  }
  void Close() {
    // The renderer is detached while the game still exists, the reverse of the order in Launch.
    engine::RenderSystem::Detach();
    game.reset();
  }
  // Valid only between Launch and Close, as the pointer is empty otherwise.
  GameRoot& root() { return *game->root(); }
  int Watched() { return root().UserData().GetRecordCount(Config::RecordCountKeys::AdWatchCount); }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  // Declared before the game, so it is destroyed after it.
  boottest::TempFolder folder{"kr_ads_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

// The three launches share one save and must stay in this order: the second one stores the no-ads
// package that the third relies on.
TEST_F(AdsPlay, TheOfflineAdvertPaysOnceWatchedAndTheNoAdsFacePaysAtOnce) {
  {
    SCOPED_TRACE("watched");
    PopupOfflineReward* popup = Launch("Earned");
    ASSERT_NE(popup, nullptr);
    engine::Button* face = popup->adsButton->adsBtn.Get();
    ASSERT_TRUE(face->gameObject()->activeInHierarchy());
    const BigInteger before = StageOf(root()).Money.Value();
    const BigInteger doubled = popup->adReward;
    const int watched = Watched();
    engine::Input::InjectClick(ScreenCentre(face));
    game->host.Step(1);
    EXPECT_EQ(StageOf(root()).Money.Value(), before) << "nothing in the tap's frame";
    // Shows that the tap was taken, which the unchanged money alone would not prove.
    EXPECT_FALSE(face->interactable());
    // Waits for any change within 1,500 steps; the next check then pins the amount, so 500 with a
    // reward of 200 must read 700.
    ASSERT_TRUE(game->host.StepUntil([&] { return StageOf(root()).Money.Value() != before; }, 60 * 25));
    EXPECT_EQ(StageOf(root()).Money.Value(), before + doubled);
    EXPECT_EQ(Watched(), watched + 1);
    const auto logs = boottest::EventsNamed("m_ads_reward");
    // Both size checks stop the test before the indexing below could run past the end.
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_EQ(logs[0].parameters.size(), 4u);
    EXPECT_EQ(logs[0].parameters[2]._key, "idx");
    EXPECT_EQ(logs[0].parameters[2]._strvalue, "offlinebonus");
    EXPECT_TRUE(game->host.StepUntil([&] { return !popup->gameObject()->activeInHierarchy(); }, 120));
    Close();
  }
  {
    SCOPED_TRACE("not filled");
    PopupOfflineReward* popup = Launch("NotFilled");
    ASSERT_NE(popup, nullptr);
    engine::Button* face = popup->adsButton->adsBtn.Get();
    const BigInteger before = StageOf(root()).Money.Value();
    const int watched = Watched();
    engine::Input::InjectClick(ScreenCentre(face));
    ASSERT_TRUE(game->host.StepUntil([&] { return root().UISystem().isOpenUI<PopupToastmessage>(); }, 60 * 25));
    // The button may come back some steps after the toast, so it gets up to 60 more.
    ASSERT_TRUE(game->host.StepUntil([&] { return face->interactable(); }, 60));
    EXPECT_EQ(StageOf(root()).Money.Value(), before);
    EXPECT_EQ(Watched(), watched);
    EXPECT_TRUE(boottest::EventsNamed("m_ads_reward").empty());
    EXPECT_TRUE(popup->gameObject()->activeInHierarchy()) << "the offer stays";
    // No-ads for the next launch, then the normal amount on the way out.
    root().ShopSystem().ApplyPackage(4, true, true);
    root().UserData().Save(true);
    Close();
  }
  {
    SCOPED_TRACE("no-ads");
    // The same profile as in the first launch, so the different face comes from the saved package
    // and not from the advert's answer.
    PopupOfflineReward* popup = Launch("Earned");
    ASSERT_NE(popup, nullptr);
    engine::Button* face = popup->adsButton->noAdsBtn.Get();
    ASSERT_TRUE(face->gameObject()->activeInHierarchy());
    EXPECT_FALSE(popup->adsButton->adsBtn->gameObject()->activeSelf());
    std::string error;
    const std::filesystem::path shot = playtest::ShotFolder(folder.path()) / "ads-noads-face.png";
    EXPECT_TRUE(engine::RenderSystem::Current()->SaveScreenshot(shot, &error)) << error;
    const BigInteger before = StageOf(root()).Money.Value();
    const BigInteger doubled = popup->adReward;
    engine::Input::InjectClick(ScreenCentre(face));
    game->host.Step(1);
    EXPECT_EQ(StageOf(root()).Money.Value(), before + doubled) << "in the tap's frame";
    // A few more steps, so that an event reported late would still be caught.
    game->host.Step(5);
    EXPECT_TRUE(boottest::EventsNamed("m_ads_reward").empty());
    Close();
  }
}

}  // namespace
}  // namespace Kestrune
