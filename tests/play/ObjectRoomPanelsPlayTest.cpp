// The cafeteria, library and store panels as a stage-1 player with the three rooms open meets them: a tap on the
// room in the world opens its panel; the next object's unlock spends the shown price, raises the room's income
// and shows the object in the world; a held table button buys up to the last table and stops there; the time,
// seat, pay and view upgrades follow at once in the world and are logged with the level reached; the deferred
// save holds what was bought. Then the panels' edge cases and bad data, and a headless picture of the cafeteria
// panel (left in the folder the test prints, or KR_SCREENSHOT_DIR).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemStuffList.h"
#include "academy/screens/PopupBottomCafeteria.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/screens/PopupBottomStore.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/world/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "minigames/MiniGameSystem.h"
#include "play/PixelRegion.h"
#include "play/MissionGuide.h"
#include "play/PlayDriver.h"
#include "player/CafeteriaData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "player/TrophyData.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
std::string SpriteOf(const engine::Ref<engine::Image>& image) {
  return image && image->sprite() ? image->sprite()->name() : "<none>";
}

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

// Whether any decoration of the world cafeteria's furniture `position` shows.
bool FurnitureShows(const InGameRoomCafeteria* cafe, size_t position) {
  if (position >= cafe->objList.size()) return false;
  for (const auto& group : cafe->objList[position].DecoList)
    if (group)
      for (const auto& deco : group->decoList)
        if (deco && deco->gameObject()->activeInHierarchy()) return true;
  return false;
}

// A stage-1 player with the cafeteria, library and store open (and the classes whose areas hold them), 10,000,000
// money and fame for every hurdle.
class ObjectRoomPanelsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4},
                            .money = BigInteger(10000000),
                            .fame = 500,
                            .more = [](GameRoot& root) {
                              StageData& stage = *root.UserData().mainData->StageData;
                              // The library and store stand in the map areas these classes open.
                              for (int cls : {102, 103, 104, 105}) stage.GetClassData(cls)->isOpen.SetValue(true);
                              stage.GetCafeteriaData(1)->Open();
                              stage.GetLibraryData(1)->Open();
                              stage.GetStoreData(1)->Open();
                            }}));
    academy = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    ASSERT_NE(academy, nullptr);
  }
  StageData& Data() { return play.Stage(); }
  BigInteger Money() { return Data().Money.Value(); }
  StageSupportManager& Economy() { return play.root().StageSupportManager(); }
  InGameRoomBase* Room(const char* name) { return academy->GetRoomByName(name, 1); }

  template <class Panel>
  Panel* TapRoom(const char* name) {
    InGameRoomBase* room = Room(name);
    if (!room) return nullptr;
    play.TapWorld(room->transform()->position());
    return play.UntilShown<Panel>();
  }

  // The deferred save, read back.
  std::optional<Data::SaveReadResult> Saved(std::vector<uint8_t>& bytes) {
    if (!play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70)) return std::nullopt;
    return play.ReadSave(bytes);
  }

  PlayDriver play{"kr_object_rooms"};
  InGameAcademyStage* academy = nullptr;
};

