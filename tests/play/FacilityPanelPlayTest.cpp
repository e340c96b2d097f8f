// The admission office and sorting hat panels as a player meets them on the shipped stage 1: a tap on the room
// in the world zooms in and opens its panel; a row's level-up spends its shown price and the world's desk works
// at the new time at once; an add offer asks for fame before money is taken, then opens the next desk with its
// fame; closing zooms back, and the deferred save holds what was bought. Then the rows' edge cases, and a
// headless picture of the office's panel (left in the folder the test prints, or KR_SCREENSHOT_DIR).

#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <string>
#include <vector>

#include "academy/economy/SlotCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemFacilityUpgrade.h"
#include "academy/screens/PopupBottomAdmission.h"
#include "academy/screens/PopupBottomCafeteria.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/screens/PopupBottomHat.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/screens/PopupBottomPrefect.h"
#include "academy/screens/PopupBottomStore.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/tween/Ease.h"
#include "engine/input/Input.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameType.h"
#include "minigames/MiniGameReports.h"
#include "minigames/MiniGameSystem.h"
#include "play/MissionGuide.h"
#include "play/PlayDriver.h"
#include "player/FacilityData.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using playtest::PlayerSetup;

InGameRoomBase* RoomOf(PlayDriver& play, int order) {
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  return stage ? stage->GetRoomByOrder(order, false, -1, {}) : nullptr;
}

float TimeOf(bool admission, int slot, int level) {
  return admission ? Admissions_OfficeExtension::GetLevelTime(nullptr, slot, level)
                   : Sorting_HatExtension::GetLevelTime(nullptr, slot, level);
}

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

std::vector<KrAnalyticsEvent> EventsNamed(const std::string& name) {
  std::vector<KrAnalyticsEvent> found;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == name) found.push_back(e);
  return found;
}

int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

// What differs between the two rooms on stage 1.
struct SlotRoom {
  const char* name;
  int order;
  bool admission;
  int money;        // the player's money at the start
  int addPrice;     // row 2's unlock_gold
  int addHurdle;    // row 2's unlock_point_hurdle
  int addFame;      // row 2's build_get_point
  int rows;         // rows of stage 1
  const char* title;
};

