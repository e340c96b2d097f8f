// The class panel on the shipped stage 1: its way between the class rooms (a tap on class 101 opens it with the
// class's number and name; the right button moves the camera on without a new backup, so closing after two
// moves returns to the view from before the first tap; a closed neighbour's button is hidden and the last class
// has none; a class the stage does not know closes the panel), and its three upgrade tracks bought through the
// buttons, with the world room following, the analytics sent and "Master.dat" holding the levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/ItemClassSkill.h"
#include "academy/screens/ItemClassSymbol.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupHelpinfoClassSuccessRate.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/screens/PopupInfoClass.h"
#include "academy/screens/PopupInfoSkill.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "minigames/MiniGameReports.h"
#include "minigames/MiniGameSystem.h"
#include "play/MissionGuide.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/GameNotificationRegister.h"
#include "ui/PlayParticles.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

TEST(ClassPanelPlay, TheRightButtonWalksTheOpenClassesAndClosingReturnsToTheViewBeforeTheFirstTap) {
  PlayDriver play("kr_class_panel_moves");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            for (int idx : {101, 102, 103})
                              root.UserData().mainData->StageData->GetClassData(idx)->isOpen.SetValue(true);
                          }}));
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* first = stage->GetClassRoomByIdx(101);
  ASSERT_NE(first, nullptr);
  engine::Camera* eye = play.Eye();
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  const float sizeBefore = eye->orthographicSize();
  ASSERT_NE(sizeBefore, Config::BasicZoom);

  play.TapWorld(first->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr) << "the tap opens the class panel";
  play.StepSeconds(2);
  EXPECT_EQ(panel->classIdx, 101);
  EXPECT_EQ(panel->indexText->text(), "1");
  EXPECT_EQ(panel->titleText->text(), "Herbology");
  EXPECT_FALSE(Shown(panel->leftBtn.Get())) << "the first class has no left neighbour";
  ASSERT_TRUE(Shown(panel->rightBtn.Get()));
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  const float backup = pan->backupCamSize;
  // Slot 3's mission is about class 101: its toast shows; no mission is about the next classes.
  const Mission_DataData* classMission = play.root().MissionSystem().missionQueue[2].front();
  ASSERT_EQ(classMission->mission_object_index(), 101);
  EXPECT_EQ(playtest::MissionGuideRow(play), classMission);

  // Two steps right: the camera goes to each class's focus point, the backup stays the first one.
  for (int idx : {102, 103}) {
    SCOPED_TRACE(idx);
    ASSERT_TRUE(play.Tap(panel->rightBtn.Get()));
    play.StepSeconds(2);
    EXPECT_EQ(panel->classIdx, idx);
    EXPECT_EQ(panel->indexText->text(), std::to_string(idx % 100));
    EXPECT_TRUE(Shown(panel->leftBtn.Get()));
    EXPECT_EQ(panel->leftIdx, idx - 1);
    const InGameRoomClass* room = stage->GetClassRoomByIdx(idx);
    const engine::Vector3 at = eye->transform()->position();
    EXPECT_NEAR(at.x, room->FocusTrans->position().x, 0.01f);
    EXPECT_NEAR(at.y, room->FocusTrans->position().y, 0.01f);
    EXPECT_FLOAT_EQ(pan->backupCamSize, backup);
    EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);
  }
  // Class 104 is closed: its button hides, its index is kept.
  EXPECT_FALSE(Shown(panel->rightBtn.Get()));
  EXPECT_EQ(panel->rightIdx, 104);

  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomClass>());
  EXPECT_NEAR(eye->orthographicSize(), sizeBefore, 0.01f) << "the view from before the first tap";
}

TEST(ClassPanelPlay, TheLastClassHasNoRightButtonAndAnUnknownClassClosesThePanelWithAWarning) {
  PlayDriver play("kr_class_panel_ends");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  play.ui().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(108); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Shown(panel->rightBtn.Get())) << "class 108 is the stage's last";
  EXPECT_EQ(panel->leftIdx, 107);

  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Warning && line.find("PopupBottomClass") != std::string::npos)
      warnings.push_back(line);
  });
  panel->Init(999);
  play.StepSeconds(1);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("999"), std::string::npos) << warnings[0];
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomClass>());
}

int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

std::vector<KrAnalyticsEvent> EventsNamed(const std::string& name) {
  std::vector<KrAnalyticsEvent> found;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == name) found.push_back(e);
  return found;
}

