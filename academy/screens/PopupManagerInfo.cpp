/*
 * Shows one manager and spends cards and potions to unlock or level it. Init chooses the manager
 * and subscribes to its level, its card count and the player's potions. A change of level or count
 * runs SetChangedInfo, which recomputes the price in needCard and needPotion; OnClickUpgrade pays
 * that price or offers to buy what is lacking. An upgrade can also queue an effect on the class
 * panel for when this popup hides, and can open a package offer. Disabling or destroying the popup
 * ends the subscriptions.
 */
#include "academy/screens/PopupManagerInfo.h"

#include <algorithm>
#include <string>

#include "academy/screens/ItemManagerAbilitySlot.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/PageShop.h"
#include "shop/PopupLackCurrency.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerInfo);
ENGINE_DEFINE_FIELDS(PopupManagerInfo) {
  using P = PopupManagerInfo;
  fields.Add("popupCloseBtn", &P::popupCloseBtn)
      .Add("hudTop", &P::hudTop)
      .Add("potionText", &P::potionText)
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
      .Add("sliderRoot", &P::sliderRoot)
      .Add("sliderCardImage", &P::sliderCardImage)
      .Add("slider", &P::slider)
      .Add("sliderText", &P::sliderText)
      .Add("sliderUpObj", &P::sliderUpObj)
      .Add("maxLevelObj", &P::maxLevelObj)
      .Add("doneObj", &P::doneObj)
      .Add("lvRootObj", &P::lvRootObj)
      .Add("levelText", &P::levelText)
      .Add("abilityArr", &P::abilityArr)
      .Add("abilityFx", &P::abilityFx)
      .Add("shopBtn", &P::shopBtn)
      .Add("upBtn", &P::upBtn)
      .Add("upText", &P::upText)
      .Add("unLockBtn", &P::unLockBtn)
      .Add("disableBtn", &P::disableBtn)
      .Add("classBtn", &P::classBtn)
      .Add("itemPackage", &P::itemPackage);
}

namespace {

const Localize* Texts() { return Config::Localize(); }
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Texts(), key); }

void SetSprite(engine::Image* image, const std::string& atlas, const std::string& key) {
  Config* config = Config::Instance();
  if (image && config) image->SetSprite(config->GetAtlasImg(atlas, key).get());
}

void ShowPart(engine::Component* part, bool on) {
  if (part) KrUtility::SetActiveCheck(part->gameObject(), on);
}

// An inactive animator is left alone; an active one restarts the state from its beginning, even if
// it is already playing it.
void PlayState(engine::Animator* animator, const char* state) {
  if (animator && animator->isActiveAndEnabled()) animator->Play(state, 0, 0.0f);
}

// Looks the room up afresh through the running academy, so no caller has to keep a room pointer
// over time. The result is null when any link is absent, for example when no academy is in play.
InGameRoomClass* ClassRoom(int classIdx) {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  return stage ? stage->GetClassRoomByIdx(classIdx) : nullptr;
}

// The class panel when it is open and active.
PopupBottomClass* ActiveClassPanel() {
  GameRoot* root = GameRoot::GetInstance();
  PopupBottomClass* panel = root ? root->UISystem().GetUI<PopupBottomClass>() : nullptr;
  return panel && panel->isActiveAndEnabled() ? panel : nullptr;
}

}  // namespace

// Integer division cuts the discount down, so the price rounds in favour of the higher figure: 15
// potions at 10 percent is 15 - 150 / 100 = 14, not 13.5. A percentage of 0 leaves the price as it
// is.
int PopupManagerInfo::DiscountedPotion(int needPotion, int trophyPercent) {
  return needPotion - needPotion * trophyPercent / 100;
}