TEST_F(ObjectRoomPanelsPlay, TheCafeteriaUnlocksTheNextObjectBuysTablesToTheLastAndServesFasterAtOnce) {
  auto* cafe = dynamic_cast<InGameRoomCafeteria*>(Room(Config::CafeteriaRoomName));
  ASSERT_NE(cafe, nullptr);
  PopupBottomCafeteria* panel = TapRoom<PopupBottomCafeteria>(Config::CafeteriaRoomName);
  ASSERT_NE(panel, nullptr);
  CafeteriaData& record = *Data().GetCafeteriaData(1);
  ASSERT_EQ(panel->userData.get(), &record);
  EXPECT_EQ(TextOf(panel->titleText), "Great Hall");
  ASSERT_EQ(panel->objItemList.size(), 5u);
  ASSERT_GE(record.objDatas.size(), 5u);

  // A fresh cafeteria: object 0 bought, object 1 next and selectable, the rest locked; object 0 in view.
  std::vector<ItemStuffList*> entries;
  for (const auto& ref : panel->objItemList) entries.push_back(ref.Get());
  EXPECT_FALSE(Shown(entries[0]->lockObject));
  EXPECT_FALSE(Shown(entries[0]->nextObject));
  EXPECT_FALSE(Shown(entries[0]->doneObject));
  EXPECT_TRUE(Shown(entries[0]->selectedObject));
  EXPECT_TRUE(Shown(entries[1]->nextObject));
  EXPECT_TRUE(entries[1]->button->interactable());
  for (int i : {2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Shown(entries[i]->lockObject));
    EXPECT_FALSE(entries[i]->button->interactable());
  }
  EXPECT_EQ(SpriteOf(entries[2]->iconImage), "Icon_Cafeteria_1_3");
  EXPECT_TRUE(Shown(panel->objUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->objUnlockBtn.Get()));
  EXPECT_FALSE(Shown(panel->objNextBtn.Get()));
  EXPECT_EQ(SpriteOf(panel->objIcon), "Icon_Cafeteria_1_1");
  const int obj0 = record.objDatas[0]->Index;
  EXPECT_EQ(TextOf(panel->objCurRewardText),
            KrUtility::CalculateMoneyToShortString(Economy().GetCafeteriaObjectRewardLevel(1, obj0, 1)));
  const BigInteger gain0 =
      Economy().GetCafeteriaObjectRewardLevel(1, obj0, 2) - Economy().GetCafeteriaObjectRewardLevel(1, obj0, 1);
  EXPECT_EQ(TextOf(panel->objPlusRewardText), "+" + KrUtility::CalculateMoneyToShortString(gain0));

  // Entry 1's unlock: the price shown is spent, its fame granted, the income grows by the object's, and the
  // world cafeteria shows it.
  ASSERT_TRUE(play.Tap(entries[1]->button.Get()));
  EXPECT_TRUE(Shown(entries[1]->selectedObject));
  EXPECT_FALSE(Shown(entries[0]->selectedObject));
  ASSERT_TRUE(Shown(panel->objUnlockBtn.Get()));
  EXPECT_FALSE(Shown(panel->objUpBtn.Get()));
  const BigInteger price = panel->objPrice;
  ASSERT_GT(price, BigInteger(0));
  EXPECT_EQ(TextOf(panel->objPriceText[1]), KrUtility::CalculateMoneyToString(price));
  const int obj1 = record.objDatas[1]->Index;
  const BigInteger totalBefore = Economy().GetCafeteriaTotalReward(1);
  const int fameBefore = Data().FamePoint.Value();
  const int fameGain = Economy().GetCafeteriaObjectFameLevel(1, obj1, 0);
  EXPECT_FALSE(FurnitureShows(cafe, 1));
  KrAnalyticsProp::ClearRecord();
  auto piggyLog = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  play.root().PiggyBankSystem().OnFill.Connect([log = piggyLog](PiggyBankSystem::FillType type) { log->push_back(type); });
  const size_t piggy = 0;
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(panel->objUnlockBtn.Get()));
  EXPECT_EQ(Money(), before - price);
  EXPECT_EQ(record.objDatas[1]->Level.Value(), 1);
  EXPECT_EQ(Data().FamePoint.Value(), fameBefore + fameGain);
  const BigInteger totalAfter = Economy().GetCafeteriaTotalReward(1);
  EXPECT_EQ(totalAfter - totalBefore, Economy().GetCafeteriaObjectRewardLevel(1, obj1, 1));
  EXPECT_EQ(TextOf(panel->rewardText), KrUtility::CalculateMoneyToShortString(totalAfter));
  EXPECT_TRUE(Shown(entries[1]->openEffect));
  EXPECT_EQ(piggyLog->size(), piggy + 1);
  const std::vector<KrAnalyticsEvent> bought = EventsNamed("m_supply_buy");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(Param(bought[0], "type"), 3);
  EXPECT_EQ(Param(bought[0], "idx"), 1);
  EXPECT_EQ(Param(bought[0], "cnt"), 1);
  EXPECT_TRUE(Shown(entries[2]->nextObject)) << "the one after is offered next";
  EXPECT_TRUE(Shown(panel->objUpBtn.Get())) << "the bought object levels up now";
  play.StepSeconds(3);
  EXPECT_TRUE(FurnitureShows(cafe, 1));

  // A hold on the table button buys up to the last row, where the button and its twin hide; one more run of
  // the handler changes nothing.
  const Cafeteria_Table* tables = Tables::Instance()->GetTable<Cafeteria_Table>();
  BigInteger tablesPrice(0);
  int tablesFame = 0;
  int last = 1;
  for (; tables->GetData({last, 1}); ++last) {
    tablesPrice += BigInteger(tables->GetData({last, 1})->upgrade_gold());
    tablesFame += tables->GetData({last, 1})->get_point();
  }
  ASSERT_EQ(last, 6) << "five tables to buy";
  const BigInteger beforeTables = Money();
  const int fameBeforeTables = Data().FamePoint.Value();
  ASSERT_TRUE(play.Hold(panel->tableUpBtn.Get(), 8));
  EXPECT_EQ(record.tablelevel.Value(), last);
  EXPECT_EQ(Money(), beforeTables - tablesPrice);
  EXPECT_EQ(Data().FamePoint.Value(), fameBeforeTables + tablesFame);
  EXPECT_FALSE(Shown(panel->tableUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->tableUpDisableBtn.Get()));
  EXPECT_EQ(TextOf(panel->tableText),
            "×" + std::to_string(cafe->firstTableCount() + Economy().GetCafeteriaTableAddSeatLevel(1, last)));
  ASSERT_EQ(panel->tableList.size(), 7u);
  for (size_t i = 0; i < panel->tableList.size(); ++i)
    EXPECT_EQ(Shown(panel->tableList[i]->FindChild("lock")), static_cast<int>(i) >= last) << "picture " << i;
  const BigInteger atLast = Money();
  panel->OnClickTableUp();
  EXPECT_EQ(record.tablelevel.Value(), last);
  EXPECT_EQ(Money(), atLast);

  // The time upgrade to level 5 grants that level's 3 fame, and the seats work at the new time at once.
  for (int level = 2; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const int fame = Data().FamePoint.Value();
    const BigInteger cost = panel->timePrice;
    const BigInteger money = Money();
    ASSERT_TRUE(play.Tap(panel->timeUpBtn.Get()));
    EXPECT_EQ(record.timeLevel.Value(), level);
    EXPECT_EQ(Money(), money - cost);
    EXPECT_EQ(Data().FamePoint.Value(), fame + (level == 5 ? 3 : 0));
  }
  EXPECT_FLOAT_EQ(panel->timeProgress->fillAmount(), 5.0f / 15.0f);
  ASSERT_FALSE(cafe->slotList.empty());
  EXPECT_FLOAT_EQ(cafe->slotList[0]->GetWorkingTime(), Economy().GetCafeteriaTimeLevel(1, 5));

  // Closing zooms back; the entries, disabled with the panel, let go of their red dots and open effects.
  engine::Ref<ItemStuffList> entry1(entries[1]);
  ASSERT_EQ(entry1->reddot->targetIdx, 1) << "bound to the cafeteria";
  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return !entry1 || !entry1->gameObject()->activeInHierarchy(); }));
  ASSERT_TRUE(entry1) << "disabled at the end of the hide, before any release";
  EXPECT_FALSE(entry1->openEffect->activeSelf());
  EXPECT_EQ(entry1->reddot->targetIdx, -1);
  EXPECT_EQ(playtest::MissionGuideRow(play), nullptr);

  // The deferred save holds the objects, tables, time and money.
  std::vector<uint8_t> bytes;
  const auto save = Saved(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* rooms = save->root->stagedatalist()->roomcafeteriadata();
  ASSERT_TRUE(rooms && rooms->size() >= 1);
  const auto* saved = rooms->Get(0);
  EXPECT_EQ(saved->tablelevel(), last);
  EXPECT_EQ(saved->timelevel(), 5);
  ASSERT_TRUE(saved->objectdatas() && saved->objectdatas()->size() >= 2);
  EXPECT_EQ(saved->objectdatas()->Get(1)->level(), 1);
  EXPECT_EQ(save->root->stagedatalist()->money()->str(), Money().ToString());
}

