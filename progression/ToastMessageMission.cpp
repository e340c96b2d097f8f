/*
 * Binds one mission row to a small toast and keeps its title, gauge and numbers in step with the
 * player's progress until the mission clears or the toast goes away. Init picks the slot, fills
 * the fields and activates the object; SetProgress then subscribes to the mission's counter and to
 * the slot's clear flag, which drive RefreshProgress and ShowClear. Both subscriptions live in one
 * group, emptied on a new Init, on completion, on disable and on destroy. Hide ends in
 * OnHideAfter, either directly or through the hide animation.
 */
#include "progression/ToastMessageMission.h"

#include <string>

#include "core/util/CommonProgress.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "core/tables/MissionTables.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

using engine::BigInteger;

namespace {
// Time values are hundredths of a second: 1234 becomes 12.34.
std::string Seconds(const BigInteger& hundredths) {
  return engine::CompositeFormatter::ToString(static_cast<float>(hundredths.ToDouble() / 100.0));
}
}  // namespace

ENGINE_REGISTER_COMPONENT(ToastMessageMission);
// Makes the handler callable by its name, which is how the end of the hide animation reaches it;
// the string has to stay in step with whatever calls it.
[[maybe_unused]] static const bool kHideAfterRegistered = [] {
  engine::TypeRegistry::RegisterMethod<ToastMessageMission>("OnHideAfter", &ToastMessageMission::OnHideAfter);
  return true;
}();
ENGINE_DEFINE_FIELDS(ToastMessageMission) {
  fields.Add("anim", &ToastMessageMission::anim)
      .Add("titleText", &ToastMessageMission::titleText)
      .Add("progressBar", &ToastMessageMission::progressBar)
      .Add("progressText", &ToastMessageMission::progressText);
}

void ToastMessageMission::Init(const Mission_DataData* _data, engine::Transform* parent) {
  if (!rectTrans) rectTrans = GetComponent<engine::RectTransform>();
  // The offsets are reset only on a real change of parent, so a second Init under the same host
  // leaves the layout alone.
  if (parent && transform()->parent() != parent) {
    transform()->SetParent(parent, false);
    // Fills the parent as it is laid out.
    if (engine::RectTransform* rect = rectTrans.Get()) {
      rect->SetOffsetMin({0, 0});
      rect->SetOffsetMax({0, 0});
      rect->SetAnchoredPosition({0, 0});
    }
  }
  // The previous mission's callbacks go first, so none of them writes into the toast while it is
  // bound anew. data then stays null on each path that fails, which makes shownRow return null.
  disposables.Clear();
  data = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (_data && root) {
    // The last digit of the slot is a position counted from 1: 23 gives index 2, while 20 gives -1
    // and is rejected by the range check below.
    const int slot = _data->slot() % 10 - 1;
    StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
    MissionSystem& missions = root->MissionSystem();
    if (stage && slot >= 0 && slot < MissionSystem::kSlotCount && static_cast<size_t>(slot) < stage->MissionDataList.size() &&
        stage->MissionDataList[static_cast<size_t>(slot)] && !missions.IsClear[static_cast<size_t>(slot)].Value()) {
      // Has to be set before SetActive(true), because OnEnable switches the object off again while
      // data is null.
      data = _data;
      slotIdx = slot;
      userData = stage->MissionDataList[static_cast<size_t>(slot)];
      isComplete = false;
      SetTitle();
      gameObject()->SetActive(true);
      SetProgress();
      // Comes after the activation, since Play ignores an object that is not active in the
      // hierarchy.
      Show();
      return;
    }
  }
  // No row, or its slot already cleared: nothing to show.
  gameObject()->SetActive(false);
}

void ToastMessageMission::SetTitle() {
  GameRoot* root = GameRoot::GetInstance();
  if (titleText && root && data) titleText->SetText(root->MissionSystem().GetTitleText(*data));
}

