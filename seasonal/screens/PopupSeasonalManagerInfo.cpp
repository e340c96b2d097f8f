/*
 * Shows one seasonal manager, with its level, cards, elixir cost and stat, and levels it up. Set
 * loads the table row and the player's record, draws the fixed parts, then subscribes to level,
 * card count and material. Level and card changes go through SetChangedInfo, which works out
 * `needCard` and `needMaterial`; a material change refreshes just what depends on the elixir held.
 * OnClickUpgrade uses those two costs: it either pays and levels up, or opens the shortage popup
 * with a callback that grants the missing amounts and tries again. Release ends the subscriptions,
 * so Set must run again before the popup follows changes.
 */
#include "seasonal/screens/PopupSeasonalManagerInfo.h"

#include <algorithm>

#include "academy/economy/ManagerSystem.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalAutomate.h"
#include "seasonal/screens/PopupSeasonalLackCurrency.h"
#include "seasonal/screens/PopupSeasonalPreview.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "services/KrAnalyticsProp.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "shop/PageShop.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalManagerInfo);
ENGINE_DEFINE_FIELDS(PopupSeasonalManagerInfo) {
  using P = PopupSeasonalManagerInfo;
  fields.Add("hudTop", &P::hudTop)
      .Add("leftBtn", &P::leftBtn)
      .Add("rightBtn", &P::rightBtn)
      .Add("bgObjArr", &P::bgObjArr)
      .Add("classRoot", &P::classRoot)
      .Add("classIcon", &P::classIcon)
      .Add("classNameText", &P::classNameText)
      .Add("powerUpAnim", &P::powerUpAnim)
      .Add("nameText", &P::nameText)
      .Add("gradeBgImage", &P::gradeBgImage)
      .Add("gradeText", &P::gradeText)
      .Add("managerIcon", &P::managerIcon)
      .Add("sliderCardImage", &P::sliderCardImage)
      .Add("slider", &P::slider)
      .Add("sliderText", &P::sliderText)
      .Add("sliderUpObj", &P::sliderUpObj)
      .Add("maxLevelObjs", &P::maxLevelObjs)
      .Add("maxLevelDisableObjs", &P::maxLevelDisableObjs)
      .Add("lvRootObj", &P::lvRootObj)
      .Add("levelText", &P::levelText)
      .Add("statTitleText", &P::statTitleText)
      .Add("statIconImage", &P::statIconImage)
      .Add("statCurText", &P::statCurText)
      .Add("statNextText", &P::statNextText)
      .Add("statInfoBtn", &P::statInfoBtn)
      .Add("mainBtnRoot", &P::mainBtnRoot)
      .Add("upBtn", &P::upBtn)
      .Add("upCardText", &P::upCardText)
      .Add("upMatText", &P::upMatText)
      .Add("upMatDisableList", &P::upMatDisableList)
      .Add("disableBtn", &P::disableBtn)
      .Add("itemPackage", &P::itemPackage);
}

namespace {

// Gives null when the tables, the manager table or the row is missing; Set tests for that.
const Seasonal_Manager_InfoData* InfoRow(int idx) {
  const Tables* tables = DesignTables();
  const auto* info = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
  return info ? info->GetData(idx) : nullptr;
}

// The key is level first, then manager. A level without a row, such as one past the last, gives
// null, and callers treat that as no cost or no text.
const Seasonal_Manager_UpgradeData* UpgradeRow(int level, int manager) {
  const Tables* tables = DesignTables();
  const auto* upgrades = tables ? tables->GetTable<Seasonal_Manager_Upgrade>() : nullptr;
  return upgrades ? upgrades->GetData({level, manager}) : nullptr;
}

// A missing row gives an empty string, which blanks the stat label.
std::string StatText(const Seasonal_Manager_UpgradeData* row) {
  return row ? Fmt("str_multiple", KrUtility::CalculateMoneyToShortString(row->value())) : std::string();
}

// Connects a button to a member function. The listener keeps a reference and resolves it on each
// click, so it does not hold a raw pointer to the popup. A button that is not assigned is skipped.
template <class F>
void Listen(const engine::Ref<engine::Button>& button, PopupSeasonalManagerInfo* popup, F method) {
  engine::Button* b = button.Get();
  if (!b) return;
  engine::Ref<PopupSeasonalManagerInfo> self(popup);
  b->onClick().AddListener([self, method] {
    if (PopupSeasonalManagerInfo* p = self.Get()) (p->*method)();
  });
}

}  // namespace