// A purchase that reveals a decoration shows it with the camera, and closing the panel still returns to the zoom
// the player had before tapping the room.
TEST_F(ObjectRoomPanelsPlay, ClosingAfterADecorationWasShownReturnsToTheZoomBeforeTheTap) {
  auto* cafe = dynamic_cast<InGameRoomCafeteria*>(Room(Config::CafeteriaRoomName));
  ASSERT_NE(cafe, nullptr);
  PanAndZoom* pan = play.root().InGameSystem().CurInGame->IngameCamera();
  engine::Camera* eye = play.Eye();
  pan->FocusPosition(eye->transform()->position(), 7, false, engine::Ease::OutQuint, 0.2f);
  play.StepSeconds(1);
  ASSERT_NEAR(eye->orthographicSize(), 7, 0.01f);

  PopupBottomCafeteria* panel = TapRoom<PopupBottomCafeteria>(Config::CafeteriaRoomName);
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2.5);
  ASSERT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  ASSERT_NEAR(pan->backupCamSize, 7, 0.01f);

  ASSERT_TRUE(play.Tap(panel->objItemList[1]->button.Get()));
  ASSERT_TRUE(play.Tap(panel->objUnlockBtn.Get()));
  ASSERT_EQ(Data().GetCafeteriaData(1)->objDatas[1]->Level.Value(), 1);
  ASSERT_TRUE(pan->focusing) << "the camera goes to the new decoration";
  EXPECT_NEAR(pan->backupCamSize, 7, 0.01f) << "the view to return to stays the one before the tap";
  play.StepSeconds(3);
  EXPECT_TRUE(FurnitureShows(cafe, 1));

  ASSERT_TRUE(play.Tap(panel->popupCloseBtn.Get()));
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomCafeteria>());
  EXPECT_NEAR(eye->orthographicSize(), 7, 0.01f);
}

