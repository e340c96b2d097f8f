/*
 * Offers one supply for either an advert or gems and hands it out through
 * SeasonalSystem::GetSupplyReward. OnShowBefore picks the payment button, reads the table row for
 * the current level and sets gemPrice, on which OnChangeGem and OnClickGem both rely. A
 * subscription to Cash, held in disposables, keeps the gem button's state current while the popup
 * is open. The tooltip runs apart from this, as a routine that closes it after a time or a tap.
 */
#include "seasonal/screens/PopupSeasonalAdsElixir.h"

#include <algorithm>
#include <string>

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/CommonProgress.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalAdsElixir);
ENGINE_DEFINE_FIELDS(PopupSeasonalAdsElixir) {
  using P = PopupSeasonalAdsElixir;
  fields.Add("rewardText", &P::rewardText)
      .Add("levelText", &P::levelText)
      .Add("progress", &P::progress)
      .Add("expText", &P::expText)
      .Add("nextLevelObj", &P::nextLevelObj)
      .Add("nextLevelText", &P::nextLevelText)
      .Add("tooltipBtn", &P::tooltipBtn)
      .Add("toolTip", &P::toolTip)
      .Add("tooltipInfoList", &P::tooltipInfoList)
      .Add("tooltipLvList", &P::tooltipLvList)
      .Add("tooltipValueList", &P::tooltipValueList)
      .Add("toolTipTime", &P::toolTipTime)
      .Add("gemBtn", &P::gemBtn)
      .Add("gemDisableBtn", &P::gemDisableBtn)
      .Add("gemText", &P::gemText)
      .Add("adsBtn", &P::adsBtn);
}

// With freeCount 2, a no-ads owner gets false at taken 0 and 1 and true from 2 on. Without no-ads
// the result is false at any count, which leaves the advert button.
bool PopupSeasonalAdsElixir::PaysWithGems(bool ownsNoAds, int taken, int freeCount) {
  return ownsNoAds && taken >= freeCount;
}

void PopupSeasonalAdsElixir::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalAdsElixir> self(this);
  // The enabled and the disabled button share one handler, so OnClickGem has to check the cost
  // itself.
  for (engine::Button* b : {gemBtn.Get(), gemDisableBtn.Get()})
    if (b)
      b->onClick().AddListener([self] {
        if (PopupSeasonalAdsElixir* p = self.Get()) p->OnClickGem();
      });
  if (engine::Button* b = tooltipBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupSeasonalAdsElixir* p = self.Get()) p->OnClickTooltip();
    });
  if (AdsButton* ads = adsBtn.Get()) {
    ads->Init(
        [self] {
          if (PopupSeasonalAdsElixir* p = self.Get()) p->OnClickAds();
        },
        KrMaxProp::AdRewardType::SeasonalElixirSupply);
    ads->SetAdsText(Loc("str_get"));
  }
}

void PopupSeasonalAdsElixir::OnShowBefore() {
  UIBase::OnShowBefore();
  // Showing the popup again must not leave two Cash subscriptions.
  disposables.Clear();
  GameRoot* root = Root();
  SeasonalSystem* seasonal = Seasonal();
  SeasonalStageData* stage = Stage();
  SeasonalElixirSupplyData* supply = stage ? stage->elixirSupplyData.get() : nullptr;
  if (!root || !seasonal || !supply) return;
  const bool gems = PaysWithGems(root->ShopSystem().IsNoAds(), supply->Count, seasonal->noads_free_elixir_count);
  SetButtonShown(gemBtn, gems);
  KrUtility::SetActiveCheck(adsBtn.Get(), !gems);

  const int level = supply->Level.Value();
  SetText(levelText, std::to_string(level));
  SetText(nextLevelText, std::to_string(level + 1));
  const Tables* tables = DesignTables();
  const auto* supplies = tables ? tables->GetTable<Seasonal_Elixir_Supply>() : nullptr;
  const Seasonal_Elixir_SupplyData* row = supplies ? supplies->GetData(level) : nullptr;
  // Without a row the reward, progress, price and tooltip are not refreshed, and no Cash
  // subscription is made.
  if (!row) {
    engine::Log::Warning("PopupSeasonalAdsElixir: Seasonal_Elixir_Supply has no row {}", level);
    return;
  }
  SetText(rewardText, std::to_string(row->elixir_count()));
  if (engine::Slider* slider = progress ? progress->GetProgress() : nullptr) {
    slider->SetMaxValue(static_cast<float>(row->exp()));
    slider->SetValue(static_cast<float>(supply->Exp));
  }
  SetText(expText, engine::CompositeFormatter::Format("{0}/{1}", supply->Exp, row->exp()));
  // Finds the highest level by scanning, so the rows need no particular order.
  int top = 0;
  for (const auto& r : supplies->DataList()) top = std::max(top, r->level());
  // Shown when one more point of Exp completes the level: with 5 needed, Exp 4 shows it and 3 does
  // not. At the top level it stays hidden.
  KrUtility::SetActiveCheck(nextLevelObj, level < top && supply->Exp + 1 >= row->exp());

  gemPrice = row->gem_value();
  SetText(gemText, std::to_string(gemPrice));
  engine::Ref<PopupSeasonalAdsElixir> self(this);
  // gemPrice has to be set before this, since OnChangeGem compares against it.
  root->UserData().Cash.Subscribe([self](int value) {
    if (PopupSeasonalAdsElixir* p = self.Get()) p->OnChangeGem(value);
  }).AddTo(disposables);
  SetTooltip();
}

