/*
 * Runs the cafeteria's panel: it answers the shared base's questions about the room's objects and
 * adds two upgrades of its own, tables and serving time. Init subscribes to the room's levels and
 * to the stage's money and fame, and those subscriptions drive RefreshTable, RefreshTime and the
 * buttons. Each refresh stores the next price and fame, which the click handlers then spend and
 * grant. Because raising a level runs its refresh at once, the order of steps inside a handler
 * decides which level's numbers are used.
 */
#include "academy/screens/PopupBottomCafeteria.h"

#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/UpgradeStep.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/StageData.h"
#include "progression/TrophySystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomCafeteria);
ENGINE_DEFINE_FIELDS(PopupBottomCafeteria) {
  fields.Add("popupCloseBtn", &PopupBottomCafeteria::popupCloseBtn)
      .Add("titleText", &PopupBottomCafeteria::titleText)
      .Add("tableList", &PopupBottomCafeteria::tableList)
      .Add("tableText", &PopupBottomCafeteria::tableText)
      .Add("tableUpBtn", &PopupBottomCafeteria::tableUpBtn)
      .Add("tablePriceText", &PopupBottomCafeteria::tablePriceText)
      .Add("tableUpDisableBtn", &PopupBottomCafeteria::tableUpDisableBtn)
      .Add("timeText", &PopupBottomCafeteria::timeText)
      .Add("timeProgress", &PopupBottomCafeteria::timeProgress)
      .Add("timeUpBtn", &PopupBottomCafeteria::timeUpBtn)
      .Add("timePriceText", &PopupBottomCafeteria::timePriceText)
      .Add("timeUpDisableBtn", &PopupBottomCafeteria::timeUpDisableBtn);
}

namespace {

// Null when there is no GameRoot. Each caller then picks its own fallback: -1 for a price, which
// means nothing can be bought, and 0 for rewards, fame and hurdles.
StageSupportManager* Economy() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->StageSupportManager() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

void PopupBottomCafeteria::Awake() {
  PopupBottomStuffBase::Awake();
  engine::Ref<PopupBottomCafeteria> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomCafeteria* popup = self.Get()) popup->Hide();
    });
  // The button and its disabled twin share one handler, so a tap on the greyed one also gets as
  // far as the money check. The handler must therefore refuse by itself and cannot rely on which
  // twin is visible.
  auto table = [self] {
    if (PopupBottomCafeteria* panel = self.Get()) panel->OnClickTableUp();
  };
  auto time = [self] {
    if (PopupBottomCafeteria* panel = self.Get()) panel->OnClickTimeUp();
  };
  if (ButtonPressed* button = tableUpBtn.Get()) button->OnPressed.AddListener(table);
  if (engine::Button* twin = tableUpDisableBtn.Get()) twin->onClick().AddListener(table);
  if (ButtonPressed* button = timeUpBtn.Get()) button->OnPressed.AddListener(time);
  if (engine::Button* twin = timeUpDisableBtn.Get()) twin->onClick().AddListener(time);
}

// ---- The room kind

int PopupBottomCafeteria::RoomIdx() const { return userData ? userData->idx : -1; }

// Empty records are left out, so a place in this list can differ from the place in objDatas; Index
// is what names the object. The entries point at the levels inside the room's data and must not be
// used after userData lets go of it.
std::vector<PopupBottomStuffBase::Stuff> PopupBottomCafeteria::Stuffs() const {
  std::vector<Stuff> list;
  if (!userData) return list;
  for (const auto& obj : userData->objDatas)
    if (obj) list.push_back({obj->Index, &obj->Level});
  return list;
}

int PopupBottomCafeteria::NextLockObject() const { return userData ? userData->NextLockObject() : 0; }