TEST_F(ObjectRoomPanelsPlay, TheLibraryAddsASeatTheWorldUsesAtOnceAndShowsTheLevelThreeIcon) {
  InGameRoomBase* library = Room(Config::LibraryRoomName);
  ASSERT_NE(library, nullptr);
  PopupBottomLibrary* panel = TapRoom<PopupBottomLibrary>(Config::LibraryRoomName);
  ASSERT_NE(panel, nullptr);
  LibraryData& record = *Data().GetLibraryData(1);
  EXPECT_EQ(TextOf(panel->titleText), "Old Library");
  EXPECT_EQ(TextOf(panel->seatText), "×1");
  ASSERT_EQ(panel->seatList.size(), 6u);

  // A seat: its price spent, and the library serves one more place at once.
  const int slots = library->activeSlotCount;
  const BigInteger price = panel->tablePrice;
  const BigInteger before = Money();
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(panel->seatUpBtn.Get()));
  EXPECT_EQ(record.seatlevel.Value(), 2);
  EXPECT_EQ(Money(), before - price);
  EXPECT_EQ(TextOf(panel->seatText), "×2");
  EXPECT_EQ(library->activeSlotCount, slots + 1);
  EXPECT_FALSE(Shown(panel->seatList[1]->FindChild("lock")));
  EXPECT_TRUE(Shown(panel->seatList[2]->FindChild("lock")));
  const std::vector<KrAnalyticsEvent> logs = EventsNamed("m_room_slot");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Param(logs[0], "type"), 5);
  EXPECT_EQ(Param(logs[0], "slot"), 2);

  // Object 0 from level 1 to 3: its icon follows the level, and each level-up is logged with the level reached.
  EXPECT_EQ(SpriteOf(panel->objIcon), "Icon_Library_1_1_1");
  for (int level : {2, 3}) ASSERT_TRUE(play.Tap(panel->objUpBtn.Get())) << level;
  EXPECT_EQ(record.objDatas[0]->Level.Value(), 3);
  EXPECT_EQ(SpriteOf(panel->objIcon), "Icon_Library_1_1_3");
  EXPECT_EQ(SpriteOf(panel->objItemList[0]->iconImage), "Icon_Library_1_1_3");
  const std::vector<KrAnalyticsEvent> ups = EventsNamed("m_room_upgrade");
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_EQ(Param(ups[1], "upgrade"), 3);
  EXPECT_EQ(Param(ups[1], "supply"), record.objDatas[0]->Index);
  EXPECT_FALSE(TextOf(panel->objNameText).empty());

  std::vector<uint8_t> bytes;
  const auto save = Saved(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* rooms = save->root->stagedatalist()->roomlibrarydata();
  ASSERT_TRUE(rooms && rooms->size() >= 1);
  EXPECT_EQ(rooms->Get(0)->seatlevel(), 2);
  EXPECT_EQ(rooms->Get(0)->objectdatas()->Get(0)->level(), 3);
  EXPECT_EQ(save->root->stagedatalist()->money()->str(), Money().ToString());
}

