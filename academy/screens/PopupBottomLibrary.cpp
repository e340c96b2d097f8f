/*
 * Runs the library panel: the overrides answer the base class's questions about the objects, while
 * seats and reading time are handled here. Init binds a LibraryData and subscribes to its levels
 * and to the stage's money and fame. The level callbacks run RefreshSeat and RefreshTime, which
 * cache the next price and fame in fields; the money callback only compares against those cached
 * prices. A click spends the cached price and raises the level, which leads back through the
 * subscription to the next price. Until Init has set userData, the click handlers return at once.
 */
#include "academy/screens/PopupBottomLibrary.h"

#include <algorithm>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/UpgradeStep.h"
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
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "progression/TrophySystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomLibrary);
ENGINE_DEFINE_FIELDS(PopupBottomLibrary) {
  fields.Add("popupCloseBtn", &PopupBottomLibrary::popupCloseBtn)
      .Add("titleText", &PopupBottomLibrary::titleText)
      .Add("seatList", &PopupBottomLibrary::seatList)
      .Add("seatText", &PopupBottomLibrary::seatText)
      .Add("seatUpBtn", &PopupBottomLibrary::seatUpBtn)
      .Add("seatPriceText", &PopupBottomLibrary::seatPriceText)
      .Add("seatUpDisableBtn", &PopupBottomLibrary::seatUpDisableBtn)
      .Add("timeText", &PopupBottomLibrary::timeText)
      .Add("timeProgress", &PopupBottomLibrary::timeProgress)
      .Add("timeUpBtn", &PopupBottomLibrary::timeUpBtn)
      .Add("timePriceText", &PopupBottomLibrary::timePriceText)
      .Add("timeUpDisableBtn", &PopupBottomLibrary::timeUpDisableBtn);
}

namespace {

// Looked up again on every call instead of being kept, so the result may be null and each caller
// picks its own fallback, such as -1 for a price and 0 for a hurdle, fame or reward.
StageSupportManager* Economy() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->StageSupportManager() : nullptr;
}

// A text that is not set is skipped, so callers need no null test of their own.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

void PopupBottomLibrary::Awake() {
  PopupBottomStuffBase::Awake();
  // The listeners capture this reference rather than a raw pointer. They resolve it on each call
  // and do nothing when Get() returns null.
  engine::Ref<PopupBottomLibrary> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomLibrary* popup = self.Get()) popup->Hide();
    });
  // One handler serves both buttons of the pair. A press on the disabled twin therefore also
  // reaches OnClickSeatUp, where the price and money checks decide whether anything is bought.
  auto seat = [self] {
    if (PopupBottomLibrary* panel = self.Get()) panel->OnClickSeatUp();
  };
  auto time = [self] {
    if (PopupBottomLibrary* panel = self.Get()) panel->OnClickTimeUp();
  };
  if (ButtonPressed* button = seatUpBtn.Get()) button->OnPressed.AddListener(seat);
  if (engine::Button* twin = seatUpDisableBtn.Get()) twin->onClick().AddListener(seat);
  if (ButtonPressed* button = timeUpBtn.Get()) button->OnPressed.AddListener(time);
  if (engine::Button* twin = timeUpDisableBtn.Get()) twin->onClick().AddListener(time);
}

// ---- The room kind

int PopupBottomLibrary::RoomIdx() const { return userData ? userData->idx : -1; }

// The entries hold pointers to the Level fields inside userData's objects, not copies of the
// levels. They must not be used after those objects are gone, for instance once Init has switched
// to another library. Null objects are left out, so a position in this list can differ from the
// position in objDatas; obj->Index identifies the object.
std::vector<PopupBottomStuffBase::Stuff> PopupBottomLibrary::Stuffs() const {
  std::vector<Stuff> list;
  if (!userData) return list;
  for (const auto& obj : userData->objDatas)
    if (obj) list.push_back({obj->Index, &obj->Level});
  return list;
}

int PopupBottomLibrary::NextLockObject() const { return userData ? userData->NextLockObject() : 0; }