void PopupSeasonalManagerInfo::Awake() {
  UIBase::Awake();
  Listen(leftBtn, this, &PopupSeasonalManagerInfo::OnClickLeft);
  Listen(rightBtn, this, &PopupSeasonalManagerInfo::OnClickRight);
  Listen(upBtn, this, &PopupSeasonalManagerInfo::OnClickUpgrade);
  // Both buttons run the same handler, which works out for itself whether the upgrade can be paid.
  Listen(disableBtn, this, &PopupSeasonalManagerInfo::OnClickUpgrade);
  Listen(statInfoBtn, this, &PopupSeasonalManagerInfo::OnClickInfoBtn);
}

// Shows manager `idx`. `autoTarget` is the level at which a level-up leads on to the automate
// popup, or -1 for none. It can run repeatedly on an open popup, as the arrow buttons do.
void PopupSeasonalManagerInfo::Set(int idx, int autoTarget) {
  autoTargetLevel = autoTarget;
  // The earlier manager's subscriptions go first; otherwise changes to that record would keep
  // redrawing this popup.
  disposable.Clear();
  if (HUDMaterial* bar = hudTop.Get()) bar->Binding();
  Index = idx;
  infoTd = InfoRow(idx);
  SeasonalSystem* seasonal = Seasonal();
  userData = seasonal ? seasonal->GetManagerData(idx) : nullptr;
  if (!infoTd || !userData) {
    engine::Log::Warning("PopupSeasonalManagerInfo: seasonal manager {} has no row or no record", idx);
    return;
  }
  // Must be set before SetBaseInfo, whose RefreshText reads it to show or hide the class block.
  isGlobal = infoTd->grade() == ManagerSystem::SeasonalGlobalGrade;
  SetLeftRight();
  SetBaseInfo();

  engine::Ref<PopupSeasonalManagerInfo> self(this);
  auto changed = [self](int) {
    if (PopupSeasonalManagerInfo* p = self.Get()) p->SetChangedInfo();
  };
  // Skip(1) drops the first value of each stream, since the SetChangedInfo call below does the
  // first drawing.
  userData->level.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  userData->count.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  // This stream has no Skip. Anything it draws at once uses the cost of the manager shown before,
  // and SetChangedInfo below then draws it again with the new cost.
  if (SeasonalStageData* stage = Stage())
    stage->material.Subscribe([self](const engine::BigInteger&) {
      if (PopupSeasonalManagerInfo* p = self.Get()) p->OnChangeMaterial();
    }).AddTo(disposable);

  SetChangedInfo();
  // Puts the animator back to the start of Idle, so an effect begun for another manager does not
  // carry on. The state is looked up first because the controller may not have it.
  if (engine::Animator* anim = powerUpAnim.Get(); anim && anim->HasState(0, "Idle")) anim->Play("Idle", 0, 0.0f);
  CheckPackageBtn();
}

// Decides whether the arrows may lead to a manager. One already recruited always qualifies, and so
// does one with facility index -1; any other needs its facility to be open.
bool PopupSeasonalManagerInfo::CanChangeManagerPopup(const Seasonal_Manager_InfoData* td) {
  if (!td) return false;
  SeasonalSystem* seasonal = Seasonal();
  if (!seasonal) return false;
  if (auto own = seasonal->GetManagerData(td->index()); own && own->level.Value() > 0) return true;
  if (td->facility_index() == -1) return true;
  auto facility = seasonal->GetFacilityData(td->facility_index());
  return facility && facility->isOpen.Value();
}

