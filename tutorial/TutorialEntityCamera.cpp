/*
 * Runs the tutorial steps that move the academy camera, make it follow a target, wait for one of
 * its moves, or close a mask around a target. A start method finds the target and camera, then
 * leaves the ending to something later: the camera's OnFocusEnd list, a tween, or a callback
 * stored on a room. Those callbacks go through Hook or a Ref, so they do nothing once the step has
 * completed or been destroyed. The follow kinds share StartFollow, which builds EndAction, and
 * their rooms call it to stop the follow. Where a needed camera, game or registered target is
 * lacking, most paths use CompleteUnfinishable so that the player is not left waiting.
 */
#include "tutorial/TutorialEntityCamera.h"

#include <cmath>
#include <string>

#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameImagineCatUI.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialObjectBubbleScript.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialEntityFocus);
ENGINE_REGISTER_COMPONENT(TutorialEntityFocusZoom);
ENGINE_REGISTER_COMPONENT(TutorialEntityFollowCamera);
ENGINE_REGISTER_COMPONENT(TutorialEntityFollowAdmission);
ENGINE_REGISTER_COMPONENT(TutorialEntityFollowClassUp);
ENGINE_REGISTER_COMPONENT(TutorialEntityWaitSleepFocus);

ENGINE_DEFINE_FIELDS(TutorialEntityFocus) {
  fields.Add("id", &TutorialEntityFocus::id)
      .Add("targetIdx", &TutorialEntityFocus::targetIdx)
      .Add("targetSubIdx", &TutorialEntityFocus::targetSubIdx)
      .Add("zoomSize", &TutorialEntityFocus::zoomSize);
}
ENGINE_DEFINE_FIELDS(TutorialEntityFocusZoom) {
  fields.Add("maskTrans", &TutorialEntityFocusZoom::maskTrans)
      .Add("id", &TutorialEntityFocusZoom::id)
      .Add("targetIdx", &TutorialEntityFocusZoom::targetIdx)
      .Add("zoomOutSize", &TutorialEntityFocusZoom::zoomOutSize)
      .Add("zoomEaseType", &TutorialEntityFocusZoom::zoomEaseType)
      .Add("zoomInSize", &TutorialEntityFocusZoom::zoomInSize)
      .Add("zoomedTime", &TutorialEntityFocusZoom::zoomedTime);
}
// The admission and class-up kinds declare no table of their own, and only the camera kind adds a
// field. EndAction and following_ are left out because StartFollow sets them at run time.
ENGINE_DEFINE_FIELDS(TutorialEntityFollowBase) {
  fields.Add("id", &TutorialEntityFollowBase::id)
      .Add("targetIdx", &TutorialEntityFollowBase::targetIdx)
      .Add("targetSubIdx", &TutorialEntityFollowBase::targetSubIdx)
      .Add("zoomSize", &TutorialEntityFollowBase::zoomSize)
      .Add("basicZoom", &TutorialEntityFollowBase::basicZoom);
}
ENGINE_DEFINE_FIELDS(TutorialEntityFollowCamera) { fields.Add("bubbleTrans", &TutorialEntityFollowCamera::bubbleTrans); }

namespace {

// Positions given to GetRoomByOrder. The follows cast the room found to the tutorial type they
// expect, so a number that leads to another kind of room gives null and the follow ends at once.
constexpr int kAdmissionOrder = 1;
constexpr int kHatOrder = 2;
constexpr int kClassOrder = 3;

bool Finite(float v) { return std::isfinite(v); }

// A missing stage gives null like a missing room, so a caller's single test after its dynamic_cast
// covers no stage, no room and a room of another type.
InGameRoomBase* RoomOfOrder(InGameAcademyStage* stage, int order) {
  return stage ? stage->GetRoomByOrder(order, false, -1, {}) : nullptr;
}

}  // namespace

// ---- Focus

bool TutorialEntityFocus::CheckTemplate(std::string& problem) const {
  // Zero and negative sizes pass on purpose: StartEntity reads them as "keep the current zoom",
  // and the default is -1. Only NaN and infinity are refused.
  if (Finite(zoomSize)) return true;
  problem = "zoomSize is not a number";
  return false;
}

