/*
 * Shows the running theme's facilities as rows in which a facility can be upgraded with its cards
 * and elixir. The page picks the theme's table rows and hands them to its slots; a slot's Set
 * joins the table row with the facility's record and the cost row of the current level, and keeps
 * them as td, userData and upTd for the click handlers. OnClickUpgrade either pays and calls Set
 * again, or opens a popup for what is lacking and runs once more after that is granted. A language
 * change reaches the rows through the page's RefreshText.
 */
#include "seasonal/PageSeasonalFacility.h"

#include <algorithm>

#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalFacilityRevenue.h"
#include "seasonal/screens/PopupSeasonalLackCurrency.h"
#include "seasonal/screens/PopupSeasonalPreview.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationRegister.h"
#include "ui/HUDMaterial.h"
#include "ui/ItemCardSeasonal.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(ItemFacilityList);
ENGINE_DEFINE_FIELDS(ItemFacilityList) {
  fields.Add("multipleText", &ItemFacilityList::multipleText)
      .Add("multipleNextText", &ItemFacilityList::multipleNextText)
      .Add("multipleNextIconObj", &ItemFacilityList::multipleNextIconObj)
      .Add("nameText", &ItemFacilityList::nameText)
      .Add("item", &ItemFacilityList::item)
      .Add("manager", &ItemFacilityList::manager)
      .Add("managerLockImage", &ItemFacilityList::managerLockImage)
      .Add("facilityLevelText", &ItemFacilityList::facilityLevelText)
      .Add("managerLevelText", &ItemFacilityList::managerLevelText)
      .Add("facilityImage", &ItemFacilityList::facilityImage)
      .Add("previewBtn", &ItemFacilityList::previewBtn)
      .Add("detailBtn", &ItemFacilityList::detailBtn)
      .Add("rewardText", &ItemFacilityList::rewardText)
      .Add("timeText", &ItemFacilityList::timeText)
      .Add("upBtn", &ItemFacilityList::upBtn)
      .Add("upRedDot", &ItemFacilityList::upRedDot)
      .Add("yellowDot", &ItemFacilityList::yellowDot)
      .Add("upCardText", &ItemFacilityList::upCardText)
      .Add("upMaterialText", &ItemFacilityList::upMaterialText)
      .Add("lockObj", &ItemFacilityList::lockObj)
      .Add("enableTextColorKey", &ItemFacilityList::enableTextColorKey)
      .Add("disableTextColorKey", &ItemFacilityList::disableTextColorKey);
}

ENGINE_REGISTER_COMPONENT(PageSeasonalFacility);
ENGINE_DEFINE_FIELDS(PageSeasonalFacility) {
  fields.Add("hudMaterial", &PageSeasonalFacility::hudMaterial)
      .Add("itemList", &PageSeasonalFacility::itemList)
      .Add("hudBottom", &PageSeasonalFacility::hudBottom);
}

namespace {

constexpr int kSFacility = Config::RewardTypeInt(Config::RewardType::SFacility);

// Binds a button to a row method. The listener holds the row by Ref and looks it up at the click,
// so a click after the row is gone does nothing; a row without that button is left unbound.
template <class F>
void OnClick(const engine::Ref<engine::Button>& button, ItemFacilityList* row, F method) {
  engine::Button* b = button.Get();
  if (!b) return;
  engine::Ref<ItemFacilityList> self(row);
  b->onClick().AddListener([self, method] {
    if (ItemFacilityList* r = self.Get()) (r->*method)();
  });
}

}  // namespace

// ---------------------------------------------------------------- a row

void ItemFacilityList::Awake() {
  OnClick(upBtn, this, &ItemFacilityList::OnClickUpgrade);
  OnClick(previewBtn, this, &ItemFacilityList::OnClickPreview);
  OnClick(detailBtn, this, &ItemFacilityList::OnClickDetail);
}

