/*
 * Shows one trophy the player owns and sells its next level for trophy material. Init looks up the
 * player's record; Refresh derives the two table rows and the price from it and subscribes to the
 * material balance; RefreshText writes the texts that depend on the language. A purchase changes
 * balance and level, then goes through Refresh again, so the shown state always comes from the
 * record. Hiding and destroying both end in Release.
 */
#include "progression/PopupTrophy.h"

#include "academy/screens/PageMagicStoneUse.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/TrophyData.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupTrophy);
ENGINE_DEFINE_FIELDS(PopupTrophy) {
  using P = PopupTrophy;
  fields.Add("hudMaterial", &P::hudMaterial)
      .Add("levelText", &P::levelText)
      .Add("maxLevelRoot", &P::maxLevelRoot)
      .Add("icon", &P::icon)
      .Add("maxLevelFx", &P::maxLevelFx)
      .Add("descText", &P::descText)
      .Add("curValueText", &P::curValueText)
      .Add("nextValueText", &P::nextValueText)
      .Add("nextValueObjs", &P::nextValueObjs)
      .Add("priceText", &P::priceText)
      .Add("upBtn", &P::upBtn)
      .Add("disableBtn", &P::disableBtn)
      .Add("reddot", &P::reddot)
      .Add("leftBtn", &P::leftBtn)
      .Add("rightBtn", &P::rightBtn);
}