void TutorialEntityFocus::StartEntity() {
  TutorialEntity::StartEntity();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return CompleteUnfinishable("no game");
  TutorialSystem& tutorial = root->TutorialSystem();
  engine::Vector3 pos{};
  if (TutorialSystem::IsDynamicTarget(id)) {
    if (engine::GameObject* t = tutorial.GetTarget(id, targetIdx, targetSubIdx)) pos = t->transform()->position();
  } else {
    TutorialRegister* reg = tutorial.GetRegister(id);
    engine::GameObject* t = reg ? reg->Target.Get() : nullptr;
    if (!t) return CompleteUnfinishable("target " + TutorialIdentName(id) + " is not registered");
    pos = t->transform()->position();
  }
  PanAndZoom* camera = ModeCamera();
  if (!camera) return CompleteUnfinishable("no camera");
  // With the default zoomSize of -1 the camera's present ZoomSize() is passed, so only the
  // position changes; with 12 the camera goes to 12.
  camera->FocusPosition(pos, zoomSize > 0 ? zoomSize : camera->ZoomSize(), true, engine::Ease::OutQuint, -1);
  // Callbacks left by an earlier move are dropped, so the end of this one runs only the step's
  // Done. TutorialEntityWaitSleepFocus does the opposite and keeps them.
  camera->OnFocusEnd.clear();
  camera->OnFocusEnd.push_back(DoneHook());
}

// ---- FocusZoom

bool TutorialEntityFocusZoom::CheckTemplate(std::string& problem) const {
  struct Field {
    const char* name;
    float value;
  };
  // Pairing each value with its name lets the message say which setting is at fault. Zero is
  // allowed; for zoomedTime it means completing as soon as the shrink ends.
  for (const Field f : {Field{"zoomOutSize", zoomOutSize}, Field{"zoomInSize", zoomInSize},
                        Field{"zoomedTime", zoomedTime}}) {
    if (!Finite(f.value) || f.value < 0) {
      problem = std::string(f.name) + " is negative or not a number";
      return false;
    }
  }
  return true;
}

void TutorialEntityFocusZoom::StartEntity() {
  TutorialEntity::StartEntity();
  engine::GameObject* found = nullptr;
  // No identifier or an unregistered target counts as nothing to show: the mask is hidden and the
  // step ends by a plain Done, so it is not reported as missed.
  if (id == TutorialIdent::None || !ResolveTarget(id, targetIdx, -1, found)) {
    if (engine::RectTransform* mask = maskTrans.Get()) mask->gameObject()->SetActive(false);
    Done();
    return;
  }
  // ResolveTarget can succeed and still give null, for a dynamic target that is not in the world
  // now. That case is reported as unfinishable, unlike the one above.
  if (!found) {
    if (engine::RectTransform* mask = maskTrans.Get()) mask->gameObject()->SetActive(false);
    return CompleteUnfinishable("target " + TutorialIdentName(id) + " is not in the world");
  }
  target = found;
  found->SetActive(true);
  // Fitted once before the tween exists, so the mask already surrounds the target before the first
  // tween update.
  FitMask(zoomOutSize);
  engine::Ref<TutorialEntityFocusZoom> self(this);
  // With the defaults z runs from 3 down to 1.6, so a world box 2 units wide at scale 1 gets a
  // mask 6 units wide at first and 3.2 at the end. The callbacks look the step up through a Ref on
  // each call instead of keeping a bare pointer.
  shrink_ = engine::Tweens::Value(zoomOutSize, zoomInSize, kShrinkSeconds,
                                  [self](float z) {
                                    if (TutorialEntityFocusZoom* step = self.Get()) step->FitMask(z);
                                  })
                .SetEase(zoomEaseType)
                .SetTarget(this)
                .OnComplete([self] {
                  TutorialEntityFocusZoom* step = self.Get();
                  if (!step || step->Complete) return;
                  // Fits once more at the exact end size, then either completes now or holds the
                  // closed mask for zoomedTime seconds.
                  step->FitMask(step->zoomInSize);
                  if (step->zoomedTime <= 0)
                    step->Done();
                  else
                    step->StartCoroutine(step->WaitZoomed());
                });
}

