/*
 * Fills and drives the bottom panel of one store room, on top of the object section it inherits.
 * Init binds the panel to a StoreData: it finds the store's row, lets the base set up the objects,
 * then subscribes to the pay level, view level, waiting line, money and fame, whose notifications
 * run the Refresh methods. RefreshPay and RefreshView cache the prices that OnChangeMoneyMore and
 * the click handlers read later, so a level has to be refreshed before its upgrade can be bought.
 * The curves come from StageSupportManager, which is looked up again at each use.
 */
#include "academy/screens/PopupBottomStore.h"

#include <algorithm>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/UpgradeStep.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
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
#include "player/StageData.h"
#include "player/StoreData.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomStore);
// The strings are the keys the references are registered under, so renaming a member alone leaves
// its key as it was. The list holds widget references; userData, the prices and the maximum levels
// are set at run time by Init and the Refresh methods.
ENGINE_DEFINE_FIELDS(PopupBottomStore) {
  fields.Add("popupCloseBtn", &PopupBottomStore::popupCloseBtn)
      .Add("nameText", &PopupBottomStore::nameText)
      .Add("payValueText", &PopupBottomStore::payValueText)
      .Add("payLevelText", &PopupBottomStore::payLevelText)
      .Add("payBtn", &PopupBottomStore::payBtn)
      .Add("payPriceText", &PopupBottomStore::payPriceText)
      .Add("payDisableBtn", &PopupBottomStore::payDisableBtn)
      .Add("payWaitText", &PopupBottomStore::payWaitText)
      .Add("payWaitReddot", &PopupBottomStore::payWaitReddot)
      .Add("viewText", &PopupBottomStore::viewText)
      .Add("viewProgress", &PopupBottomStore::viewProgress)
      .Add("viewUpBtn", &PopupBottomStore::viewUpBtn)
      .Add("viewPriceText", &PopupBottomStore::viewPriceText)
      .Add("viewUpDisableBtn", &PopupBottomStore::viewUpDisableBtn);
}

namespace {

// Null while there is no GameRoot. Callers test for that and use a fallback: -1 for a price or a
// maximum level, 0 for fame, hurdle, reward and seconds.
StageSupportManager* Economy() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->StageSupportManager() : nullptr;
}

// A reference that resolves to nothing is skipped, so a layout without one of the texts still
// works.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

// The base wires the object section's buttons, so its Awake has to run too; this override adds the
// close, pay and view buttons.
void PopupBottomStore::Awake() {
  PopupBottomStuffBase::Awake();
  // The handlers capture this reference instead of a raw pointer and test it at each call, so a
  // tap that finds no panel does nothing.
  engine::Ref<PopupBottomStore> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomStore* popup = self.Get()) popup->Hide();
    });
  // Shared by the pay button and its disabled-look twin. A tap on the twin therefore reaches
  // OnClickPayUp as well, where CheckMoney turns down a price the player can't cover.
  auto pay = [self] {
    if (PopupBottomStore* panel = self.Get()) panel->OnClickPayUp();
  };
  auto view = [self] {
    if (PopupBottomStore* panel = self.Get()) panel->OnClickViewUp();
  };
  if (ButtonPressed* button = payBtn.Get()) button->OnPressed.AddListener(pay);
  if (engine::Button* twin = payDisableBtn.Get()) twin->onClick().AddListener(pay);
  if (ButtonPressed* button = viewUpBtn.Get()) button->OnPressed.AddListener(view);
  if (engine::Button* twin = viewUpDisableBtn.Get()) twin->onClick().AddListener(view);
}

// ---- The room kind

int PopupBottomStore::RoomIdx() const { return userData ? userData->idx : -1; }

// Each entry points at the Level inside userData's own object, so a write through it changes the
// player's data. The pointers are good only while that object lives; callers fetch the list anew
// instead of keeping it.
std::vector<PopupBottomStuffBase::Stuff> PopupBottomStore::Stuffs() const {
  std::vector<Stuff> list;
  if (!userData) return list;
  // Null objects are left out, so a position in the returned list can be lower than the position
  // in objDatas.
  for (const auto& obj : userData->objDatas)
    if (obj) list.push_back({obj->Index, &obj->Level});
  return list;
}