TEST(ClassPanelPlay, TheStepSeatAndTimeTracksSpendTheShownPricesAndTheRoomAndTheSaveFollow) {
  PlayDriver play("kr_class_panel_tracks");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000), .fame = 0}));
  StageData& data = play.Stage();
  std::shared_ptr<ClassData> record = data.GetClassData(101);
  ASSERT_TRUE(record && record->isOpen.Value());
  auto level = [&](int which) { return record->levelProp[static_cast<size_t>(which)]->Value(); };
  ASSERT_EQ(level(Config::ClassLevelIndexStep), 1);
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomClass* room = stage->GetClassRoomByIdx(101);
  StageSupportManager& economy = play.root().StageSupportManager();
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  KrAnalyticsProp::ClearRecord();

  // Eight taps on step-up: level 9, each tap spending the price its button showed.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const BigInteger before = data.Money.Value();
    const BigInteger shown = panel->stepPrice;
    EXPECT_EQ(panel->stepUpBtnText->text(), KrUtility::CalculateMoneyToString(shown));
    ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
    EXPECT_EQ(data.Money.Value(), before - shown);
  }
  ASSERT_EQ(level(Config::ClassLevelIndexStep), 9);
  // A promotion level: the promote button in place of step-up, asking for the step's fame.
  EXPECT_FALSE(Shown(panel->stepUpBtn.Get()));
  ASSERT_TRUE(Shown(panel->stepPromoteBtn.Get()));
  EXPECT_TRUE(Shown(panel->notEnoughFame.Get()));
  const BigInteger beforePromote = data.Money.Value();
  ASSERT_TRUE(play.Tap(panel->stepPromoteBtn.Get()));
  PopupHelpinfoFame* help = play.UntilShown<PopupHelpinfoFame>();
  ASSERT_NE(help, nullptr) << "too little fame opens the fame help";
  EXPECT_EQ(data.Money.Value(), beforePromote);
  EXPECT_EQ(level(Config::ClassLevelIndexStep), 9);
  help->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoFame>(); }));
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(15), true);
  EXPECT_TRUE(Shown(panel->needFame.Get())) << "the mark turns to met with the fame";
  const BigInteger promotePrice = panel->stepPrice;
  ASSERT_TRUE(play.Tap(panel->stepPromoteBtn.Get()));
  EXPECT_EQ(level(Config::ClassLevelIndexStep), 10);
  EXPECT_EQ(data.Money.Value(), beforePromote - promotePrice);
  EXPECT_EQ(data.FamePoint.Value(), 15) << "the fame is only required";
  // Level 10 to 11 enters step 2: the step effect, one piggy fill and step 1's 10 fame.
  auto piggyLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  play.root().PiggyBankSystem().OnFill.Connect([log = piggyLog](PiggyBankSystem::FillType type) { log->push_back(type); });
  const size_t piggy = 0;
  ASSERT_TRUE(Shown(panel->stepUpBtn.Get()));
  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  EXPECT_EQ(level(Config::ClassLevelIndexStep), 11);
  EXPECT_EQ(data.FamePoint.Value(), 25);
  ASSERT_EQ(piggyLog->size(), piggy + 1);
  EXPECT_EQ(piggyLog->back(), PiggyBankSystem::FillType::ClassLevel);
  EXPECT_TRUE(panel->stepFx->gameObject()->activeSelf());
  EXPECT_EQ(panel->stepLevelText->text(), "Lv.11");

  // Three seats: 4 seats, their fame (3 + 6 + 9), four seats in the room; the fifth needs a manager level,
  // which a stage-1 player cannot have: its mark is not shown and the track ends at 4.
  for (int i = 0; i < 3; ++i) {
    const BigInteger before = data.Money.Value();
    const BigInteger shown = panel->seatPrice;
    ASSERT_TRUE(play.Tap(panel->seatUpBtn.Get())) << i;
    EXPECT_EQ(data.Money.Value(), before - shown) << i;
  }
  EXPECT_EQ(level(Config::ClassLevelIndexSeat), 4);
  EXPECT_EQ(data.FamePoint.Value(), 25 + 18);
  EXPECT_EQ(room->activeSlotCount, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(panel->seatObjArr[static_cast<size_t>(i)].Get()), i < 4) << i;
  EXPECT_TRUE(Shown(panel->seatMaxObj.Get()));
  EXPECT_FALSE(Shown(panel->seatUpBtn.Get()));

  // Five time levels: level 6, the fame its curve grants on the way, and the room's lessons take the new time.
  const int fameBefore = data.FamePoint.Value();
  int fameExpected = fameBefore;
  for (int i = 0; i < 5; ++i) {
    const BigInteger before = data.Money.Value();
    const BigInteger shown = panel->timePrice;
    ASSERT_TRUE(play.Tap(panel->timeUpBtn.Get())) << i;
    EXPECT_EQ(data.Money.Value(), before - shown) << i;
    fameExpected += std::max(0, economy.GetClassTimeFameLevel(101, i + 2));
  }
  EXPECT_EQ(level(Config::ClassLevelIndexTime), 6);
  EXPECT_GT(fameExpected, fameBefore) << "the curve grants fame on the way";
  EXPECT_EQ(data.FamePoint.Value(), fameExpected);
  EXPECT_FLOAT_EQ(room->slotList[0]->GetWorkingTime(), economy.GetClassTimeValue(101, 6));

  // The analytics: ten step upgrades on both events, the slots and the times on stage 1.
  const std::vector<KrAnalyticsEvent> ups = EventsNamed("m_class_upgrade");
  ASSERT_EQ(ups.size(), 10u);
  EXPECT_EQ(Param(ups.back(), "idx"), 101);
  EXPECT_EQ(Param(ups.back(), "upgrade"), 11);
  EXPECT_EQ(ups.back().parameters.front()._key, "stage");
  EXPECT_EQ(EventsNamed("m_room_upgrade").size(), 10u);
  const std::vector<KrAnalyticsEvent> slots = EventsNamed("m_room_slot");
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(Param(slots.back(), "slot"), 4);
  const std::vector<KrAnalyticsEvent> times = EventsNamed("m_room_time");
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(Param(times.back(), "sec"), 6);

  // The deferred save holds the class's levels and the money.
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist();
  ASSERT_TRUE(saved && saved->roomclassdata());
  std::vector<int> levels;
  for (const auto* c : *saved->roomclassdata())
    if (c->idx() == 101 && c->level()) levels.assign(c->level()->begin(), c->level()->end());
  EXPECT_EQ(levels, (std::vector<int>{11, 4, 6}));
  EXPECT_EQ(saved->money()->str(), data.Money.Value().ToString());
}