namespace {

constexpr int kTrophyMat = static_cast<int>(Config::CurrencyID::TrophyMat);
constexpr int kCurrency = Config::TypeCurrency;

const Trophy_InfoData* InfoRow(int idx) {
  GameRoot* root = GameRoot::GetInstance();
  const Trophy_Info* info = root ? root->Tables().GetTable<Trophy_Info>() : nullptr;
  return info ? info->GetData(idx) : nullptr;
}

// Rows are keyed by level and trophy index, in that order. A null result for the level above the
// current one is how Refresh recognizes the last level.
const Trophy_UpgradeData* UpgradeRow(int level, int idx) {
  GameRoot* root = GameRoot::GetInstance();
  const Trophy_Upgrade* upgrade = root ? root->Tables().GetTable<Trophy_Upgrade>() : nullptr;
  return upgrade ? upgrade->GetData({level, idx}) : nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

void PopupTrophy::Awake() {
  UIBase::Awake();
  engine::Ref<PopupTrophy> self(this);
  auto upgrade = [self] {
    if (PopupTrophy* popup = self.Get()) popup->OnClickUpgrade();
  };
  // Both buttons share one handler, so a press on disableBtn also gets as far as the cost check in
  // OnClickUpgrade.
  if (engine::Button* b = upBtn.Get()) b->onClick().AddListener(upgrade);
  if (engine::Button* b = disableBtn.Get()) b->onClick().AddListener(upgrade);
}

void PopupTrophy::Init(int index) {
  // Cleared first, so a failed lookup does not leave the previous trophy open to an upgrade.
  userData = nullptr;
  if (GameRoot* root = GameRoot::GetInstance()) {
    const auto& saved = root->UserData().Trophydatas;
    if (auto it = saved.find(index); it != saved.end()) userData = it->second;
  }
  if (!userData) engine::Log::Warning("PopupTrophy: the player has no trophy {}; the popup shows nothing", index);
  // Called even without a record: Refresh then still drops the previous trophy's balance
  // subscription before it returns.
  Refresh();
  SetRightLeft();
}

void PopupTrophy::Refresh() {
  // Refresh subscribes anew on each run, so without this every upgrade would add another balance
  // callback.
  disposables.Clear();
  if (!userData) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int idx = userData->Idx;
  // The index is padded to two digits: trophy 7 uses UI_Trophy_Icon_07.
  if (Config* config = Config::Instance())
    if (engine::Image* image = icon.Get())
      image->SetSprite(config->GetAtlasImg("Trophy", engine::CompositeFormatter::Format("UI_Trophy_Icon_{0:D2}", idx)).get());
  const int level = userData->Level.Value();
  // At level 4 these are the rows of levels 4 and 5. At the last level nextTd is null, which swaps
  // the price and next-value parts for the max-level ones.
  curTd = UpgradeRow(level, idx);
  nextTd = UpgradeRow(level + 1, idx);
  const bool hasNext = nextTd != nullptr;
  for (const auto& obj : nextValueObjs) KrUtility::SetActiveCheck(obj, hasNext);
  KrUtility::SetActiveCheck(levelText, hasNext);
  KrUtility::SetActiveCheck(upBtn, hasNext);
  KrUtility::SetActiveCheck(maxLevelRoot, !hasNext);
  KrUtility::SetActiveCheck(maxLevelFx, !hasNext);
  const int cost = curTd ? curTd->need_item_cost() : 0;
  const int discount = root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Trophy);
  // Whole-number arithmetic cuts the discount, not the price: a cost of 50 at 15 percent gives 750
  // / 100 = 7 off, so 43. The product is formed as an int and must fit in one. A cost of -1 at 15
  // percent stays -1, which OnClickUpgrade refuses.
  price = cost - cost * discount / 100;
  SetText(priceText, ProjectUtility::GetRewardValueToString(kCurrency, kTrophyMat, engine::BigInteger(price)));
  engine::Ref<PopupTrophy> self(this);
  // Subscribed only after price is set, because OnChangeMat compares the balance with it.
  disposables.Add(root->UserData().Trophymat.Subscribe([self](int balance) {
    if (PopupTrophy* popup = self.Get()) popup->OnChangeMat(balance);
  }));
  RefreshText();
}

// Also runs on a language change, so it uses the rows Refresh left in curTd and nextTd and touches
// neither price nor subscriptions.
void PopupTrophy::RefreshText() {
  if (!userData) return;
  const Trophy_InfoData* info = InfoRow(userData->Idx);
  if (!info) return;
  const Localize* localize = Config::Localize();
  SetText(levelText, LocalizeExtension::GetFormat(localize, "str_lv", userData->Level.Value()));
  // The trophy's own row names the format string, so each trophy decides how its number is
  // written.
  if (curTd) SetText(curValueText, LocalizeExtension::GetFormat(localize, info->stat_method(), curTd->trophy_stat_value()));
  if (nextTd)
    SetText(nextValueText, LocalizeExtension::GetFormat(localize, info->stat_method(), nextTd->trophy_stat_value()));
  SetText(descText, LocalizeExtension::GetString(localize, info->trophy_stat_desc()));
}

void PopupTrophy::OnChangeMat(int balance) {
  // Exactly the price is enough: with a price of 43, a balance of 43 enables the button and 42
  // does not.
  const bool enough = balance >= price;
  if (engine::Button* b = upBtn.Get()) {
    b->SetInteractable(enough);
    if (auto* group = b->GetComponent<engine::CanvasGroup>()) group->SetBlocksRaycasts(enough);
  }
  KrUtility::SetActiveCheck(reddot, enough);
}

void PopupTrophy::OnClickUpgrade() {
  // The last level's row carries no real cost (-1): without a next level there is nothing to buy.
  if (!userData || !nextTd || price < 0) return;
  // The balance is checked at the press itself, since disableBtn leads here too.
  if (!ProjectUtility::CheckCost(kCurrency, kTrophyMat, engine::BigInteger(price), true)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The negative amount takes the price away. It is charged before the level rises, while price
  // still belongs to the step being bought; Refresh below replaces it.
  root->UserData().SetReward(kCurrency, kTrophyMat, engine::BigInteger(-price), true);
  userData->Level.SetValue(userData->Level.Value() + 1);
  const int idx = userData->Idx;
  // Read after the increase, so going from level 4 to 5 logs 5.
  const int level = userData->Level.Value();
  Refresh();
  // Only these two trophies require the magic-stone page to be built again, and only if it is on
  // screen now.
  if (idx == static_cast<int>(TrophySystem::TrophyType::Main_Cost_Trophy) ||
      idx == static_cast<int>(TrophySystem::TrophyType::Main_Cost_MagicStone))
    if (PageMagicStoneUse* page = root->UISystem().GetUI<PageMagicStoneUse>();
        page && page->gameObject()->activeInHierarchy())
      page->Init();
  root->TrophySystem().SendLog(idx, level);
}

void PopupTrophy::SetRightLeft() {
  // Both neighbours are set to -1 and both arrows hidden, whichever trophy is shown.
  right = left = -1;
  KrUtility::SetActiveCheck(rightBtn, false);
  KrUtility::SetActiveCheck(leftBtn, false);
}

void PopupTrophy::OnShowBefore() {
  UIBase::OnShowBefore();
  // Registers once however often the popup is shown before Release resets the flag.
  if (GameRoot* root = GameRoot::GetInstance(); root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
}

// Serves both hiding and destroying. The flag limits the language removal to one per registration,
// and clearing the group ends the balance callbacks.
void PopupTrophy::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  GameRoot* root = GameRoot::GetInstance();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  disposables.Clear();
}

void PopupTrophy::OnHideAfter() {
  UIBase::OnHideAfter();
  Release();
}

void PopupTrophy::OnDestroy() {
  // Runs before the base teardown and covers a popup destroyed without having been hidden.
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