engine::Routine TutorialEntityFocusZoom::WaitZoomed() {
  co_await engine::WaitForSeconds(zoomedTime);
  // The step may have been completed during the wait, and Done must not run a second time.
  if (!Complete) Done();
}

// Reads the target's position afresh on each call, so the mask keeps up with a moving target while
// the tween runs; after the last call it stays put. If no rectangle can be computed, the mask
// keeps its previous place.
void TutorialEntityFocusZoom::FitMask(float z) {
  engine::GameObject* go = target.Get();
  engine::RectTransform* mask = maskTrans.Get();
  if (!go || !mask) return;
  if (dynamic_cast<engine::RectTransform*>(go->transform())) {
    if (const std::optional<PaddedRect> rect = PaddedViewportRect(go, z)) PlaceOnRect(mask, rect->min, rect->max);
    return;
  }
  auto* box = go->GetComponent<engine::BoxCollider2D>();
  engine::Camera* camera = MainCamera();
  if (!box || !camera) return;
  // As the tap steps' world rectangle, but a mirrored target mirrors the x extent.
  const engine::Vector2 size = box->size(), offset = box->offset();
  const engine::Vector3 pos = go->transform()->position();
  const engine::Vector3 scale = go->transform()->lossyScale();
  // The padding scales the box about its own centre, as the offset is not multiplied by z. For x
  // position 10, offset 0.5, size 2, scale 1 and z 3, hx is 3 and the edges are 7.5 and 13.5. With
  // scale -1 they are 12.5 and 6.5, so a lies to the right of b. Rotation plays no part.
  const float hx = z * size.x * 0.5f, hy = z * size.y * 0.5f;
  const engine::Vector3 a{pos.x + (offset.x - hx) * scale.x, pos.y + (offset.y - hy) * scale.y, pos.z * scale.z};
  const engine::Vector3 b{pos.x + (offset.x + hx) * scale.x, pos.y + (offset.y + hy) * scale.y, pos.z * scale.z};
  const engine::Vector3 va = camera->WorldToViewportPoint(a), vb = camera->WorldToViewportPoint(b);
  PlaceOnRect(mask, {va.x, va.y}, {vb.x, vb.y});
}

// ---- The follows

bool TutorialEntityFollowBase::CheckTemplate(std::string& problem) const {
  // Zero passes and reaches the camera as it stands; there is no fallback to the current zoom as
  // in TutorialEntityFocus.
  if (Finite(zoomSize) && zoomSize >= 0) return true;
  problem = "zoomSize is negative or not a number";
  return false;
}

// False means the step has already been completed here, so the caller must return without touching
// the target, the camera or EndAction.
bool TutorialEntityFollowBase::StartFollow() {
  TutorialEntity::StartEntity();
  engine::GameObject* found = nullptr;
  if (!ResolveTarget(id, targetIdx, targetSubIdx, found)) {
    CompleteUnfinishable("target " + TutorialIdentName(id) + " is not registered");
    return false;
  }
  target = found;
  // Resolved but without an object: there is nothing to follow, and the step ends by a plain Done
  // without counting as missed.
  if (!found) {
    Done();
    return false;
  }
  PanAndZoom* camera = ModeCamera();
  if (!camera) {
    CompleteUnfinishable("no camera");
    return false;
  }
  // Overwrites the step's own setting, so the configured zoomSize is lost once basicZoom applies.
  if (basicZoom) zoomSize = camera->zoomOutSize;
  camera->FollowCameraPos(found->transform(), zoomSize, PanAndZoom::FollowType::All);
  following_ = true;
  // Wrapped in Hook because a room or timer keeps it and may call it after the step was skipped;
  // it then does nothing.
  EndAction = Hook([this] { EndNow(); });
  return true;
}

// following_ makes sure the camera is released once. After an ordinary end OnDestroy finds it
// false and leaves alone any follow that something else has begun since.
void TutorialEntityFollowBase::EndNow() {
  if (following_)
    if (PanAndZoom* camera = ModeCamera()) camera->EndFollow();
  following_ = false;
  Done();
}