engine::BigInteger PopupBottomCafeteria::StuffPrice(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaObjectPriceLevel(RoomIdx(), objIdx, level) : engine::BigInteger(-1);
}
int PopupBottomCafeteria::StuffHurdle(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaObjectHurdleLevel(RoomIdx(), objIdx, level) : 0;
}
int PopupBottomCafeteria::StuffFame(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaObjectFameLevel(RoomIdx(), objIdx, level) : 0;
}
engine::BigInteger PopupBottomCafeteria::StuffReward(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaObjectRewardLevel(RoomIdx(), objIdx, level) : engine::BigInteger(0);
}
int PopupBottomCafeteria::StuffMaxLevelRaw(int objIdx) const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaObjectMaxLevel(objIdx) : -1;
}
engine::BigInteger PopupBottomCafeteria::TotalReward() const {
  StageSupportManager* e = Economy();
  return e ? e->GetCafeteriaTotalReward(RoomIdx()) : engine::BigInteger(0);
}
void PopupBottomCafeteria::RecalculateTotalReward() const {
  if (StageSupportManager* e = Economy()) e->CalculateCafeteriaTotalReward(RoomIdx());
}

std::string PopupBottomCafeteria::IconKey(int position, int) const {
  // Positions count from 0 but icon names from 1: position 0 on stage 2 gives Icon_Cafeteria_2_1.
  return engine::CompositeFormatter::Format("Icon_Cafeteria_{0}_{1}", CurStageIdx(), position + 1);
}

bool PopupBottomCafeteria::StuffTexts(int objIdx, int, std::string& name, std::string& desc) const {
  const Tables* tables = Tables::Instance();
  const Cafeteria_Upgrade* table = tables ? tables->GetTable<Cafeteria_Upgrade>() : nullptr;
  // Rows are found by object and stage together, so the same object can have other texts on
  // another stage. Without a row the two out strings are left untouched and the caller has to
  // check the result.
  const Cafeteria_UpgradeData* row = table ? table->GetData({objIdx, CurStageIdx()}) : nullptr;
  if (!row) return false;
  name = LocalizeExtension::GetString(Config::Localize(), row->name());
  desc = LocalizeExtension::GetString(Config::Localize(), row->desc());
  return true;
}

// ---- Set-up

void PopupBottomCafeteria::Init(std::shared_ptr<CafeteriaData> data) {
  // Old subscriptions go first. Otherwise a change in the previously shown cafeteria would still
  // redraw this panel with the wrong room's level.
  disposables.Clear();
  userData = std::move(data);
  MissionGuideOn(-1);
  // A null record ends the set-up here: no rows are filled and nothing is subscribed.
  if (!userData) return;
  RefreshTitle();
  InitObjects();

  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  const InGameRoomCafeteria* room = stage ? stage->GetCafeteriaRoomByIdx(userData->idx) : nullptr;
  if (!room)
    WarnOnce("no world cafeteria " + std::to_string(userData->idx) + " on stage " + std::to_string(CurStageIdx()) +
             "; its first tables count as 0");
  // Has to be set before the table level is subscribed to, because RefreshTable adds it to the
  // seats.
  firstTableCount = room ? room->firstTableCount() : 0;

  StageSupportManager* economy = Economy();
  const int tableMax = economy ? economy->GetCafeteriaTableMaxLevel(userData->idx) : 0;
  for (size_t i = 0; i < tableList.size(); ++i) KrUtility::SetActiveCheck(tableList[i], tableMax >= static_cast<int>(i));

  engine::Ref<PopupBottomCafeteria> self(this);
  // Init never calls RefreshTable or RefreshTime itself; these subscriptions are the only way the
  // two upgrades get filled. AddTo ties each one to disposables, so the next Init or the end of
  // the panel drops it.
  userData->tablelevel
      .Subscribe([self](const int& level) {
        if (PopupBottomCafeteria* panel = self.Get()) panel->RefreshTable(level);
      })
      .AddTo(disposables);
  StageData* stageData = Stage();
  if (stageData)
    stageData->FamePoint
        .Subscribe([self](const int& fame) {
          if (PopupBottomCafeteria* panel = self.Get()) panel->RefreshFame(fame);
        })
        .AddTo(disposables);
  // Read before the subscription below, since RefreshTime compares the level with it. Without the
  // economy it is -1, and then no level from 0 up can be upgraded.
  timeMaxLevel = economy ? economy->GetCafeteriaTimeMaxLevel(userData->idx) : -1;
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (PopupBottomCafeteria* panel = self.Get()) panel->RefreshTime(level);
      })
      .AddTo(disposables);
  if (stageData) {
    stageData->Money
        .Subscribe([self](const engine::BigInteger& money) {
          if (PopupBottomCafeteria* panel = self.Get()) panel->OnChangeMoney(money);
        })
        .AddTo(disposables);
    // Fame is watched a second time for the badge of the panel's category, apart from the redraw
    // that RefreshFame does.
    stageData->FamePoint
        .Subscribe([self](const int&) {
          if (PopupBottomCafeteria* panel = self.Get()) UpgradeStep::UpdateBadge(panel->BadgeCategory());
        })
        .AddTo(disposables);
  }
  RunActionOnInit();
}