template <class Panel>
void PlayThePanel(const SlotRoom& room) {
  SCOPED_TRACE(room.name);
  PlayDriver play(std::string("kr_panel_") + room.name);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(room.money), .fame = 0}));
  StageData& data = play.Stage();
  ASSERT_EQ(data.Money.Value(), BigInteger(room.money));
  InGameRoomBase* world = RoomOf(play, room.order);
  ASSERT_NE(world, nullptr);
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  engine::Camera* eye = play.Eye();

  // A tap on the room in the world: the camera zooms in on it and the panel opens.
  const float sizeBefore = eye->orthographicSize();
  play.TapWorld(world->transform()->position());
  Panel* panel = play.UntilShown<Panel>();
  ASSERT_NE(panel, nullptr) << "the tap opens the panel";
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  EXPECT_NE(sizeBefore, Config::BasicZoom);
  EXPECT_EQ(panel->order, world->Order);
  EXPECT_EQ(TextOf(panel->titleText), room.title);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "no open slot holds an office or hat mission";
  ASSERT_EQ(panel->itemList.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(panel->itemList[i].Get()), i < room.rows) << "row " << i;
  ItemFacilityUpgrade* row1 = panel->itemList[0].Get();
  ItemFacilityUpgrade* row2 = panel->itemList[1].Get();

  // Row 1's level-up spends exactly its shown price, and desk 0 works at the level-2 time at once.
  const BigInteger price = row1->curPrice;
  EXPECT_EQ(TextOf(row1->upPriceText), KrUtility::CalculateMoneyToString(price));
  ASSERT_GT(price, BigInteger(0));
  ASSERT_TRUE(play.Tap(row1->upBtn.Get()));
  EXPECT_EQ(data.Money.Value(), BigInteger(room.money) - price);
  const FacilityData& slots = room.admission ? static_cast<const FacilityData&>(*data.AdmissionData)
                                             : static_cast<const FacilityData&>(*data.SortingHatData);
  EXPECT_EQ(slots.slotLevelProp[0]->Value(), 2);
  EXPECT_FLOAT_EQ(world->slotList[0]->GetWorkingTime(), TimeOf(room.admission, 0, 2));
  EXPECT_EQ(TextOf(row1->levelText), "Lv.2");

  // Row 2's add with no fame: the fame help, and the money stays.
  const BigInteger afterLevel = data.Money.Value();
  ASSERT_TRUE(Shown(row2->addBtn.Get()));
  ASSERT_TRUE(row2->addBtn->interactable()) << "affordable, with desk 1 open";
  EXPECT_TRUE(Shown(row2->notEnoughFame)) << "the unmet hurdle";
  ASSERT_TRUE(play.Tap(row2->addBtn.Get()));
  PopupHelpinfoFame* help = play.UntilShown<PopupHelpinfoFame>();
  EXPECT_NE(help, nullptr) << "the fame help opens";
  EXPECT_EQ(data.Money.Value(), afterLevel);
  EXPECT_EQ(slots.slotLevelProp.Count(), 1);
  if (help) {
    help->Hide();
    play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoFame>(); });
  }

  // With the hurdle's fame it opens desk 2: its price paid, its fame granted, a second desk in the world.
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(room.addHurdle), true);
  ASSERT_TRUE(play.Tap(row2->addBtn.Get()));
  EXPECT_EQ(data.Money.Value(), afterLevel - BigInteger(room.addPrice));
  EXPECT_EQ(data.FamePoint.Value(), room.addHurdle + room.addFame);
  ASSERT_EQ(slots.slotLevelProp.Count(), 2);
  EXPECT_TRUE(world->slotList[1]->gameObject()->activeSelf()) << "the second desk";
  EXPECT_TRUE(row2->isOpen);
  EXPECT_EQ(TextOf(row2->levelText), "Lv.1");
  EXPECT_TRUE(Shown(row2->upBtn.Get()));
  EXPECT_FALSE(Shown(row2->addBtn.Get()));

  // Closing zooms back to the size from before the tap.
  ASSERT_TRUE(play.Tap(panel->closeBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<Panel>());
  EXPECT_NEAR(eye->orthographicSize(), sizeBefore, 0.01f);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "the guide is off";
  (void)pan;

  // The deferred save holds both desks' levels and the money.
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* stage = save->root->stagedatalist();
  ASSERT_NE(stage, nullptr);
  const auto* levels = room.admission ? (stage->roomadmissiondata() ? stage->roomadmissiondata()->slotlevel() : nullptr)
                                      : (stage->roomsortinghatdata() ? stage->roomsortinghatdata()->slotlevel() : nullptr);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(std::vector<int>(levels->begin(), levels->end()), (std::vector<int>{2, 1}));
  ASSERT_NE(stage->money(), nullptr);
  EXPECT_EQ(stage->money()->str(), data.Money.Value().ToString());
}

TEST(FacilityPanelPlay, TheAdmissionOfficePanelLevelsADeskAddsTheNextWithItsFameAndZoomsBackOnClose) {
  PlayThePanel<PopupBottomAdmission>(
      {"admission", 1, true, 1000, 500, 5, 5, 3, "Admission Office"});
}

TEST(FacilityPanelPlay, TheSortingHatPanelLevelsASlotAddsTheNextWithItsFameAndZoomsBackOnClose) {
  PlayThePanel<PopupBottomHat>({"hat", 2, false, 4000, 3000, 30, 8, 2, "Sorting Hat"});
}

// One boot, rich in money: the rows of a new stage, the need toast, holds, logs, the line watch, the limits.
class AdmissionRowsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(1000000), .fame = 0}));
    world = RoomOf(play, 1);
    ASSERT_NE(world, nullptr);
    play.TapWorld(world->transform()->position());
    panel = play.UntilShown<PopupBottomAdmission>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 3; ++i) rows[i] = panel->itemList[i].Get();
  }
  FacilityData& Slots() { return *play.Stage().AdmissionData; }
  BigInteger Money() { return play.Stage().Money.Value(); }

  PlayDriver play{"kr_admission_rows"};
  InGameRoomBase* world = nullptr;
  PopupBottomAdmission* panel = nullptr;
  ItemFacilityUpgrade* rows[3] = {};
};

