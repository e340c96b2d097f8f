/*
 * Repeats a round trip on the walking grid: WalkOut, a pause for the act, WalkBack, Rest, then
 * WalkOut again. Each leg is started by the end of the one before, through the arrival callback of
 * MoveToAction, the timer in Update or the wait in Rest. A missing grid switches the object off in
 * Awake, before any leg begins.
 */
#include "seasonal/world/InGameSeasonalThief.h"

#include "core/tables/Seasonal_DefineExtension.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalThief);
ENGINE_DEFINE_FIELDS(InGameSeasonalThief) {
  fields.Add("astar", &InGameSeasonalThief::astar)
      .Add("moveSpeed", &InGameSeasonalThief::moveSpeed)
      .Add("startTrans", &InGameSeasonalThief::startTrans)
      .Add("destTrans", &InGameSeasonalThief::destTrans)
      .Add("delayMin", &InGameSeasonalThief::delayMin)
      .Add("delayMax", &InGameSeasonalThief::delayMax)
      .Add("aniTime", &InGameSeasonalThief::aniTime)
      .Add("aniName", &InGameSeasonalThief::aniName)
      .Add("anim", &InGameSeasonalThief::anim);
}

void InGameSeasonalThief::Awake() {
  InGameUnit::Awake();
  if (anim) charAnim = anim;
  // A positive moveSpeed wins, then a positive guest_cat_speed from the table; with neither, speed
  // keeps the value it already had.
  if (moveSpeed > 0) {
    speed = moveSpeed;
  } else {
    GameRoot* root = GameRoot::GetInstance();
    const float value = Seasonal_DefineExtension::FValue(root ? root->Tables().GetTable<Seasonal_Define>() : nullptr,
                                                         "guest_cat_speed");
    if (value > 0) speed = value;
  }
  InGameAstar* grid = astar.Get();
  if (!grid) {
    gameObject()->SetActive(false);
    return;
  }
  // The grid has to be initialised before the unit is set up on it.
  if (!grid->isInitDone()) grid->Init();
  Init(grid);
}

void InGameSeasonalThief::Init(InGameAstar* grid) {
  InGameUnit::Init(grid);
  WalkOut();
}

void InGameSeasonalThief::WalkOut() {
  engine::Transform* dest = destTrans.Get();
  if (!dest) return;
  engine::Ref<InGameSeasonalThief> self(this);
  MoveToAction(dest->position(), [self] {
    InGameSeasonalThief* t = self.Get();
    if (!t) return;
    t->ChangeState(UnitState::Working, false);
    if (engine::Animator* anim = t->charAnim.Get(); anim && !t->aniName.empty()) anim->Play(t->aniName, 0, 0);
  });
}

void InGameSeasonalThief::Update() {
  // While acting, the base Update is skipped and deltaTime adds up the frame times. With aniTime 1
  // and frames of 0.25 s, four updates bring it to 1 and the fifth resets it for the next visit
  // and starts the walk back.
  if (state == UnitState::Working) {
    if (deltaTime >= aniTime) {
      deltaTime = 0;
      WalkBack();
    } else {
      deltaTime += engine::Time::deltaTime();
    }
    return;
  }
  InGameUnit::Update();
}

void InGameSeasonalThief::WalkBack() {
  engine::Transform* start = startTrans.Get();
  if (!start) return;
  engine::Ref<InGameSeasonalThief> self(this);
  MoveToAction(start->position(), [self] {
    InGameSeasonalThief* t = self.Get();
    if (!t) return;
    t->ChangeState(UnitState::Idle, false);
    t->coRun = t->StartCoroutine(t->Rest());
  });
}

engine::Routine InGameSeasonalThief::Rest() {
  co_await engine::WaitForSeconds(engine::Random::Default().Range(delayMin, delayMax));
  WalkOut();
}

}  // namespace Kestrune