void PopupBottomCafeteria::RefreshTitle() {
  const Tables* tables = Tables::Instance();
  const Cafeteria_Info* table = tables ? tables->GetTable<Cafeteria_Info>() : nullptr;
  const int idx = RoomIdx();
  const Cafeteria_InfoData* row = table ? table->GetData({idx, CurStageIdx()}) : nullptr;
  if (!row) {
    WarnOnce("table Cafeteria_Info has no row for cafeteria " + std::to_string(idx) + " on stage " +
             std::to_string(CurStageIdx()) + "; the title is left");
    return;
  }
  SetText(titleText, LocalizeExtension::GetString(Config::Localize(), row->name()));
}

// ---- Tables and time

void PopupBottomCafeteria::RefreshTable(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  // The seats shown are the tables the room starts with plus what the level adds: 4 at first and 6
  // added show 10.
  const int seats = firstTableCount + (economy ? economy->GetCafeteriaTableAddSeatLevel(idx, level) : 0);
  SetText(tableText, LocalizeExtension::GetFormat(Config::Localize(), "str_count", seats));
  // A picture is locked from the current level on: at level 2, pictures 0 and 1 are open and
  // picture 2 and later carry the lock.
  for (size_t i = 0; i < tableList.size(); ++i)
    if (const ChildObjectPicker* picture = tableList[i].Get())
      KrUtility::SetActiveCheck(picture->FindChild("lock"), static_cast<int>(i) >= level);
  const Tables* tables = Tables::Instance();
  const Cafeteria_Table* table = tables ? tables->GetTable<Cafeteria_Table>() : nullptr;
  // The row of the current level describes the next table to buy, which is why a missing row means
  // that the last one has been bought.
  const Cafeteria_TableData* row = table ? table->GetData({level, idx}) : nullptr;
  if (!row) {
    // No further table; nothing is left to buy, whoever calls the handler.
    tablePrice = engine::BigInteger(-1);
    tableFame = 0;
    Show(tableUpBtn.Get(), tableUpDisableBtn.Get(), false);
    return;
  }
  Show(tableUpBtn.Get(), tableUpDisableBtn.Get(), true);
  // The discount is applied once, here, and the result is stored. The price on the button, the
  // affordability test and the amount paid are thus the same number.
  tablePrice = UpgradeStep::Discounted(engine::BigInteger(row->upgrade_gold()), UpgradeStep::RoomCostDiscount());
  SetText(tablePriceText, KrUtility::CalculateMoneyToString(tablePrice));
  tableFame = row->get_point();
  SetAffordable(tableUpBtn.Get(), tableUpDisableBtn.Get(), StageMoney() >= tablePrice);
}