TEST_F(AdmissionRowsPlay, ANewStageOffersOnlyTheNextDeskAndTheOneAfterNamesItInAToastForNothing) {
  EXPECT_TRUE(rows[0]->isOpen);
  EXPECT_EQ(TextOf(rows[0]->levelText), "Lv.1");
  EXPECT_EQ(TextOf(rows[0]->titleText), "Admission Officer 1");
  EXPECT_TRUE(Shown(rows[0]->infoObj));
  EXPECT_EQ(TextOf(panel->timeText), "15 students / min") << "one desk of 4 s";
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(rows[i]->isOpen);
    EXPECT_TRUE(Shown(rows[i]->addObj));
    EXPECT_FALSE(Shown(rows[i]->upBtn.Get()));
    EXPECT_EQ(TextOf(rows[i]->levelText), "Lv.0");
  }
  EXPECT_TRUE(rows[1]->addBtn->interactable());
  EXPECT_FALSE(Shown(rows[1]->addDisableBtn.Get()));
  EXPECT_FALSE(rows[2]->addBtn->interactable()) << "desk 2 is still closed";
  ASSERT_TRUE(Shown(rows[2]->addDisableBtn.Get()));
  EXPECT_EQ(TextOf(rows[2]->addPriceText), KrUtility::CalculateMoneyToString(BigInteger(8000)));

  // The disabled-look add of row 3 reaches the handler: the toast names desk 2 and nothing is taken.
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(rows[2]->addDisableBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>(60);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), "Open Admission Officer 2 first");
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(Slots().slotLevelProp.Count(), 1);
}

TEST_F(AdmissionRowsPlay, AHoldOfOnePointTwoSecondsBuysTwoLevelsEachLoggedAndTheReleaseNone) {
  KrAnalyticsProp::ClearRecord();
  minigametest::MiniGameReports minigame(play.root().MiniGameSystem());
  const BigInteger before = Money();
  const BigInteger expected = Admissions_OfficeExtension::GetLevelUpPrice(nullptr, 0, 1) +
                              Admissions_OfficeExtension::GetLevelUpPrice(nullptr, 0, 2);
  ASSERT_TRUE(play.Hold(rows[0]->upBtn.Get(), 1.2));
  play.Step(30);
  EXPECT_EQ(Slots().slotLevelProp[0]->Value(), 3);
  EXPECT_EQ(Money(), before - expected);
  const std::vector<KrAnalyticsEvent> logs = EventsNamed("m_room_upgrade");
  ASSERT_EQ(logs.size(), 2u);
  for (size_t i = 0; i < logs.size(); ++i) {
    EXPECT_EQ(Param(logs[i], "type"), static_cast<int64_t>(Config::FacilityType::AdmissionHat));
    EXPECT_EQ(Param(logs[i], "idx"), 1);
    EXPECT_EQ(Param(logs[i], "upgrade"), static_cast<int64_t>(i) + 2);
    EXPECT_EQ(Param(logs[i], "supply"), 1);
  }
  EXPECT_EQ(minigame.reports.size(), 2u);

  // On stage 2 and later the same buy sends no room log.
  KrAnalyticsProp::ClearRecord();
  UserDataMain& main = *play.root().UserData().mainData;
  const int stage = main.CurStageIdx;
  main.CurStageIdx = 2;
  ASSERT_TRUE(play.Tap(rows[0]->upBtn.Get()));
  main.CurStageIdx = stage;
  EXPECT_EQ(Slots().slotLevelProp[0]->Value(), 4);
  EXPECT_TRUE(EventsNamed("m_room_upgrade").empty());

  // At the highest level the button hides and the handler does nothing.
  Slots().slotLevelProp[0]->SetValue(40);
  EXPECT_FALSE(Shown(rows[0]->upBtn.Get()));
  EXPECT_FALSE(Shown(rows[0]->upDisableBtn.Get()));
  const BigInteger atMax = Money();
  rows[0]->OnClickLevelUp();
  EXPECT_EQ(Slots().slotLevelProp[0]->Value(), 40);
  EXPECT_EQ(Money(), atMax);
}