// The fallback is -1 and not 0, because 0 would read as a free object; -1 is also what the panel's
// own price fields hold when there is nothing to buy.
engine::BigInteger PopupBottomLibrary::StuffPrice(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryObjectPriceLevel(RoomIdx(), objIdx, level) : engine::BigInteger(-1);
}
int PopupBottomLibrary::StuffHurdle(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryObjectHurdleLevel(RoomIdx(), objIdx, level) : 0;
}
int PopupBottomLibrary::StuffFame(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryObjectFameLevel(RoomIdx(), objIdx, level) : 0;
}
engine::BigInteger PopupBottomLibrary::StuffReward(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryObjectRewardLevel(RoomIdx(), objIdx, level) : engine::BigInteger(0);
}
// Asked by object index alone, while price, hurdle, fame and reward also pass RoomIdx().
int PopupBottomLibrary::StuffMaxLevelRaw(int objIdx) const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryObjectMaxLevel(objIdx) : -1;
}
engine::BigInteger PopupBottomLibrary::TotalReward() const {
  StageSupportManager* e = Economy();
  return e ? e->GetLibraryTotalReward(RoomIdx()) : engine::BigInteger(0);
}
void PopupBottomLibrary::RecalculateTotalReward() const {
  if (StageSupportManager* e = Economy()) e->CalculateLibraryTotalReward(RoomIdx());
}

// Positions count from 0 but the keys from 1, and the level is held within 1 to 3. On stage 2,
// position 0 at level 7 gives "Icon_Library_2_1_3", and level 0 gives the same picture as level 1.
std::string PopupBottomLibrary::IconKey(int position, int level) const {
  return engine::CompositeFormatter::Format("Icon_Library_{0}_{1}_{2}", CurStageIdx(), position + 1,
                                            std::clamp(level, 1, 3));
}

// Returns false and leaves both strings untouched when the object has no row for this stage. The
// level put into the name is held between 1 and the row's maximum: with a maximum of 10, level 12
// becomes "10" and level 3 becomes "03". The inner std::max keeps the upper bound at 1 or more,
// since std::clamp is undefined when its upper bound lies below its lower one.
bool PopupBottomLibrary::StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const {
  const Tables* tables = Tables::Instance();
  const Library_Upgrade* table = tables ? tables->GetTable<Library_Upgrade>() : nullptr;
  const Library_UpgradeData* row = table ? table->GetData({objIdx, CurStageIdx()}) : nullptr;
  if (!row) return false;
  // The row's name is a key pattern taking the level, two digits at least.
  const std::string shownLevel = engine::CompositeFormatter::Format("{0:D2}", std::clamp(level, 1, std::max(row->max_level(), 1)));
  name = LocalizeExtension::GetString(Config::Localize(), engine::CompositeFormatter::Format(row->name(), shownLevel));
  desc = LocalizeExtension::GetString(Config::Localize(), row->desc());
  return true;
}

// ---- Set-up

