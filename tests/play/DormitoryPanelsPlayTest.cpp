// The dormitory and supervisor office panels as a stage-1 player with houses 1001 and 1002 open meets them: a
// tap on a house opens its panel; a bed spends its shown price and the house and its office count one more bed;
// an object's unlock grants its fame; the arrow moves to the next open house without a new camera backup, so
// closing returns to the view from before the first tap; the office's level-up shortens its registration time;
// a closed house's shortcut brings that house into view; the deferred save holds what was bought. Then the bed
// layout of bunk-bed and plain houses and the mission pointers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemPrefectDormitoryInfo.h"
#include "academy/screens/ItemStuffList.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/screens/PopupBottomPrefect.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "play/PixelRegion.h"
#include "play/MissionGuide.h"
#include "play/PlayDriver.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

class DormitoryPanelsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Past the promotion tutorial, which would take the first house back.
    ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4, 10},
                            .money = BigInteger(1000000),
                            .fame = 500,
                            .more = [](GameRoot& root) {
                              StageData& stage = *root.UserData().mainData->StageData;
                              stage.GetHouseData(1001)->OpenHouse(root.StageSupportManager());
                              stage.GetHouseData(1002)->OpenHouse(root.StageSupportManager());
                            }}));
    academy = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    ASSERT_NE(academy, nullptr);
    office = academy->GetSupervisorByHouseIdx(1001);
    ASSERT_NE(office, nullptr);
  }
  StageData& Data() { return play.Stage(); }
  BigInteger Money() { return Data().Money.Value(); }
  int OfficeBeds() const {
    int beds = 0;
    for (const auto& house : office->HouseList())
      if (house && house->IsOpen.Value()) beds += house->GetBedCount();
    return beds;
  }
  PopupBottomDormitory* TapHouse(int idx) {
    InGameHouse* house = academy->GetHouse(idx);
    if (!house) return nullptr;
    play.TapWorld(house->transform()->position());
    return play.UntilShown<PopupBottomDormitory>();
  }

  PlayDriver play{"kr_dormitory_panels"};
  InGameAcademyStage* academy = nullptr;
  InGameRoomSupervisor* office = nullptr;
};

TEST_F(DormitoryPanelsPlay, AHouseBuysABedAndAnObjectThenTheArrowMovesOnWithoutANewBackup) {
  engine::Camera* eye = play.Eye();
  InGameHouse* house1 = academy->GetHouse(1001);
  ASSERT_NE(house1, nullptr);
  // The view before the first tap, once the camera has settled where the tap puts it.
  eye->transform()->SetPosition({house1->transform()->position().x, house1->transform()->position().y,
                                 eye->transform()->position().z});
  play.StepSeconds(1);
  const float sizeBefore = eye->orthographicSize();
  PopupBottomDormitory* panel = TapHouse(1001);
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  HouseData& record = *Data().GetHouseData(1001);
  ASSERT_EQ(panel->userData.get(), &record);
  EXPECT_FALSE(TextOf(panel->titleText).empty());
  ASSERT_EQ(panel->objItemList.size(), 4u);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "no open slot holds a dormitory mission";
  EXPECT_FALSE(Shown(panel->leftBtn.Get())) << "no open house before 1001";
  EXPECT_TRUE(Shown(panel->rightBtn.Get())) << "1002 is open";

  // A bed: the shown price is spent, the house has one more free bed and its office one more bed.
  const int beds = record.vacancy.Count();
  const int officeBeds = OfficeBeds();
  const BigInteger price = panel->bedPrice;
  ASSERT_GT(price, BigInteger(0));
  EXPECT_EQ(TextOf(panel->bedPriceText), KrUtility::CalculateMoneyToString(price));
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(panel->bedUpBtn.Get()));
  EXPECT_EQ(Money(), before - price);
  ASSERT_EQ(record.vacancy.Count(), beds + 1);
  EXPECT_TRUE(record.vacancy[beds]->Value()) << "the new bed is free";
  EXPECT_EQ(OfficeBeds(), officeBeds + 1);
  EXPECT_FALSE(Shown(panel->bedList[static_cast<size_t>(beds)]->FindChild("lock")));

  // The right arrow: house 1002 in the panel and under the camera; closing still returns to the first size.
  ASSERT_TRUE(play.Tap(panel->rightBtn.Get()));
  play.StepSeconds(2);
  ASSERT_EQ(panel->userData->idx, 1002);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);
  InGameHouse* house2 = academy->GetHouse(1002);
  EXPECT_NEAR(eye->transform()->position().x, house2->GetFocusTrans()->position().x, 0.05f);
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  EXPECT_TRUE(Shown(panel->leftBtn.Get()));
  EXPECT_FALSE(Shown(panel->rightBtn.Get())) << "1003 is closed";
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomDormitory>());
  EXPECT_NEAR(eye->orthographicSize(), sizeBefore, 0.01f) << "the zoom from before the first tap";

  // Opened again, object 2's unlock grants its fame, and on stage 1 tells of the purchase with type 2. (Its
  // reveal in the world focuses the camera anew, so it comes after the zoom checks.)
  panel = TapHouse(1001);
  ASSERT_NE(panel, nullptr);
  const int obj = record.objDatas[1]->Index;
  const int fame = play.root().StageSupportManager().GetHouseObjectFameLevel(1001, obj, 0);
  ASSERT_TRUE(play.Tap(panel->objItemList[1]->button.Get()));
  ASSERT_TRUE(Shown(panel->objUnlockBtn.Get()));
  KrAnalyticsProp::ClearRecord();
  const int fameBefore = Data().FamePoint.Value();
  const BigInteger objPrice = panel->objPrice;
  const BigInteger beforeObj = Money();
  ASSERT_TRUE(play.Tap(panel->objUnlockBtn.Get()));
  EXPECT_EQ(record.objDatas[1]->Level.Value(), 1);
  EXPECT_EQ(Money(), beforeObj - objPrice);
  EXPECT_EQ(Data().FamePoint.Value(), fameBefore + fame);
  bool sent = false;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_supply_buy") sent = Param(e, "type") == 2 && Param(e, "idx") == 1001 && Param(e, "cnt") == 1;
  EXPECT_TRUE(sent);

  // The deferred save holds the beds, the object's level and the money.
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* houses = save->root->stagedatalist()->housedata();
  ASSERT_NE(houses, nullptr);
  bool found = false;
  for (const auto* h : *houses) {
    if (h->idx() != 1001) continue;
    found = true;
    ASSERT_TRUE(h->objectdatas() && h->objectdatas()->size() >= 2);
    EXPECT_EQ(h->objectdatas()->Get(1)->level(), 1);
    ASSERT_NE(h->vacancy(), nullptr);
    EXPECT_EQ(static_cast<int>(h->vacancy()->size()), beds + 1);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(save->root->stagedatalist()->money()->str(), Money().ToString());
}

