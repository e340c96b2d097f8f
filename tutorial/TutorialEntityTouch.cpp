/*
 * Runs the tutorial steps that hold the player until a target is tapped, pressed a number of
 * times, or confirmed through a button. StartEntity resolves the target by ident and indices, fits
 * mask and marker around it, and leaves ready_ false when no usable area came out. Update then
 * polls the pointer against that area, and Click forwards the tap and closes the step, at once or
 * after the wanted number of presses. The highlight kinds also lend a frame to the mask, and it
 * goes back before completion. The button kind polls nothing and completes from a click listener.
 */
#include "tutorial/TutorialEntityTouch.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

// TutorialEntityTouch itself is not registered: it only supplies fields and helpers to the kinds
// listed here.
ENGINE_REGISTER_COMPONENT(TutorialEntityClickWait);
ENGINE_REGISTER_COMPONENT(TutorialEntityClickWaitHighlight);
ENGINE_REGISTER_COMPONENT(TutorialEntityPressWaitCount);
ENGINE_REGISTER_COMPONENT(TutorialEntityPressWaitCountHighLight);
ENGINE_REGISTER_COMPONENT(TutorialEntityTextHighLightBtn);

// The blocks of the derived kinds list only what they add to these. Run-time state such as target,
// hTarget, clickCount and deltaTime is left out on purpose of no block: it is filled while the
// step runs.
ENGINE_DEFINE_FIELDS(TutorialEntityTouch) {
  fields.Add("mask", &TutorialEntityTouch::mask)
      .Add("maskTrans", &TutorialEntityTouch::maskTrans)
      .Add("id", &TutorialEntityTouch::id)
      .Add("clickobj", &TutorialEntityTouch::clickobj)
      .Add("targetIdx", &TutorialEntityTouch::targetIdx)
      .Add("targetSubIdx", &TutorialEntityTouch::targetSubIdx)
      .Add("paddingValue", &TutorialEntityTouch::paddingValue);
}
ENGINE_DEFINE_FIELDS(TutorialEntityClickWait) {
  fields.Add("clickObjDirectPos", &TutorialEntityClickWait::clickObjDirectPos)
      .Add("clickObjOffset", &TutorialEntityClickWait::clickObjOffset);
}
ENGINE_DEFINE_FIELDS(TutorialEntityClickWaitHighlight) {
  fields.Add("clickObjDirectPos", &TutorialEntityClickWaitHighlight::clickObjDirectPos)
      .Add("clickObjOffset", &TutorialEntityClickWaitHighlight::clickObjOffset)
      .Add("highlightMask", &TutorialEntityClickWaitHighlight::highlightMask)
      .Add("highlightID", &TutorialEntityClickWaitHighlight::highlightID);
}
ENGINE_DEFINE_FIELDS(TutorialEntityPressWaitCount) {
  fields.Add("targetCount", &TutorialEntityPressWaitCount::targetCount);
}
ENGINE_DEFINE_FIELDS(TutorialEntityPressWaitCountHighLight) {
  fields.Add("highlightMask", &TutorialEntityPressWaitCountHighLight::highlightMask)
      .Add("highlightID", &TutorialEntityPressWaitCountHighLight::highlightID);
}
ENGINE_DEFINE_FIELDS(TutorialEntityTextHighLightBtn) {
  fields.Add("guideText", &TutorialEntityTextHighLightBtn::guideText).Add("okBtn", &TutorialEntityTextHighLightBtn::okBtn);
}

// ---- Shared

bool TutorialEntityTouch::CheckTemplate(std::string& problem) const {
  // The isfinite test is needed because NaN compares false with everything and would slip past `<=
  // 0`. The default 1.5 passes; 0 and infinity are refused.
  if (!std::isfinite(paddingValue) || paddingValue <= 0) {
    problem = fmt::format("paddingValue {} is not above 0", paddingValue);
    return false;
  }
  return true;
}

void TutorialEntityTouch::HideMask() {
  if (engine::RectTransform* m = maskTrans.Get()) m->gameObject()->SetActive(false);
}

// Unwraps the Refs into raw pointers, so the result is for immediate use in SetupClickArea and
// should not be kept across frames. The offset is a parameter because one caller passes its own
// and the other passes zero and moves the marker itself.
TutorialEntity::ClickSetup TutorialEntityTouch::Setup(engine::Vector2 clickObjOffset) const {
  ClickSetup s;
  s.mask = mask;
  s.maskTrans = maskTrans.Get();
  s.id = id;
  s.clickobj = clickobj.Get();
  s.targetIdx = targetIdx;
  s.targetSubIdx = targetSubIdx;
  s.paddingValue = paddingValue;
  s.clickObjOffset = clickObjOffset;
  return s;
}

