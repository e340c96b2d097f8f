/*
 * Shows the reached milestone step of a seasonal theme through step objects and animations, and
 * steers a milestone bar that is loaded separately. Init requests the bar, then the kinds show
 * their current step. A step-up of the dragon or tree runs in order: SetBeforeStepUp freezes the
 * bar, StepUpMileStone plays the stage state, AfterStepUp waits out its length, and OnStepUpEnd
 * calls SetStep, which switches the objects and releases the bar through RefreshProgress. The
 * vault switches and releases at once. The step is read from the stage record on each use, so no
 * copy can go stale.
 */
#include "seasonal/world/InGameSeasonalMainObj.h"

#include <algorithm>

#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/world/InGameSeasonalProgressUI.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalMainObj);
ENGINE_DEFINE_FIELDS(InGameSeasonalMainObj) {
  fields.Add("focusTrans", &InGameSeasonalMainObj::focusTrans)
      .Add("uiTrans", &InGameSeasonalMainObj::uiTrans)
      .Add("damageTrans", &InGameSeasonalMainObj::damageTrans);
}
ENGINE_REGISTER_COMPONENT(InGameSeasonalDragon);
ENGINE_DEFINE_FIELDS(InGameSeasonalDragon) {
  fields.Add("dragonAnim", &InGameSeasonalDragon::dragonAnim)
      .Add("mineralAnim", &InGameSeasonalDragon::mineralAnim)
      .Add("stepObjs", &InGameSeasonalDragon::stepObjs);
}
ENGINE_REGISTER_COMPONENT(InGameSeasonalMagicTree);
ENGINE_DEFINE_FIELDS(InGameSeasonalMagicTree) {
  fields.Add("treeAnim", &InGameSeasonalMagicTree::treeAnim)
      .Add("stepObjs", &InGameSeasonalMagicTree::stepObjs)
      .Add("fxList", &InGameSeasonalMagicTree::fxList);
}
ENGINE_REGISTER_COMPONENT(InGameSeasonalVault);
ENGINE_DEFINE_FIELDS(InGameSeasonalVault) {
  fields.Add("moneyAnim", &InGameSeasonalVault::moneyAnim).Add("stepObjs", &InGameSeasonalVault::stepObjs);
}

// ---------------------------------------------------------------- the base

int InGameSeasonalMainObj::CurrentStep() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data && data->StageData ? data->StageData->mileStoneStep.Value() : 1;
}

// Steps count from 1 and list entries from 0. Step 5 with 3 objects gives clamp(4, 0, 2) = 2, so
// the last look stays for later steps. An empty list returns early because std::clamp needs its
// low bound not above its high one; the -1 then matches no entry in ShowOnly.
int InGameSeasonalMainObj::StepIndex(int count) {
  if (count <= 0) return -1;
  return std::clamp(CurrentStep() - 1, 0, count - 1);
}

void InGameSeasonalMainObj::Init() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Without the bar the object still works, since the other methods test `progress` before using
  // it.
  const std::string key(InGameSeasonalProgressUI::FloatUIPath.Path());
  if (!engine::AssetStore::Exists(key)) {
    engine::Log::Warning("InGameSeasonalMainObj \"{}\": the milestone bar \"{}\" cannot be loaded", gameObject()->name(),
                         key);
    return;
  }
  // The bar may arrive after this object is gone, so the callback holds a Ref and not `this`. In
  // that case nobody would own the bar, and the callback destroys it.
  engine::Ref<InGameSeasonalMainObj> self(this);
  root->UISystem().LoadFloatingUI<InGameSeasonalProgressUI>(
      [self](InGameSeasonalProgressUI* bar) {
        InGameSeasonalMainObj* obj = self.Get();
        if (!obj) {
          bar->Destroy();
          return;
        }
        obj->progress = bar;
        bar->Init(obj->uiTrans ? obj->uiTrans.Get() : obj->transform());
      },
      false, 1.0f);
}

void InGameSeasonalMainObj::SetBeforeStepUp() {
  if (InGameSeasonalProgressUI* bar = progress.Get()) bar->isStepUp = true;
}

// Refill reads the money from the record itself, which makes up for the changes the bar ignored
// while isStepUp was set.
void InGameSeasonalMainObj::RefreshProgress() {
  InGameSeasonalProgressUI* bar = progress.Get();
  if (!bar) return;
  bar->Refill();
  bar->isStepUp = false;
}

// The fallback is stored in the field on first use, so later calls return the same transform.
engine::Transform* InGameSeasonalMainObj::FocusTrans() {
  if (!focusTrans) focusTrans = transform();
  return focusTrans.Get();
}