void ItemFacilityList::Set(const Seasonal_Facility_InfoData* ftd) {
  td = ftd;
  SeasonalSystem* seasonal = Seasonal();
  if (!td || !seasonal) return;
  const int index = td->index();
  if (GameNotificationRegister* dot = upRedDot.Get()) dot->Init(-1, index);
  if (GameNotificationRegister* dot = yellowDot.Get())
    dot->Init(GameNotificationSystem::NotificationCategory::SFacilityHasCardEach, -1, index, false);

  SetSprite(facilityImage, ProjectUtility::GetRewardIconImg(kSFacility, index));
  userData = seasonal->GetFacilityData(index);
  if (ItemCardSeasonal* card = item.Get()) card->Set(kSFacility, index, engine::BigInteger(0));
  // Without a record, RefreshText still fills in name, time and manager; cost and level are not
  // written, and OnClickUpgrade returns at its userData test.
  if (!userData) {
    engine::Log::Warning("PageSeasonalFacility: facility {} has no record; its row shows the table only", index);
    RefreshText();
    return;
  }
  SetText(rewardText, KrUtility::CalculateMoneyToShortString(seasonal->GetFacilityReward(userData->idx, -1)));

  const int upgrade = userData->upgradeProp.Value();
  const int cards = userData->cardProp.Value();
  // The row of the current level holds both the present multiplier and the price of the step to
  // the next level. Example: at level 3, row 3 gives the current "x" value and the cost, and row 4
  // gives the value shown as the next one.
  upTd = seasonal->GetFacilityEnforceTd(userData->idx, upgrade);
  if (upTd) {
    SetText(upCardText, engine::CompositeFormatter::Format("{0}/{1}", cards, upTd->need_card()));
    ProjectUtility::SetCountTextColor(upCardText.Get(), engine::BigInteger(upTd->need_card()), engine::BigInteger(cards),
                                      disableTextColorKey, enableTextColorKey);
    SetText(upMaterialText, std::to_string(upTd->need_elixir()));
    ProjectUtility::SetCountTextColor(upMaterialText.Get(), engine::BigInteger(upTd->need_elixir()), Elixir(),
                                      disableTextColorKey, enableTextColorKey);
    SetText(multipleText, "x" + KrUtility::CalculateMoneyToShortString(upTd->value()));
  } else {
    engine::Log::Warning("PageSeasonalFacility: Seasonal_Facility_Enforce has no row ({}, {})", upgrade, userData->idx);
  }
  SetText(facilityLevelText, Fmt("str_lv", upgrade));

  const Seasonal_Facility_EnforceData* next = seasonal->GetFacilityEnforceTd(userData->idx, upgrade + 1);
  // At the top level there is no row for upgrade + 1, so the next multiplier, its icon and the
  // upgrade button go away together.
  const bool hasNext = upTd && next;
  KrUtility::SetActiveCheck(multipleNextIconObj, hasNext);
  KrUtility::SetActiveCheck(multipleNextText.Get(), hasNext);
  SetButtonShown(upBtn, hasNext);
  if (hasNext) SetText(multipleNextText, "x" + KrUtility::CalculateMoneyToShortString(next->value()));

  SetManagerInfo();
  KrUtility::SetActiveCheck(lockObj, !userData->isOpen.Value());
  RefreshText();
}

// Needs two lookups: the facility leads to the manager tied to it, and that manager's idx to the
// data holding the level, whose absence counts as level 0. From level 1 on the manager card shows,
// at level 0 the lock image, so the two are not seen together.
void ItemFacilityList::SetManagerInfo() {
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal || !td) return;
  std::shared_ptr<ManagerData> mf = seasonal->GetManagerDataFacility(td->index());
  if (!mf) return;
  std::shared_ptr<ManagerData> md = seasonal->GetManagerData(mf->idx);
  const int level = md ? md->level.Value() : 0;
  SetText(managerLevelText, Fmt("str_lv", level));
  KrUtility::SetActiveCheck(manager.Get(), level > 0);
  if (level > 0) {
    if (ItemCardSeasonal* card = manager.Get()) card->SetManager(mf->idx, 0);
  } else {
    SetSprite(managerLockImage, AtlasSprite("icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", mf->idx)));
  }
  KrUtility::SetActiveCheck(managerLockImage.Get(), level <= 0);
}

// Runs at the end of Set and on a language change. It rewrites the localized texts and leaves
// costs and multipliers alone, as these do not depend on the language. It must cope with a null
// userData, because Set calls it for a facility without a record.
void ItemFacilityList::RefreshText() {
  if (!td) return;
  SeasonalSystem* seasonal = Seasonal();
  if (userData) SetText(facilityLevelText, Fmt("str_lv", userData->upgradeProp.Value()));
  if (ItemCardSeasonal* card = item.Get()) card->Set(kSFacility, td->index(), engine::BigInteger(0));
  SetManagerInfo();
  const std::string name = Loc(td->name());
  for (const auto& text : nameText) SetText(text, name);
  const Tables* tables = DesignTables();
  const auto* upgrades = tables ? tables->GetTable<Seasonal_Facility_Upgrade>() : nullptr;
  const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(td->index()) : nullptr;
  if (row && seasonal) SetText(timeText, Fmt("str_second", seasonal->GetFacilityTime(row->base_time(), -1)));
}

