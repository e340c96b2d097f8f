// The offline reward as a player meets it: the shipped game booted in one player folder with the device clock
// moved between launches. Three hours away show the popup at the start with the two-hour cap; a tap on Collect
// pays it, "Master.dat" holds the payment's stamp at once, and a launch a minute later offers nothing. Then random
// launches, absences, payments, trips to the background and kills, with the device clock set a day either way,
// never pay more seconds than the player was really away plus the furthest the clock was set ahead.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/AdsButton.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

using playtest::kFont;

engine::Vector2 ScreenCentre(const engine::Component* part) {
  engine::Vector3 c[4];
  part->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

StageData& StageOf(GameRoot& root) { return *root.UserData().mainData->StageData; }

PopupOfflineReward* ShownPopup(GameRoot& root) {
  PopupOfflineReward* popup = root.UISystem().GetUI<PopupOfflineReward>();
  return popup && popup->gameObject()->activeInHierarchy() ? popup : nullptr;
}

class OfflineRewardPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
  }
  void TearDown() override { engine::DeviceClock::Set(nullptr); }

  // The first launch of a new player who has played the start tutorials and the second class's (the offline pay
  // would bring it), with class 101 open; saved and left.
  void FirstLaunch() {
    boottest::GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900));
    EXPECT_EQ(ShownPopup(root), nullptr) << "nothing to pay a new player";
    for (int key : TutorialSystem::StartTutorialArr) root.UserData().Tutorial.Add(key);
    root.UserData().Tutorial.Add(TutorialSystem::Tuto_AddClass);
    StageOf(root).GetClassData(101)->isOpen = true;
    root.UserData().Save(true);
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  boottest::TempFolder folder{"kr_offline_reward_play"};
  boottest::BootSettings settings;
};

TEST_F(OfflineRewardPlay, ThreeHoursAwayPayTheCappedIncomeOnceAndTheSaveHoldsThePaymentAtOnce) {
  FirstLaunch();
  clock->Advance(engine::TimeSpan(3, 0, 0));

  engine::DateTime paidAt;
  BigInteger moneyAfter;
  {
    boottest::GameBoot game(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = kFont;
    ASSERT_NE(engine::RenderSystem::Attach(render, &error), nullptr) << error;
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    // The start of the stage shows the offer before the academy is ready.
    PopupOfflineReward* popup = nullptr;
    ASSERT_TRUE(game.host.StepUntil([&] { return (popup = ShownPopup(root)) && popup->IsShowDone(); }, 900));
    EXPECT_FALSE(root.InGameSystem().InitPopupDone);
    EXPECT_GE(popup->offlineTime, 10790);
    EXPECT_LE(popup->offlineTime, 10830);
    EXPECT_EQ(popup->applyTime, 7200);
    EXPECT_EQ(popup->timeSlider ? popup->timeSlider->value() : -1.0f, 7200.0f);
    // The desk earns 60 / 4 s × (4 + 2 for class 101) = 90 a minute, the class its own tuition.
    EXPECT_EQ(ProjectUtility::GetAdmissionReward(), BigInteger(90));
    const BigInteger perMinute = ProjectUtility::GetAcademyReward();
    const BigInteger offered = perMinute * BigInteger(int64_t{120}) / BigInteger(int64_t{2});
    EXPECT_EQ(popup->normalReward, offered);
    EXPECT_EQ(popup->smallRewardText->text(), KrUtility::CalculateMoneyToShortString(offered));
    EXPECT_EQ(popup->adsButton->adsText->text(), "Get x2");

    // Collect waits its second, then pays.
    const BigInteger before = StageOf(root).Money.Value();
    engine::Button* collect = popup->closeBtn.Get();
    ASSERT_NE(collect, nullptr);
    EXPECT_FALSE(collect->gameObject()->activeSelf()) << "held back for a second";
    game.host.StepSeconds(1.2);
    ASSERT_TRUE(collect->gameObject()->activeInHierarchy());
    engine::Input::InjectClick(ScreenCentre(collect));
    ASSERT_TRUE(game.host.StepUntil([&] { return ShownPopup(root) == nullptr; }, 120));
    EXPECT_EQ(StageOf(root).Money.Value(), before + offered);
    EXPECT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 300)) << "the chain goes on";
    paidAt = StageOf(root).LastLoginTime;
    moneyAfter = StageOf(root).Money.Value();
    EXPECT_LT((TimeSystem::GetCurTime() - paidAt).TotalSeconds(), 10.0);
    engine::RenderSystem::Detach();
  }  // killed: no pause, no quit

  clock->Advance(engine::TimeSpan(0, 1, 0));
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  EXPECT_EQ(StageOf(root).LastLoginTime, paidAt) << "\"Master.dat\" was written with the payment";
  EXPECT_EQ(StageOf(root).Money.Value(), moneyAfter);
  ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900));
  EXPECT_EQ(ShownPopup(root), nullptr) << "a minute away pays nothing";
}

