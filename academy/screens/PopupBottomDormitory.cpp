/*
 * Shows one dormitory house in a bottom panel and sells its upgrades. Init binds a HouseData,
 * fills the title, arrows, object rows and bed places, then subscribes to the house's bed and time
 * levels and to the stage's money and fame. The refreshes those subscriptions call store the
 * current price and fame in bedPrice, bedFame, timePrice and timeFame, and the click handlers
 * charge from these stored values. The object rows belong to the base class, which asks for this
 * house's figures through the Stuff overrides. Going to another house runs through MoveTo, which
 * calls Init again on the same panel.
 */
#include "academy/screens/PopupBottomDormitory.h"

#include <algorithm>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemStuffList.h"
#include "academy/screens/UpgradeStep.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/PanAndZoom.h"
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
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "progression/MissionSystem.h"
#include "progression/TrophySystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomDormitory);
ENGINE_DEFINE_FIELDS(PopupBottomDormitory) {
  fields.Add("popupCloseBtn", &PopupBottomDormitory::popupCloseBtn)
      .Add("titleText", &PopupBottomDormitory::titleText)
      .Add("leftBtn", &PopupBottomDormitory::leftBtn)
      .Add("rightBtn", &PopupBottomDormitory::rightBtn)
      .Add("bedList", &PopupBottomDormitory::bedList)
      .Add("bedText", &PopupBottomDormitory::bedText)
      .Add("bedUpBtn", &PopupBottomDormitory::bedUpBtn)
      .Add("bedPriceText", &PopupBottomDormitory::bedPriceText)
      .Add("bedUpDisableBtn", &PopupBottomDormitory::bedUpDisableBtn)
      .Add("timeText", &PopupBottomDormitory::timeText)
      .Add("timeProgress", &PopupBottomDormitory::timeProgress)
      .Add("timeUpBtn", &PopupBottomDormitory::timeUpBtn)
      .Add("timePriceText", &PopupBottomDormitory::timePriceText)
      .Add("timeUpDisableBtn", &PopupBottomDormitory::timeUpDisableBtn);
}

namespace {

// Null while there is no GameRoot. The callers then fall back to fixed values: -1 for prices and
// top levels, 0 for fame, hurdles and rewards.
StageSupportManager* Economy() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->StageSupportManager() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// Null when any link from the root to the academy's stage is absent, so a caller tests one pointer
// instead of the whole chain.
InGameAcademyStage* AcademyStage() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

void PopupBottomDormitory::Awake() {
  PopupBottomStuffBase::Awake();
  // The listeners hold a Ref and resolve it on each press, not a raw `this`: a press that finds no
  // panel behind the Ref does nothing.
  engine::Ref<PopupBottomDormitory> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomDormitory* popup = self.Get()) popup->Hide();
    });
  if (engine::Button* b = leftBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupBottomDormitory* panel = self.Get()) panel->OnClickLeft();
    });
  if (engine::Button* b = rightBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupBottomDormitory* panel = self.Get()) panel->OnClickRight();
    });
  // One handler serves both the real button and its disabled twin, so a press on the twin still
  // reaches OnClickBedUp and its price and money checks.
  auto bed = [self] {
    if (PopupBottomDormitory* panel = self.Get()) panel->OnClickBedUp();
  };
  auto time = [self] {
    if (PopupBottomDormitory* panel = self.Get()) panel->OnClickTimeUp();
  };
  if (ButtonPressed* button = bedUpBtn.Get()) button->OnPressed.AddListener(bed);
  if (engine::Button* twin = bedUpDisableBtn.Get()) twin->onClick().AddListener(bed);
  if (ButtonPressed* button = timeUpBtn.Get()) button->OnPressed.AddListener(time);
  if (engine::Button* twin = timeUpDisableBtn.Get()) twin->onClick().AddListener(time);
}

// ---- The room kind

int PopupBottomDormitory::RoomIdx() const { return userData ? userData->idx : -1; }

// Each entry points at the object's live Level inside the house data, not at a copy, so the list
// must not outlive the objects of userData.
std::vector<PopupBottomStuffBase::Stuff> PopupBottomDormitory::Stuffs() const {
  std::vector<Stuff> list;
  if (!userData) return list;
  for (const auto& obj : userData->objDatas)
    if (obj) list.push_back({obj->Index, &obj->Level});
  return list;
}