// Bed places: a bunk-bed house shows half its maximum (rounded down) and fills the upper beds after all the
// lower ones; a plain house locks the places past its beds.
TEST_F(DormitoryPanelsPlay, BunkBedsFillTheUpperBedsAfterTheLowerOnesAndPlainHousesLockThePlacesPastTheirBeds) {
  PopupBottomDormitory* panel = TapHouse(1001);
  ASSERT_NE(panel, nullptr);
  HouseData& record = *Data().GetHouseData(1001);
  ASSERT_EQ(panel->bedList.size(), 5u);
  const int maxBed = play.root().StageSupportManager().GetHouseBedMaxLevel(1001);
  ASSERT_EQ(maxBed, 5);
  for (const auto& place : panel->bedList) EXPECT_TRUE(Shown(place.Get())) << "a plain house of 5 shows 5";

  struct Case {
    bool bunk;
    int beds;
    std::vector<bool> lock, second;
  };
  // As a bunk-bed house its 5 beds make 2 places, fewer than the template's 5: its own places count, so beds 3
  // and 4 are the upper beds of places 1 and 2.
  const std::vector<Case> cases = {
      {false, 3, {false, false, false, true, true}, {false, false, false, false, false}},
      {true, 2, {false, false, true, true, true}, {false, false, false, false, false}},
      {true, 3, {false, false, true, true, true}, {true, false, false, false, false}},
      {true, 4, {false, false, true, true, true}, {true, true, false, false, false}},
  };
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType level, const std::string& line) {
    if (level == engine::LogType::Warning && line.find("House_Bed") != std::string::npos) warnings.push_back(line);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bunk ? "bunk" : "plain") + " with " + std::to_string(c.beds));
    panel->Init(Data().GetHouseData(1001), c.bunk, -1);
    record.bed.SetValue(c.beds);
    for (size_t a = 0; a < 5; ++a) {
      const ChildObjectPicker* place = panel->bedList[a].Get();
      EXPECT_EQ(Shown(place->FindChild("lock")) || !Shown(place), c.lock[a] || !Shown(place)) << "place " << a;
      EXPECT_EQ(place->FindChild("bunk")->activeSelf(), c.bunk) << "place " << a;
      EXPECT_EQ(place->FindChild("second")->activeSelf(), c.second[a]) << "place " << a;
    }
  }
  // As a bunk-bed house its maximum of 5 shows 2 places, told once: the maximum is not twice the places.
  engine::Log::Unsubscribe(listening);
  for (size_t a = 0; a < 5; ++a) EXPECT_EQ(Shown(panel->bedList[a].Get()), a < 2) << "place " << a;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("house 1001"), std::string::npos) << warnings[0];
}