TEST_F(ObjectRoomPanelsPlay, TheStoreBuysPayAndViewTimesLoggedWithTheLevelReachedAndWatchesItsLine) {
  InGameRoomBase* store = Room(Config::StoreRoomName);
  ASSERT_NE(store, nullptr);
  PopupBottomStore* panel = TapRoom<PopupBottomStore>(Config::StoreRoomName);
  ASSERT_NE(panel, nullptr);
  StoreData& record = *Data().GetStoreData(1);
  EXPECT_EQ(panel->waitMaxCount, 6);
  EXPECT_EQ(TextOf(panel->payLevelText), "Lv.1");
  EXPECT_EQ(SpriteOf(panel->objIcon), "Icon_Store_1_1");

  KrAnalyticsProp::ClearRecord();
  const BigInteger payPrice = panel->payPrice;
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(panel->payBtn.Get()));
  EXPECT_EQ(record.payLevel.Value(), 2);
  EXPECT_EQ(Money(), before - payPrice);
  EXPECT_EQ(TextOf(panel->payLevelText), "Lv.2");
  ASSERT_FALSE(store->slotList.empty());
  EXPECT_FLOAT_EQ(store->slotList[0]->GetWorkingTime(), Economy().GetStorePayTimeLevel(1, 2));
  const BigInteger viewPrice = panel->viewPrice;
  ASSERT_TRUE(play.Tap(panel->viewUpBtn.Get()));
  ASSERT_TRUE(play.Tap(panel->viewUpBtn.Get()));
  EXPECT_EQ(record.viewLevel.Value(), 3);
  EXPECT_FLOAT_EQ(panel->viewProgress->fillAmount(), 3.0f / 15.0f);
  const std::vector<KrAnalyticsEvent> logs = EventsNamed("m_room_time");
  ASSERT_EQ(logs.size(), 3u);
  for (size_t i = 0; i < logs.size(); ++i) {
    EXPECT_EQ(Param(logs[i], "type"), 6);
    EXPECT_EQ(Param(logs[i], "idx"), 1);
  }
  EXPECT_EQ(Param(logs[0], "sec"), 2) << "the pay level reached";
  EXPECT_EQ(Param(logs[1], "sec"), 2) << "the view level reached";
  EXPECT_EQ(Param(logs[2], "sec"), 3);
  EXPECT_LT(Money(), before - payPrice - viewPrice + BigInteger(1));

  // The checkout line at its capacity of 6 is red with the dot; one customer fewer is not.
  InGameRoomBase::WaitLine* line = store->GetWaitLine(0);
  ASSERT_NE(line, nullptr);
  while (line->Count() > 0) line->RemoveAt(0);
  const Config* config = Config::Instance();
  for (int n = 1; n <= 6; ++n) {
    line->Add(engine::Ref<InGameStudent>());
    SCOPED_TRACE(n);
    EXPECT_EQ(TextOf(panel->payWaitText), std::to_string(n));
    EXPECT_EQ(Shown(panel->payWaitReddot), n >= 6);
    EXPECT_EQ(panel->payWaitText->color(), config->GetTextColor(n >= 6 ? "TextColor_Red" : "TextColor_D2_Desc"));
  }
  while (line->Count() > 0) line->RemoveAt(0);

  std::vector<uint8_t> bytes;
  const auto save = Saved(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* rooms = save->root->stagedatalist()->roomstoredata();
  ASSERT_TRUE(rooms && rooms->size() >= 1);
  EXPECT_EQ(rooms->Get(0)->paylevel(), 2);
  EXPECT_EQ(rooms->Get(0)->viewlevel(), 3);
  EXPECT_EQ(save->root->stagedatalist()->money()->str(), Money().ToString());
}