TEST_F(OfflineRewardPlay, RandomLaunchesNeverPayMoreThanTheTimeAwayPlusTheClockSetAhead) {
  int payments = 0;
  int kills = 0;
  int backgrounds = 0;
  for (int sequence = 0; sequence < 6; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    boottest::TempFolder player{"kr_offline_reward_robust"};
    settings.player = player.path() / "player";
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    FirstLaunch();
    // Half the sequences never touch the clock: there nothing may be paid beyond the time really away.
    const bool movesClock = sequence % 2 == 1;
    // Real time since the first launch, how far the device clock runs ahead of it now and at most, and what
    // the popups paid for.
    double real = 0;
    double ahead = 0;
    double furthestAhead = 0;
    double paid = 0;
    std::mt19937 random(20261227u + static_cast<unsigned>(sequence));
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto seconds = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    for (int launch = 0; launch < 8; ++launch) {
      SCOPED_TRACE("launch " + std::to_string(launch));
      const int away = seconds(200, 3000);
      clock->Advance(engine::TimeSpan::FromSeconds(away));
      real += away;
      if (movesClock && chance(0.4)) {
        const double move = chance(0.5) ? 86400 : -86400;
        clock->Advance(engine::TimeSpan::FromSeconds(move));
        ahead += move;
        furthestAhead = std::max(furthestAhead, ahead);
      }

      boottest::GameBoot game(settings);
      ASSERT_TRUE(game.Boot());
      GameRoot& root = *game.root();
      const int killAt = chance(0.4) ? seconds(1, 200) : -1;
      bool killed = false;
      for (int frame = 0; frame < 600 && !killed; ++frame) {
        game.host.Step();
        if (frame == killAt) {
          killed = true;
          break;
        }
        PopupOfflineReward* popup = ShownPopup(root);
        if (popup && popup->IsShowDone()) {
          if (chance(0.5)) {
            // A trip to the background with the offer up, perhaps never to come back.
            ++backgrounds;
            root.OnApplicationPause(true);
            game.host.StepWithDelta(seconds(30, 3000));
            if (chance(0.4)) {
              killed = true;
              break;
            }
            root.OnApplicationPause(false);
            game.host.Step(2);
            popup = ShownPopup(root);
            ASSERT_NE(popup, nullptr);
          }
          paid += popup->applyTime;
          ++payments;
          if (chance(0.5)) popup->OnClickAds();
          popup->Hide();
          game.host.Step(2);
          // Killed right after the payment: only what was saved then counts.
          if (chance(0.3)) {
            killed = true;
            break;
          }
        }
        if (boottest::InMainModeAt(root, 1) && frame > 300) break;
      }
      if (killed) ++kills;
      // The device clock follows the time the launch ran, background included.
      const double ran = engine::Time::realtimeSinceStartup();
      real += ran;
      clock->Advance(engine::TimeSpan::FromSeconds(ran));
      ASSERT_LE(paid, real + furthestAhead)
          << "paid " << paid << " s after " << real << " s away, the clock at most " << furthestAhead << " s ahead";
    }
  }
  std::cout << "[ offline ] 6 sequences of 8 launches: " << payments << " payments, " << backgrounds
            << " trips to the background with the offer up, " << kills << " kills\n";
  EXPECT_GT(payments, 10);
}

}  // namespace
}  // namespace Kestrune
