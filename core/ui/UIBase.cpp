/*
 * Runs a screen's show and hide, through its animator or at once without one. Show prepares an
 * inactive object; activation then reaches OnEnable, which plays the show state or calls
 * OnShowBefore and OnShowAfter itself. Hide plays the "Hide" state or goes on to OnHideAfter
 * itself. With an animator, the steps in between are called from outside as its states change.
 * Callbacks may destroy the screen, which is why OnEnable and Hide test a Ref to it before going
 * on.
 */
#include "core/ui/UIBase.h"

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(UIBase);
// Test drivers close a screen by name, as its close button does.
[[maybe_unused]] static const bool kHideForDrivers = [] {
  engine::TypeRegistry::RegisterMethod<UIBase>("Hide", &UIBase::Hide,
                                               engine::TypeRegistry::MethodCallers::EngineAndDriver);
  return true;
}();
ENGINE_DEFINE_FIELDS(UIBase) {
  fields.Add("uiType", &UIBase::uiType)
      .Add("uiShowStateName", &UIBase::uiShowStateName)
      .Add("activeAnimator", &UIBase::activeAnimator)
      .Add("closeBtn", &UIBase::closeBtn)
      .Add("closeDimBtn", &UIBase::closeDimBtn)
      .Add("sortingObjects", &UIBase::sortingObjects)
      .Add("batchParticleOrder", &UIBase::batchParticleOrder)
      .Add("DontCloseInteraction", &UIBase::DontCloseInteraction)
      .Add("touchLockTime", &UIBase::touchLockTime)
      .Add("manualAnimator", &UIBase::manualAnimator);
}
ENGINE_DEFINE_FIELDS(UIBase::SortingOrder) {
  fields.Add("target", &UIBase::SortingOrder::target).Add("order", &UIBase::SortingOrder::order);
}

namespace {
// Collected as Refs before any child is switched, since activating one child can run code that
// destroys another.
std::vector<engine::Ref<engine::GameObject>> DirectChildren(const engine::GameObject* go) {
  std::vector<engine::Ref<engine::GameObject>> kids;
  for (engine::Transform* t : go->transform()->children()) kids.emplace_back(t->gameObject());
  return kids;
}
}  // namespace

UIBase::UIBase() = default;

// OnDisable, OnDestroy and the destructor can all release: the first call empties the holder and
// later ones do nothing.
UIBase::~UIBase() { ReleaseInputLock(); }

void UIBase::Awake() {
  // The listeners hold a Ref instead of `this`, so a click that arrives after the screen is gone
  // does nothing.
  engine::Ref<UIBase> self(this);
  for (engine::Button* button : {closeBtn.Get(), closeDimBtn.Get()})
    if (button)
      button->onClick().AddListener([self] {
        if (UIBase* screen = self.Get()) screen->Hide();
      });
}

void UIBase::OnEnable() {
  showDone_ = false;
  hiding_ = false;
  engine::Ref<UIBase> self(this);
  engine::Animator* animator = activeAnimator.Get();
  // No animator means no state changes to call the two show steps, so both run here and the
  // buttons unlock without waiting for touchLockTime.
  if (!animator) {
    OnShowBefore();
    if (!self) return;
    OnShowAfter();
    if (!self) return;
    SetCloseButtonsInteractable(true);
    return;
  }
  // This return also skips the touch-lock timers below.
  if (manualAnimator) return;
  if (!animator->enabled()) animator->SetEnabled(true);
  animator->Play(uiShowStateName, 0, 0.0f);
  // The show may have ended the screen's activation already (a callback closing it).
  if (!self || !gameObject()->activeInHierarchy()) return;
  UnlockAfterTouchLock(closeBtn.Get());
  UnlockAfterTouchLock(closeDimBtn.Get());
}

void UIBase::OnDisable() {
  showDone_ = false;
  hiding_ = false;
  // A screen deactivated before its content was revealed would otherwise leave the manager's input
  // lock held.
  ReleaseInputLock();
}

void UIBase::OnDestroy() { ReleaseInputLock(); }

void UIBase::UnlockAfterTouchLock(engine::Button* button) {
  if (!button) return;
  engine::Ref<engine::Button> target(button);
  // With the default touchLockTime of 0.5 the button takes touches half a second after activation,
  // even if the show animation is still running.
  StartCoroutine(WaitCallback(touchLockTime, [target] {
    if (engine::Button* b = target.Get()) b->SetInteractable(true);
  }));
}

engine::Routine UIBase::WaitCallback(float time, std::function<void()> callback) {
  co_await engine::WaitForSeconds(time);
  if (callback) callback();
}

void UIBase::SetCloseButtonsInteractable(bool value) {
  if (engine::Button* b = closeBtn.Get()) b->SetInteractable(value);
  if (engine::Button* b = closeDimBtn.Get()) b->SetInteractable(value);
}