// The object section's ends: the maximum swaps the level-up for the next button (none on the last object) and
// ends the upgrades whoever calls; fame that is short opens the fame help and a rise clears the mark; later
// stages send no purchase event; the table price takes the trophy discount.
TEST_F(ObjectRoomPanelsPlay, TheCafeteriaObjectsStopAtTheirMaximumAndTheHurdleFollowsTheFame) {
  PopupBottomCafeteria* panel = TapRoom<PopupBottomCafeteria>(Config::CafeteriaRoomName);
  ASSERT_NE(panel, nullptr);
  CafeteriaData& record = *Data().GetCafeteriaData(1);
  ItemStuffList* entry0 = panel->objItemList[0].Get();
  const int max = Economy().GetCafeteriaObjectMaxLevel(record.objDatas[0]->Index);
  ASSERT_EQ(max, 10);

  // Object 0 one level short of its maximum: the level-up reaches it, and the view swaps to the next button.
  record.objDatas[0]->Level.SetValue(max - 1);
  panel->RefreshObjectView(0);
  EXPECT_FALSE(TextOf(panel->objPlusRewardText).empty());
  ASSERT_TRUE(play.Tap(panel->objUpBtn.Get()));
  EXPECT_EQ(record.objDatas[0]->Level.Value(), max);
  EXPECT_TRUE(panel->isMaxCurObj);
  EXPECT_FALSE(Shown(panel->objUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->objUpDisableBtn.Get()));
  EXPECT_TRUE(Shown(panel->objNextBtn.Get()));
  EXPECT_TRUE(Shown(entry0->doneObject));
  EXPECT_EQ(TextOf(panel->objPlusRewardText), "") << "nothing more to gain at the maximum";
  // The curve still prices the maximum; the handler ends there all the same.
  const BigInteger atMax = Money();
  panel->OnClickObjUp();
  EXPECT_EQ(record.objDatas[0]->Level.Value(), max);
  EXPECT_EQ(Money(), atMax);
  ASSERT_TRUE(play.Tap(panel->objNextBtn.Get()));
  EXPECT_EQ(panel->curObjIndex, 1);
  EXPECT_TRUE(Shown(panel->objUnlockBtn.Get()));

  // Entry 1's hurdle with too little fame: the mark says so, the fame help opens and nothing is taken; a rise
  // of fame turns the mark into the plain hurdle.
  const int hurdle = panel->curObjFame;
  ASSERT_GT(hurdle, 0);
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint,
                                   BigInteger(hurdle - 1 - Data().FamePoint.Value()), true);
  panel->RefreshObjectView(1);
  EXPECT_TRUE(Shown(panel->objNotEnoughFame));
  EXPECT_EQ(TextOf(panel->objNotEnoughFameText), std::to_string(hurdle));
  const BigInteger before = Money();
  ASSERT_TRUE(play.Tap(panel->objUnlockBtn.Get()));
  PopupHelpinfoFame* help = play.UntilShown<PopupHelpinfoFame>();
  EXPECT_NE(help, nullptr);
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(record.objDatas[1]->Level.Value(), 0);
  if (help) {
    help->Hide();
    play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoFame>(); });
  }
  play.root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(1), true);
  EXPECT_FALSE(Shown(panel->objNotEnoughFame));
  EXPECT_TRUE(Shown(panel->objNeedFame));

  // On stage 2 the unlock sends no purchase event; the rest is unchanged.
  KrAnalyticsProp::ClearRecord();
  UserDataMain& main = *play.root().UserData().mainData;
  main.CurStageIdx = 2;
  panel->OnClickObjUp();
  main.CurStageIdx = 1;
  EXPECT_EQ(record.objDatas[1]->Level.Value(), 1);
  EXPECT_TRUE(EventsNamed("m_supply_buy").empty());

  // Every object at its maximum: the last one offers neither a level-up nor a next button.
  for (const auto& obj : record.objDatas) obj->Level.SetValue(Economy().GetCafeteriaObjectMaxLevel(obj->Index));
  panel->RefreshObject();
  panel->RefreshObjectView(4);
  EXPECT_FALSE(Shown(panel->objUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->objNextBtn.Get()));
  EXPECT_FALSE(Shown(panel->objUnlockBtn.Get()));
  for (const auto& ref : panel->objItemList) EXPECT_TRUE(Shown(ref->doneObject));

  // The time at its maximum: the button hides and the handler does nothing.
  record.timeLevel.SetValue(panel->timeMaxLevel);
  EXPECT_FALSE(Shown(panel->timeUpBtn.Get()));
  EXPECT_FALSE(Shown(panel->timeUpDisableBtn.Get()));
  const BigInteger atTimeMax = Money();
  panel->OnClickTimeUp();
  EXPECT_EQ(record.timeLevel.Value(), panel->timeMaxLevel);
  EXPECT_EQ(Money(), atTimeMax);

  // A room-cost trophy takes its percentage off the table price (truncated); table level 2 opens two pictures.
  auto trophy = std::make_shared<TrophyData>();
  trophy->Idx = 2;
  trophy->Level.SetValue(3);
  play.root().UserData().Trophydatas[2] = trophy;
  EXPECT_EQ(play.root().TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Room), 6);
  EXPECT_EQ(play.root().TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Manager), 0)
      << "no trophy of that type";
  record.tablelevel.SetValue(2);
  const int gold = Tables::Instance()->GetTable<Cafeteria_Table>()->GetData({2, 1})->upgrade_gold();
  EXPECT_EQ(panel->tablePrice, BigInteger(gold - gold * 6 / 100));
  for (size_t i = 0; i < panel->tableList.size(); ++i)
    EXPECT_EQ(Shown(panel->tableList[i]->FindChild("lock")), i >= 2) << "picture " << i;
}