void TutorialEntityTouch::PlaceHighlight(engine::RectTransform* frame, TutorialIdent highlightID) {
  if (!frame || highlightID == TutorialIdent::None) return;
  engine::GameObject* h = nullptr;
  // The highlight shares targetIdx and targetSubIdx with the main target; only the ident differs.
  if (!ResolveTarget(highlightID, targetIdx, targetSubIdx, h) || !h) return;
  const std::optional<PaddedRect> rect = PaddedViewportRect(h, paddingValue);
  if (!rect) return;  // no camera, or a world target without a box collider
  PlaceOnRect(frame, rect->min, rect->max);
  // Reparenting comes after fitting, since `true` keeps the placement the frame has just been
  // given.
  if (engine::RectTransform* m = maskTrans.Get()) frame->SetParent(m, true);
}

void TutorialEntityTouch::PutBackHighlight(engine::RectTransform* frame) {
  if (!frame) return;
  frame->gameObject()->SetActive(false);
  frame->SetParent(transform()->parent(), true);
}

// ---- ClickWait

void TutorialEntityClickWait::StartEntity() {
  TutorialEntity::StartEntity();
  // When this yields false, Update ignores all input for the step.
  ready_ = SetupClickArea(Setup(clickObjOffset));
}

void TutorialEntityClickWait::Update() {
  if (ready_ && !Complete && TapReleasedInside()) Click();
}

void TutorialEntityClickWait::Click() {
  // Cleared first, so that a later Update cannot click a second time. The tap is passed on last,
  // once the mask is down and the step is done.
  ready_ = false;
  HideMask();
  Done();
  PassTapOn(target.Get());
}

// ---- ClickWaitHighlight

void TutorialEntityClickWaitHighlight::StartEntity() {
  TutorialEntity::StartEntity();
  // A zero offset goes in because this kind applies its own three-component offset to the marker
  // below.
  ready_ = SetupClickArea(Setup({}));
  if (!ready_) return;
  engine::GameObject* t = target.Get();
  auto* marker = clickobj ? dynamic_cast<engine::RectTransform*>(clickobj->transform()) : nullptr;
  // The marker moves only when both it and the target are RectTransforms, so a world target keeps
  // the position SetupClickArea gave. A target at (300, 200, 0) with offset (0, 50, 0) puts the
  // marker at (300, 250, 0).
  if (t && marker && clickObjDirectPos && dynamic_cast<engine::RectTransform*>(t->transform()))
    marker->SetPosition(t->transform()->position() + clickObjOffset);
  engine::GameObject* h = nullptr;
  if (highlightID != TutorialIdent::None && ResolveTarget(highlightID, targetIdx, targetSubIdx, h)) hTarget = h;
  PlaceHighlight(highlightMask.Get(), highlightID);
}

void TutorialEntityClickWaitHighlight::Update() {
  if (ready_ && !Complete && TapReleasedInside()) Click();
}

void TutorialEntityClickWaitHighlight::Click() {
  ready_ = false;
  HideMask();
  PutBackHighlight(highlightMask.Get());
  Done();
  PassTapOn(target.Get());
}

// ---- PressWaitCount

bool TutorialEntityPressWaitCount::CheckTemplate(std::string& problem) const {
  // The shared check goes first, so a bad padding is the problem reported when both values are
  // wrong.
  if (!TutorialEntityTouch::CheckTemplate(problem)) return false;
  if (targetCount < 0) {
    problem = "targetCount " + std::to_string(targetCount) + " is negative";
    return false;
  }
  return true;
}

void TutorialEntityPressWaitCount::StartEntity() {
  TutorialEntity::StartEntity();
  ready_ = SetupPress();
}