TEST(ClassPanelPlay, AHeldStepUpStopsAtThePromotionLevelAndTheTopLevelShowsAFullBarAndNoStepButtons) {
  PlayDriver play("kr_class_panel_hold");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(100000000)}));
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(101);
  InGameRoomClass* room =
      play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(101);
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  // Held for long enough to pass level 9 many times over: the promotion level ends the hold there.
  ASSERT_TRUE(play.Hold(panel->stepUpBtn.Get(), 6));
  EXPECT_EQ(record->levelProp[Config::ClassLevelIndexStep]->Value(), 9);
  EXPECT_TRUE(Shown(panel->stepPromoteBtn.Get()));

  // At the top level: a full bar, no next-level area, neither step button; a tap does nothing.
  const int top = panel->infoTd->max_level();
  record->levelProp[Config::ClassLevelIndexStep]->SetValue(top);
  panel->Init(101);
  EXPECT_FLOAT_EQ(panel->stepLevelSlider->minValue(), 0);
  EXPECT_FLOAT_EQ(panel->stepLevelSlider->maxValue(), 1);
  EXPECT_FLOAT_EQ(panel->stepLevelSlider->value(), 1);
  EXPECT_FALSE(Shown(panel->stepNextStatObj.Get()));
  EXPECT_FALSE(Shown(panel->stepUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->stepPromoteBtn.Get()));
  const BigInteger money = play.Stage().Money.Value();
  panel->OnClickStepUp();
  EXPECT_EQ(record->levelProp[Config::ClassLevelIndexStep]->Value(), top);
  EXPECT_EQ(play.Stage().Money.Value(), money);
}

