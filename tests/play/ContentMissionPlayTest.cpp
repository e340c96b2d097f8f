// A stage-1 player's content mission: the gem-spending mission of the second reward step counts the gems spent
// on the magic-stone page, clears, lights the mission badge, is claimed with its event, and the used-up chain and
// the full step are in "Master.dat".

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "academy/screens/ItemMagicStoneUse.h"
#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PopupHelpinfoMagicStone.h"
#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/ui/Button.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Content = MissionSystem::ContentMissionType;

ItemMagicStoneUse* Row(PageMagicStoneUse& page, int ability) {
  for (const auto& row : page.magicStoneItemList)
    if (row && row->index == ability) return row.Get();
  return nullptr;
}

TEST(ContentMissionPlay, GemsSpentOnTheMagicStonePageClearTheLastMissionOfTheStep) {
  playtest::PlayDriver play("kr_content_mission_play");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .more = [](GameRoot& root) {
                            StageData& stage = *root.UserData().mainData->StageData;
                            // Slot 2 past its order 2 opens the content missions.
                            stage.MissionDataList[1]->activeOrder.SetValue(3);
                            stage.GetClassData(105)->isOpen.SetValue(true);
                            // Order 5 spends 100 gems; step 2 has two of its three clears.
                            stage.contentMissionData->activeOrder.SetValue(5);
                            stage.contentMissionData->activeType.SetValue(static_cast<int>(Content::UseGem));
                            stage.contentMissionRewardStep.SetValue(2);
                            root.UserData().Cash.SetValue(300);
                          }}));
  GameRoot& root = play.root();
  MissionSystem& missions = root.MissionSystem();
  ContentsOpenSystem& contents = root.ContentsOpenSystem();
  ASSERT_TRUE(contents.IsOpen(ContentsOpenIndex::ContentMission));
  ASSERT_TRUE(missions.conMission->SlotEnable.Value());
  ASSERT_NE(missions.conMission->td, nullptr);
  EXPECT_EQ(missions.conMission->td->order(), 5);
  EXPECT_EQ(missions.contentMissionCount.Value(), 2);
  ASSERT_NE(missions.rewardTd, nullptr);
  EXPECT_EQ(missions.rewardTd->content_mission_reward_count(), 3);
  MissionData& record = *play.Stage().contentMissionData;
  EXPECT_EQ(record.activeValue.Value(), BigInteger(0));

  // The magic-stone page, opened from the bottom menu; its first-visit help is closed.
  contents.GetOpenProperty(ContentsOpenIndex::MagicStone)->SetValue(true);
  play.Step(2);
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  ASSERT_NE(bottom, nullptr);
  ASSERT_TRUE(play.Tap(bottom->MagicStoneBtn.Get()));
  PageMagicStoneUse* page = play.UntilShown<PageMagicStoneUse>();
  ASSERT_NE(page, nullptr);
  if (play.StepUntil([&] { return play.ui().isOpenUI<PopupHelpinfoMagicStone>(); }, 60)) {
    play.ui().GetUI<PopupHelpinfoMagicStone>()->Hide();
    ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoMagicStone>(); }));
  }
  play.Step(20);

  // Learning ability 1 with gems (20) and raising it (40): 60 of 100.
  ItemMagicStoneUse* first = Row(*page, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(play.Tap(first->unlockGemBtn.Get()));
  play.Step(2);
  ASSERT_TRUE(play.Tap(first->upgradeGemBtn.Get()));
  play.Step(2);
  EXPECT_EQ(root.UserData().Cash.Value(), 240);
  EXPECT_EQ(record.activeValue.Value(), BigInteger(60));
  EXPECT_FALSE(missions.conMission->isClear.Value());

  // Raising it again (60) passes the goal: held at 100, cleared, and the content entry of the mission badge lit.
  ASSERT_TRUE(play.Tap(first->upgradeGemBtn.Get()));
  play.Step(2);
  EXPECT_EQ(root.UserData().Cash.Value(), 180);
  EXPECT_EQ(record.activeValue.Value(), BigInteger(100));
  EXPECT_TRUE(missions.conMission->isClear.Value());
  auto badge = root.GameNotification().GetData(GameNotificationSystem::NotificationCategory::ClearMission, 3, -1);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->on.Value());

  // The claim: its event, the chain used up, the step's three clears made.
  KrAnalyticsProp::ClearRecord();
  missions.NextContentMission();
  const auto events = boottest::EventsNamed("m_content_mission_clear");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].parameters.size(), 4u);
  EXPECT_EQ(events[0].parameters[0]._value, 1);
  EXPECT_EQ(events[0].parameters[2]._key, "idx");
  EXPECT_EQ(events[0].parameters[2]._value, 5);
  EXPECT_EQ(record.activeType.Value(), -1);
  EXPECT_EQ(missions.conMission->td, nullptr);
  EXPECT_EQ(missions.contentMissionCount.Value(), 3);
  EXPECT_FALSE(badge->on.Value());

  ASSERT_EQ(root.UserData().SaveFile(), SaveResult::Written);
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist();
  ASSERT_TRUE(saved && saved->contentmissiondata());
  EXPECT_EQ(saved->contentmissiondata()->order(), 6);
  EXPECT_EQ(saved->contentmissiondata()->type(), -1);
  EXPECT_EQ(saved->contentmissionrewardstep(), 2);
}

}  // namespace
}  // namespace Kestrune