void PopupSeasonalAdsElixir::OnChangeGem(int gems) { SetInteractable(gemBtn, gems >= gemPrice); }

// Each list is bounds-checked on its own, so they may differ in length. With 5 rows and 7 info
// entries, entries 5 and 6 are hidden; rows beyond the end of a list are dropped.
void PopupSeasonalAdsElixir::SetTooltip() {
  const Tables* tables = DesignTables();
  const auto* supplies = tables ? tables->GetTable<Seasonal_Elixir_Supply>() : nullptr;
  const size_t n = supplies ? supplies->DataList().size() : 0;
  for (size_t k = n; k < tooltipInfoList.size(); ++k) KrUtility::SetActiveCheck(tooltipInfoList[k], false);
  for (size_t k = 0; k < n; ++k) {
    const auto& row = supplies->DataList()[k];
    if (k < tooltipInfoList.size()) KrUtility::SetActiveCheck(tooltipInfoList[k], true);
    if (k < tooltipLvList.size()) SetText(tooltipLvList[k], Fmt("str_lv", row->level()));
    if (k < tooltipValueList.size())
      SetText(tooltipValueList[k], engine::CompositeFormatter::Format("x{0}", row->elixir_count()));
  }
}

void PopupSeasonalAdsElixir::OnClickGem() {
  GameRoot* root = Root();
  SeasonalSystem* seasonal = Seasonal();
  // gemPrice is -1 until a table row has been read, so a negative price means there is none to
  // charge.
  if (!root || !seasonal || gemPrice < 0) return;
  // Gems buy only a supply that would be handed out now.
  if (!seasonal->IsActiveElixirSupply.Value() || !seasonal->isReadyElixirSupply.Value()) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  // Spending is a reward of a negative amount; it comes after the cost check and before the supply
  // is granted.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  ProjectUtility::ConsumeCashLog(gemPrice, KrAnalyticsProp::LogCostCashType::SeasonalElixirSupply);
  seasonal->GetSupplyReward(SeasonalSystem::SupplyType::Elixir, gemBtn ? gemBtn->transform() : nullptr);
  Hide();
}

void PopupSeasonalAdsElixir::OnClickAds() {
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal) return;
  seasonal->GetSupplyReward(SeasonalSystem::SupplyType::Elixir, adsBtn ? adsBtn->transform() : nullptr);
  Hide();
}

void PopupSeasonalAdsElixir::OnClickTooltip() {
  engine::GameObject* tip = toolTip.Get();
  if (!tip || tip->activeSelf()) return;
  tip->SetActive(true);
  // A routine left from an earlier opening could otherwise hide the tip just opened.
  StopCoroutine(toolTipProc);
  toolTipProc = StartCoroutine(ToolTipProcess());
}

// Polls once a frame until a tap, or until the summed frame times reach toolTipTime: with 3 and
// frames of 0.5, on the sixth pass. It ends without touching the tip if that was hidden or is gone
// meanwhile.
engine::Routine PopupSeasonalAdsElixir::ToolTipProcess() {
  // The tap that opened it must not close it.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  float timer = 0;
  while (true) {
    engine::GameObject* tip = toolTip.Get();
    if (!tip || !tip->activeSelf()) co_return;
    timer += engine::Time::deltaTime();
    if (engine::Input::GetMouseButtonDown(0) || timer >= toolTipTime) break;
    co_await engine::WaitNextFrame();
  }
  // The tip stays active during this wait, so OnClickTooltip ignores a click that lands in these
  // frames instead of reopening it.
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(toolTip, false);
}

// Ends the Cash subscription, so a disabled popup no longer reacts to gem changes.
void PopupSeasonalAdsElixir::OnDisable() {
  disposables.Clear();
  UIBase::OnDisable();
}

void PopupSeasonalAdsElixir::OnDestroy() {
  disposables.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