int PopupBottomStore::NextLockObject() const { return userData ? userData->NextLockObject() : 0; }

// The level is the current one: level 0 asks for the price of unlocking, level 3 for the step from
// 3 to 4. The fallback of -1 marks a missing price, since 0 could pass for a free upgrade.
engine::BigInteger PopupBottomStore::StuffPrice(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreObjectPriceLevel(RoomIdx(), objIdx, level) : engine::BigInteger(-1);
}
int PopupBottomStore::StuffHurdle(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreObjectHurdleLevel(RoomIdx(), objIdx, level) : 0;
}
int PopupBottomStore::StuffFame(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreObjectFameLevel(RoomIdx(), objIdx, level) : 0;
}
engine::BigInteger PopupBottomStore::StuffReward(int objIdx, int level) const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreObjectRewardLevel(RoomIdx(), objIdx, level) : engine::BigInteger(0);
}
// The fallback of -1 is below 1, so StuffMaxLevel in the base warns about it and counts the
// object's maximum as 1.
int PopupBottomStore::StuffMaxLevelRaw(int objIdx) const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreObjectMaxLevel(RoomIdx(), objIdx, -1) : -1;
}
engine::BigInteger PopupBottomStore::TotalReward() const {
  StageSupportManager* e = Economy();
  return e ? e->GetStoreTotalReward(RoomIdx()) : engine::BigInteger(0);
}
// OnClickObjUp calls this after raising a level and before it reads TotalReward for the label
// again.
void PopupBottomStore::RecalculateTotalReward() const {
  if (StageSupportManager* e = Economy()) e->CalculateStoreTotalReward(RoomIdx());
}

// By the store's own index: two stores on one map show their own objects.
std::string PopupBottomStore::IconKey(int position, int) const {
  // Positions count from 0 and icon names from 1: store 2, position 0 gives "Icon_Store_2_1". The
  // level is ignored, so an object keeps its icon through its upgrades.
  return engine::CompositeFormatter::Format("Icon_Store_{0}_{1}", RoomIdx(), position + 1);
}

// When it returns false, name and desc are left as the caller passed them.
bool PopupBottomStore::StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const {
  const Tables* tables = Tables::Instance();
  const Store_Upgrade* table = tables ? tables->GetTable<Store_Upgrade>() : nullptr;
  // The row is keyed by object first and store second; swapping the two would look up another
  // object's row.
  const Store_UpgradeData* row = table ? table->GetData({objIdx, RoomIdx()}) : nullptr;
  if (!row) return false;
  // The row's name is a key pattern taking the level, two digits at least.
  const std::string shownLevel =
      engine::CompositeFormatter::Format("{0:D2}", std::clamp(level, 1, std::max(row->max_level(), 1)));
  // With a max_level of 10, level 0 gives "01", level 3 gives "03" and level 12 gives "10". An
  // object not bought yet is thus shown under its level 1 name. The inner max keeps the upper
  // bound at 1 or more, as std::clamp needs a lower bound that does not exceed the upper one.
  name = LocalizeExtension::GetString(Config::Localize(), engine::CompositeFormatter::Format(row->name(), shownLevel));
  desc = LocalizeExtension::GetString(Config::Localize(), row->desc());
  return true;
}

// ---- Set-up