TEST_F(AdmissionRowsPlay, AnAddedDeskOpensItsRowWatchesItsLineAndTheNextAddFollowsTheMoney) {
  KrAnalyticsProp::ClearRecord();
  auto piggyLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  play.root().PiggyBankSystem().OnFill.Connect([log = piggyLog](PiggyBankSystem::FillType type) { log->push_back(type); });
  const size_t piggy = 0;
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(5), true);
  ASSERT_TRUE(play.Tap(rows[1]->addBtn.Get()));
  ASSERT_TRUE(rows[1]->isOpen);
  EXPECT_EQ(TextOf(rows[1]->levelText), "Lv.1");
  EXPECT_EQ(play.Stage().FamePoint.Value(), 10);
  EXPECT_EQ(piggyLog->size(), piggy + 1);
  const std::vector<KrAnalyticsEvent> slotLogs = EventsNamed("m_room_slot");
  ASSERT_EQ(slotLogs.size(), 1u);
  EXPECT_EQ(Param(slotLogs[0], "slot"), 2);
  EXPECT_EQ(TextOf(panel->timeText), "30 students / min") << "two desks of 4 s";

  // Row 2 now counts desk 1's line; at its capacity (max_student 8) the count turns red with its dot.
  InGameRoomBase::WaitLine& line = *world->GetWaitLine(1);
  ASSERT_EQ(line.Count(), 0);
  const Config* config = Config::Instance();
  for (int n = 1; n <= 8; ++n) {
    line.Add(engine::Ref<InGameStudent>());
    SCOPED_TRACE(n);
    EXPECT_EQ(TextOf(rows[1]->waitText), std::to_string(n));
    const bool full = n >= 8;
    EXPECT_EQ(Shown(rows[1]->waitReddot), full);
    EXPECT_EQ(rows[1]->waitText->color(), config->GetTextColor(full ? "TextColor_Red" : "TextColor_D2_Desc"));
  }
  while (line.Count() > 0) line.RemoveAt(0);
  EXPECT_EQ(TextOf(rows[1]->waitText), "0");

  // Row 3's add is available now, and follows the money around its price.
  EXPECT_TRUE(rows[2]->havePrevItem);
  const BigInteger money = Money();
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(7999) - money, true);
  EXPECT_FALSE(rows[2]->addBtn->interactable());
  EXPECT_TRUE(Shown(rows[2]->addDisableBtn.Get()));
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1), true);
  EXPECT_TRUE(rows[2]->addBtn->interactable());
  EXPECT_FALSE(Shown(rows[2]->addDisableBtn.Get()));
}

TEST_F(AdmissionRowsPlay, NoSlotsShowNothingPerMinuteAndNoIncomeAndOutsideTheMainModeThePanelHides) {
  // A slot list with nothing in it divides nothing.
  panel->userData = std::make_shared<AdmissionData>();
  panel->userData->slotLevelProp.Clear();
  panel->RefreshSlotValue();
  EXPECT_EQ(TextOf(panel->timeText), "0 students / min");
  EXPECT_EQ(TextOf(panel->revenueText), "0");

  // Outside the main mode the office's panel hides itself at Init.
  ASSERT_TRUE(play.Tap(panel->closeBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupBottomAdmission>(); }));
  play.root().CurGameType = GameType::Seasonal;
  play.ui().OpenUI<PopupBottomAdmission>([](PopupBottomAdmission* p) { p->Init(1); });
  play.Step(30);
  play.root().CurGameType = GameType::Main;
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomAdmission>());
}

