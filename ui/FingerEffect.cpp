/*
 * Drives an on-screen pointer from a per-frame Update, which checks a watched object, follows the
 * target and waits for a tap. A caller starts it with Play and then sets the offset, the space and
 * the subscription that should end it; that order matters, since Play clears the offset. A reached
 * goal ends it through Leave, a lost object or a tap straight through OnForceCollect. Disabling
 * runs Reset, so the next use starts without the old subscriptions.
 */
#include "ui/FingerEffect.h"

#include "core/tables/MissionTables.h"
#include "engine/assets/Fields.h"
#include "engine/time/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/MissionData.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(FingerEffect);
ENGINE_DEFINE_FIELDS(FingerEffect) {
  fields.Add("ClickWaitTime", &FingerEffect::ClickWaitTime).Add("ClickRemovable", &FingerEffect::ClickRemovable);
}

void FingerEffect::Play(engine::Vector3 worldPos, engine::Transform* followTrans) {
  Effect::Play(worldPos, followTrans);
  offset = {};
}

void FingerEffect::Play() {
  Effect::Play();
  offset = {};
}

// The camera is taken once here, not per frame. Without a mode it is null, and Update then uses
// the world position unprojected.
void FingerEffect::IsWorldSpace(bool worldSpace) {
  isWorldSpace = worldSpace;
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  cam = mode ? mode->MainCamera() : nullptr;
}

void FingerEffect::SetReverse(bool isReverse) { transform()->SetLocalScale({1, isReverse ? -1.0f : 1.0f, 1}); }

void FingerEffect::Leave() {
  missionDisposable.Dispose();
  OnForceCollect();
  clickWaitTimer = 0;
}

void FingerEffect::SubscribeMission(const engine::ObservableValue<engine::BigInteger>& valueProp,
                                    const Mission_DataData& td) {
  missionDisposable.Dispose();
  const bool time = MissionSystem::IsTimeMission(static_cast<MissionSystem::MissionType>(td.mission_type()));
  // The goal and the direction are copied into the callback, so it does not need the row later.
  // With a goal of 10, a time mission leaves at 10 or below, another one at 10 or above.
  const engine::BigInteger goal = td.mission_goal();
  engine::Ref<FingerEffect> self(this);
  missionDisposable = valueProp.Subscribe([self, time, goal](const engine::BigInteger& value) {
    FingerEffect* finger = self.Get();
    if (finger && (time ? value <= goal : value >= goal)) finger->Leave();
  });
}

void FingerEffect::SubscribeContentMission() {
  missionDisposable.Dispose();
  MissionSystem* missions = GameSystems::Current().MissionSystem;
  auto content = missions ? missions->conMission : nullptr;
  if (!content || !content->td || !content->userData) return;
  const engine::BigInteger goal(content->td->content_mission_goal());
  engine::Ref<FingerEffect> self(this);
  missionDisposable = content->userData->activeValue.Subscribe([self, goal](const engine::BigInteger& value) {
    FingerEffect* finger = self.Get();
    if (finger && value >= goal) finger->Leave();
  });
}

// Nothing is subscribed to: Update polls the object. A null target makes the next Update collect
// the finger.
void FingerEffect::SubscribeObject(engine::GameObject* target) {
  subscribeObjectDisposable.Dispose();
  watched_ = target;
  watching_ = true;
}

void FingerEffect::Update() {
  if (watching_ && (!watched_ || !watched_->activeInHierarchy())) {
    watching_ = false;
    watched_ = nullptr;
    OnForceCollect();
    return;
  }
  if (engine::Transform* follow = FollowTrans.Get()) {
    // The offset is added before the projection, so for a world target it is in world units.
    engine::Vector3 target = follow->position() + offset;
    if (isWorldSpace)
      if (engine::Camera* camera = cam.Get()) target = camera->WorldToScreenPoint(target);
    transform()->SetPosition(target);
  }
  if (!ClickRemovable) return;
  clickWaitTimer += engine::Time::deltaTime();
  // With a wait of 0.3, a tap in the first 0.3 seconds is ignored.
  if (clickWaitTimer <= ClickWaitTime) return;
  if (actionOnEnable) {
    // Moved out and cleared before the call, so it runs once and may itself set a new action.
    auto action = std::move(actionOnEnable);
    actionOnEnable = nullptr;
    action();
  }
  // A tap anywhere, or back: the player has seen where to go.
  if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    OnForceCollect();
    clickWaitTimer = 0;
  }
}

void FingerEffect::Reset() {
  missionDisposable.Dispose();
  subscribeObjectDisposable.Dispose();
  watching_ = false;
  watched_ = nullptr;
  isWorldSpace = false;
  clickWaitTimer = 0;
  SetReverse(false);
}

void FingerEffect::OnDisable() { Reset(); }

void FingerEffect::OnDestroy() {
  missionDisposable.Dispose();
  subscribeObjectDisposable.Dispose();
}

}  // namespace Kestrune