void PopupManagerInfo::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManagerInfo> self(this);
  // Wraps a parameterless member function as a click listener that resolves the popup at click
  // time. A button that is not set is skipped.
  auto bind = [self](engine::Button* button, void (PopupManagerInfo::*action)()) {
    if (button)
      button->onClick().AddListener([self, action] {
        if (PopupManagerInfo* popup = self.Get()) (popup->*action)();
      });
  };
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManagerInfo* popup = self.Get()) popup->Hide();
    });
  bind(rightBtn.Get(), &PopupManagerInfo::OnClickRight);
  bind(leftBtn.Get(), &PopupManagerInfo::OnClickLeft);
  // Three buttons share one action. OnClickUpgrade tells an unlock from a level-up by the
  // manager's level, not by the button pressed.
  bind(upBtn.Get(), &PopupManagerInfo::OnClickUpgrade);
  bind(unLockBtn.Get(), &PopupManagerInfo::OnClickUpgrade);
  bind(disableBtn.Get(), &PopupManagerInfo::OnClickUpgrade);
  bind(shopBtn.Get(), &PopupManagerInfo::OnClickShopBtn);
  bind(classBtn.Get(), &PopupManagerInfo::OnClickClassRoom);
}

void PopupManagerInfo::OnEnable() {
  UIBase::OnEnable();
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
}

// Runs from both OnDisable and OnDestroy, so its steps can be carried out twice for one popup.
void PopupManagerInfo::Release() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  disposable.Clear();
  if (HUDMaterial* bar = hudTop.Get()) bar->Unbinding();
}

void PopupManagerInfo::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupManagerInfo::OnDestroy() {
  Release();
  if (ItemShopManagerPackage* offer = itemPackage.Get()) offer->UnBinding();
  UIBase::OnDestroy();
}

void PopupManagerInfo::OnHideBefore() {
  UIBase::OnHideBefore();
  // The mark for bought cards must not carry over into the next opening's analytics event.
  gemUpgrade = false;
}

void PopupManagerInfo::OnHideAfter() { UIBase::OnHideAfter(); }

// Points the popup at a manager and may be called again on the same object, so it starts by
// dropping the previous manager's subscriptions. An index without a table row or a player record
// hides the popup.
void PopupManagerInfo::Init(int managerIndex) {
  disposable.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (HUDMaterial* bar = hudTop.Get()) bar->Binding();
  ManagerSystem& managers = root->ManagerSystem();
  const Manager_InfoData* row = managers.GetManagerInfoTd(managerIndex);
  std::shared_ptr<ManagerData> record = row ? managers.GetManagerData(managerIndex) : nullptr;
  if (!row || !record) {
    engine::Log::Warning("PopupManagerInfo: no Manager_Info row or record for manager {}", managerIndex);
    // The state is emptied before hiding, so methods that check infoTd or userData find no earlier
    // manager to act on.
    Index = -1;
    infoTd = nullptr;
    userData.reset();
    Hide();
    return;
  }
  Index = managerIndex;
  infoTd = row;
  userData = std::move(record);
  // Must be read before SetBaseInfo, which leads to SetChangedInfo, where the limits are handed to
  // the ability slots.
  statOpenLimit = managers.GetManagerStatOpenLimit(Index);
  SetLeftRight();
  SetBaseInfo();
  engine::Ref<PopupManagerInfo> self(this);
  auto changed = [self](const int&) {
    if (PopupManagerInfo* popup = self.Get()) popup->SetChangedInfo();
  };
  // Skip(1) passes over the first value each of these sends, as SetBaseInfo has just drawn the
  // record. The potion subscription below skips nothing, because potionText is written only in
  // OnChangePotion.
  userData->level.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  userData->count.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  root->UserData()
      .Potion.Subscribe([self](const int& potion) {
        if (PopupManagerInfo* popup = self.Get()) popup->OnChangePotion(potion);
      })
      .AddTo(disposable);
  gemUpgrade = false;
  PlayState(powerUpAnim.Get(), "Idle");
  CheckPackageBtn();
}

// Decides whether the arrows may lead to a manager. One already unlocked always qualifies, as does
// a row with class index -1; otherwise the class it belongs to must be open.
bool PopupManagerInfo::CanChangeManagerPopup(const Manager_InfoData& row) const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const std::shared_ptr<ManagerData> record = root->ManagerSystem().GetManagerData(row.index());
  if (record && record->level.Value() > 0) return true;
  if (row.class_index() == -1) return true;
  const StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  const std::shared_ptr<ClassData> room = stage ? stage->GetClassData(row.class_index()) : nullptr;
  return room && room->isOpen.Value();
}