int PopupBottomDormitory::NextLockObject() const { return userData ? userData->NextLockObject() : 0; }

// This and the overrides below add the house index to the base class's question. A price of -1
// means there is none, the same mark bedPrice and timePrice start with.
engine::BigInteger PopupBottomDormitory::StuffPrice(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseObjectPriceLevel(RoomIdx(), objIdx, level) : engine::BigInteger(-1);
}
int PopupBottomDormitory::StuffHurdle(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseObjectHurdleLevel(RoomIdx(), objIdx, level) : 0;
}
int PopupBottomDormitory::StuffFame(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseObjectFameLevel(RoomIdx(), objIdx, level) : 0;
}
engine::BigInteger PopupBottomDormitory::StuffReward(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseObjectRewardLevel(RoomIdx(), objIdx, level) : engine::BigInteger(0);
}
// The top level depends on the object alone, so no house index goes in.
int PopupBottomDormitory::StuffMaxLevelRaw(int objIdx) const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseObjectMaxLevel(objIdx) : -1;
}
engine::BigInteger PopupBottomDormitory::TotalReward() const {
  StageSupportManager* e = Economy();
  return e ? e->GetHouseTotalReward(RoomIdx()) : engine::BigInteger(0);
}
void PopupBottomDormitory::RecalculateTotalReward() const {
  if (StageSupportManager* e = Economy()) e->CalculateHouseTotalReward(RoomIdx());
}

// The art has three looks per object: the level is taken to 1..3 for the list and the large icon alike.
std::string PopupBottomDormitory::IconKey(int position, int level) const {
  // Level 0, an object not yet bought, takes look 1, and level 7 takes look 3.
  const int look = std::clamp(level, 1, 3);
  // The first object has an extra key part when the house has a bed type. In stage 2 with bedType
  // 1 and level 5, position 0 gives "Icon_House_2_1_1_3"; the fixed 1 is position + 1. Position 3
  // at the same level gives "Icon_House_2_4_3".
  if (position == 0 && bedType >= 0)
    return engine::CompositeFormatter::Format("Icon_House_{0}_{1}_{2}_{3}", CurStageIdx(), 1, bedType, look);
  return engine::CompositeFormatter::Format("Icon_House_{0}_{1}_{2}", CurStageIdx(), position + 1, look);
}

// Returns false and leaves `name` and `desc` untouched when the table has no row. Otherwise the
// level is formatted first, then put into the row's pattern, and the result is the key looked up:
// level 3 becomes "03", and level 0 is raised to "01". The inner max keeps the clamp's upper bound
// from falling below 1, which std::clamp does not allow.
bool PopupBottomDormitory::StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const {
  const Tables* tables = Tables::Instance();
  const House_Upgrade* table = tables ? tables->GetTable<House_Upgrade>() : nullptr;
  const House_UpgradeData* row = table ? table->GetData(objIdx) : nullptr;
  if (!row) return false;
  // The row's texts are key patterns taking the level, two digits at least.
  const std::string shown =
      engine::CompositeFormatter::Format("{0:D2}", std::clamp(level, 1, std::max(row->max_level(), 1)));
  name = LocalizeExtension::GetString(Config::Localize(), engine::CompositeFormatter::Format(row->name(), shown));
  desc = LocalizeExtension::GetString(Config::Localize(), engine::CompositeFormatter::Format(row->desc(), shown));
  return true;
}

// ---- Set-up