// Rows the design data lacks, each told once with the table, stage and index: the panels keep going with what
// they have.
TEST_F(ObjectRoomPanelsPlay, MissingRowsLeaveTheTextsHideTheStoreAndCountAsTheLeast) {
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType level, const std::string& line) {
    if (level == engine::LogType::Warning && line.find("PopupBottom") != std::string::npos) warnings.push_back(line);
  });
  auto has = [&](const std::string& a, const std::string& b) {
    for (const std::string& w : warnings)
      if (w.find(a) != std::string::npos && w.find(b) != std::string::npos) return true;
    return false;
  };

  // A cafeteria 9 with one object of no row: no title row, no world room, no upgrade row, no maximum.
  PopupBottomCafeteria* panel = TapRoom<PopupBottomCafeteria>(Config::CafeteriaRoomName);
  ASSERT_NE(panel, nullptr);
  const std::string title = TextOf(panel->titleText);
  auto stray = std::make_shared<CafeteriaData>();
  stray->idx = 9;
  stray->objDatas.push_back(std::make_shared<CaferetiaObjectData>(999, 1));
  panel->Init(stray);
  EXPECT_EQ(TextOf(panel->titleText), title) << "left as it was";
  EXPECT_TRUE(has("Cafeteria_Info", "cafeteria 9 on stage 1")) << ::testing::PrintToString(warnings);
  EXPECT_TRUE(has("no world cafeteria 9", "count as 0")) << ::testing::PrintToString(warnings);
  EXPECT_EQ(panel->firstTableCount, 0);
  EXPECT_TRUE(has("object 999", "no upgrade row")) << ::testing::PrintToString(warnings);
  EXPECT_TRUE(has("object 999", "counted as 1")) << ::testing::PrintToString(warnings);
  EXPECT_EQ(TextOf(panel->objNameText), "");
  EXPECT_EQ(TextOf(panel->objDescText), "");
  EXPECT_TRUE(panel->isMaxCurObj) << "level 1 of a maximum counted as 1";
  EXPECT_TRUE(Shown(panel->objItemList[0].Get()));
  for (size_t i = 1; i < panel->objItemList.size(); ++i)
    EXPECT_FALSE(Shown(panel->objItemList[i].Get())) << "entry " << i << " has no object";
  const BigInteger money = Money();
  panel->OnClickObjUp();
  EXPECT_EQ(stray->objDatas[0]->Level.Value(), 1);
  EXPECT_EQ(Money(), money);
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupBottomCafeteria>(); }));

  // A store without its Store_Info row hides its panel.
  warnings.clear();
  auto unknown = std::make_shared<StoreData>(7, *Tables::Instance());
  unknown->idx = 7;
  play.ui().OpenUI<PopupBottomStore>([&](PopupBottomStore* p) { p->Init(unknown); });
  play.StepSeconds(1);
  EXPECT_FALSE(play.ui().isOpenUI<PopupBottomStore>());
  EXPECT_TRUE(has("Store_Info", "store 7 on stage 1")) << ::testing::PrintToString(warnings);
  engine::Log::Unsubscribe(listening);
}

// Two stores read their own objects by the store's index, never the stage's: store 2 shown while on stage 1
// shows store 2's income and no stage-1 icon.
TEST_F(ObjectRoomPanelsPlay, AStoreReadsItsOwnObjectsAndIconsByItsIndex) {
  PopupBottomStore* panel = TapRoom<PopupBottomStore>(Config::StoreRoomName);
  ASSERT_NE(panel, nullptr);
  auto second = std::make_shared<StoreData>(2, *Tables::Instance());
  ASSERT_FALSE(second->objDatas.empty());
  second->objDatas[0]->Level.SetValue(1);
  UserDataMain& main = *play.root().UserData().mainData;
  // Its Store_Info row is stage 2's; its objects are the store's whatever the stage.
  main.CurStageIdx = 2;
  panel->Init(second);
  main.CurStageIdx = 1;
  panel->objIcon->SetSprite(nullptr);
  panel->RefreshObjectView(0);
  const int obj = second->objDatas[0]->Index;
  EXPECT_EQ(TextOf(panel->objCurRewardText),
            KrUtility::CalculateMoneyToShortString(Economy().GetStoreObjectRewardLevel(2, obj, 1)));
  EXPECT_NE(Economy().GetStoreObjectRewardLevel(2, obj, 1), Economy().GetStoreObjectRewardLevel(1, obj, 1));
  EXPECT_NE(SpriteOf(panel->objIcon), "Icon_Store_1_1");
  EXPECT_EQ(panel->userData->idx, 2);
}

