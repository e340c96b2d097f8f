/*
 * Flies a new student's picture from one world position to another in two stages. SetTargetPos
 * places it, stores both ends and plays "Show"; ShowAfter, which can be called by name, plays
 * "Hide" and starts the move. On arrival the object removes itself, and during the student
 * tutorial the Collection button's unlock animation follows.
 */
#include "academy/screens/RewardNewStudent.h"

#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "core/ui/UISystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(RewardNewStudent);
// The initialiser runs once at program start, purely to register ShowAfter under its name.
[[maybe_unused]] static const bool kShowAfterRegistered = [] {
  engine::TypeRegistry::RegisterMethod<RewardNewStudent>("ShowAfter", &RewardNewStudent::ShowAfter);
  return true;
}();
ENGINE_DEFINE_FIELDS(RewardNewStudent) {
  fields.Add("anim", &RewardNewStudent::anim)
      .Add("secondMoveTime", &RewardNewStudent::secondMoveTime)
      .Add("hitEffect", &RewardNewStudent::hitEffect);
}

namespace {
constexpr int kStudentUpgradeTutorial = 6;
}

void RewardNewStudent::SetTargetPos(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos) {
  if (auto* rect = GetComponent<engine::RectTransform>()) {
    // Anchored to the parent's centre before the position is set, so that the position written
    // last is the one that holds.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
  }
  transform()->SetPosition(worldStartPos);
  start = worldStartPos;
  end = worldEndPos;
  if (engine::Animator* a = anim.Get()) a->Play("Show", 0, 0.0f);
}

void RewardNewStudent::ShowAfter() {
  // Back to the stored start, wherever the "Show" animation left the picture. SetTargetPos must
  // have run before this.
  transform()->SetPosition(start);
  if (engine::Animator* a = anim.Get()) a->Play("Hide", 0, 0.0f);
  // A second call must not leave two tweens moving the same object.
  moveTween.Kill();
  engine::Ref<RewardNewStudent> self(this);
  engine::Transform* t = transform();
  moveTween = engine::TweenMove(t, end, secondMoveTime)
                  .OnUpdate([self] {
                    if (RewardNewStudent* r = self.Get()) {
                      // The move works in world space, so the local depth is reset at each update
                      // to keep the picture in its parent's plane.
                      engine::Vector3 p = r->transform()->localPosition();
                      p.z = 0;
                      r->transform()->SetLocalPosition(p);
                    }
                  })
                  .OnComplete([self] {
                    RewardNewStudent* r = self.Get();
                    if (!r) return;
                    if (engine::GameObject* hit = r->hitEffect.Get()) hit->SetActive(true);
                    GameRoot* root = GameRoot::GetInstance();
                    const bool tutorial = root && root->TutorialSystem().IsActive(kStudentUpgradeTutorial);
                    // The object is given up here, so the steps below use only the game root,
                    // which is known to exist once `tutorial` is true.
                    engine::AssetStore::ReleaseOrDestroy(r->gameObject());
                    if (!tutorial) return;
                    if (HUDTotal* hud = root->UISystem().GetUI<HUDTotal>())
                      if (HUDBottom* bottom = hud->GetHudBottom()) bottom->PlayUnlockAni(HUDBottom::Category::Collection);
                  });
}

// The tween holds the transform itself and must not outlive it.
void RewardNewStudent::OnDestroy() { moveTween.Kill(); }

}  // namespace Kestrune