void PopupBottomDormitory::Init(std::shared_ptr<HouseData> data, bool bunkBed, int type) {
  // The old house's subscriptions go before userData changes. Left alive, a change in the old
  // house would redraw this panel with its levels but the new house's index.
  disposables.Clear();
  userData = std::move(data);
  isBunkBed = bunkBed;
  bedType = type;
  if (!userData) return;
  const Tables* tables = Tables::Instance();
  const House_Info* info = tables ? tables->GetTable<House_Info>() : nullptr;
  const House_InfoData* row = info ? info->GetData(userData->idx) : nullptr;
  if (!row)
    WarnOnce("table House_Info has no row for house " + std::to_string(userData->idx) + "; the title is empty");
  SetText(titleText, row ? LocalizeExtension::GetString(Config::Localize(), row->name()) : std::string());
  MissionGuideOn(userData->idx);
  RefreshLeftRightBtn();
  InitObjects();

  StageSupportManager* economy = Economy();
  const int maxBed = economy ? economy->GetHouseBedMaxLevel(userData->idx) : 0;
  // A bunk-bed place holds two beds, so 8 beds need 4 places.
  const int shown = isBunkBed ? maxBed / 2 : maxBed;
  if (shown > static_cast<int>(bedList.size()))
    WarnOnce("table House_Bed gives house " + std::to_string(userData->idx) + " " + std::to_string(shown) +
             " bed places, the template " + std::to_string(bedList.size()) + "; the extra are not shown");
  // Catches what halving or the template loses: 9 beds give 4 places, and 2 * 4 is not 9; 8 beds
  // on a template of 3 places give 2 * 3, which is not 8.
  if (isBunkBed && maxBed != 2 * std::min(shown, static_cast<int>(bedList.size())))
    WarnOnce("table House_Bed gives bunk-bed house " + std::to_string(userData->idx) + " " + std::to_string(maxBed) +
             " beds for " + std::to_string(std::min(shown, static_cast<int>(bedList.size()))) +
             " places; the beds past twice the places are not drawn");
  for (size_t i = 0; i < bedList.size(); ++i) KrUtility::SetActiveCheck(bedList[i], static_cast<int>(i) < shown);
  bedPlaces_ = std::min(shown, static_cast<int>(bedList.size()));

  engine::Ref<PopupBottomDormitory> self(this);
  // bedPlaces_ has to be set before this, because RefreshBed works out the upper beds from it.
  userData->bed
      .Subscribe([self](const int& level) {
        if (PopupBottomDormitory* panel = self.Get()) panel->RefreshBed(level);
      })
      .AddTo(disposables);
  StageData* stage = Stage();
  if (stage)
    stage->FamePoint
        .Subscribe([self](const int& fame) {
          if (PopupBottomDormitory* panel = self.Get()) panel->RefreshFame(fame);
        })
        .AddTo(disposables);
  // Read before the time subscription: RefreshTime compares the level with this maximum and
  // divides by it, and would otherwise use the previous house's value.
  timeMaxLevel = economy ? economy->GetHouseTimeMaxLevel(userData->idx) : -1;
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (PopupBottomDormitory* panel = self.Get()) panel->RefreshTime(level);
      })
      .AddTo(disposables);
  if (stage) {
    // Comes after the bed and time subscriptions, whose handlers store the prices that money is
    // compared with.
    stage->Money
        .Subscribe([self](const engine::BigInteger& money) {
          if (PopupBottomDormitory* panel = self.Get()) panel->OnChangeMoney(money);
        })
        .AddTo(disposables);
    stage->FamePoint
        .Subscribe([self](const int&) {
          if (PopupBottomDormitory* panel = self.Get()) UpgradeStep::UpdateBadge(panel->BadgeCategory());
        })
        .AddTo(disposables);
  }
  RunActionOnInit();
}

// ---- Navigation

void PopupBottomDormitory::RefreshLeftRightBtn() {
  // Cleared first, so that a missing stage, a house outside the list or a list end leaves no
  // neighbour from the last house. The searches then run outwards from the current house and skip
  // closed and null entries, without wrapping. With houses 0 and 4 open, 1 and 3 closed and 2
  // shown, left is 0 and right is 4.
  left = nullptr;
  right = nullptr;
  const StageData* stage = Stage();
  if (stage && userData) {
    const auto& houses = stage->HouseDataList;
    const auto at = std::find(houses.begin(), houses.end(), userData);
    if (at != houses.end()) {
      for (auto it = at + 1; it != houses.end() && !right; ++it)
        if (*it && (*it)->isOpen.Value()) right = *it;
      // The iterator starts on the current house, so it steps back before reading, and the test
      // against begin() keeps it from stepping past the front.
      for (auto it = at; it != houses.begin() && !left;) {
        --it;
        if (*it && (*it)->isOpen.Value()) left = *it;
      }
    }
  }
  KrUtility::SetActiveCheck(leftBtn, left != nullptr);
  KrUtility::SetActiveCheck(rightBtn, right != nullptr);
}