// The cafeteria's panel drawn offscreen over the lower half: two objects bought, the third next, two locked; the
// selected object with its priced level-up; table level 2 with two pictures open; the time bar.
TEST(ObjectRoomPanelsShot, TheCafeteriaPanelDrawnOverTheLowerHalf) {
  PlayDriver play("kr_cafeteria_shot", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4},
                          .money = BigInteger(10000000),
                          .fame = 500,
                          .more = [](GameRoot& root) {
                            CafeteriaData& cafe = *root.UserData().mainData->StageData->GetCafeteriaData(1);
                            cafe.Open();
                            cafe.objDatas[1]->Level.SetValue(1);
                            cafe.AddTable();
                            cafe.timeLevel.SetValue(4);
                          }}));
  InGameAcademyStage* academy = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomBase* room = academy->GetRoomByName(Config::CafeteriaRoomName, 1);
  ASSERT_NE(room, nullptr);
  play.TapWorld(room->transform()->position());
  PopupBottomCafeteria* panel = play.UntilShown<PopupBottomCafeteria>();
  ASSERT_NE(panel, nullptr);
  play.StepSeconds(2);
  play.Shoot("cafeteria-panel.png");

  StageSupportManager& economy = play.root().StageSupportManager();
  EXPECT_EQ(TextOf(panel->titleText), "Great Hall");
  EXPECT_EQ(TextOf(panel->rewardText), KrUtility::CalculateMoneyToShortString(economy.GetCafeteriaTotalReward(1)));
  std::vector<ItemStuffList*> entries;
  for (const auto& ref : panel->objItemList) entries.push_back(ref.Get());
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_FALSE(Shown(entries[1]->lockObject));
  EXPECT_TRUE(Shown(entries[2]->nextObject));
  EXPECT_TRUE(Shown(entries[3]->lockObject));
  EXPECT_TRUE(Shown(entries[4]->lockObject));
  EXPECT_FALSE(TextOf(panel->objNameText).empty());
  EXPECT_FALSE(TextOf(panel->objDescText).empty());
  EXPECT_EQ(TextOf(panel->objPriceText[0]), KrUtility::CalculateMoneyToString(panel->objPrice));
  EXPECT_EQ(TextOf(panel->tableText), "×4");
  EXPECT_NE(TextOf(panel->timeText).find(" sec"), std::string::npos) << TextOf(panel->timeText);
  EXPECT_FALSE(TextOf(panel->timePriceText).empty());
  EXPECT_FLOAT_EQ(panel->timeProgress->fillAmount(), 4.0f / 15.0f);

  // What the picture shows: the panel's colour at the bottom, the green level-up, a locked entry darker than a
  // bought one, and table picture 1 open while picture 2 wears its lock.
  const engine::RenderSystem& renderer = *play.Renderer();
  auto regionOf = [&](const engine::Component* part) {
    return playtest::Capture(renderer,
                             playtest::RegionOf(static_cast<const engine::RectTransform*>(part->transform()), renderer));
  };
  const int w = renderer.width(), h = renderer.height();
  EXPECT_NEAR(playtest::MeanLevel(playtest::Capture(renderer, {0, h - 12, w, 8})), (0xF4 + 0xEC + 0xD8) / 3.0, 6);
  EXPECT_NEAR(playtest::MeanLevel(regionOf(panel->objUpBtn.Get())), (0x5D + 0xAE + 0x4B) / 3.0, 30);
  EXPECT_LT(playtest::MeanLevel(regionOf(entries[4])) + 20, playtest::MeanLevel(regionOf(entries[1])));
  EXPECT_LT(playtest::MeanLevel(regionOf(panel->tableList[2].Get())) + 5,
            playtest::MeanLevel(regionOf(panel->tableList[1].Get())));
}

}  // namespace
}  // namespace Kestrune