void PopupBottomLibrary::Init(std::shared_ptr<LibraryData> data) {
  // Drops the subscriptions of the previous Init first. Without this, a second Init would leave
  // the old library still refreshing the panel and would double the stage callbacks. A null
  // library stops after this clean-up, with no new subscription made.
  disposables.Clear();
  userData = std::move(data);
  MissionGuideOn(-1);
  if (!userData) return;
  // RefreshTitle and InitObjects come after userData is set, because RoomIdx() and Stuffs() read
  // the library from it.
  RefreshTitle();
  InitObjects();

  StageSupportManager* economy = Economy();
  const int seatMax = economy ? economy->GetLibrarySeatMaxLevel(userData->idx) : 0;
  for (size_t i = 0; i < seatList.size(); ++i) KrUtility::SetActiveCheck(seatList[i], seatMax >= static_cast<int>(i));

  engine::Ref<PopupBottomLibrary> self(this);
  // Init does not call RefreshSeat directly; this subscription is its route to the seat texts,
  // locks and price.
  userData->seatlevel
      .Subscribe([self](const int& level) {
        if (PopupBottomLibrary* panel = self.Get()) panel->RefreshSeat(level);
      })
      .AddTo(disposables);
  StageData* stageData = Stage();
  if (stageData)
    stageData->FamePoint
        .Subscribe([self](const int& fame) {
          if (PopupBottomLibrary* panel = self.Get()) panel->RefreshFame(fame);
        })
        .AddTo(disposables);
  // Set before the timeLevel subscription, because RefreshTime compares the level with it to show
  // the buttons and to fill the bar. A value left from another library would give the wrong end of
  // the upgrades.
  timeMaxLevel = economy ? economy->GetLibraryTimeMaxLevel(userData->idx) : -1;
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (PopupBottomLibrary* panel = self.Get()) panel->RefreshTime(level);
      })
      .AddTo(disposables);
  if (stageData) {
    stageData->Money
        .Subscribe([self](const engine::BigInteger& money) {
          if (PopupBottomLibrary* panel = self.Get()) panel->OnChangeMoney(money);
        })
        .AddTo(disposables);
    // A second listener on the same value, apart from RefreshFame above: this one only updates the
    // notification badge for the panel's category.
    stageData->FamePoint
        .Subscribe([self](const int&) {
          if (PopupBottomLibrary* panel = self.Get()) UpgradeStep::UpdateBadge(panel->BadgeCategory());
        })
        .AddTo(disposables);
  }
  // Reached only with a library set, after the subscriptions are in place; the early return for a
  // null library skips it.
  RunActionOnInit();
}

void PopupBottomLibrary::RefreshTitle() {
  const Tables* tables = Tables::Instance();
  const Library_Info* table = tables ? tables->GetTable<Library_Info>() : nullptr;
  // The row is keyed by library and stage together, so the same library index can carry another
  // title on another stage.
  const int idx = RoomIdx();
  const Library_InfoData* row = table ? table->GetData({idx, CurStageIdx()}) : nullptr;
  if (!row) {
    WarnOnce("table Library_Info has no row for library " + std::to_string(idx) + " on stage " +
             std::to_string(CurStageIdx()) + "; the title is left");
    return;
  }
  SetText(titleText, LocalizeExtension::GetString(Config::Localize(), row->name()));
}

// ---- Seats and time

void PopupBottomLibrary::RefreshSeat(int level) {
  const int idx = RoomIdx();
  SetText(seatText, LocalizeExtension::GetFormat(Config::Localize(), "str_count", level));
  // Pictures below the level lose their lock: at level 2, pictures 0 and 1 are unlocked and those
  // from index 2 on stay locked.
  for (size_t i = 0; i < seatList.size(); ++i)
    if (const ChildObjectPicker* picture = seatList[i].Get())
      KrUtility::SetActiveCheck(picture->FindChild("lock"), static_cast<int>(i) >= level);
  const Tables* tables = Tables::Instance();
  const Library_Seat* table = tables ? tables->GetTable<Library_Seat>() : nullptr;
  // The row of the current level holds the cost of the next seat. The end of the upgrades is
  // therefore the first level without a row, not a comparison with a maximum.
  const Library_SeatData* row = table ? table->GetData({level, idx}) : nullptr;
  if (!row) {
    // No further seat; nothing is left to buy, whoever calls the handler.
    tablePrice = engine::BigInteger(-1);
    tableFame = 0;
    Show(seatUpBtn.Get(), seatUpDisableBtn.Get(), false);
    return;
  }
  Show(seatUpBtn.Get(), seatUpDisableBtn.Get(), true);
  // The discount goes into the cached price, so the text, the button state and the payment use one
  // figure. It is worked out again only when RefreshSeat runs.
  tablePrice = UpgradeStep::Discounted(engine::BigInteger(row->upgrade_gold()), UpgradeStep::RoomCostDiscount());
  SetText(seatPriceText, KrUtility::CalculateMoneyToString(tablePrice));
  tableFame = row->get_point();
  SetAffordable(seatUpBtn.Get(), seatUpDisableBtn.Get(), StageMoney() >= tablePrice);
}