// The house missions' pointers: an object mission for another house shows that house first, so the pointer and
// the next purchase are the same house's.
TEST_F(DormitoryPanelsPlay, TheHouseMissionPointersShowTheMissionsHouseFirst) {
  PopupBottomDormitory* panel = TapHouse(1001);
  ASSERT_NE(panel, nullptr);
  HouseData& other = *Data().GetHouseData(1002);
  EXPECT_EQ(panel->GetMissionShortCutTrans(14, 1002), panel->objItemList[1]->transform())
      << "the first object not bought";
  EXPECT_EQ(panel->userData.get(), &other);
  EXPECT_EQ(panel->curObjIndex, 0);
  // All bought: the lowest level, first of equals.
  for (size_t i = 0; i < other.objDatas.size(); ++i) other.objDatas[i]->Level.SetValue(i == 2 ? 2 : 3);
  EXPECT_EQ(panel->GetMissionShortCutTrans(15, 1001), panel->objItemList[1]->transform()) << "1001's first not bought";
  EXPECT_EQ(panel->userData->idx, 1001);
  EXPECT_EQ(panel->GetMissionShortCutTrans(15, 1002), panel->objItemList[2]->transform());
  EXPECT_EQ(panel->GetMissionShortCutTrans(16, 1002), panel->bedUpBtn->transform());
  EXPECT_EQ(panel->GetMissionShortCutTrans(17, 1002), panel->timeUpBtn->transform());
  EXPECT_EQ(panel->GetMissionShortCutTrans(12, 1002), nullptr);

  // The time at its top: the button hides and the handler does nothing.
  other.timeLevel.SetValue(panel->timeMaxLevel);
  EXPECT_FALSE(Shown(panel->timeUpBtn.Get()));
  const BigInteger money = Money();
  panel->OnClickTimeUp();
  EXPECT_EQ(other.timeLevel.Value(), panel->timeMaxLevel);
  EXPECT_EQ(Money(), money);
}

TEST_F(DormitoryPanelsPlay, TheOfficeLevelsUpCountsItsBedsAndLineAndItsShortcutShowsAClosedHouse) {
  play.TapWorld(office->transform()->position());
  PopupBottomPrefect* panel = play.UntilShown<PopupBottomPrefect>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  EXPECT_EQ(TextOf(panel->titleText), "Dormitory Office");
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "no open slot holds an office mission";
  ASSERT_EQ(panel->itemList.size(), 3u);
  ItemPrefectDormitoryInfo* closed = panel->itemList[2].Get();
  EXPECT_FALSE(Shown(panel->itemList[0]->lockObject));
  EXPECT_NE(TextOf(panel->itemList[0]->nameText).find("income"), std::string::npos);
  EXPECT_TRUE(Shown(closed->lockObject));
  EXPECT_TRUE(Shown(closed->shortcutBtn.Get())) << "house 1003's bubble waits only for 1002";

  // A level-up: its price spent, a shorter registration time and a new rate per minute.
  SupervisorData& record = *panel->userData;
  const std::string time = TextOf(panel->timeText);
  const std::string rate = TextOf(panel->totalTimeText);
  const BigInteger price = panel->curPrice;
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(panel->upBtn.Get()));
  EXPECT_EQ(Money(), before - price);
  StageSupportManager& economy = play.root().StageSupportManager();
  EXPECT_LT(economy.GetSupervisorLevelTime(record.idx, record.level.Value()),
            economy.GetSupervisorLevelTime(record.idx, record.level.Value() - 1));
  EXPECT_NE(TextOf(panel->timeText), time);
  EXPECT_NE(TextOf(panel->totalTimeText), rate);

  // Beds: two open houses of 4 and 6 beds with 3 free read 7 of 10; the closed house adds none.
  HouseData& a = *Data().GetHouseData(1001);
  HouseData& b = *Data().GetHouseData(1002);
  while (a.vacancy.Count() < 4) a.AddBed();
  while (b.vacancy.Count() < 6) b.AddBed();
  panel->OnChangeVacancyCount(3);
  EXPECT_EQ(TextOf(panel->totalCountText), "7 / 10 beds taken");

  // The line at its capacity is red with the mark; one fewer is not.
  InGameRoomBase::WaitLine* line = office->GetWaitLine(0);
  ASSERT_NE(line, nullptr);
  while (line->Count() > 0) line->RemoveAt(0);
  const int capacity = panel->tableData->max_student();
  for (int n = 1; n <= capacity; ++n) line->Add(engine::Ref<InGameStudent>());
  EXPECT_TRUE(Shown(panel->waitReddot));
  line->RemoveAt(0);
  EXPECT_FALSE(Shown(panel->waitReddot));
  EXPECT_EQ(TextOf(panel->waitText), std::to_string(capacity - 1));
  while (line->Count() > 0) line->RemoveAt(0);

  // A hold at the last level but one stops at the maximum.
  record.level.SetValue(panel->tableData->max_level() - 1);
  ASSERT_TRUE(play.Hold(panel->upBtn.Get(), 2));
  EXPECT_EQ(record.level.Value(), panel->tableData->max_level());
  EXPECT_FALSE(Shown(panel->upBtn.Get()));
  const BigInteger atMax = Money();
  panel->OnClickLevelUp();
  EXPECT_EQ(record.level.Value(), panel->tableData->max_level());
  EXPECT_EQ(Money(), atMax);

  // The only office of the stage has no neighbours; a level the curve has no time for registers nobody, shown
  // as 0 per minute rather than 60 over a negative time.
  EXPECT_FALSE(Shown(panel->leftBtn.Get()));
  EXPECT_FALSE(Shown(panel->rightBtn.Get()));
  record.level.SetValue(999);
  EXPECT_EQ(TextOf(panel->totalTimeText), "0 students / min");
  record.level.SetValue(panel->tableData->max_level());

  // The closed house's shortcut: the camera on house 1003, and the panel closes.
  ASSERT_TRUE(play.Tap(closed->shortcutBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomPrefect>());
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);
  const InGameHouse* house3 = academy->GetHouse(1003);
  EXPECT_NEAR(play.Eye()->transform()->position().x, house3->GetFocusTrans()->position().x, 0.05f);
  EXPECT_NEAR(play.Eye()->transform()->position().y, house3->GetFocusTrans()->position().y, 0.05f);

  // The deferred save holds the office's level and the money.
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* offices = save->root->stagedatalist()->supervisordata();
  ASSERT_TRUE(offices && offices->size() >= 1);
  EXPECT_EQ(offices->Get(0)->level(), record.level.Value());
  EXPECT_EQ(save->root->stagedatalist()->money()->str(), Money().ToString());
}