// The manager slot: nothing before the manager tutorial; then locked without its card, ready to hire with it
// (its red dot bound to the manager), hired with its cards towards the next level, and at the top its name.
TEST(ClassPanelPlay, TheManagerSlotFollowsTheTutorialTheCardsAndTheLevel) {
  PlayDriver play("kr_class_panel_manager");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  // The boot clears it for free play.
  play.root().TutorialSystem().InitTuto(9);
  play.ui().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(101); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ItemClassManager* slot = panel->managerBtn.Get();
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(Shown(panel->noManagerRoot.Get())) << "stage 1 offers no managers";
  EXPECT_FALSE(Shown(panel->managerRoot.Get()));
  for (const engine::Button* b : {slot->lockBtn.Get(), slot->unlockBtn.Get(), slot->upNormalBtn.Get(),
                                  slot->upEnableBtn.Get()})
    EXPECT_FALSE(b->gameObject()->activeSelf()) << b->gameObject()->name() << " before the manager tutorial";

  play.root().UserData().Tutorial.Add(9);
  panel->Init(101);
  std::shared_ptr<ManagerData> manager = play.root().ManagerSystem().GetManagerData(101);
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->level.Value(), 0);
  manager->count.SetValue(0);
  EXPECT_EQ(slot->curState, ItemClassManager::ManagerState::Lock);
  EXPECT_TRUE(slot->lockBtn->gameObject()->activeSelf());
  EXPECT_EQ(slot->reddot->targetSubIdx, -1) << "no red dot while locked";
  manager->count.SetValue(1);
  EXPECT_EQ(slot->curState, ItemClassManager::ManagerState::UnLock);
  EXPECT_TRUE(slot->unlockBtn->gameObject()->activeSelf());
  EXPECT_FALSE(slot->lockBtn->gameObject()->activeSelf());
  EXPECT_EQ(slot->reddot->targetSubIdx, 101);

  manager->count.SetValue(0);
  manager->level.SetValue(1);
  EXPECT_EQ(slot->curState, ItemClassManager::ManagerState::Open);
  const Manager_UpgradeData* next = play.root().ManagerSystem().GetManagerUpTd(101, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(slot->upNormalCountText->text(), "0/" + std::to_string(next->need_card()));
  EXPECT_TRUE(slot->upNormalBtn->gameObject()->activeSelf());
  EXPECT_FALSE(slot->upEnableBtn->gameObject()->activeSelf());
  manager->count.SetValue(next->need_card());
  EXPECT_TRUE(slot->upEnableBtn->gameObject()->activeSelf());
  EXPECT_FALSE(slot->upNormalBtn->gameObject()->activeSelf());

  manager->level.SetValue(slot->infoTd->max_level());
  EXPECT_TRUE(slot->upNormalBtn->gameObject()->activeSelf());
  EXPECT_FALSE(slot->upEnableBtn->gameObject()->activeSelf());
  EXPECT_FALSE(slot->upNormalGradeIcon->gameObject()->activeSelf());
  EXPECT_EQ(slot->upNormalCountText->text(),
            LocalizeExtension::GetString(Config::Localize(), slot->infoTd->name()));

  // Back at level 0 without its card the slot locks again and lets go of its red dot.
  manager->level.SetValue(0);
  manager->count.SetValue(0);
  EXPECT_EQ(slot->reddot->targetSubIdx, -1);

  // A manager the tables do not know: one warning naming the table and the index, and the slot locked.
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Warning && line.find("ItemClassManager") != std::string::npos)
      warnings.push_back(line);
  });
  slot->Init(99999);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Manager_Info"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("99999"), std::string::npos) << warnings[0];
  EXPECT_EQ(slot->curState, ItemClassManager::ManagerState::Lock);
  EXPECT_TRUE(slot->lockBtn->gameObject()->activeSelf());

  // With the managers open, the seat-manager button opens the class's manager with its stats highlighted.
  play.root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(true);
  panel->OnClickSeatManager();
  PopupManagerInfo* info = play.UntilShown<PopupManagerInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Index, panel->infoTd->manager_index());
  EXPECT_TRUE(info->abilityFx && info->abilityFx->activeSelf());

  // The manager shortcut opens the same manager without the highlight.
  info->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupManagerInfo>(); }));
  panel->OnClickManager();
  info = play.UntilShown<PopupManagerInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Index, panel->infoTd->manager_index());
  EXPECT_FALSE(info->abilityFx->activeSelf());
  info->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupManagerInfo>(); }));

  // The success help button (shown by the manager tutorial) explains the success rate.
  KrUtility::SetActiveCheck(panel->successHelpBtn.Get()->gameObject(), true);
  ASSERT_TRUE(play.Tap(panel->successHelpBtn.Get()));
  EXPECT_NE(play.UntilShown<PopupHelpinfoClassSuccessRate>(), nullptr);
}