void UIBase::SaveOringSortingData() {
  if (auto* canvas = GetComponent<engine::Canvas>()) {
    originSortingData.sortingLayerName = canvas->sortingLayerName();
    originSortingData.sortingOrder = canvas->sortingOrder();
  }
}

void UIBase::RecoverySortingData() {
  // Needs an earlier SaveOringSortingData: until then the stored order is the default 0, and that
  // is what the canvas would get.
  if (auto* canvas = GetComponent<engine::Canvas>()) {
    canvas->SetSortingLayerName(originSortingData.sortingLayerName);
    canvas->SetSortingOrder(originSortingData.sortingOrder);
  }
}

void UIBase::Show() {
  // An active screen gets no new OnEnable, so children hidden here would have nothing to reveal
  // them again.
  if (gameObject()->activeSelf()) return;
  SetCloseButtonsInteractable(false);
  for (auto& kid : DirectChildren(gameObject())) KrUtility::SetActiveCheck(kid.Get(), false);
}

void UIBase::OnShowBefore() {
  for (auto& kid : DirectChildren(gameObject())) KrUtility::SetActiveCheck(kid.Get(), true);
  // Fired, then cleared: a callback that adds another one of its kind loses it.
  OnUIShowBefore.Invoke();
  OnUIShowBefore.Clear();
  // The content is visible now, whoever replaced the manager's callback.
  ReleaseInputLock();
}

void UIBase::OnShowAfter() {
  showDone_ = true;
  OnUIShowAfter.Invoke();
  OnUIShowAfter.Clear();
}

void UIBase::OnHideAfter() {
  hiding_ = false;
  if (IsAlive()) KrUtility::SetActiveCheck(gameObject(), false);
  // Cleared before it fires, so a callback may set the next one.
  UIAction after = OnUIHideAfter.Take();
  after.Invoke();
}

void UIBase::Hide() {
  engine::Ref<UIBase> self(this);
  showDone_ = false;
  ReleaseInputLock();
  // Taken out before the call, so a callback that calls Hide again finds the list empty and does
  // not run itself twice.
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
  if (!self) return;
  engine::Animator* animator = activeAnimator.Get();
  // The animator may sit on another object than the screen, so both must be active for the
  // animation to play.
  if (animator && animator->gameObject()->activeInHierarchy() && gameObject()->activeInHierarchy()) {
    // A hide already playing runs on: replaying "Hide" would leave it and end the hide at once.
    if (!hiding_) {
      hiding_ = true;
      if (!animator->enabled()) animator->SetEnabled(true);
      // OnHideBefore and OnHideAfter then follow from the animator entering and leaving this
      // state, not from here.
      animator->Play("Hide", -1, 0.0f);
    }
  } else {
    // Nothing is on screen to animate (no animator, or the screen is inactive): the hide is over now. A shown
    // screen without an animator runs its own hide step first, as its show ran both of its steps.
    if (!animator && gameObject()->activeInHierarchy()) {
      OnHideBefore();
      if (!self) return;
    }
    OnHideAfter();
  }
  if (!self) return;
  SetCloseButtonsInteractable(false);
}

void UIBase::ShowImediately() {
  engine::Animator* animator = activeAnimator.Get();
  if (!animator) return;
  // A "Hide" trigger still pending could pull the animator out of the show state right after it
  // starts.
  if (animator->HasParameter("Hide")) animator->ResetTrigger("Hide");
  animator->Play(uiShowStateName, 0, 0.0f);
}

void UIBase::ReOrderParticleInUIBase() {
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;  // nothing to order against
  // Orders are offsets from the canvas: at canvas order 300, an entry with order 2 is drawn at
  // 302.
  int base = canvas->sortingOrder();
  for (const SortingOrder& entry : sortingObjects) {
    engine::GameObject* target = entry.target.Get();
    if (!target) continue;
    if (auto* c = target->GetComponent<engine::Canvas>())
      c->SetSortingOrder(base + entry.order);
    else if (auto* r = target->GetComponent<engine::ParticleSystemRenderer>())
      r->SetSortingOrder(base + entry.order);
  }
  // Runs after the list and overrides it for particle renderers below this object: at canvas order
  // 300 they all end at 388, whatever their entry said. Listed canvases keep their order.
  if (batchParticleOrder)
    for (auto* r : gameObject()->GetComponentsInChildren<engine::ParticleSystemRenderer>())
      r->SetSortingOrder(base + kBatchParticleOffset);
}

void UIBase::HoldInputLock(std::function<void()> release) {
  // Gives back an earlier hold first, so replacing it does not lose its release.
  ReleaseInputLock();
  inputLockRelease_ = std::move(release);
}

void UIBase::ReleaseInputLock() {
  if (!inputLockRelease_) return;
  // Moved out and emptied before the call, so a release that leads back here, for instance by
  // deactivating the screen, does not run a second time.
  auto release = std::move(inputLockRelease_);
  inputLockRelease_ = nullptr;
  release();
}

}  // namespace Kestrune