void TutorialEntityFollowBase::OnDestroy() {
  // Skipped mid-follow: the camera must not keep following a student for the rest of the game.
  if (following_)
    if (PanAndZoom* camera = ModeCamera()) camera->EndFollow();
  following_ = false;
}

void TutorialEntityFollowCamera::StartEntity() {
  if (!StartFollow()) return;
  // Only the tutorial student has a room event to wait for; with another identifier the follow
  // ends within the same call.
  if (id != TutorialIdent::TutorialStudent) return EndNow();
  auto* hat = dynamic_cast<InGameRoomSortingHatTutorial*>(RoomOfOrder(AcademyStage(), kHatOrder));
  if (TutorialObjectBubbleScript* bubble = bubbleTrans.Get()) {
    if (auto* student = target->GetComponent<InGameStudent>()) bubble->StartFollow(student, student->GetResultTrans(), hat);
  }
  if (!hat) return EndAction();
  // From here the room decides when the follow ends; the step has no time limit of its own.
  hat->onWorkingDone = EndAction;
}

void TutorialEntityFollowClassUp::StartEntity() {
  if (!StartFollow()) return;
  if (id != TutorialIdent::TutorialStudent) return EndNow();
  auto* room = dynamic_cast<InGameRoomClassTutorial*>(RoomOfOrder(AcademyStage(), kClassOrder));
  if (!room) return EndAction();
  // The camera stays on the student for another 1.7 s after the room reports. A skip during that
  // time is harmless to the step, since EndAction checks it again when the timer fires.
  room->onWorkingDone = Hook([this] {
    if (GameRoot* root = GameRoot::GetInstance()) root->WaitTimeAndCallback(kAfterLessonSeconds, EndAction);
  });
}

void TutorialEntityFollowAdmission::StartEntity() {
  if (!StartFollow()) return;
  InGameAcademyStage* stage = AcademyStage();
  if (GameRoot* root = GameRoot::GetInstance()) {
    // The UI may arrive after the stage or student has gone, so the callback keeps a Ref and looks
    // both up again, giving up if either is missing.
    engine::Ref<InGameAcademyStage> stageRef(stage);
    root->UISystem().LoadFloatingUI<InGameImagineCatUI>(
        [stageRef](InGameImagineCatUI* thought) {
          InGameAcademyStage* st = stageRef.Get();
          InGameStudent* first = st && !st->tutorialStudent.empty() ? st->tutorialStudent.front().Get() : nullptr;
          GameRoot* game = GameRoot::GetInstance();
          if (!thought || !first || !game) return;
          thought->transform()->SetPosition(first->transform()->position());
          thought->Init(first->transform());
          thought->Show();
          engine::Ref<InGameImagineCatUI> shown(thought);
          // The thought runs on its own timer and is hidden after 3.5 s, whether or not the step
          // is still following by then.
          game->WaitTimeAndCallback(kThoughtSeconds, [shown] {
            if (InGameImagineCatUI* t = shown.Get()) t->Hide();
          });
        },
        false, 1.0f);
  }
  auto* office = dynamic_cast<InGameRoomAdmissionTutorial*>(RoomOfOrder(stage, kAdmissionOrder));
  if (!office) return EndAction();
  office->onSlotAction = EndAction;
}

// ---- WaitSleepFocus

void TutorialEntityWaitSleepFocus::StartEntity() {
  PanAndZoom* camera = ModeCamera();
  if (!camera) return CompleteUnfinishable("no camera");
  // The focus move it waits for is the one the tap before it starts (a tapped room or open button): with that
  // tap missed, no move comes.
  if (const TutorialMap* map = gameObject()->GetComponentInParent<TutorialMap>(true); map && map->PreviousStepMissed())
    return CompleteUnfinishable("the tap before it was not played, so no focus move comes");
  // Added, not set: the move under way is usually a tapped room's, whose own continuation (opening it, its
  // panel) must still run.
  camera->OnFocusEnd.push_back(DoneHook());
  // The base start comes after both early exits, so a step that cannot finish leaves without
  // running it.
  TutorialEntity::StartEntity();
}

}  // namespace Kestrune