void PopupBottomStore::Init(std::shared_ptr<StoreData> data) {
  // Drops the subscriptions of the previous store first. Left alive, they would call RefreshPay or
  // RefreshView with that store's levels while RoomIdx already names the new one.
  disposables.Clear();
  userData = std::move(data);
  // Runs before the null test, so a null store passes -1 here.
  MissionGuideOn(userData ? userData->idx : -1);
  if (!userData) return;
  const Tables* tables = Tables::Instance();
  const Store_Info* info = tables ? tables->GetTable<Store_Info>() : nullptr;
  // The row is keyed by store and stage, so one store index can have another name and line
  // capacity on another stage.
  const Store_InfoData* row = info ? info->GetData({userData->idx, CurStageIdx()}) : nullptr;
  if (!row) {
    // Without its row the store has neither a name nor a line capacity to show.
    WarnOnce("table Store_Info has no row for store " + std::to_string(userData->idx) + " on stage " +
             std::to_string(CurStageIdx()) + "; the panel hides");
    // This return comes before the subscriptions and RunActionOnInit, so a hidden panel reacts to
    // no level, money or fame change.
    Hide();
    return;
  }
  SetText(nameText, LocalizeExtension::GetString(Config::Localize(), row->name()));
  // Has to be set before RefreshPayWait, which compares the count with it.
  waitMaxCount = row->max_student();
  InitObjects();
  // Puts the line at 0 for now; this stays on show if no wait line is found below.
  RefreshPayWait(0);

  StageSupportManager* economy = Economy();
  engine::Ref<PopupBottomStore> self(this);
  // Read before subscribing, because RefreshPay compares the level with it. With the initial -1
  // still in place, level 0 would already count as the top and the button would be hidden.
  payMaxLevel = economy ? economy->GetStorePayTimeMaxLevel(userData->idx) : -1;
  userData->payLevel
      .Subscribe([self](const int& level) {
        if (PopupBottomStore* panel = self.Get()) panel->RefreshPay(level);
      })
      .AddTo(disposables);
  viewMaxLevel = economy ? economy->GetStoreViewTimeMaxLevel(userData->idx) : -1;
  userData->viewLevel
      .Subscribe([self](const int& level) {
        if (PopupBottomStore* panel = self.Get()) panel->RefreshView(level);
      })
      .AddTo(disposables);

  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  // The room in the world is found by name and store index; each step of the chain may give null,
  // which ends in the warning below.
  const InGameRoomBase* room = stage ? stage->GetRoomByName(Config::StoreRoomName, userData->idx) : nullptr;
  if (const InGameRoomBase::WaitLine* line = room ? room->GetWaitLine(0) : nullptr) {
    line->ObserveCountChanged()
        .Subscribe([self](const int& count) {
          if (PopupBottomStore* panel = self.Get()) panel->RefreshPayWait(count);
        })
        .AddTo(disposables);
    // Shows the customers already in line, without waiting for the next change of the count.
    RefreshPayWait(line->Count());
  } else {
    WarnOnce("no world store " + std::to_string(userData->idx) + " with a wait line on stage " +
             std::to_string(CurStageIdx()) + "; its line counts as 0");
  }

  // The money callback ends in the base's OnChangeMoney, which reads the stage's money again and
  // covers the object, pay and view buttons together.
  if (StageData* stageData = Stage()) {
    stageData->Money
        .Subscribe([self](const engine::BigInteger& money) {
          if (PopupBottomStore* panel = self.Get()) panel->OnChangeMoney(money);
        })
        .AddTo(disposables);
    stageData->FamePoint
        .Subscribe([self](const int& fame) {
          PopupBottomStore* panel = self.Get();
          if (!panel) return;
          panel->OnChangeFame(fame);
          // Fame can open or close an object's hurdle, so the purchase badge is updated along with
          // the panel.
          UpgradeStep::UpdateBadge(panel->BadgeCategory());
        })
        .AddTo(disposables);
  }
  RunActionOnInit();
}

// ---- Pay, view and the line

void PopupBottomStore::RefreshPay(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  SetText(payLevelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  // Cached for OnChangeMoneyMore and OnClickPayUp, which use this value and don't ask the curve
  // again.
  payPrice = economy ? economy->GetStorePayTimePriceLevel(idx, level) : engine::BigInteger(-1);
  payFame = economy ? economy->GetStorePayTimeFameLevel(idx, level) : 0;
  // Show comes before SetAffordable, which reads whether the button is active to decide about the
  // twin.
  Show(payBtn.Get(), payDisableBtn.Get(), level < payMaxLevel);
  SetText(payPriceText, KrUtility::CalculateMoneyToString(payPrice));
  SetText(payValueText, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                     economy ? economy->GetStorePayTimeLevel(idx, level) : 0.0f));
  // At the top level both buttons were just hidden, so there is nothing left to compare with the
  // money.
  if (level < payMaxLevel) SetAffordable(payBtn.Get(), payDisableBtn.Get(), StageMoney() >= payPrice);
}