// The dormitory panel drawn offscreen over the lower half: house name and income, four objects, the selected
// object with its priced button, two beds bought and the other places locked with the bed price, the time bar,
// and the arrow towards the open neighbour only.
TEST(DormitoryPanelsShot, TheDormitoryPanelDrawnOverTheLowerHalf) {
  PlayDriver play("kr_dormitory_shot", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4, 10},
                          .money = BigInteger(1000000),
                          .fame = 500,
                          .more = [](GameRoot& root) {
                            StageData& stage = *root.UserData().mainData->StageData;
                            stage.GetHouseData(1001)->OpenHouse(root.StageSupportManager());
                            stage.GetHouseData(1001)->AddBed();
                            stage.GetHouseData(1002)->OpenHouse(root.StageSupportManager());
                          }}));
  InGameAcademyStage* academy = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameHouse* house = academy->GetHouse(1001);
  ASSERT_NE(house, nullptr);
  play.TapWorld(house->transform()->position());
  PopupBottomDormitory* panel = play.UntilShown<PopupBottomDormitory>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  play.Shoot("dormitory-panel.png");

  EXPECT_FALSE(TextOf(panel->titleText).empty());
  EXPECT_EQ(TextOf(panel->rewardText),
            KrUtility::CalculateMoneyToShortString(play.root().StageSupportManager().GetHouseTotalReward(1001)));
  EXPECT_EQ(TextOf(panel->bedText), "×2");
  EXPECT_EQ(TextOf(panel->bedPriceText), KrUtility::CalculateMoneyToString(panel->bedPrice));
  EXPECT_FALSE(TextOf(panel->timePriceText).empty());
  EXPECT_FALSE(Shown(panel->leftBtn.Get()));
  EXPECT_TRUE(Shown(panel->rightBtn.Get()));

  const engine::RenderSystem& renderer = *play.Renderer();
  auto regionOf = [&](const engine::Component* part) {
    return playtest::Capture(renderer,
                             playtest::RegionOf(static_cast<const engine::RectTransform*>(part->transform()), renderer));
  };
  const int w = renderer.width(), h = renderer.height();
  EXPECT_NEAR(playtest::MeanLevel(playtest::Capture(renderer, {0, h - 12, w, 8})), (0xF4 + 0xEC + 0xD8) / 3.0, 6);
  EXPECT_NEAR(playtest::MeanLevel(regionOf(panel->objUpBtn.Get())), (0x5D + 0xAE + 0x4B) / 3.0, 30);
  EXPECT_LT(playtest::MeanLevel(regionOf(panel->bedList[2].Get())) + 5,
            playtest::MeanLevel(regionOf(panel->bedList[1].Get())))
      << "a locked place is darker than a bought one";
}

}  // namespace
}  // namespace Kestrune