// Finds the nearest reachable neighbours in table order within the current stage, passing over
// rows that CanChangeManagerPopup refuses. With rows 11, 12, 13, 14, row 12 shown and 13 refused,
// left is 11 and right is 14. A side without a neighbour stays -1 and its arrow is hidden.
void PopupManagerInfo::SetLeftRight() {
  left = -1;
  right = -1;
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  const Manager_Info* table = tables ? tables->GetTable<Manager_Info>() : nullptr;
  if (root && table && root->UserData().mainData) {
    const int stage = root->UserData().mainData->CurStageIdx;
    std::vector<const Manager_InfoData*> list;
    for (const auto& row : table->DataList())
      if (row && row->stage() == stage) list.push_back(row.get());
    const auto at = std::find(list.begin(), list.end(), infoTd);
    // Without the shown row in the list, the search forward starts at the first row and there is no left.
    auto from = at == list.end() ? list.begin() : at + 1;
    for (auto it = from; it != list.end(); ++it)
      if (CanChangeManagerPopup(**it)) {
        right = (*it)->index();
        break;
      }
    // A reverse iterator made from at refers to the element before it, so the shown row itself is
    // not tested. For the first row it equals rend and left stays -1.
    if (at != list.end())
      for (auto it = std::make_reverse_iterator(at); it != list.rend(); ++it)
        if (CanChangeManagerPopup(**it)) {
          left = (*it)->index();
          break;
        }
  }
  ShowPart(rightBtn.Get(), right != -1);
  ShowPart(leftBtn.Get(), left != -1);
}

void PopupManagerInfo::SetBaseInfo() {
  if (!infoTd) return;
  KrUtility::SetActiveCheck(classRoot.Get(), false);
  const int grade = infoTd->grade();
  SetSprite(classIcon.Get(), "dynamic", engine::CompositeFormatter::Format("Dynamic_Manage_Icon_Class{0}", infoTd->class_index()));
  // The 00 format pads the grade to two digits: grade 3 gives "Common_Icon_ManagerCard03".
  SetSprite(sliderCardImage.Get(), "common", engine::CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", grade));
  SetSprite(gradeBgImage.Get(), "common", engine::CompositeFormatter::Format("Common_Frame_ManagerGrade{0:00}", grade));
  // Grades count from 1 and the array from 0, so grade 2 shows element 1 and hides the others.
  for (size_t i = 0; i < bgObjArr.size(); ++i)
    KrUtility::SetActiveCheck(bgObjArr[i].Get(), grade == static_cast<int>(i) + 1);
  SetSprite(managerIcon.Get(), "icon_stage", engine::CompositeFormatter::Format("Icon_Avatar_Manager_{0}", Index));
  SetChangedInfo();
  RefreshText();
}

// Rewrites the localized texts for the current manager. It also works before Init has succeeded,
// when infoTd is null and SetChangedInfo returns at once.
void PopupManagerInfo::RefreshText() {
  if (infoTd) {
    if (engine::Text* t = nameText.Get()) t->SetText(Localized(infoTd->name()));
    if (engine::Text* t = gradeText.Get()) t->SetText(Localized(ManagerSystem::GetGradeLocalKey(infoTd->grade())));
    if (engine::Text* t = classNameText.Get())
      t->SetText(Localized(engine::CompositeFormatter::Format("str_class_name_{0}", infoTd->class_index())));
  }
  SetChangedInfo();
  // The offer is asked to refresh only while CheckPackageBtn has found package data for it.
  if (ItemShopManagerPackage* offer = itemPackage.Get(); offer && packageData) offer->RefreshText();
}

// Redraws what depends on level and card count, and sets needCard and needPotion for
// OnClickUpgrade. It must therefore run after each change of level, or the next click would charge
// the old price.
void PopupManagerInfo::SetChangedInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  const int level = userData->level.Value();
  for (const auto& slot : abilityArr) ShowPart(slot.Get(), true);
  const Manager_UpgradeData* row = managers.GetManagerUpTd(Index, -1);
  const ManagerStatInfo now = row ? managers.GetManagerStatInfo(Index, -1) : ManagerStatInfo{};
  const ManagerStatInfo next = row ? managers.GetManagerStatInfo(Index, level + 1) : ManagerStatInfo{};
  // These four arrays are parallel: position i in each describes the same stat and goes to
  // abilityArr[i], so the slots must be in this order.
  const ManagerStat stats[] = {ManagerStat::ClassSuccess, ManagerStat::AddSeat, ManagerStat::Sleep};
  const int nowValues[] = {now.ClassSuccess, now.AddSeat, now.Sleep};
  const int nextValues[] = {next.ClassSuccess, next.AddSeat, next.Sleep};
  const int limits[] = {statOpenLimit.ClassSuccess, statOpenLimit.AddSeat, statOpenLimit.Sleep};
  for (size_t i = 0; i < abilityArr.size() && i < 3; ++i)
    if (ItemManagerAbilitySlot* slot = abilityArr[i].Get()) slot->Set(stats[i], nowValues[i], nextValues[i], limits[i]);
  KrUtility::SetActiveCheck(abilityFx.Get(), false);

  needCard = row ? row->need_card() : 0;
  needPotion = row ? DiscountedPotion(row->need_potion(),
                                      root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Manager))
                   : 0;
  // Level 0 means not yet unlocked. With a maximum of 5 and an upgrade row present, level 0 shows
  // the unlock button, levels 1 to 4 the upgrade button, and level 5 the maximum and done marks
  // without the card bar.
  const bool locked = level < 1;
  // A missing upgrade row shows the maximum look: there is no price to show or pay.
  const bool belowMax = row && level < infoTd->max_level();
  KrUtility::SetActiveCheck(lvRootObj.Get(), !locked);
  ShowPart(upBtn.Get(), !locked && belowMax);
  KrUtility::SetActiveCheck(sliderRoot.Get(), belowMax);
  KrUtility::SetActiveCheck(maxLevelObj.Get(), !belowMax);
  KrUtility::SetActiveCheck(doneObj.Get(), !belowMax);
  ShowPart(classBtn.Get(), true);
  ShowPart(unLockBtn.Get(), locked && belowMax);
  if (engine::Image* icon = managerIcon.Get()) {
    Config* config = Config::Instance();
    // The null material takes the grey off again once the manager is unlocked.
    icon->SetMaterial(locked && config ? config->ImgGrayMat.Get() : nullptr);
  }
  if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(level));
  if (engine::Text* t = upText.Get()) t->SetText(std::to_string(needPotion));
  if (engine::Slider* bar = slider.Get()) {
    bar->SetMaxValue(static_cast<float>(needCard));
    bar->SetValue(static_cast<float>(userData->count.Value()));
  }
  if (engine::Text* t = sliderText.Get())
    t->SetText(engine::CompositeFormatter::Format("{0}/{1}", userData->count.Value(), needCard));
  // Comes after the new price is set, since the arrow mark compares against needCard and
  // needPotion.
  RefreshUpState(root->UserData().Potion.Value());
}