TEST_F(AdmissionRowsPlay, AStageWithMoreDesksThanRowItemsShowsTheFirstAndSaysSo) {
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType level, const std::string& line) {
    if (level == engine::LogType::Warning && line.find("PopupBottomAdmission") != std::string::npos)
      warnings.push_back(line);
  });
  panel->itemList.pop_back();
  panel->Init(1);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Admissions_Office"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("stage 1"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("UI/Popup/PopupBottomAdmission"), std::string::npos) << warnings[0];
  EXPECT_TRUE(Shown(rows[0]));
  EXPECT_TRUE(Shown(rows[1]));
}

// Every panel of the frame, opened as a room's tap opens it: the camera zooms in with a backup, Init runs a
// waiting short-cut callback once, and hiding zooms back; the inactive panel has dropped its subscriptions, its
// callback and its mission guide.
template <class Panel>
void FrameOf(PlayDriver& play, Config::FacilityType facility, int guideIndex, bool runsAction,
             const std::function<void(Panel*)>& init) {
  SCOPED_TRACE(Panel::StaticTypeName());
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  engine::Camera* eye = play.Eye();
  eye->SetOrthographicSize(8);
  play.Step(2);
  pan->FocusPosition(eye->transform()->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  int actions = 0;
  play.ui().OpenUI<Panel>([&](Panel* panel) {
    panel->actionOnInit = [&] { ++actions; };
    init(panel);
  });
  Panel* panel = play.UntilShown<Panel>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  EXPECT_EQ(actions, runsAction ? 1 : 0);
  // A toast, when one shows, is about the panel's room.
  if (const Mission_DataData* guide = playtest::MissionGuideRow(play)) {
    EXPECT_EQ(MissionSystem::GetFacilityTypeByMissionType(static_cast<MissionSystem::MissionType>(guide->mission_type())),
              facility);
    EXPECT_TRUE(guideIndex == -1 || guide->mission_object_index() == guideIndex);
  }

  int notified = 0;
  engine::ObservableValue<int> watched{0};
  watched.Subscribe([&](const int&) { ++notified; }).AddTo(panel->disposables);
  panel->actionOnInit = [&] { ++actions; };
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !panel->gameObject()->activeSelf(); }));
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), 8, 0.01f) << "back to the zoom from before the opening";
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr) << "the guide is off";
  watched.SetValue(1);
  EXPECT_EQ(notified, 1) << "only the value delivered at subscription";
  EXPECT_FALSE(panel->actionOnInit);
}

TEST(FacilityPanelPlay, EveryPanelOfTheFrameZoomsBackOnHidingAndLetsGoOfItsSubscriptionsCallbackAndGuide) {
  PlayDriver play("kr_panel_frame");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(1000)}));
  StageData& stage = play.Stage();
  FrameOf<PopupBottomCafeteria>(play, Config::FacilityType::Cafeteria, -1, true,
                                [&](PopupBottomCafeteria* p) { p->Init(stage.GetCafeteriaData(1)); });
  FrameOf<PopupBottomLibrary>(play, Config::FacilityType::Library, -1, true,
                              [&](PopupBottomLibrary* p) { p->Init(stage.GetLibraryData(1)); });
  FrameOf<PopupBottomStore>(play, Config::FacilityType::Store, 1, true,
                            [&](PopupBottomStore* p) { p->Init(stage.GetStoreData(1)); });
  FrameOf<PopupBottomClass>(play, Config::FacilityType::Class, 101, false, [](PopupBottomClass* p) { p->Init(101); });
  FrameOf<PopupBottomAdmission>(play, Config::FacilityType::AdmissionHat, 1, false,
                                [](PopupBottomAdmission* p) { p->Init(1); });
  FrameOf<PopupBottomHat>(play, Config::FacilityType::AdmissionHat, 2, false, [](PopupBottomHat* p) { p->Init(2); });
}