// Works in up to two passes. When something is lacking, the first pass takes no payment: it opens
// the popup with the shortages and a buy callback, which grants these amounts and calls this
// method again to pay the full price. Example: 10 cards and 500 elixir are needed, 7 and 420 are
// held; the shortages are 3 and 80, buy brings the stock to 10 and 500, and the second pass spends
// both.
void ItemFacilityList::OnClickUpgrade() {
  GameRoot* root = Root();
  SeasonalSystem* seasonal = Seasonal();
  if (!userData || !upTd || !td || !root || !seasonal) return;
  const int card = std::max(0, upTd->need_card() - userData->cardProp.Value());
  int material = 0;
  const engine::BigInteger elixir = Elixir();
  // Compared as big numbers first: the stock may exceed an int, while the difference converted
  // here is above zero and, with a stock of zero or more, no larger than need_elixir.
  if (elixir < engine::BigInteger(upTd->need_elixir()))
    material = static_cast<int>((engine::BigInteger(upTd->need_elixir()) - elixir).ToInt64());

  if (card > 0 || material > 0) {
    engine::Ref<ItemFacilityList> self(this);
    const int index = td->index();
    const int upgrade = userData->upgradeProp.Value();
    // The amounts are copied, so what is granted is what the popup was given. The grants go
    // through the root and do not need the row; the retry is skipped when the row is gone.
    auto buy = [self, index, card, material] {
      GameRoot* r = Root();
      if (!r) return;
      if (material > 0)
        r->UserData().SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, engine::BigInteger(material), true);
      if (card > 0) r->UserData().SetReward(kSFacility, index, engine::BigInteger(card), true);
      if (ItemFacilityList* row = self.Get()) {
        // True for the repeated call when cards were part of the purchase; elixir alone leaves it
        // false. The end of that call clears it.
        row->gemUpgrade = card > 0;
        row->OnClickUpgrade();
      }
    };
    root->UISystem().OpenUI<PopupSeasonalLackCurrency>(
        [index, upgrade, card, material, buy](PopupSeasonalLackCurrency* popup) {
          popup->Init(kSFacility, index, upgrade, card, material, KrAnalyticsProp::LogCostCashType::SeasonalFacilityUpgrade,
                      buy);
        },
        [self] {
          if (ItemFacilityList* row = self.Get(); row && row->td) row->Set(row->td);
        });
  } else {
    if (SoundPlayer* player = SoundPlayer::Instance()) player->PlaySound("LevelUp");
    const int index = td->index();
    UserDataSystem& user = root->UserData();
    // Both costs are read from upTd before Set, which looks upTd up again for the new level; taken
    // afterwards, the price would be that of the following step. Set comes after UpgradeFacility
    // to show the state it leaves.
    user.SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, engine::BigInteger(-upTd->need_elixir()), true);
    user.SetReward(kSFacility, index, engine::BigInteger(-upTd->need_card()), true);
    seasonal->UpgradeFacility(index);
    Set(td);
    seasonal->FacilityUpgrade(index);
  }
  gemUpgrade = false;
}

void ItemFacilityList::OnClickPreview() {
  GameRoot* root = Root();
  if (!root || !td) return;
  const int index = td->index();
  root->UISystem().OpenUI<PopupSeasonalPreview>([index](PopupSeasonalPreview* popup) { popup->Init(index); });
}

void ItemFacilityList::OnClickDetail() {
  GameRoot* root = Root();
  if (!root || !td) return;
  const int index = td->index();
  root->UISystem().OpenUI<PopupSeasonalFacilityRevenue>([index](PopupSeasonalFacilityRevenue* popup) { popup->Init(index); });
}

// ---------------------------------------------------------------- the page

void PageSeasonalFacility::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  GameRoot* root = Root();
  if (root) root->UISystem().AddLocalizeRefresh(this);

  std::vector<const Seasonal_Facility_InfoData*> rows;
  const Tables* tables = DesignTables();
  const int theme = ThemeIndex();
  if (const auto* info = tables ? tables->GetTable<Seasonal_Facility_Info>() : nullptr)
    for (const auto& row : info->DataList())
      if (row && row->theme_index() == theme) rows.push_back(row.get());
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemFacilityList* slot = itemList[i].Get();
    if (!slot) continue;
    // With 5 rows and 8 slots, slots 0 to 4 are filled and 5 to 7 hidden. Missing tables give no
    // rows, which hides the whole list.
    const bool shown = i < rows.size();
    KrUtility::SetActiveCheck(slot, shown);
    if (shown) slot->Set(rows[i]);
  }
}

void PageSeasonalFacility::RefreshText() {
  for (const auto& slot : itemList)
    if (ItemFacilityList* row = slot.Get()) row->RefreshText();
}

// Undoes the Binding and AddLocalizeRefresh of OnShowBefore. OnDisable and OnDestroy both call it,
// so it can run twice for one showing; a step added here has to bear that.
void PageSeasonalFacility::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  if (GameRoot* root = Root()) root->UISystem().RemoveLocalizeRefresh(this);
}

void PageSeasonalFacility::OnDisable() {
  Release();
  FullScreenUI::OnDisable();
}

void PageSeasonalFacility::OnDestroy() {
  Release();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
