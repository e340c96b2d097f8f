/*
 * Draws one trophy row and handles unlocking it. Init binds the saved trophy and its table row and
 * subscribes SetData to the trophy's level; SetData redraws the row and, while it is locked, lets
 * SetTooltip follow the achievement's progress. OnClickUnlock raises the level and binds the row
 * anew, while a press on the row opens the trophy popup or the lock tooltip. The subscriptions
 * share one group that Init and OnDestroy clear, so a rebound row stops listening to its former
 * trophy.
 */
#include "progression/ItemTrophy.h"

#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/TrophyData.h"
#include "player/UserDataSystem.h"
#include "progression/PopupTrophy.h"
#include "progression/TrophySystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemTrophy);
ENGINE_DEFINE_FIELDS(ItemTrophy) {
  using I = ItemTrophy;
  fields.Add("icon", &I::icon)
      .Add("nameText", &I::nameText)
      .Add("btn", &I::btn)
      .Add("abilityText", &I::abilityText)
      .Add("valueText", &I::valueText)
      .Add("lockObj", &I::lockObj)
      .Add("unlockObj", &I::unlockObj)
      .Add("unlockFx", &I::unlockFx)
      .Add("toolTip", &I::toolTip)
      .Add("toolTipRect", &I::toolTipRect)
      .Add("contentLockObj", &I::contentLockObj)
      .Add("contentUnlockObj", &I::contentUnlockObj)
      .Add("achieveText", &I::achieveText)
      .Add("progress", &I::progress)
      .Add("progressText", &I::progressText)
      .Add("unlockBtn", &I::unlockBtn)
      .Add("unlockReddot", &I::unlockReddot)
      .Add("upReddot", &I::upReddot);
}

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Prefers the tables held by GameRoot and falls back to the shared instance; the result can be
// null.
const Tables* TablesNow() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->Tables() : Tables::Instance();
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

std::string CountText(const engine::BigInteger& value, bool money) {
  return money ? KrUtility::CalculateMoneyToString(value) : value.ToString();
}

}  // namespace

void ItemTrophy::Awake() {
  engine::Ref<ItemTrophy> self(this);
  if (engine::Button* b = btn.Get())
    b->onClick().AddListener([self] {
      if (ItemTrophy* row = self.Get()) row->OnClickRow();
    });
  if (engine::Button* b = unlockBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemTrophy* row = self.Get()) row->OnClickUnlock();
    });
}

int ItemTrophy::Idx() const { return userData ? userData->Idx : -1; }

// Runs before a rebind and on destroy, so the red dots do not stay registered for a trophy this
// row has left.
void ItemTrophy::Unregister() {
  if (GameNotificationRegister* dot = unlockReddot.Get()) dot->RemoveRegist();
  if (GameNotificationRegister* dot = upReddot.Get()) dot->RemoveRegist();
}

void ItemTrophy::Init(int index) {
  disposables.Clear();
  Unregister();
  // Cleared before the lookups so that a failed one cannot leave the previous trophy's data
  // behind.
  userData = nullptr;
  infoTd = nullptr;
  curTd = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    const auto& saved = root->UserData().Trophydatas;
    if (auto it = saved.find(index); it != saved.end()) userData = it->second;
  }
  const Tables* tables = TablesNow();
  const Trophy_Info* info = tables ? tables->GetTable<Trophy_Info>() : nullptr;
  infoTd = info ? info->GetData(index) : nullptr;
  if (!userData || !infoTd) {
    engine::Log::Warning("ItemTrophy: no trophy {} (saved or in Trophy_Info); the row shows nothing", index);
    // Both the saved trophy and its table row are needed. Dropping userData when just the table
    // row is missing makes Idx return -1 and the press handlers do nothing.
    userData = nullptr;
    return;
  }
  engine::Ref<ItemTrophy> self(this);
  // Level changes reach SetData through this subscription, so code that raises the level need not
  // redraw the row itself.
  disposables.Add(userData->Level.Subscribe([self](int level) {
    if (ItemTrophy* row = self.Get()) row->SetData(level);
  }));
  if (GameNotificationRegister* dot = unlockReddot.Get()) dot->Init(Category::AchieveTrophy, -1, index, false);
  if (GameNotificationRegister* dot = upReddot.Get()) dot->Init(Category::TrophyLevelUpEach, -1, index, false);
}

void ItemTrophy::SetData(int level) {
  if (!userData || !infoTd) return;
  const Tables* tables = TablesNow();
  const Trophy_Upgrade* upgrade = tables ? tables->GetTable<Trophy_Upgrade>() : nullptr;
  // The key is level first, then trophy: trophy 7 at level 3 looks up {3, 7}. With no such row
  // curTd is null and RefreshText leaves valueText as it was.
  curTd = upgrade ? upgrade->GetData({level, userData->Idx}) : nullptr;
  // Level 0 is the locked state.
  isUnlock = level > 0;
  if (Config* config = Config::Instance())
    if (engine::Image* image = icon.Get()) {
      // The sprite name takes two digits, so Idx 7 gives UI_Trophy_Icon_07.
      image->SetSprite(
          config->GetAtlasImg("Trophy", engine::CompositeFormatter::Format("UI_Trophy_Icon_{0:D2}", userData->Idx)).get());
      image->SetColor(config->GetImageColor(isUnlock ? "BgColor_RealWhite" : "Trophy_Disable"));
    }
  KrUtility::SetActiveCheck(unlockObj, isUnlock);
  KrUtility::SetActiveCheck(lockObj, !isUnlock);
  KrUtility::SetActiveCheck(toolTip, false);
  KrUtility::SetActiveCheck(unlockFx, false);
  // Progress is followed just for a locked trophy; an unlocked one opens the popup instead of the
  // tooltip.
  if (!isUnlock) SetTooltip();
  RefreshText();
}

