#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class CommonProgress;
class MissionData;
class Mission_DataData;
class ProgressText;

// The small toast that shows one stage mission while the player is where it advances: its title, its gauge and
// numbers, and a completion state once it clears. Lives inside a host (the HUD, the recruit popup, the
// promotion pages), which binds and hides it.
class ToastMessageMission : public engine::Behaviour {
  ENGINE_TYPE(ToastMessageMission, engine::Behaviour)
  ENGINE_FIELDS(ToastMessageMission)

 public:
  static constexpr const char* TemplateKey = "ToastMessage_Mission";
  static constexpr const char* ShowStateName = "Show Toast";
  static constexpr const char* CompleteStateName = "Complete";
  static constexpr const char* HideStateName = "Hide";
  static constexpr const char* HideCompleteStateName = "Hide Complete";

  // Optional; without one the toast shows and hides at once.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Text> titleText;
  engine::Ref<CommonProgress> progressBar;
  engine::Ref<ProgressText> progressText;
  engine::Ref<engine::RectTransform> rectTrans;

  std::shared_ptr<MissionData> userData;
  const Mission_DataData* data = nullptr;
  int slotIdx = -1;
  bool isReverseTime = false;
  bool isMoney = false;
  engine::BigInteger maxValue{0};
  // The shown mission cleared.
  bool isComplete = false;

  // Moves the toast under `parent`, filling it, and shows `_data`'s mission; hides without a row or when that
  // mission's slot is already clear.
  void Init(const Mission_DataData* _data, engine::Transform* parent);
  // Plays the hide (or, once complete, the complete hide) animation, whose end deactivates the toast; the toast
  // goes back under `parent` when one is given.
  void Hide(engine::Transform* parent);
  void OnHideAfter();

  // The row shown; null while unbound or hidden.
  const Mission_DataData* shownRow() const;

  void SetTitle();
  void SetProgress();
  void Show();
  void RefreshProgress(const engine::BigInteger& value);
  void ShowClear(bool isClear);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Play(const char* state);
  engine::SubscriptionGroup disposables;
};

}  // namespace Kestrune