void PopupBottomStore::RefreshView(int level) {
  StageSupportManager* economy = Economy();
  const int idx = RoomIdx();
  viewPrice = economy ? economy->GetStoreViewTimePriceLevel(idx, level) : engine::BigInteger(-1);
  viewFame = economy ? economy->GetStoreViewTimeFameLevel(idx, level) : 0;
  // Same order as in RefreshPay: visibility first, then the money test that depends on it.
  Show(viewUpBtn.Get(), viewUpDisableBtn.Get(), level < viewMaxLevel);
  SetText(viewPriceText, KrUtility::CalculateMoneyToString(viewPrice));
  // Level 3 of 12 fills a quarter of the bar. The test on viewMaxLevel avoids dividing by 0 and
  // gives an empty bar when the maximum is unknown.
  if (engine::Image* bar = viewProgress.Get())
    bar->SetFillAmount(viewMaxLevel > 0 ? static_cast<float>(level) / static_cast<float>(viewMaxLevel) : 0.0f);
  SetText(viewText, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                 economy ? economy->GetStoreViewTimeLevel(idx, level) : 0.0f));
  if (level < viewMaxLevel) SetAffordable(viewUpBtn.Get(), viewUpDisableBtn.Get(), StageMoney() >= viewPrice);
}

void PopupBottomStore::RefreshPayWait(int count) {
  // With a capacity of 5, four customers keep the normal colour; the fifth turns the count red and
  // shows the dot.
  const bool full = count >= waitMaxCount;
  if (engine::Text* text = payWaitText.Get()) {
    text->SetText(std::to_string(count));
    if (const Config* config = Config::Instance())
      text->SetColor(config->GetTextColor(full ? "TextColor_Red" : "TextColor_D2_Desc"));
  }
  KrUtility::SetActiveCheck(payWaitReddot, full);
}

// Called by the base's OnChangeMoney. At a top level the button is inactive, and SetAffordable
// then keeps the twin hidden whatever the money.
void PopupBottomStore::OnChangeMoneyMore(const engine::BigInteger& money) {
  SetAffordable(payBtn.Get(), payDisableBtn.Get(), money >= payPrice);
  SetAffordable(viewUpBtn.Get(), viewUpDisableBtn.Get(), money >= viewPrice);
}

void PopupBottomStore::OnClickPayUp() {
  if (!userData) return;
  const int level = userData->payLevel.Value();
  // The curve still prices the top level: the top itself ends the upgrades.
  if (level >= payMaxLevel) return;
  // A copy, because the level change below makes RefreshPay overwrite payPrice with the next
  // level's price.
  const engine::BigInteger price = payPrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  // Paying comes before the level change, so that RefreshPay compares the next price with the
  // money that is left.
  UpgradeStep::Pay(price);
  userData->payLevel.SetValue(level + 1);
  UpgradeStep::GainFame(payFame, payBtn ? payBtn->transform() : nullptr);
  // The money spent here may also have been enough for the object or the view upgrade, so their
  // buttons are tested again as well.
  OnChangeMoney(StageMoney());
  // Reads the level after the change: an upgrade from 4 to 5 is logged as 5.
  UpgradeStep::LogTime(Config::FacilityType::Store, userData->idx, userData->payLevel.Value());
  UpgradeStep::CountForMinigame();
}

// Follows the same steps as OnClickPayUp, with the view level, its price and its maximum.
void PopupBottomStore::OnClickViewUp() {
  if (!userData) return;
  const int level = userData->viewLevel.Value();
  // Without a StageSupportManager the maximum is -1, so this line also ends the click when no
  // curve is available.
  if (level >= viewMaxLevel) return;
  const engine::BigInteger price = viewPrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price)) return;
  UpgradeStep::Pay(price);
  userData->viewLevel.SetValue(level + 1);
  UpgradeStep::GainFame(viewFame, viewUpBtn ? viewUpBtn->transform() : nullptr);
  OnChangeMoney(StageMoney());
  UpgradeStep::LogTime(Config::FacilityType::Store, userData->idx, userData->viewLevel.Value());
  UpgradeStep::CountForMinigame();
}

// Null when the button is not set, so callers have to test the result.
engine::Transform* PopupBottomStore::GetPayBtnTrans() const { return payBtn ? payBtn->transform() : nullptr; }
engine::Transform* PopupBottomStore::GetViewBtnTrans() const { return viewUpBtn ? viewUpBtn->transform() : nullptr; }

}  // namespace Kestrune