// The skill slots: one per skill row of the class (the template's extra slot hidden), locked with their level;
// the step that reaches a skill's level unlocks it at once, counts for the daily minigame and stops a hold; a
// tap on a slot opens its skill's information.
TEST(ClassPanelPlay, ASkillUnlocksOnTheStepThatReachesItsLevelAndStopsTheHold) {
  PlayDriver play("kr_class_panel_skills");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(100000000),
                          .fame = 1000,
                          .more = [](GameRoot& root) {
                            root.UserData().mainData->StageData->GetClassData(101)->levelProp[Config::ClassLevelIndexStep]
                                ->SetValue(12);
                          }}));
  play.ui().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(101); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->specialList.size(), 2u);
  ASSERT_EQ(panel->skillArr.size(), 3u);
  EXPECT_TRUE(Shown(panel->skillArr[0].Get()));
  EXPECT_TRUE(Shown(panel->skillArr[1].Get()));
  EXPECT_FALSE(Shown(panel->skillArr[2].Get())) << "class 101 has two skills";
  EXPECT_EQ(panel->activeSkillIdx, 0);
  ItemClassSkill* first = panel->skillArr[0].Get();
  EXPECT_TRUE(Shown(first->lockObj.Get()));
  EXPECT_EQ(first->unlockLevelText->text(), "Lv.15");

  // A hold from 12: 13, 14, then 15 unlocks the first skill and ends the hold there.
  minigametest::MiniGameReports minigame(play.root().MiniGameSystem());
  ASSERT_TRUE(play.Hold(panel->stepUpBtn.Get(), 6));
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(101);
  EXPECT_EQ(record->levelProp[Config::ClassLevelIndexStep]->Value(), 15);
  EXPECT_EQ(panel->activeSkillIdx, 1);
  EXPECT_FALSE(Shown(first->lockObj.Get()));
  EXPECT_TRUE(Shown(first->unlockObj.Get()));
  EXPECT_TRUE(Shown(panel->skillArr[1]->lockObj.Get()));
  // A tap on a skill slot opens that skill's information.
  ASSERT_TRUE(play.Tap(panel->skillArr[1]->btn.Get()));
  PopupInfoSkill* info = play.UntilShown<PopupInfoSkill>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->td, panel->specialList[1]);
  EXPECT_EQ(minigame.Count(MiniGameSystem::MiniGameMissionType::GetClassStep), 1);
}

// The class panel drawn offscreen over the class room, with a class at step 2 and four seats.
TEST(ClassPanelPlay, TheClassPanelDrawnOverTheLowerHalfWithItsThreeTracks) {
  PlayDriver play("kr_class_panel_shot", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(100000),
                          .more = [](GameRoot& root) {
                            std::shared_ptr<ClassData> c = root.UserData().mainData->StageData->GetClassData(101);
                            c->levelProp[Config::ClassLevelIndexStep]->SetValue(11);
                            c->levelProp[Config::ClassLevelIndexSeat]->SetValue(4);
                            c->levelProp[Config::ClassLevelIndexTime]->SetValue(3);
                          }}));
  InGameRoomClass* room =
      play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(101);
  play.TapWorld(room->transform()->position());
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  play.Shoot("class-panel.png");
  EXPECT_EQ(panel->indexText->text(), "1");
  EXPECT_EQ(panel->titleText->text(), "Herbology");
  EXPECT_EQ(panel->stepLevelText->text(), "Lv.11");
  EXPECT_EQ(panel->stepNameText->text(), "Apprentice");
  EXPECT_TRUE(Shown(panel->stepUpBtn.Get()));
  EXPECT_EQ(panel->seatCountText->text(), "×4");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(panel->seatObjArr[static_cast<size_t>(i)].Get()), i < 4) << i;
  EXPECT_TRUE(Shown(panel->seatMaxObj.Get()));
  EXPECT_TRUE(Shown(panel->timeUpBtn.Get()));
  EXPECT_GT(panel->timeProgress->fillAmount(), 0);
  const int rate = play.Stage().GetClassData(101)->successProp.Value();
  EXPECT_EQ(panel->successRate->valueText->text(), std::to_string(rate) + "%");
  EXPECT_TRUE(Shown(panel->noManagerRoot.Get()));
  EXPECT_FALSE(Shown(panel->symbol.Get())) << "the symbol's slot waits for its screens";
  // Class 101 prepares a student category for promotion: its chance is the category's.
  ASSERT_NE(panel->studentTd, nullptr);
  EXPECT_EQ(panel->promotePercent, play.root().StageSupportManager().GetStudentPromotePercent(panel->studentTd->index()));

  // The panel's colour at the bottom.
  const engine::RenderSystem& renderer = *play.Renderer();
  const playtest::RegionShot bottom = playtest::Capture(renderer, {0, renderer.height() - 20, renderer.width(), 10});
  EXPECT_NEAR(playtest::MeanLevel(bottom), (0xF4 + 0xEC + 0xD8) / 3.0, 6);

  // The information button opens the class's information popup.
  ASSERT_TRUE(play.Tap(panel->infoBtn.Get()));
  PopupInfoClass* info = play.UntilShown<PopupInfoClass>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classIdx, 101);
  info->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupInfoClass>(); }));
}

}  // namespace
}  // namespace Kestrune
