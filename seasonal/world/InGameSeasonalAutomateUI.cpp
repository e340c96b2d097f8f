/*
 * Switches a badge between its on and off looks and drives its red dot from the seasonal money.
 * SetAuto puts the dot out, so SubscribeMoney has to come after it; PlayHide ends the money watch
 * and plays the badge's last animation.
 */
#include "seasonal/world/InGameSeasonalAutomateUI.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalAutomateUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalAutomateUI) {
  fields.Add("onObj", &InGameSeasonalAutomateUI::onObj)
      .Add("redDot", &InGameSeasonalAutomateUI::redDot)
      .Add("offObj", &InGameSeasonalAutomateUI::offObj)
      .Add("anim", &InGameSeasonalAutomateUI::anim);
}

namespace {

void SetActive(const engine::Ref<engine::GameObject>& obj, bool value) {
  if (engine::GameObject* go = obj.Get()) go->SetActive(value);
}

}  // namespace

void InGameSeasonalAutomateUI::Init(engine::Transform* trans, bool isAuto) {
  InGameFloatingUI::Init(trans);
  SetAuto(isAuto);
}

void InGameSeasonalAutomateUI::SetAuto(bool isAuto) {
  SetActive(onObj, isAuto);
  SetActive(offObj, !isAuto);
  SetActive(redDot, false);
}

void InGameSeasonalAutomateUI::SubscribeMoney(bool start, int mid) {
  // Cleared first, so a second call replaces the old watch instead of adding to it. If the manager
  // row or the stage is missing, no watch is left.
  disposables.Clear();
  if (!start) {
    SetActive(redDot, false);
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  const auto* managers = root ? root->Tables().GetTable<Seasonal_Manager_Info>() : nullptr;
  const Seasonal_Manager_InfoData* row = managers ? managers->GetData(mid) : nullptr;
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  SeasonalStageData* stage = data ? data->StageData.get() : nullptr;
  if (!row || !stage) return;
  engine::Ref<InGameSeasonalAutomateUI> self(this);
  // The price is copied into the callback, which then needs no table row. With a price of 500, 499
  // leaves the dot out and 500 lights it.
  const engine::BigInteger need = row->auto_activate_gold();
  stage->Money.Subscribe([self, need](const engine::BigInteger& money) {
    if (InGameSeasonalAutomateUI* badge = self.Get()) SetActive(badge->redDot, money >= need);
  }).AddTo(disposables);
}

void InGameSeasonalAutomateUI::PlayHide() {
  // Otherwise a money change during the animation could light the dot again. The object stays
  // active until the caller hides it.
  disposables.Clear();
  if (engine::Animator* animator = anim.Get()) animator->Play("Upgrade");
}

void InGameSeasonalAutomateUI::OnDestroy() {
  disposables.Clear();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