void ToastMessageMission::SetProgress() {
  GameRoot* root = GameRoot::GetInstance();
  if (!data || !userData || !root) return;
  // The mode flags and maxValue are set before subscribing: a subscription calls back at once with
  // the current value, and RefreshProgress reads them.
  isReverseTime = MissionSystem::IsTimeMission(static_cast<MissionSystem::MissionType>(data->mission_type()));
  isMoney = data->mission_reward_type() == Config::TypeCurrency;
  maxValue = data->mission_goal();
  if (engine::Slider* slider = progressBar ? progressBar->GetProgress() : nullptr) {
    slider->SetMinValue(0);
    // A time mission's gauge holds a ratio from 0 to 1; other missions put the raw counter on a
    // scale that ends at the goal.
    slider->SetMaxValue(isReverseTime ? 1.0f : static_cast<float>(maxValue.ToDouble()));
  }
  // The callbacks look the toast up through a Ref on each call, so one that no longer finds it
  // does nothing.
  engine::Ref<ToastMessageMission> self(this);
  userData->activeValue
      .Subscribe([self](const BigInteger& v) {
        if (ToastMessageMission* toast = self.Get()) toast->RefreshProgress(v);
      })
      .AddTo(disposables);
  root->MissionSystem()
      .IsClear[static_cast<size_t>(slotIdx)]
      .Subscribe([self](const bool& clear) {
        if (ToastMessageMission* toast = self.Get()) toast->ShowClear(clear);
      })
      .AddTo(disposables);
}

void ToastMessageMission::Show() { Play(ShowStateName); }

void ToastMessageMission::RefreshProgress(const BigInteger& value) {
  engine::Slider* slider = progressBar ? progressBar->GetProgress() : nullptr;
  // A lower time is better, so the gauge is goal over value: with a goal of 3000, a measured 6000
  // fills half of it and 3000 fills it whole.
  if (isReverseTime) {
    // Nothing measured yet (0) reads as an empty gauge, not as the goal over nothing.
    if (slider) slider->SetValue(value.Sign() > 0 ? static_cast<float>(maxValue.ToDouble() / value.ToDouble()) : 0.0f);
    // Integer division drops the last digit: 1234 becomes 1230 and reads as 12.3 seconds.
    const BigInteger shown = value / BigInteger(10) * BigInteger(10);
    if (ProgressText* text = progressText.Get()) text->SetValue(Seconds(shown), Seconds(maxValue), false, "/", "");
    return;
  }
  if (slider) slider->SetValue(static_cast<float>(value.ToDouble()));
  if (ProgressText* text = progressText.Get()) {
    if (isMoney)
      text->SetValue(KrUtility::CalculateMoneyToShortString(value), KrUtility::CalculateMoneyToShortString(maxValue));
    else
      text->SetValue(value.ToString(), maxValue.ToString());
  }
}

void ToastMessageMission::ShowClear(bool isClear) {
  if (!isClear) return;
  Play(CompleteStateName);
  // Makes a later Hide choose the complete variant of the hide state.
  isComplete = true;
  // The numbers stay as they were when it cleared.
  disposables.Clear();
}

void ToastMessageMission::Hide(engine::Transform* parent) {
  if (parent && transform()->parent() != parent) transform()->SetParent(parent, false);
  engine::Animator* animator = anim.Get();
  const char* state = isComplete ? HideCompleteStateName : HideStateName;
  // With no state to play, no animation would end and call OnHideAfter, so the toast is switched
  // off at once. This covers a missing animator, an inactive host and a controller without the
  // state.
  if (!animator || !gameObject()->activeInHierarchy() || !animator->HasState(0, state)) {
    OnHideAfter();
    return;
  }
  Play(state);
}

const Mission_DataData* ToastMessageMission::shownRow() const {
  // data outlives the hide, so the active flag decides. activeSelf ignores the parents: a toast
  // under a hidden host still reports its row.
  return gameObject()->activeSelf() ? data : nullptr;
}

void ToastMessageMission::OnHideAfter() { gameObject()->SetActive(false); }

void ToastMessageMission::Play(const char* state) {
  engine::Animator* animator = anim.Get();
  // Starts the state from its beginning on layer 0, and skips it quietly when it cannot play, so
  // the toast also works without an animator.
  if (animator && gameObject()->activeInHierarchy() && animator->HasState(0, state)) animator->Play(state, 0, 0);
}

void ToastMessageMission::OnEnable() {
  // Enabled without a mission (its host shown, say): nothing to show.
  if (!data) gameObject()->SetActive(false);
}

// A disabled toast stops listening; SetProgress, reached through Init, subscribes again.
void ToastMessageMission::OnDisable() { disposables.Clear(); }
void ToastMessageMission::OnDestroy() { disposables.Clear(); }

}  // namespace Kestrune