// Finds the nearest manager on either side that can be shown, in table order and without wrapping
// round. With candidates 11, 12, 13, 14, manager 12 on screen and 13 not available, `left` becomes
// 11 and `right` 14.
void PopupSeasonalManagerInfo::SetLeftRight() {
  // Both start at -1, which hides the arrow and makes its click handler do nothing.
  left = right = -1;
  const Tables* tables = DesignTables();
  const auto* info = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
  if (infoTd && info && CanChangeManagerPopup(infoTd)) {
    const int theme = ThemeIndex();
    // A facility index below 1 counts as global here, and global managers are browsed apart from
    // those tied to a facility.
    const bool global = infoTd->facility_index() < 1;
    std::vector<const Seasonal_Manager_InfoData*> candidates;
    for (const auto& row : info->DataList())
      if (row && row->theme_index() == theme && (row->facility_index() < 1) == global && row->grade() <= infoTd->grade())
        candidates.push_back(row.get());
    // The search compares row pointers, not indices. If the shown row is not among the candidates,
    // for instance because it belongs to another theme, both arrows stay hidden.
    const auto at = std::find(candidates.begin(), candidates.end(), infoTd);
    if (at != candidates.end()) {
      for (auto it = at + 1; it != candidates.end(); ++it)
        if (CanChangeManagerPopup(*it)) {
          right = (*it)->index();
          break;
        }
      // The iterator steps back before it is read, so the shown manager itself is skipped and the
      // loop ends cleanly at the first candidate.
      for (auto it = at; it != candidates.begin();) {
        --it;
        if (CanChangeManagerPopup(*it)) {
          left = (*it)->index();
          break;
        }
      }
    }
  }
  SetButtonShown(leftBtn, left != -1);
  SetButtonShown(rightBtn, right != -1);
}

void PopupSeasonalManagerInfo::SetBaseInfo() {
  if (!infoTd) return;
  SetSprite(statIconImage, AtlasSprite("seasonal_common", infoTd->manager_stat_type() == 3 ? "UI_Seasonal_Icon_Ability_02"
                                                                                           : "UI_Seasonal_Icon_Ability_01"));
  RefreshText();
  SetSprite(managerIcon, AtlasSprite("icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", Index)));
  const int grade = infoTd->grade();
  // The format pads the grade to two digits: grade 3 asks for "Common_Icon_ManagerCard03".
  SetSprite(sliderCardImage, AtlasSprite("common", engine::CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", grade)));
  SetSprite(gradeBgImage, AtlasSprite("common", engine::CompositeFormatter::Format("Common_Frame_ManagerGrade{0:00}", grade)));
  // Backgrounds are stored by grade starting at 1, so grade 2 turns on element 1 and turns off the
  // others.
  for (size_t i = 0; i < bgObjArr.size(); ++i) KrUtility::SetActiveCheck(bgObjArr[i], static_cast<int>(i) + 1 == grade);
}

void PopupSeasonalManagerInfo::RefreshText() {
  if (!infoTd) return;
  SeasonalSystem* seasonal = Seasonal();
  SetText(nameText, Loc(infoTd->name()));
  SetText(gradeText, Loc(ManagerSystem::GetGradeLocalKey(infoTd->grade())));
  // An index below 1 has no facility to look up, and the name is then empty.
  const Seasonal_Facility_InfoData* facility =
      seasonal && infoTd->facility_index() > 0 ? seasonal->GetFacilityTd(infoTd->facility_index()) : nullptr;
  const std::string facilityName = facility ? Loc(facility->name()) : std::string();
  // Stat type 1 uses its text as a format that takes the facility's name; the other types use the
  // text as it is.
  SetText(statTitleText, infoTd->manager_stat_type() == 1 ? Fmt(infoTd->stat_type_text(), facilityName)
                                                          : Loc(infoTd->stat_type_text()));
  KrUtility::SetActiveCheck(classRoot, !isGlobal);
  if (!isGlobal) {
    SetText(classNameText, facilityName);
    SetSprite(classIcon, AtlasSprite("icon_stage", engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}",
                                                                                     infoTd->facility_index())));
  }
}