void PopupBottomDormitory::MoveTo(const std::shared_ptr<HouseData>& house) {
  if (!house) return;
  // The guide is turned off while the old house is still bound; Init turns it on for the new one.
  MissionGuideOff();
  const InGameAcademyStage* stage = AcademyStage();
  const InGameHouse* world = stage ? stage->GetHouse(house->idx) : nullptr;
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  // No backup: closing still returns to the zoom from before the first opening.
  if (camera && world && world->GetFocusTrans())
    camera->FocusPosition(world->GetFocusTrans()->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  // `house` can be a reference to the member `left` or `right`, which Init resets through
  // RefreshLeftRightBtn. The local copy keeps the target whatever happens to those members.
  const std::shared_ptr<HouseData> target = house;
  // A house not found in the world is shown with single beds and bedType -1, which makes IconKey
  // use the plain key for its first object.
  Init(target, world ? world->isBunkBed : false, world ? world->bedType : -1);
}

// ---- Beds and time

void PopupBottomDormitory::RefreshBed(int level) {
  SetText(bedText, LocalizeExtension::GetFormat(Config::Localize(), "str_count", level));
  // The house's own places, not the template's: in a bunk-bed house bed places + k is the upper bed of place k.
  const int places = bedPlaces_;
  // `level` counts the beds owned, and lower beds fill first. With 4 bunk places, level 3 locks
  // only place 3 and shows no upper bed, as 3 - 4 is negative; level 6 locks none and shows the
  // upper beds of places 0 and 1.
  for (int a = 0; a < static_cast<int>(bedList.size()); ++a) {
    const ChildObjectPicker* place = bedList[static_cast<size_t>(a)].Get();
    if (!place) continue;
    KrUtility::SetActiveCheck(place->FindChild("lock"), a >= level);
    KrUtility::SetActiveCheck(place->FindChild("bunk"), isBunkBed);
    KrUtility::SetActiveCheck(place->FindChild("second"), isBunkBed && a < level - places);
  }
  const Tables* tables = Tables::Instance();
  const House_Bed* table = tables ? tables->GetTable<House_Bed>() : nullptr;
  const House_BedData* row = table ? table->GetData({level, RoomIdx()}) : nullptr;
  // The row for the current level holds the price of the next bed. Without one nothing is for
  // sale, so the price returns to -1 and the fame to 0, which keeps the previous step's values
  // from being charged or granted.
  if (!row) {
    bedPrice = engine::BigInteger(-1);
    bedFame = 0;
    Show(bedUpBtn.Get(), bedUpDisableBtn.Get(), false);
    return;
  }
  Show(bedUpBtn.Get(), bedUpDisableBtn.Get(), true);
  // Stored after the discount, so the label, the affordability test and OnClickBedUp all use one
  // figure.
  bedPrice = UpgradeStep::Discounted(engine::BigInteger(row->upgrade_gold()), UpgradeStep::RoomCostDiscount());
  SetText(bedPriceText, KrUtility::CalculateMoneyToString(bedPrice));
  bedFame = row->get_point();
  SetAffordable(bedUpBtn.Get(), bedUpDisableBtn.Get(), StageMoney() >= bedPrice);
}

void PopupBottomDormitory::RefreshTime(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  timePrice = economy ? economy->GetHouseTimePriceLevel(idx, level) : engine::BigInteger(-1);
  timeFame = economy ? economy->GetHouseTimeFameLevel(idx, level) : 0;
  Show(timeUpBtn.Get(), timeUpDisableBtn.Get(), level < timeMaxLevel);
  SetText(timePriceText, KrUtility::CalculateMoneyToString(timePrice));
  // Level 5 of 20 fills a quarter of the bar. A maximum of 0 or -1 gives an empty bar and avoids
  // the division.
  if (engine::Image* bar = timeProgress.Get())
    bar->SetFillAmount(timeMaxLevel > 0 ? static_cast<float>(level) / static_cast<float>(timeMaxLevel) : 0.0f);
  SetText(timeText, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                 economy ? economy->GetHouseTimeLevel(idx, level) : 0.0f));
  if (level < timeMaxLevel) SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), StageMoney() >= timePrice);
}

void PopupBottomDormitory::OnChangeMoneyMore(const engine::BigInteger& money) {
  SetAffordable(bedUpBtn.Get(), bedUpDisableBtn.Get(), money >= bedPrice);
  SetAffordable(timeUpBtn.Get(), timeUpDisableBtn.Get(), money >= timePrice);
}