// The mark needs both goods: with 10 cards of 10 but 40 potions of 50 it stays hidden. The button
// stays clickable all the same, because a click while short is what opens the purchase popup.
void PopupManagerInfo::RefreshUpState(int potion) {
  const int count = userData ? userData->count.Value() : 0;
  KrUtility::SetActiveCheck(sliderUpObj.Get(), count >= needCard && potion >= needPotion);
  if (engine::Button* b = upBtn.Get()) b->SetInteractable(true);
}

void PopupManagerInfo::OnChangePotion(int potion) {
  if (engine::Text* t = potionText.Get()) t->SetText(std::to_string(potion));
  RefreshUpState(potion);
}

// Unlocks or levels the manager if the price is covered; otherwise it opens PopupLackCurrency and
// ends, and the purchase callback may call it again. Nothing is charged on the paths that return
// early.
void PopupManagerInfo::OnClickUpgrade() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  UserDataSystem& user = root->UserData();
  const int level = userData->level.Value();
  const Manager_UpgradeData* row = managers.GetManagerUpTd(Index, -1);
  // At the maximum the row asks -1 cards, which would give a card for the potions; a missing row would make the
  // level free. Neither is a price.
  if (level >= infoTd->max_level() || !row || row->need_card() < 0) {
    gemUpgrade = false;
    KrUtility::SetActiveCheck(abilityFx.Get(), false);
    return;
  }
  // A surplus counts as no shortage: needing 10 cards, 7 owned gives 3 and 12 owned gives 0.
  const int cardShort = std::max(0, needCard - userData->count.Value());
  const int potionShort = std::max(0, needPotion - user.Potion.Value());
  if (cardShort > 0 || potionShort > 0) {
    // The callback gets copies of these, because by the time it runs the popup may have gone or
    // may show another manager.
    const int idx = Index;
    const int grade = infoTd->grade();
    engine::Ref<PopupManagerInfo> self(this);
    // Grants exactly the goods that were short, then retries the upgrade. Legend-grade managers
    // get no cards here, so for them the retry happens only if potions alone were short.
    auto buy = [self, idx, grade, cardShort, potionShort] {
      GameRoot* r = GameRoot::GetInstance();
      if (!r) return;
      r->UserData().SetReward(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(potionShort), true);
      if (grade != ManagerSystem::LegendGrade)
        r->UserData().SetReward(Config::TypeManager, idx, engine::BigInteger(cardShort), true);
      PopupManagerInfo* popup = self.Get();
      // The goods are granted in any case, but the upgrade goes on only if the popup still shows
      // the manager they were bought for.
      if (!popup || popup->Index != idx) return;
      // Marks the upgrade as helped by bought cards. A purchase of potions alone does not set it.
      if (cardShort > 0) popup->gemUpgrade = true;
      if (grade != ManagerSystem::LegendGrade || cardShort == 0) popup->OnClickUpgrade();
    };
    root->UISystem().OpenUI<PopupLackCurrency>([idx, grade, cardShort, potionShort, buy](PopupLackCurrency* popup) {
      popup->InitManager(idx, grade, cardShort, potionShort, buy);
    });
    KrUtility::SetActiveCheck(abilityFx.Get(), false);
    return;
  }
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("LevelUp");
  // Queues the class panel's effect only when the next level raises ClassSuccess; the two levels
  // are compared before LevelUp runs.
  if (managers.GetManagerStat(ManagerStat::ClassSuccess, Index, level) <
      managers.GetManagerStat(ManagerStat::ClassSuccess, Index, level + 1))
    SetPlayUpgradeClassUI();
  // Costs are paid as negative rewards. Both go before LevelUp, because the change of level runs
  // SetChangedInfo, which overwrites needPotion and needCard with the next level's price.
  user.SetReward(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(-needPotion), true);
  user.SetReward(Config::TypeManager, Index, engine::BigInteger(-needCard), true);
  // level still holds the value from before the upgrade, so 0 means this was an unlock. Unless the
  // manager is of legend grade, the unlock event is shown and the popups close shortly after.
  if (level == 0) {
    if (infoTd->grade() != ManagerSystem::LegendGrade) {
      managers.ShowUnlockEvent(Index);
      StartCoroutine(DelayHide());
    }
    if (engine::Image* icon = managerIcon.Get()) icon->SetMaterial(nullptr);
  }
  managers.LevelUp(Index);
  const int newLevel = userData->level.Value();
  // An unlock ends at level 1 and skips this; going from 1 to 2 or higher plays the power-up.
  if (newLevel > 1) {
    PlayState(powerUpAnim.Get(), "Upgrade");
    managers.ShowLevelUpEvent(infoTd->class_index(), Index);
  }
  // Must follow LevelUp, as it judges by the level just reached.
  CheckPackageOpen();
  for (const auto& slot : abilityArr)
    if (ItemManagerAbilitySlot* s = slot.Get()) s->PlayUpgrade();
  root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::StudentManagerUp);
  const StageData* stage = user.mainData ? user.mainData->StageData.get() : nullptr;
  // Sent before gemUpgrade is cleared below, because its type field reports 1 when cards were
  // bought for this upgrade and 0 otherwise.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_prof",
                            {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("prof", int64_t{Index}), KrParameter("prof_lv", int64_t{newLevel}),
                             KrParameter("type", int64_t{gemUpgrade ? 1 : 0})});
  if (newLevel >= infoTd->max_level()) CheckPackageBtn();
  gemUpgrade = false;
  KrUtility::SetActiveCheck(abilityFx.Get(), false);
}

