#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/UIAction.h"
#include "core/ui/UIBaseType.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class Canvas;
}  // namespace engine

namespace Kestrune {

// What every screen answers: its layer kind.
class IUIBase {
 public:
  virtual ~IUIBase() = default;
  virtual UIBaseType UIType() const = 0;
};

// The component at the root of every screen template (pages, popups, HUDs, loading and event screens). A
// screen is shown by activating its object; an animator with the states "Init", the show state, "Idle" and
// "Hide" drives the transition, and four one-shot callbacks tell the screen manager when showing and hiding
// start and end:
//   OnUIShowBefore  the content is revealed (the animator leaves "Init")
//   OnUIShowAfter   the show has ended (the animator enters "Idle")
//   OnUIHide        Hide has started
//   OnUIHideAfter   hiding has finished and the object is inactive (the animator leaves "Hide")
// A screen without an animator shows and hides at once. Each callback fires at most once and is empty until
// the manager sets it again at the next show. Subclasses that override a hook call the base.
class UIBase : public engine::Behaviour, public IUIBase {
  ENGINE_TYPE(UIBase, engine::Behaviour)
  ENGINE_FIELDS(UIBase)

 public:
  // The part of a HUD a screen action answers for.
  enum class HUDType { None = 0, All = 1, OnlyBottom = 2, OnlyTop = 3, OnlyQuest = 4, OnlyLeft = 5 };

  // A child whose canvas (or else particle renderer) is drawn at the screen canvas's order plus `order`.
  struct SortingOrder {
    ENGINE_FIELDS(SortingOrder)
   public:
    engine::Ref<engine::GameObject> target;
    int order = 0;
  };
  struct OriginSortingData {
    std::string sortingLayerName;
    int sortingOrder = 0;
  };

  // Particles of a screen with batchParticleOrder sit this far above its canvas: below a popup stacked over it,
  // which is 100 orders higher.
  static constexpr int kBatchParticleOffset = 88;

  UIBase();
  ~UIBase() override;

  UIBaseType UIType() const override { return uiType; }

  // Template fields.
  std::string uiShowStateName;
  engine::Ref<engine::Animator> activeAnimator;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> closeDimBtn;
  std::vector<SortingOrder> sortingObjects;
  bool batchParticleOrder = false;
  // The back key must not close this popup; screens set and clear it at run time.
  bool DontCloseInteraction = false;
  // Seconds after the show starts before the close buttons take touches.
  float touchLockTime = 0.5f;
  // The screen plays its animator itself: activation plays nothing.
  bool manualAnimator = false;

  UIAction OnUIHide;
  UIAction OnUIHideAfter;
  UIAction OnUIShowBefore;
  UIAction OnUIShowAfter;

  OriginSortingData originSortingData;

  virtual void SaveOringSortingData();
  virtual void RecoverySortingData();
  // Prepares a hidden screen before the manager activates it: close buttons locked, direct children hidden.
  // Nothing happens when the object is already active.
  virtual void Show();
  virtual void OnShowBefore();
  virtual void OnShowAfter();
  // Called by the manager after it has set the screen's layer, so a screen can adjust its own order.
  virtual void CustomSortingOrder() {}
  virtual void OnHideBefore() {}
  virtual void OnHideAfter();
  virtual void Hide();

  void ShowImediately();
  // Re-applies the order of sortingObjects and particles relative to the screen's canvas.
  void ReOrderParticleInUIBase();
  // Waits `time` seconds of scaled game time, then calls `callback`; start it on this screen.
  engine::Routine WaitCallback(float time, std::function<void()> callback);

  // The show has ended (OnShowAfter ran) and the screen has not started to hide or been deactivated since.
  bool IsShowDone() const { return showDone_; }

  // The screen manager's hold on its input lock while this screen is being shown. `release` runs once: when
  // the content is revealed, or when the screen hides, is deactivated or destroyed before that.
  void HoldInputLock(std::function<void()> release);
  void ReleaseInputLock();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  // Creation: the close buttons call Hide.
  void Awake() override;
  // Activation: starts the show.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  UIBaseType uiType = UIBaseType::Popup;

 private:
  void SetCloseButtonsInteractable(bool value);
  void UnlockAfterTouchLock(engine::Button* button);

  bool showDone_ = false;
  bool hiding_ = false;
  std::function<void()> inputLockRelease_;
};

}  // namespace Kestrune