void PopupBottomCafeteria::RefreshTime(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  timePrice = economy ? economy->GetCafeteriaTimePriceLevel(idx, level) : engine::BigInteger(-1);
  timeFame = economy ? economy->GetCafeteriaTimeFameLevel(idx, level) : 0;
  Show(timeUpBtn.Get(), timeUpDisableBtn.Get(), level < timeMaxLevel);
  SetText(timePriceText, KrUtility::CalculateMoneyToString(timePrice));
  // At level 3 of 12 the bar fills to 0.25. The casts avoid whole-number division, which would
  // give 0 for every level below the top, and the test keeps a maximum of 0 or -1 from being
  // divided by.
  if (engine::Image* bar = timeProgress.Get())
    bar->SetFillAmount(timeMaxLevel > 0 ? static_cast<float>(level) / static_cast<float>(timeMaxLevel) : 0.0f);
  SetText(timeText, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                 economy ? economy->GetCafeteriaTimeLevel(idx, level) : 0.0f));
  // At the top level the pair was just hidden by Show, so affordability is not applied to it.
  if (level < timeMaxLevel) SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), StageMoney() >= timePrice);
}

// Works with the prices stored by the last refresh, so a change of money does not read the tables
// again.
void PopupBottomCafeteria::OnChangeMoneyMore(const engine::BigInteger& money) {
  SetAffordable(tableUpBtn.Get(), tableUpDisableBtn.Get(), money >= tablePrice);
  SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), money >= timePrice);
}

void PopupBottomCafeteria::OnClickTableUp() {
  if (!userData) return;
  const engine::BigInteger price = tablePrice;
  // HasPrice has to come first: the -1 that marks nothing to buy would pass a plain comparison
  // with any balance of 0 or more.
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Fame is granted before AddTable because tableFame still belongs to the table being bought.
  // AddTable raises the level, and RefreshTable then overwrites tableFame and tablePrice with
  // those of the following table.
  UpgradeStep::GainFame(tableFame, tableUpBtn ? tableUpBtn->transform() : nullptr);
  userData->AddTable();
  UpgradeStep::PlayOpenSound();
  UpgradeStep::FillPiggy();
  UpgradeStep::LogSlot(Config::FacilityType::Cafeteria, userData->idx, userData->tablelevel.Value());
  // Paying already reported the new balance, but at that moment tablePrice was still the old one.
  // This second pass judges the buttons by the next table's price.
  OnChangeMoney(StageMoney());
  UpgradeStep::CountForMinigame();
}

void PopupBottomCafeteria::OnClickTimeUp() {
  if (!userData) return;
  // With a maximum of 10, level 9 can still be raised to 10, and at 10 the handler returns before
  // any money is touched.
  const int level = userData->timeLevel.Value();
  // The curve still prices the top level: the top itself ends the upgrades.
  if (level >= timeMaxLevel) return;
  // Copied because raising the level below makes RefreshTime replace timePrice; the check and the
  // payment both use the price the player saw.
  const engine::BigInteger price = timePrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Unlike the table upgrade, the level goes up before fame is granted. Swapping these two steps
  // would grant the fame stored for the level being left.
  userData->timeLevel.SetValue(level + 1);
  // The level subscription has re-read timeFame for the level just reached.
  UpgradeStep::GainFame(timeFame, timeUpBtn ? timeUpBtn->transform() : nullptr);
  OnChangeMoney(StageMoney());
  UpgradeStep::LogTime(Config::FacilityType::Cafeteria, userData->idx, userData->timeLevel.Value());
  UpgradeStep::CountForMinigame();
}

// Null when the template has no such button, so whoever points at it has to check.
engine::Transform* PopupBottomCafeteria::GetSeatBtnTrans() const { return tableUpBtn ? tableUpBtn->transform() : nullptr; }
engine::Transform* PopupBottomCafeteria::GetTimeBtnTrans() const { return timeUpBtn ? timeUpBtn->transform() : nullptr; }

}  // namespace Kestrune