// Prepares the open class panel now and leaves its success effect until this popup has hidden. At
// most one hook is kept: a second upgrade in the same opening removes the first, so the effect is
// not queued twice. Without an active panel nothing is queued.
void PopupManagerInfo::SetPlayUpgradeClassUI() {
  PopupBottomClass* panel = ActiveClassPanel();
  if (!panel) return;
  panel->SetShowUpgrade();
  if (successUpgradeHook_ != -1) OnUIHideAfter.Remove(successUpgradeHook_);
  engine::Ref<PopupBottomClass> target(panel);
  engine::Ref<PopupManagerInfo> self(this);
  successUpgradeHook_ = OnUIHideAfter.Add([target, self] {
    // The value -1 means no hook is waiting, so the next upgrade will not try to remove this one.
    if (PopupManagerInfo* popup = self.Get()) popup->successUpgradeHook_ = -1;
    if (PopupBottomClass* p = target.Get()) p->ShowSuccessUpgrade();
  });
}

// Waits half a second, then closes the popups through GameRoot. It touches no member after the
// wait.
engine::Routine PopupManagerInfo::DelayHide() {
  co_await Config::WaitForSeconds(0.5f);
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().ClosePopupAll();
}

// Reaching level 2 or 3 adds a package for this manager; other levels leave the shop alone. The
// button is checked afterwards so that it picks up the package just added.
void PopupManagerInfo::CheckPackageOpen() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const int level = userData->level.Value();
  if (level != 2 && level != 3) return;
  root->ShopSystem().AddManagerPackage(Index, level);
  CheckPackageBtn();
}