// Redraws what depends on the level or the cards, and recomputes the costs that OnClickUpgrade
// charges. The colour checks and SetSliderUp read those costs, so they come after them.
void PopupSeasonalManagerInfo::SetChangedInfo() {
  if (!infoTd || !userData) return;
  const int level = userData->level.Value();
  const bool below = level < infoTd->max_level();
  KrUtility::SetActiveCheck(mainBtnRoot, level > 0);
  // A manager not recruited yet has no row for level 0, so the popup shows the goal of 1 card at
  // no elixir, with the stats of levels 1 and 2 as a preview.
  if (level < 1) {
    needMaterial = engine::BigInteger(0);
    needCard = 1;
    SetText(statCurText, StatText(UpgradeRow(1, Index)));
    SetText(statNextText, StatText(UpgradeRow(2, Index)));
  } else {
    // The row of the current level holds the cost of leaving it: at level 4 the row for 4 gives
    // the price of reaching 5, and the row for 5 gives the next stat.
    const Seasonal_Manager_UpgradeData* row = UpgradeRow(level, Index);
    needMaterial = engine::BigInteger(row ? row->need_elixir() : 0);
    // -1 marks a missing row and makes OnClickUpgrade return at once.
    needCard = row ? row->need_card() : -1;
    SetText(statCurText, StatText(row));
    if (below) SetText(statNextText, StatText(UpgradeRow(level + 1, Index)));
  }
  KrUtility::SetActiveCheck(lvRootObj, level > 0);
  SetButtonShown(upBtn, below);
  for (const auto& obj : maxLevelObjs) KrUtility::SetActiveCheck(obj, !below);
  for (const auto& obj : maxLevelDisableObjs) KrUtility::SetActiveCheck(obj, below);
  SetText(levelText, std::to_string(level));
  SetText(upCardText, std::to_string(needCard));
  SetText(upMatText, needMaterial.ToString());
  for (const auto& obj : upMatDisableList) KrUtility::SetActiveCheck(obj, needMaterial > engine::BigInteger(0));
  CheckCardTextColor();
  CheckMatTextColor();
  const int held = userData->count.Value();
  if (engine::Slider* s = slider.Get()) {
    // The maximum is set before the value, so the value is never applied against the maximum of an
    // earlier level or manager.
    s->SetMaxValue(static_cast<float>(needCard));
    s->SetValue(static_cast<float>(held));
  }
  SetText(sliderText, engine::CompositeFormatter::Format("{0}/{1}", held, needCard));
  // Has to follow the slider update, because it compares the slider's value with its maximum.
  SetSliderUp();
  SetInteractable(upBtn, true);
}

void PopupSeasonalManagerInfo::SetSliderUp() {
  const engine::Slider* s = slider.Get();
  // Without a slider the card count is compared directly. The test is "at least", so spare cards
  // still count as full: 12 held of 10 needed passes.
  const bool full = s ? s->value() >= s->maxValue() : userData && userData->count.Value() >= needCard;
  KrUtility::SetActiveCheck(sliderUpObj, full && Elixir() >= needMaterial);
}

void PopupSeasonalManagerInfo::CheckCardTextColor() {
  const int held = userData ? userData->count.Value() : 0;
  SetTextColor(upCardText.Get(), held < needCard ? "TextColor_Red" : "TextColor_Black");
}

void PopupSeasonalManagerInfo::CheckMatTextColor() {
  SetTextColor(upMatText.Get(), Elixir() >= needMaterial ? "TextColor_Black" : "TextColor_Red");
}

void PopupSeasonalManagerInfo::OnChangeMaterial() {
  SetSliderUp();
  // The button stays clickable when cards or elixir are short, since the click is then what opens
  // the shortage popup.
  SetInteractable(upBtn, true);
  CheckMatTextColor();
}

// Runs after each Set and after a level-up, so the package offer is set up again for the manager's
// current state.
void PopupSeasonalManagerInfo::CheckPackageBtn() {
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
    cell->location = InAppPurchaseLocation::banner;
    cell->InitManager(Index);
  }
}