void PopupBottomDormitory::OnClickBedUp() {
  if (!userData) return;
  const engine::BigInteger price = bedPrice;
  // Both checks come before any change, so a refused purchase costs nothing and leaves the house
  // as it was.
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Fame is granted before AddBed because RefreshBed, which follows the house's bed value,
  // overwrites bedFame with the next step's fame.
  UpgradeStep::GainFame(bedFame, bedUpBtn ? bedUpBtn->transform() : nullptr);
  userData->AddBed();
  UpgradeStep::PlayOpenSound();
  // The money is checked again after the bed is added, since Pay ran while bedPrice still held the
  // old step's price.
  OnChangeMoney(StageMoney());
  UpgradeStep::FillPiggy();
  UpgradeStep::LogSlot(Config::FacilityType::House, userData->idx, userData->vacancy.Count());
  UpgradeStep::CountForMinigame();
}

void PopupBottomDormitory::OnClickTimeUp() {
  if (!userData) return;
  const int level = userData->timeLevel.Value();
  // The curve still prices the top level: the top itself ends the upgrades.
  if (level >= timeMaxLevel) return;
  const engine::BigInteger price = timePrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  // Setting the level is what drives RefreshTime through Init's subscription, which stores the
  // next price and redraws the bar and the seconds.
  userData->timeLevel.SetValue(level + 1);
  UpgradeStep::GainFame(timeFame, timeUpBtn ? timeUpBtn->transform() : nullptr);
  OnChangeMoney(StageMoney());
  UpgradeStep::LogTime(Config::FacilityType::House, userData->idx, userData->timeLevel.Value());
  UpgradeStep::CountForMinigame();
}

// ---- Mission pointers

engine::Transform* PopupBottomDormitory::EntryTrans(int position) const {
  // Also catches the -1 that GetLowLevelObjTrans passes when it found no object.
  if (position < 0 || position >= static_cast<int>(objItemList.size())) return nullptr;
  const ItemStuffList* item = objItemList[static_cast<size_t>(position)].Get();
  return item ? item->transform() : nullptr;
}

engine::Transform* PopupBottomDormitory::GetOpenObjTrans() const {
  if (!userData) return nullptr;
  for (size_t i = 0; i < userData->objDatas.size(); ++i)
    if (userData->objDatas[i] && userData->objDatas[i]->Level.Value() == 0) return EntryTrans(static_cast<int>(i));
  return nullptr;
}

engine::Transform* PopupBottomDormitory::GetLowLevelObjTrans() const {
  if (!userData) return nullptr;
  if (engine::Transform* open = GetOpenObjTrans()) return open;
  int best = -1;
  // Null objects count as 999 and the comparison is strict, so they can never be chosen and the
  // first of equal levels wins: levels 3, 1, 1 pick index 1.
  int lowest = 999;
  for (size_t i = 0; i < userData->objDatas.size(); ++i) {
    const int level = userData->objDatas[i] ? userData->objDatas[i]->Level.Value() : 999;
    if (level < lowest) {
      lowest = level;
      best = static_cast<int>(i);
    }
  }
  return EntryTrans(best);
}

engine::Transform* PopupBottomDormitory::GetMissionShortCutTrans(int missionIdx, int houseIdx) {
  switch (missionIdx) {
    case static_cast<int>(MissionSystem::MissionType::HouseObjAllOpen):
    case static_cast<int>(MissionSystem::MissionType::HouseObjAllLevel): {
      // Another house than the one shown is shown first, as the house arrows do: the pointer and the next
      // purchase then both belong to the mission's house.
      const StageData* stage = Stage();
      std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(houseIdx) : nullptr;
      // Must come before the searches below, which read userData and the rows. If the stage does
      // not know the house, the pointer stays with the house already shown.
      if (house && house != userData) MoveTo(house);
      return missionIdx == static_cast<int>(MissionSystem::MissionType::HouseObjAllOpen) ? GetOpenObjTrans()
                                                                                          : GetLowLevelObjTrans();
    }
    case static_cast<int>(MissionSystem::MissionType::HouseBed):
      return bedUpBtn ? bedUpBtn->transform() : nullptr;
    case static_cast<int>(MissionSystem::MissionType::HouseTime):
      return timeUpBtn ? timeUpBtn->transform() : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace Kestrune