void PopupBottomLibrary::RefreshTime(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  timePrice = economy ? economy->GetLibraryTimePriceLevel(idx, level) : engine::BigInteger(-1);
  timeFame = economy ? economy->GetLibraryTimeFameLevel(idx, level) : 0;
  Show(timeUpBtn.Get(), timeUpDisableBtn.Get(), level < timeMaxLevel);
  SetText(timePriceText, KrUtility::CalculateMoneyToString(timePrice));
  // The casts avoid integer division, which would keep the bar empty until the top level: level 3
  // of 12 fills 0.25. A maximum of 0 or -1 leaves the bar empty instead of dividing by it.
  if (engine::Image* bar = timeProgress.Get())
    bar->SetFillAmount(timeMaxLevel > 0 ? static_cast<float>(level) / static_cast<float>(timeMaxLevel) : 0.0f);
  SetText(timeText, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                 economy ? economy->GetLibraryTimeLevel(idx, level) : 0.0f));
  // Skipped at the top level, where Show has just been told that the pair has nothing more to
  // sell.
  if (level < timeMaxLevel) SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), StageMoney() >= timePrice);
}

// Uses the prices cached by RefreshSeat and RefreshTime, so no table is read when money changes.
// Having exactly the price is enough: 500 pays for a price of 500.
void PopupBottomLibrary::OnChangeMoneyMore(const engine::BigInteger& money) {
  SetAffordable(seatUpBtn.Get(), seatUpDisableBtn.Get(), money >= tablePrice);
  SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), money >= timePrice);
}

// Nothing is paid or changed until both checks pass. A price of -1, set when no further seat
// exists, is meant to stop at HasPrice, so this handler needs no level test of its own.
void PopupBottomLibrary::OnClickSeatUp() {
  if (!userData) return;
  const engine::BigInteger price = tablePrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Granted before AddSeat, because tableFame belongs to the seat being bought and RefreshSeat
  // replaces it with the next seat's value as soon as the seat level changes.
  UpgradeStep::GainFame(tableFame, seatUpBtn ? seatUpBtn->transform() : nullptr);
  userData->AddSeat();
  UpgradeStep::PlayOpenSound();
  UpgradeStep::FillPiggy();
  // Read after AddSeat, so the log gets the level just reached.
  UpgradeStep::LogSlot(Config::FacilityType::Library, userData->idx, userData->seatlevel.Value());
  // Applies the current money to the whole panel once more, now that the purchase is complete and
  // the cached price may have moved on.
  OnChangeMoney(StageMoney());
  UpgradeStep::CountForMinigame();
}

void PopupBottomLibrary::OnClickTimeUp() {
  if (!userData) return;
  const int level = userData->timeLevel.Value();
  // The curve still prices the top level: the top itself ends the upgrades.
  if (level >= timeMaxLevel) return;
  // Copied because raising the level makes RefreshTime overwrite timePrice; checks and payment
  // keep working with the price that was shown.
  const engine::BigInteger price = timePrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Unlike the seat purchase, the level rises before the fame is granted. Going from level 3 to 4
  // grants the fame listed for level 4, so swapping these two steps would grant that of level 3.
  userData->timeLevel.SetValue(level + 1);
  // The level subscription has re-read timeFame for the level just reached.
  UpgradeStep::GainFame(timeFame, timeUpBtn ? timeUpBtn->transform() : nullptr);
  OnChangeMoney(StageMoney());
  UpgradeStep::LogTime(Config::FacilityType::Library, userData->idx, userData->timeLevel.Value());
  UpgradeStep::CountForMinigame();
}

// Null when the button is not set, so callers have to test the result; the same holds for the time
// button below.
engine::Transform* PopupBottomLibrary::GetSeatBtnTrans() const { return seatUpBtn ? seatUpBtn->transform() : nullptr; }
engine::Transform* PopupBottomLibrary::GetTimeBtnTrans() const { return timeUpBtn ? timeUpBtn->transform() : nullptr; }

}  // namespace Kestrune