// Each return of false follows a completion, so callers need no handling of their own beyond not
// polling.
bool TutorialEntityPressWaitCount::SetupPress() {
  HideMask();
  engine::GameObject* t = nullptr;
  if (!ResolveTarget(id, targetIdx, targetSubIdx, t)) {
    CompleteUnfinishable("target " + TutorialIdentName(id) + " is not registered");
    return false;
  }
  target = t;
  if (!t) {
    CompleteUnfinishable("no target to press");
    return false;
  }
  targetPress = t->GetComponent<ButtonPressed>();
  // A target without a ButtonPressed can never be counted, so the step counts as done without
  // giving a reason.
  if (!targetPress) {
    Done();
    return false;
  }
  // The button's own interval replaces the default of 1. As deltaTime starts at 0, the first press
  // has to wait this long too.
  clickDelay = targetPress->click_interval;
  t->SetActive(true);
  auto* marker = clickobj ? dynamic_cast<engine::RectTransform*>(clickobj->transform()) : nullptr;
  if (!marker) {
    CompleteUnfinishable("no clickobj to mark the press");
    return false;
  }
  marker->SetAnchoredPosition({0, 0});
  // Emptied so that the size check at the end sees only an area computed in this call.
  ClickAble = {};
  const std::optional<PaddedRect> rect = PaddedViewportRect(t, paddingValue);
  if (rect && dynamic_cast<engine::RectTransform*>(t->transform())) {
    if (rect->kind == PaddedRect::Kind::Overlay || rect->kind == PaddedRect::Kind::WorldCanvas) ClickAble = rect->screen;
    marker->SetAnchorMin(rect->min);
    marker->SetAnchorMax(rect->max);
    engine::Vector3 at = t->transform()->position();
    // On a world canvas the target's position is in world units, so the camera turns it into a
    // screen point for the marker.
    if (rect->kind == PaddedRect::Kind::WorldCanvas)
      if (engine::Camera* camera = MainCamera()) at = camera->WorldToScreenPoint(at);
    marker->SetPosition(at);
    marker->gameObject()->SetActive(true);
    if (mask) PlaceOnRect(maskTrans.Get(), rect->min, rect->max);
  } else if (rect) {
    // A world target has no UI rectangle. The marker is stretched over the padded bounds first,
    // and the click area is then read back from it.
    marker->SetAnchorMin(rect->min);
    marker->SetAnchorMax(rect->max);
    ClickAble = ScreenRectOf(marker);
    if (mask) PlaceOnRect(maskTrans.Get(), rect->min, rect->max);
  }
  if (ClickAble.width <= 0 || ClickAble.height <= 0) {
    CompleteUnfinishable("no click area over \"" + t->name() + "\"");
    return false;
  }
  return true;
}

void TutorialEntityPressWaitCount::Update() {
  if (!ready_ || Complete) return;
  // With a click_interval of 0.5 and frames of 0.25 s, a held pointer presses in the second frame,
  // the timer restarts at 0, and the next press comes in the fourth.
  if (deltaTime < clickDelay) deltaTime += engine::Time::deltaTime();
  // The latch is decided only in the frame the pointer goes down: sliding in from outside never
  // starts a press.
  if (engine::Input::GetPrimaryDown()) isClicked = ClickAble.Contains(engine::Input::primaryPosition());
  // Release is tested before the hold, so a press and release within one frame counts nothing.
  if (engine::Input::GetPrimaryUp()) {
    isClicked = false;
  } else if (isClicked && engine::Input::GetPrimary() && deltaTime >= clickDelay) {
    Click();
    deltaTime = 0;
  }
}

void TutorialEntityPressWaitCount::Click() {
  ButtonPressed* press = targetPress.Get();
  if (!press || deltaTime < clickDelay) return;
  engine::Ref<TutorialEntityPressWaitCount> self(this);
  press->Tap();
  if (!self) return;
  ++clickCount;
  // With targetCount 3 the third press finishes the step; with 0 the first one does, as 1 >= 0.
  if (clickCount >= targetCount) Finish();
}

void TutorialEntityPressWaitCount::Finish() {
  ready_ = false;
  HideMask();
  Done();
}

// ---- PressWaitCountHighLight

void TutorialEntityPressWaitCountHighLight::StartEntity() {
  TutorialEntityPressWaitCount::StartEntity();
  // The base may already have completed the step for want of a target or area. Finish would then
  // never run to put the frame back, so it is not placed.
  if (Complete) return;
  engine::GameObject* h = nullptr;
  if (highlightID != TutorialIdent::None && ResolveTarget(highlightID, targetIdx, targetSubIdx, h)) hTarget = h;
  PlaceHighlight(highlightMask.Get(), highlightID);
}

// Reached through the virtual call in the base's Click. The frame has to leave the mask before the
// base version marks the step done.
void TutorialEntityPressWaitCountHighLight::Finish() {
  HideMask();
  PutBackHighlight(highlightMask.Get());
  TutorialEntityPressWaitCount::Finish();
}

// ---- TextHighLightBtn

void TutorialEntityTextHighLightBtn::StartEntity() {
  TutorialEntity::StartEntity();
  engine::Button* ok = okBtn.Get();
  if (!ok) {
    CompleteUnfinishable("no okBtn");
    return;
  }
  // Earlier listeners are dropped, so a click on the button runs this step's listener and not one
  // left from before.
  ok->onClick().RemoveAllListeners();
  // The listener can outlive the step, so it holds a Ref and does nothing once the step is gone or
  // complete.
  engine::Ref<TutorialEntityTextHighLightBtn> self(this);
  ok->onClick().AddListener([self] {
    if (TutorialEntityTextHighLightBtn* step = self.Get(); step && !step->Complete) step->Done();
  });
  HideMask();
  if (engine::RectTransform* m = maskTrans.Get()) m->gameObject()->SetActive(true);
}

}  // namespace Kestrune