void ItemTrophy::SetTooltip() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  TrophySystem& trophies = root->TrophySystem();
  auto it = trophies.AchieveDict.find(userData->Idx);
  if (it == trophies.AchieveDict.end() || !it->second) return;
  // The shared pointer is captured by the subscription below, which keeps the achievement data
  // alive as long as the callback may run.
  const std::shared_ptr<TrophySystem::AchieveInfo> data = it->second;
  const bool contentOpen = trophies.IsContentOpen(data->type);
  KrUtility::SetActiveCheck(contentLockObj, !contentOpen);
  KrUtility::SetActiveCheck(contentUnlockObj, contentOpen);
  const bool money = TrophySystem::IsKMBTAchieve(data->type);
  engine::Ref<ItemTrophy> self(this);
  // contentOpen and money are fixed here and are read anew when SetTooltip next runs; just the
  // achieved value updates live.
  disposables.Add(data->userData->Achievevalue.Subscribe([self, data, contentOpen, money](const engine::BigInteger& x) {
    ItemTrophy* row = self.Get();
    if (!row) return;
    const double goal = data->goalValue.ToDouble();
    // The bar runs from the ratio: 30 of 120 gives 0.25. A goal of 0 gives 0 and avoids the
    // division.
    if (engine::Slider* bar = row->progress.Get()) bar->SetValue(goal > 0 ? static_cast<float>(x.ToDouble() / goal) : 0.0f);
    if (ProgressText* text = row->progressText.Get())
      text->SetValue(CountText(x, money), CountText(data->goalValue, money), false, "/", "");
    // The goal test compares the big integers themselves, so rounding in the bar's doubles cannot
    // open the button early.
    KrUtility::SetActiveCheck(row->unlockBtn, contentOpen && x >= data->goalValue);
  }));
}

void ItemTrophy::RefreshText() {
  if (!userData || !infoTd) return;
  const Localize* localize = Config::Localize();
  SetText(nameText, LocalizeExtension::GetString(localize, infoTd->name()));
  if (curTd) SetText(valueText, LocalizeExtension::GetFormat(localize, infoTd->stat_method(), curTd->trophy_stat_value()));
  if (GameRoot* root = GameRoot::GetInstance())
    SetText(achieveText, root->TrophySystem().GetAchieveName(static_cast<TrophySystem::TrophyType>(userData->Idx)));
  SetText(abilityText, LocalizeExtension::GetString(localize, infoTd->trophy_stat_desc()));
}

void ItemTrophy::OnClickUnlock() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || isUnlock) return;
  // Copied because Init resets userData.
  const int idx = userData->Idx;
  // The goal is checked again at the press, whatever state the button was in.
  if (!root->TrophySystem().IsAchieve(idx)) return;
  userData->Level.SetValue(userData->Level.Value() + 1);
  // Binding anew also drops the progress subscription that the locked state had added.
  Init(idx);
  // This has to follow the level change and Init, since SetData switches the effect off.
  KrUtility::SetActiveCheck(unlockFx, true);
  // Init can leave userData null, in which case level 1 is logged.
  root->TrophySystem().SendLog(idx, userData ? userData->Level.Value() : 1);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_trophy_optain");
  // The red dots are updated once the level is raised, and the save comes last so that it includes
  // the new level.
  root->GameNotification().UpdateNotification(Category::AchieveTrophy, idx);
  root->GameNotification().UpdateNotification(Category::TrophyLevelUpEach, idx);
  root->UserData().Save(false);
}

void ItemTrophy::OnClickRow() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  if (isUnlock) {
    const int idx = userData->Idx;
    root->UISystem().OpenUI<PopupTrophy>([idx](PopupTrophy* popup) { popup->Init(idx); });
    return;
  }
  engine::GameObject* tip = toolTip.Get();
  // A press while the tip is open does nothing here; ToolTipProcess decides whether that press
  // closes it.
  if (!tip || tip->activeSelf()) return;
  tip->SetActive(true);
  // The tip may have been hidden by SetData while its old routine was still waiting; stopping that
  // one leaves a single routine watching the tip.
  if (toolTipProc) StopCoroutine(toolTipProc);
  toolTipProc = StartCoroutine(ToolTipProcess());
}

engine::Routine ItemTrophy::ToolTipProcess() {
  // The release that opened the tip is this frame's; only a later press may close it.
  co_await engine::WaitForEndOfFrame();
  std::vector<engine::RaycastResult> hits;
  for (;;) {
    engine::GameObject* tip = toolTip.Get();
    // Ends the loop when something else, such as SetData, has hidden the tip.
    if (!tip || !tip->activeSelf()) break;
    if (engine::Input::GetPrimaryDown()) {
      hits.clear();
      engine::GraphicRaycaster::RaycastAll(engine::Input::primaryPosition(), hits);
      const engine::RectTransform* inside = toolTipRect.Get();
      bool keep = false;
      // A press on anything inside toolTipRect keeps the tip open. Without a toolTipRect nothing
      // counts as inside, so the next press closes it.
      for (const auto& hit : hits)
        if (const engine::GameObject* object = hit.gameObject.Get(); object && inside && object->transform()->IsChildOf(inside))
          keep = true;
      if (!keep) {
        tip->SetActive(false);
        break;
      }
    }
    co_await engine::WaitNextFrame();
  }
  // Clearing the handle tells OnClickRow that no routine is left to stop.
  toolTipProc = {};
}

void ItemTrophy::OnDestroy() {
  // Subscriptions and red dots are released before the base class tears the row down.
  disposables.Clear();
  Unregister();
  engine::Behaviour::OnDestroy();
}

}  // namespace Kestrune