void PopupManagerInfo::CheckPackageBtn() {
  GameRoot* root = GameRoot::GetInstance();
  packageData = root ? root->ShopSystem().GetManagerPackageData(Index) : nullptr;
  ItemShopManagerPackage* offer = itemPackage.Get();
  if (!offer) return;
  // The earlier binding is undone first in both cases, whether the offer is then hidden or given
  // new data.
  offer->UnBinding();
  if (!packageData) {
    KrUtility::SetActiveCheck(offer->gameObject(), false);
    return;
  }
  offer->SetUserData(packageData);
  engine::Ref<PopupManagerInfo> self(this);
  offer->onPopupOpen = [self] {
    if (PopupManagerInfo* popup = self.Get()) KrUtility::SetActiveCheck(popup->abilityFx.Get(), false);
  };
  // When the offer's popup hides, the package is looked up again, so an offer that is no longer
  // available disappears from this popup.
  offer->onPopupHide = [self] {
    if (PopupManagerInfo* popup = self.Get()) popup->CheckPackageBtn();
  };
}

void PopupManagerInfo::OnClickPackage() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !packageData) return;
  engine::Ref<PopupManagerInfo> self(this);
  root->UISystem().OpenUI<PopupPackageManager>(
      [data = packageData](PopupPackageManager* popup) { popup->Init(data, InAppPurchaseLocation::oth_prod); },
      [self] {
        if (PopupManagerInfo* popup = self.Get()) popup->CheckPackageBtn();
      });
}

void PopupManagerInfo::OnClickShopBtn() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PageShop>([](PageShop* page) { page->SetFocus(PageShop::ShopContentsType::Box); });
  KrUtility::SetActiveCheck(abilityFx.Get(), false);
}

// Leads to the manager's class in one of two ways. With the class panel open, the camera moves to
// the room and the panel switches to that class, while only this popup hides. Otherwise the popups
// are closed and the room is clicked for the player.
void PopupManagerInfo::OnClickClassRoom() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd) return;
  const int classIdx = infoTd->class_index();
  InGameRoomClass* room = ClassRoom(classIdx);
  if (PopupBottomClass* panel = ActiveClassPanel()) {
    const InGameMode* mode = root->InGameSystem().CurInGame.Get();
    if (PanAndZoom* camera = room && mode ? mode->IngameCamera() : nullptr) {
      // A room without a focus point of its own is centred on its own transform.
      const engine::Transform* focus = room->FocusTrans ? room->FocusTrans.Get() : room->transform();
      camera->FocusPosition(focus->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
    }
    panel->Init(classIdx);
    Hide();
    return;
  }
  root->UISystem().ClosePopupAll();
  // The click is put off until the popups have been told to close. The room is looked up again by
  // index then, because the pointer found above may no longer hold.
  root->WaitEndFrameCallback(
      [classIdx] {
        if (InGameRoomClass* r = ClassRoom(classIdx)) r->OnClickRoom();
      },
      1);
}

}  // namespace Kestrune
