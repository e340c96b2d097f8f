// The one-time point event as a stage-2 player meets it: the event starts by itself when its content opens, a
// class step to a multiple of ten and a seat send points flying to the HUD's event button, feeding a level's
// points raises the level and lights its step's dot, and an event whose end has passed when the game starts
// again shows its end popup, then announces the next event, which runs with its own number and end date in
// "Master.dat".

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PopupEventOnetimeEnd.h"
#include "progression/PopupEventOnetimeOpen.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;
using playtest::PlayDriver;
using Type = OneTimeEventSystem::AddPointType;

constexpr int kClass = 201;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }

// Steps until popup T is on top and fully shown; any other popup in its way (the offline earnings after a long
// absence) is closed.
template <class T>
T* ShownPastOthers(PlayDriver& play) {
  for (int i = 0; i < 80; ++i) {
    play.StepSeconds(0.25);
    UIBase* top = play.ui().GetOpenPopupLastUI();
    if (auto* mine = dynamic_cast<T*>(top)) {
      if (!mine->IsShowDone()) continue;
      play.StepSeconds(0.6);
      return play.ui().GetUI<T>();
    }
    if (top && top->IsShowDone()) top->Hide();
  }
  return nullptr;
}

class ClockGuard {
 public:
  ClockGuard() {
    clock->SetFixedOffset(TimeSpan(0));
    clock->SetLocalNow(DateTime(2026, 3, 10, 15, 20, 0));
    engine::DeviceClock::Set(clock);
  }
  ~ClockGuard() { engine::DeviceClock::Set(nullptr); }
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
};

TEST(OneTimeEventPlay, RoomPointsFlyToTheHudFeedingLevelsUpAndAnExpiredEventHandsOverToTheNext) {
  ClockGuard time;
  PlayDriver play("kr_onetime_event");
  ASSERT_TRUE(play.Start({.stage = 2,
                          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
                          .money = BigInteger(10000000),
                          .fame = 100,
                          .more = [](GameRoot& root) {
                            auto room = root.UserData().mainData->StageData->GetClassData(kClass);
                            room->isOpen.SetValue(true);
                            room->levelProp[Config::ClassLevelIndexStep]->SetValue(9);
                          }}));
  OneTimeEventSystem& events = play.root().OneTimeEventSystem();
  ASSERT_NE(events.CurUserData, nullptr) << "the content opens on stage 2 and the first event starts by itself";
  const std::shared_ptr<OneTimeEventSaveData> first = events.CurUserData;
  EXPECT_EQ(first->Idx, 1);
  EXPECT_EQ(first->EndDate, DateTime(2026, 3, 13, 9, 0, 0));
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(Shown(hud->oneTimeEventBtn.Get()));

  // Every typed grant from here on; whatever the students earn meanwhile counts the same way.
  auto typed = std::make_shared<std::vector<Type>>();
  events.OnAddPoint.Connect([typed](Type type) { typed->push_back(type); });
  auto earned = [&] {
    return std::accumulate(typed->begin(), typed->end(), 0,
                           [&](int sum, Type type) { return sum + events.PointValue(type); });
  };
  auto count = [&](Type type) { return std::count(typed->begin(), typed->end(), type); };

  InGameRoomClass* room =
      play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(kClass);
  ASSERT_NE(room, nullptr);
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(Shown(panel->stepPromoteBtn.Get()));
  ASSERT_TRUE(play.Tap(panel->stepPromoteBtn.Get()));
  auto& step = *play.Stage().GetClassData(kClass)->levelProp[Config::ClassLevelIndexStep];
  ASSERT_EQ(step.Value(), 10);
  ASSERT_EQ(count(Type::ClassroomStep), 1);
  EXPECT_LT(first->SavePoint.Value(), earned()) << "the step's points are still in the air";
  ASSERT_TRUE(play.StepUntil([&] { return first->SavePoint.Value() == earned(); }, 600));
  EXPECT_GE(first->SavePoint.Value(), events.PointValue(Type::ClassroomStep));

  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  ASSERT_EQ(step.Value(), 11);
  EXPECT_EQ(count(Type::ClassroomStep), 1) << "11 is no multiple of ten";
  ASSERT_TRUE(play.Tap(panel->seatUpBtn.Get()));
  EXPECT_EQ(count(Type::AddFacilitySeat), 1);
  ASSERT_TRUE(play.StepUntil([&] { return first->SavePoint.Value() == earned(); }, 600));
  std::vector<std::string> logged;
  for (const auto& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_onetime_cur") logged.push_back(e.eventName);
  EXPECT_EQ(logged.size(), typed->size());
  panel->Hide();
  play.StepSeconds(1);

  // Feeding a level's whole count: level 1, its step's dot lit.
  const int need = events.CurRewardDict.at(0)->mission_count();
  play.root().UserData().SetReward(Config::TypeCurrency, static_cast<int>(Config::CurrencyID::OneTimePoint),
                                   BigInteger(need), true);
  const int banked = first->SavePoint.Value();
  events.FeedEnemy(need);
  EXPECT_EQ(first->Level.Value(), 1);
  EXPECT_EQ(first->Point.Value(), 0);
  EXPECT_EQ(first->SavePoint.Value(), banked - need);
  const auto badge = play.root().GameNotification().GetData(GameNotificationSystem::NotificationCategory::GetOneTimeReward, 1, -1);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->on.Value());
  // Past the end when the game starts again: the end popup, then the next event's. (The absence is marked as
  // paid, so that no offline earnings hold the start.)
  const DateTime back(2026, 3, 14, 10, 0, 0);
  play.Stage().StampLastLoginTime(back);
  play.root().UserData().Save(true);
  time.clock->SetLocalNow(back);
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().OneTimeEventSystem().CurUserData, nullptr) << "no event runs while the end is shown";
  PopupEventOnetimeEnd* end = ShownPastOthers<PopupEventOnetimeEnd>(play);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->eventIndex, 1);
  ASSERT_TRUE(play.Tap(end->closeBtn.Get()));
  PopupEventOnetimeOpen* open = ShownPastOthers<PopupEventOnetimeOpen>(play);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->iconFly);
  ASSERT_TRUE(play.Tap(open->closeBtn.Get()));
  play.StepSeconds(1);
  OneTimeEventSystem& next = play.root().OneTimeEventSystem();
  ASSERT_NE(next.CurUserData, nullptr);
  EXPECT_EQ(next.CurUserData->Idx, 2);
  EXPECT_EQ(next.CurUserData->EndDate, DateTime(2026, 3, 17, 9, 0, 0));
  EXPECT_TRUE(Shown(play.ui().GetUI<HUDTotal>()->oneTimeEventBtn.Get()));

  play.root().UserData().Save(true);
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->onetimeevents();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 2u);
  EXPECT_EQ(saved->Get(0)->idx(), 2);
  EXPECT_EQ(saved->Get(0)->enddate(), DateTime(2026, 3, 17, 9, 0, 0).Ticks());
  EXPECT_EQ(saved->Get(0)->curlv(), 0);
  EXPECT_EQ(saved->Get(1)->idx(), 1);
  EXPECT_EQ(saved->Get(1)->curlv(), 1);
}

}  // namespace
}  // namespace Kestrune