void PopupSeasonalManagerInfo::OnClickUpgrade() {
  GameRoot* root = Root();
  SeasonalSystem* seasonal = Seasonal();
  if (!root || !seasonal || !infoTd || !userData || needCard < 0) return;
  const int held = userData->count.Value();
  // Shortfalls are floored at 0. With 7 of 10 cards and 620 of 500 elixir, `card` is 3 and
  // `material` is 0, because the difference of -120 is raised to 0.
  const int card = std::max(0, needCard - held);
  engine::BigInteger lack = needMaterial - Elixir();
  if (lack < engine::BigInteger(0)) lack = engine::BigInteger(0);
  // The popup takes an int, so a larger shortfall is capped at INT32_MAX.
  const int material = static_cast<int>(std::min<int64_t>(lack.ToInt64(), INT32_MAX));
  const int index = Index;

  if (card < 1 && material <= 0) {
    if (SoundPlayer* player = SoundPlayer::Instance()) player->PlaySound("LevelUp");
    UserDataSystem& user = root->UserData();
    // Both costs are read before LevelUp: a level change runs SetChangedInfo, which replaces them
    // with the cost of the next level.
    user.SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, -needMaterial, true);
    user.SetReward(Config::TypeManager, index, engine::BigInteger(-needCard), true);
    seasonal->LevelUp(index);
    const int level = userData ? userData->level.Value() : 0;
    // With a target of 3, the step from 2 to 3 closes this popup and opens the automate popup for
    // the same manager and its facility. With -1 the popup stays open after a level-up.
    if (autoTargetLevel != -1 && level >= autoTargetLevel) {
      // The facility index is copied to a local before Hide, so the opening callback needs nothing
      // from this popup.
      const int facility = infoTd->facility_index();
      Hide();
      root->UISystem().OpenUI<PopupSeasonalAutomate>(
          [index, facility](PopupSeasonalAutomate* popup) { popup->Set(index, facility); });
    }
    CheckPackageBtn();
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::SManagerLevelUpEach, index);
  } else {
    engine::Ref<PopupSeasonalManagerInfo> self(this);
    // The shortage popup calls this after the gems are taken. The amounts are fixed when the popup
    // opens, so what is granted is what was priced.
    auto buy = [self, index, card, material] {
      GameRoot* r = Root();
      if (!r) return;
      if (material > 0)
        r->UserData().SetReward(Config::TypeCurrency, Config::IdSeasonalMaterial, engine::BigInteger(material), true);
      if (card > 0)
        r->UserData().SetReward(Config::RewardTypeInt(Config::RewardType::SManager), index, engine::BigInteger(card), true);
      // The grants above do not depend on this popup still being there. If it is, the second
      // OnClickUpgrade works out the shortfall again and, once it is covered, takes the paying
      // branch.
      if (PopupSeasonalManagerInfo* p = self.Get()) {
        p->gemUpgrade = card > 0;
        p->OnClickUpgrade();
      }
    };
    const int level = userData->level.Value();
    root->UISystem().OpenUI<PopupSeasonalLackCurrency>([index, level, card, material, buy](PopupSeasonalLackCurrency* popup) {
      popup->Init(Config::RewardTypeInt(Config::RewardType::SManager), index, level, card, material,
                  KrAnalyticsProp::LogCostCashType::SeasonalManagerUpgrade, buy);
    });
  }
  gemUpgrade = false;
}

void PopupSeasonalManagerInfo::OnClickInfoBtn() {
  GameRoot* root = Root();
  if (!root) return;
  // The index is copied so that the callback does not reach back into this popup.
  const int index = Index;
  root->UISystem().OpenUI<PopupSeasonalPreview>([index](PopupSeasonalPreview* popup) { popup->InitManager(index); });
}

void PopupSeasonalManagerInfo::OnClickLeft() {
  // Passing -1 drops the automate target, which belonged to the manager being left. The same holds
  // for the right arrow.
  if (left != -1) Set(left, -1);
}

void PopupSeasonalManagerInfo::OnClickRight() {
  if (right != -1) Set(right, -1);
}

void PopupSeasonalManagerInfo::OnClickShopBtn() {
  GameRoot* root = Root();
  if (!root) return;
  root->UISystem().OpenUI<PageShop>([](PageShop* shop) { shop->SetFocus(PageShop::ShopContentsType::Box); });
}

void PopupSeasonalManagerInfo::OnHideBefore() {
  UIBase::OnHideBefore();
  gemUpgrade = false;
}

void PopupSeasonalManagerInfo::OnEnable() {
  UIBase::OnEnable();
  // Paired with RemoveLocalizeRefresh in Release, so the popup is registered just while it is
  // enabled.
  if (GameRoot* root = Root()) root->UISystem().AddLocalizeRefresh(this);
}

// Shared by OnDisable and OnDestroy, so it can run twice for one popup and each step has to bear
// being repeated.
void PopupSeasonalManagerInfo::Release() {
  disposable.Clear();
  if (HUDMaterial* bar = hudTop.Get()) bar->Unbinding();
  curLoadIdx = -1;
  if (GameRoot* root = Root()) root->UISystem().RemoveLocalizeRefresh(this);
}

void PopupSeasonalManagerInfo::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupSeasonalManagerInfo::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
