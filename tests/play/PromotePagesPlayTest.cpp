// The promotion pages as a player meets them on the shipped data. On stage 1 a tap on the exam hall zooms in and
// opens its page: the grade it leads to with its picture and coloured chance, the colour button cycling the
// pictures, the examinee upgrade spending its price so the hall seats one more, a held press stopping at the
// maximum, and an unaffordable tap opening the quick buy with nothing logged; the deferred save holds the levels
// and the money. On stage 3 the field's time upgrade raises both lanes for one price. A headless picture of the
// room's page is left in the folder the test prints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemPromoteUpgrade.h"
#include "academy/screens/ItemStudentInfo.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameSlot.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "progression/MissionSystem.h"
#include "progression/ToastMessageMission.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupLackCurrency.h"
#include "shop/PopupQuickBuy.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
std::string SpriteOf(const engine::Ref<engine::Image>& image) {
  return image && image->sprite() ? image->sprite()->name() : "<none>";
}
int Events(const std::string& name) {
  int n = 0;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record()) n += e.eventName == name ? 1 : 0;
  return n;
}
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
int Level(const PromoteData& data, int type) { return data.levelProp[static_cast<size_t>(type)]->Value(); }

TEST(PromotePagesPlay, TheExamHallsPageShowsItsGradeCyclesColoursAndBuysWhatThePlayerCanPay) {
  PlayDriver play("kr_promote_page_play", true);
  ASSERT_TRUE(play.Start(
      {.tutorials = {1, 2, 3, 4, InGameRoomPromote::TutoKey}, .money = BigInteger(100000), .more = [](GameRoot& r) {
         for (const auto& c : r.UserData().mainData->StageData->ClassDataList)
           if (c && c->idx <= 103) c->isOpen.SetValue(true);
       }}));
  GameRoot& root = play.root();
  StageSupportManager& economy = root.StageSupportManager();
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomPromote* room = stage->GetPromoteRoom(1);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->IsOpenRoom());
  PromoteData& data = *room->promoteData;
  // A promotion mission of this hall is the current one of a slot: the page shows its toast.
  const Mission_DataData* mission = Tables::Instance()->GetTable<Mission_Data>()->GetData({12, 5});
  ASSERT_NE(mission, nullptr);
  root.MissionSystem().missionQueue[1].push_front(mission);
  root.MissionSystem().SlotEnable[1].SetValue(true);  // slot 2 opens later on stage 1

  engine::Camera* eye = play.Eye();
  const float sizeBefore = eye->orthographicSize();
  play.TapWorld(room->transform()->position());
  PageStudentPromote* page = play.UntilShown<PageStudentPromote>();
  ASSERT_NE(page, nullptr) << "the tap opens the page";
  play.StepSeconds(2);
  EXPECT_NEAR(eye->orthographicSize(), Config::BasicZoom, 0.01f);
  EXPECT_EQ(TextOf(page->titleText), "Exam Hall");
  ASSERT_TRUE(page->missionUi);
  EXPECT_TRUE(Shown(page->missionUi.Get()));
  EXPECT_EQ(page->missionUi->shownRow(), mission);

  // The one grade of the hall, with its name, picture, chance in its tier colour and (hall 1) the help.
  ASSERT_EQ(page->itemStudentList.size(), 2u);
  ItemStudentInfo* entry = page->itemStudentList[0].Get();
  EXPECT_TRUE(Shown(entry));
  EXPECT_FALSE(Shown(page->itemStudentList[1].Get())) << "one grade, one entry";
  EXPECT_EQ(entry->sid, 10);
  EXPECT_EQ(TextOf(entry->nameText), Localized("str_student_name_10"));
  EXPECT_EQ(SpriteOf(entry->iconImage), "Icon_Avatar_Student_01_10");
  EXPECT_TRUE(Shown(entry->infoBtn.Get()));
  UISuccessRate* rate = entry->successRate.Get();
  const int percent = economy.GetStudentPromotePercent(10);
  EXPECT_EQ(TextOf(rate->valueText), std::to_string(percent) + "%");
  for (int tier = 0; tier < 3; ++tier)
    EXPECT_EQ(rate->indicator[static_cast<size_t>(tier)]->activeSelf(), tier == rate->GetCurTier()) << tier;
  EXPECT_TRUE(rate->valueText->color() ==
              Config::Instance()->GetTextColor(rate->textColorKey[static_cast<size_t>(rate->GetCurTier())]));

  // Three taps on the colour button: 02, 03, then back to 01.
  for (const char* colour : {"02", "03", "01"}) {
    ASSERT_TRUE(play.Tap(page->changeBtn.Get()));
    EXPECT_EQ(SpriteOf(entry->iconImage), std::string("Icon_Avatar_Student_") + colour + "_10");
  }

  // The examinee upgrade: its value and price; a tap spends exactly the price and the hall seats one more.
  ItemPromoteUpgrade* person = page->itemUpgradeList[Config::PromoteLevelIndexPerson].Get();
  ItemPromoteUpgrade* time = page->itemUpgradeList[Config::PromoteLevelIndexTime].Get();
  const int seats = economy.GetPromotePersonLevelValue(1, 1);
  EXPECT_EQ(TextOf(person->valueText), "+" + std::to_string(seats));
  EXPECT_EQ(TextOf(time->valueText),
            LocalizeExtension::GetFormat(Config::Localize(), "str_second", economy.GetPromoteTimeLevelValue(1, 1)));
  const BigInteger price = economy.GetPromoteLevelPrice(1, 1, 1);
  EXPECT_EQ(TextOf(person->priceText), KrUtility::CalculateMoneyToString(price));
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(person->upBtn.Get()));
  EXPECT_EQ(play.Stage().Money.Value(), BigInteger(100000) - price);
  EXPECT_EQ(Level(data, Config::PromoteLevelIndexPerson), 2);
  EXPECT_EQ(room->slotList[0]->MaxCount, seats + 1) << "one more student at once";
  EXPECT_EQ(TextOf(person->valueText), "+" + std::to_string(seats + 1));
  EXPECT_EQ(Events("m_room_slot"), 1);

  // Held with plenty of money, it buys level after level and stops at the maximum, its button gone.
  const int max = economy.GetPromoteMaxLevel(1, 1);
  BigInteger spent(0);
  for (int l = 2; l < max; ++l) spent += economy.GetPromoteLevelPrice(1, 1, l);
  const BigInteger plenty = BigInteger(100000000);
  root.UserData().SetReward(Config::TypeCurrency, Config::IdMoney, plenty - play.Stage().Money.Value(), true);
  ASSERT_TRUE(play.Hold(person->upBtn.Get(), 8));
  EXPECT_EQ(Level(data, Config::PromoteLevelIndexPerson), max);
  EXPECT_EQ(play.Stage().Money.Value(), plenty - spent);
  EXPECT_FALSE(Shown(person->upBtn.Get())) << "hidden at the maximum";

  // Without the money: the disabled look takes the tap, the quick buy opens, nothing is bought, and the tap is
  // logged with the level unchanged.
  root.UserData().SetReward(Config::TypeCurrency, Config::IdMoney, -play.Stage().Money.Value(), true);
  play.Step(2);
  ASSERT_TRUE(Shown(time->upDisableBtn.Get()));
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(time->upDisableBtn.Get()));
  EXPECT_TRUE(play.StepUntil(
      [&] { return play.ui().GetUI<PopupQuickBuy>() != nullptr || play.ui().GetUI<PopupLackCurrency>() != nullptr; }));
  EXPECT_EQ(Level(data, Config::PromoteLevelIndexTime), 1);
  ASSERT_EQ(Events("m_room_time"), 1) << "a tap not bought is logged too";
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record()) {
    if (e.eventName != "m_room_time") continue;
    for (const KrParameter& p : e.parameters) {
      if (p._key == "sec") {
        EXPECT_EQ(p._value, 1) << "the level the tap left";
      }
    }
  }

  // Closing zooms back; the deferred save holds the levels and the money.
  play.ui().ClosePopupAll();
  play.StepSeconds(2);
  EXPECT_FALSE(play.ui().isOpenUI<PageStudentPromote>());
  EXPECT_NEAR(eye->orthographicSize(), sizeBefore, 0.01f);
  ASSERT_TRUE(play.StepUntil([&] { return !root.UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist();
  ASSERT_NE(saved, nullptr);
  ASSERT_NE(saved->roompromotedata(), nullptr);
  bool found = false;
  for (const auto* r : *saved->roompromotedata()) {
    if (r->idx() != 1 || !r->level()) continue;
    found = true;
    EXPECT_EQ(std::vector<int>(r->level()->begin(), r->level()->end()), (std::vector<int>{1, max}));
  }
  EXPECT_TRUE(found);
  ASSERT_NE(saved->money(), nullptr);
  EXPECT_EQ(saved->money()->str(), play.Stage().Money.Value().ToString());
}

TEST(PromotePagesPlay, APictureOfTheExamHallsPage) {
  PlayDriver play("kr_promote_page_shot", true);
  ASSERT_TRUE(play.Start(
      {.tutorials = {1, 2, 3, 4, InGameRoomPromote::TutoKey}, .money = BigInteger(100000), .more = [](GameRoot& r) {
         for (const auto& c : r.UserData().mainData->StageData->ClassDataList)
           if (c && c->idx <= 103) c->isOpen.SetValue(true);
       }}));
  InGameRoomPromote* room = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage->GetPromoteRoom(1);
  ASSERT_NE(room, nullptr);
  play.TapWorld(room->transform()->position());
  PageStudentPromote* page = play.UntilShown<PageStudentPromote>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(2);
  play.Shoot("promote_room_page.png");
  // The parts the picture is about are there and shown.
  for (const engine::Component* part : {static_cast<const engine::Component*>(page->hudMaterial.Get()),
                                        static_cast<const engine::Component*>(page->titleText.Get()),
                                        static_cast<const engine::Component*>(page->changeBtn.Get()),
                                        static_cast<const engine::Component*>(page->infoBtn.Get()),
                                        static_cast<const engine::Component*>(page->itemStudentList[0].Get()),
                                        static_cast<const engine::Component*>(page->itemUpgradeList[0].Get()),
                                        static_cast<const engine::Component*>(page->itemUpgradeList[1].Get())})
    EXPECT_TRUE(Shown(part));
}

// Stage 3 with every class open, so the field of lanes 4 and 5 is open.
TEST(PromotePagesPlay, TheFieldsTimeUpgradeRaisesBothLanesForOnePrice) {
  boottest::TempFolder folder("kr_promote_field_page_play");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  {
    boottest::GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& r = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return boottest::InMainModeAt(r, 1); }, 600));
    for (int key : {1, 2, 3, 4, 10}) r.TutorialSystem().TutoClear(key);
    r.InGameSystem().MoveGameStage(3);
    ASSERT_TRUE(first.host.StepUntil([&] { return boottest::InMainModeAt(r, 3); }, 600));
    for (const auto& c : r.UserData().mainData->StageData->ClassDataList)
      if (c) c->isOpen.SetValue(true);
    r.UserData().Save(true);
  }
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return boottest::InMainModeAt(root, 3); }, 600));
  TutorialSystem::tutorialSpawnStop = true;
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* field = dynamic_cast<InGameRoomPromoteField*>(stage->GetRoomByName(Config::PromoteFieldRoomName, -1));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->IsOpenRoom());
  StageSupportManager& economy = root.StageSupportManager();
  const BigInteger money(1000000000);
  root.UserData().SetReward(Config::TypeCurrency, Config::IdMoney,
                            money - root.UserData().mainData->StageData->Money.Value(), true);

  field->OnClickRoom();
  PageStudentPromoteField* page = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] { return (page = root.UISystem().GetUI<PageStudentPromoteField>()) && page->IsShowDone(); }, 240));
  EXPECT_EQ(TextOf(page->titleText), "Trial Grounds");
  ASSERT_EQ(page->itemExamList.size(), 2u);
  EXPECT_EQ(TextOf(page->itemExamList[0].nameText), "Star Knight Trial");
  EXPECT_EQ(TextOf(page->itemExamList[1].nameText), "Archmage Trial");
  // Lane 4 shows its own chance; lane 5, the last, shows its grade's chance on the student entry.
  EXPECT_EQ(TextOf(page->itemExamList[0].successList[0]->valueText),
            std::to_string(economy.GetPromoteFieldPercent(4)) + "%");
  ItemStudentInfo* entry = page->itemStudentList[0].Get();
  EXPECT_EQ(entry->sid, 32);
  EXPECT_EQ(SpriteOf(entry->iconImage), "Icon_Avatar_Student_01_32");
  EXPECT_EQ(TextOf(entry->successRate->valueText), std::to_string(economy.GetStudentPromotePercent(32)) + "%");
  EXPECT_FALSE(Shown(entry->infoBtn.Get())) << "no help on a field";
  EXPECT_FALSE(Shown(page->itemStudentList[1].Get()));

  // One price for both lanes; the value is the way's whole exam time.
  ItemPromoteUpgrade* up = page->itemUpgradeList[0].Get();
  const auto& lanes = field->promoteList;
  auto total = [&](int level) {
    return LocalizeExtension::GetFormat(
        Config::Localize(), "str_second",
        economy.GetPromoteTimeLevelValue(4, level) + economy.GetPromoteTimeLevelValue(5, level));
  };
  EXPECT_EQ(TextOf(up->valueText), total(1));
  const BigInteger price = economy.GetPromoteLevelPrice(0, 5, 1);
  EXPECT_EQ(TextOf(up->priceText), KrUtility::CalculateMoneyToString(price));
  up->upBtn->Tap();
  game.host.Step(2);
  EXPECT_EQ(root.UserData().mainData->StageData->Money.Value(), money - price);
  EXPECT_EQ(Level(*lanes[0].GetData(), 0), 2);
  EXPECT_EQ(Level(*lanes[1].GetData(), 0), 2);
  EXPECT_EQ(TextOf(up->valueText), total(2));
  TutorialSystem::tutorialSpawnStop = false;
}

}  // namespace
}  // namespace Kestrune