engine::Transform* InGameSeasonalMainObj::DamageTrans() {
  if (!damageTrans) damageTrans = transform();
  return damageTrans.Get();
}

void InGameSeasonalMainObj::OnDestroy() {
  // The bar hangs under the widget roots, not under the object.
  if (InGameSeasonalProgressUI* bar = progress.Get()) {
    bar->Clear();
    bar->Destroy();
  }
}

// The 0 for a missing animator or state lets callers take the maximum over several animators
// without testing each one.
float InGameSeasonalMainObj::PlayFromStart(engine::Animator* anim, std::string_view state) {
  if (!anim || !anim->HasState(0, state)) return 0;
  anim->Play(state, 0, 0.0f);
  return anim->GetCurrentAnimatorStateInfo(0).length;
}

void InGameSeasonalMainObj::ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int index) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (engine::GameObject* object = objects[i].Get()) object->SetActive(static_cast<int>(i) == index);
}

// A length of 0 skips the wait, so a step-up without a playable state still reaches OnStepUpEnd
// and the bar does not stay frozen.
engine::Routine InGameSeasonalMainObj::AfterStepUp(float seconds) {
  if (seconds > 0) co_await engine::WaitForSeconds(seconds);
  OnStepUpEnd();
}

// ---------------------------------------------------------------- the dragon

void InGameSeasonalDragon::Init() {
  // If the bar is not loaded yet, the RefreshProgress inside SetStep does nothing, and the bar
  // draws its first value from its own Init.
  InGameSeasonalMainObj::Init();
  SetStep();
}

void InGameSeasonalDragon::SetStep() {
  if (stepObjs.empty())
    engine::Log::Warning("InGameSeasonalDragon \"{}\": no step objects", gameObject()->name());
  const int step = CurrentStep();
  // Steps add up here: step 3 shows entries 0, 1 and 2, and a step beyond the list shows them all.
  for (size_t i = 0; i < stepObjs.size(); ++i)
    if (engine::GameObject* object = stepObjs[i].Get()) object->SetActive(static_cast<int>(i) < step);
  RefreshProgress();
}

void InGameSeasonalDragon::ApplyMileStone() {
  PlayFromStart(dragonAnim.Get(), ActionState);
  PlayFromStart(mineralAnim.Get(), ActionState);
}

void InGameSeasonalDragon::StepUpMileStone() {
  // Both animators start together and the longer state sets the wait: 1.2 and 2.0 give 2.0.
  const float length =
      std::max(PlayFromStart(dragonAnim.Get(), StageState), PlayFromStart(mineralAnim.Get(), StageState));
  StartCoroutine(AfterStepUp(length));
}

// ---------------------------------------------------------------- the magic tree

void InGameSeasonalMagicTree::Init() {
  InGameSeasonalMainObj::Init();
  SetStep();
}

void InGameSeasonalMagicTree::SetStep() {
  if (stepObjs.empty())
    engine::Log::Warning("InGameSeasonalMagicTree \"{}\": no step objects", gameObject()->name());
  ShowOnly(stepObjs, StepIndex(static_cast<int>(stepObjs.size())));
  // The enter state replays after each step-up too, because OnStepUpEnd comes back through
  // SetStep.
  for (const auto& anim : treeAnim) PlayFromStart(anim.Get(), EnterState);
  RefreshProgress();
}

void InGameSeasonalMagicTree::ApplyMileStone() {
  for (const auto& anim : treeAnim) PlayFromStart(anim.Get(), ActionState);
}

void InGameSeasonalMagicTree::StepUpMileStone() {
  float length = 0;
  for (const auto& anim : treeAnim) length = std::max(length, PlayFromStart(anim.Get(), StageState));
  // The effect list has its own length and is clamped on its own: at step 4, two effects give
  // index 1 while four step objects give index 3.
  ShowOnly(fxList, StepIndex(static_cast<int>(fxList.size())));
  StartCoroutine(AfterStepUp(length));
}

// ---------------------------------------------------------------- the vault

void InGameSeasonalVault::Init() {
  InGameSeasonalMainObj::Init();
  // Showing the first step and changing to a new one are the same work for the vault, as it plays
  // no stage state.
  StepUpMileStone();
}

void InGameSeasonalVault::ApplyMileStone() {
  for (const auto& anim : moneyAnim) PlayFromStart(anim.Get(), ActionState);
}

void InGameSeasonalVault::StepUpMileStone() {
  if (stepObjs.empty())
    engine::Log::Warning("InGameSeasonalVault \"{}\": no step objects", gameObject()->name());
  ShowOnly(stepObjs, StepIndex(static_cast<int>(stepObjs.size())));
  RefreshProgress();
}

}  // namespace Kestrune