// The dormitory and office panels, still plain, stand on the same frame: hiding zooms back and lets go of what
// the panel subscribed.
template <class Panel>
void ZoomsBack(PlayDriver& play, const std::function<void(Panel*)>& init) {
  SCOPED_TRACE(Panel::StaticTypeName());
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  engine::Camera* eye = play.Eye();
  eye->SetOrthographicSize(8);
  play.Step(2);
  pan->FocusPosition(eye->transform()->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  play.ui().OpenUI<Panel>([&](Panel* panel) { init(panel); });
  Panel* panel = play.UntilShown<Panel>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  int notified = 0;
  engine::ObservableValue<int> watched{0};
  watched.Subscribe([&](const int&) { ++notified; }).AddTo(panel->disposables);
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !panel->gameObject()->activeSelf(); }));
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), 8, 0.01f) << "back to the zoom from before the opening";
  watched.SetValue(1);
  EXPECT_EQ(notified, 1);
}

TEST(FacilityPanelPlay, TheDormitoryAndOfficePanelsZoomBackOnHiding) {
  PlayDriver play("kr_panel_frame_plain");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(1000)}));
  ZoomsBack<PopupBottomDormitory>(play, [](PopupBottomDormitory* p) { p->Init(nullptr, false, 0); });
  ZoomsBack<PopupBottomPrefect>(play, [](PopupBottomPrefect* p) { p->Init(nullptr, 0, nullptr); });
}

// The office's panel drawn offscreen over the zoomed-in office.
TEST(FacilityPanelPlay, TheOfficePanelDrawnOverTheLowerHalfWithItsThreeKindsOfRow) {
  PlayDriver play("kr_admission_shot", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4},
                          .money = BigInteger(1000),
                          .fame = 5,
                          .more = [](GameRoot& root) { root.UserData().mainData->StageData->AdmissionData->AddSlot(); }}));
  InGameRoomBase* world = RoomOf(play, 1);
  ASSERT_NE(world, nullptr);
  play.TapWorld(world->transform()->position());
  PopupBottomAdmission* panel = play.UntilShown<PopupBottomAdmission>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  play.Shoot("admission-panel.png");

  ItemFacilityUpgrade* row1 = panel->itemList[0].Get();
  ItemFacilityUpgrade* row2 = panel->itemList[1].Get();
  ItemFacilityUpgrade* row3 = panel->itemList[2].Get();
  EXPECT_EQ(TextOf(panel->titleText), "Admission Office");
  EXPECT_EQ(TextOf(panel->timeText), "30 students / min");
  EXPECT_FALSE(TextOf(panel->revenueText).empty());
  EXPECT_EQ(TextOf(row1->levelText), "Lv.1");
  EXPECT_EQ(TextOf(row1->valueText), "4 sec / student");
  EXPECT_EQ(TextOf(row1->waitText), "0");
  EXPECT_EQ(TextOf(row1->upPriceText), "20");
  EXPECT_EQ(TextOf(row2->levelText), "Lv.1");
  EXPECT_EQ(TextOf(row3->addPriceText), KrUtility::CalculateMoneyToString(BigInteger(8000)));
  EXPECT_TRUE(Shown(row3->notEnoughFame));
  EXPECT_EQ(TextOf(row3->fameText[1]), "60");

  // The panel fills the lower half in its colour; the upper half is the world, not the panel.
  const engine::RenderSystem& renderer = *play.Renderer();
  const int w = renderer.width(), h = renderer.height();
  const playtest::RegionShot lower = playtest::Capture(renderer, {0, h - 40, w, 30});
  const playtest::RegionShot upper = playtest::Capture(renderer, {0, h / 4, w, 30});
  const playtest::RegionShot panelColour = playtest::Capture(renderer, {0, h - 40, w, 30});
  EXPECT_NEAR(playtest::MeanLevel(lower), (0xF4 + 0xEC + 0xD8) / 3.0, 6) << "the panel's colour at the bottom";
  EXPECT_GT(playtest::DifferentPixels(upper, panelColour, 12), w * 30 / 2) << "the world above the panel";
  // Row 3's add button, in its disabled look, differs from the row behind it.
  const playtest::RegionShot button =
      playtest::Capture(renderer, playtest::RegionOf(static_cast<const engine::RectTransform*>(
                                                         row3->addDisableBtn->transform()),
                                                     renderer));
  EXPECT_NEAR(playtest::MeanLevel(button), (0xA5 + 0x9C + 0x94) / 3.0, 25);
}

}  // namespace
}  // namespace Kestrune
