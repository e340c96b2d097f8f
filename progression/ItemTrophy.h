#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class ProgressText;
class TrophyData;
class Trophy_InfoData;
class Trophy_UpgradeData;

// One trophy's row on the magic stone page. A locked row shows its achievement's progress and, once the
// achievement is clear and its content open, the unlock button; a tap on a locked row shows its tooltip. An
// unlocked row shows its stat and opens the upgrade popup.
class ItemTrophy : public engine::Behaviour {
  ENGINE_TYPE(ItemTrophy, engine::Behaviour)
  ENGINE_FIELDS(ItemTrophy)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> abilityText;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::GameObject> unlockFx;
  engine::Ref<engine::GameObject> toolTip;
  engine::Ref<engine::RectTransform> toolTipRect;
  engine::Ref<engine::GameObject> contentLockObj;
  engine::Ref<engine::GameObject> contentUnlockObj;
  engine::Ref<engine::Text> achieveText;
  engine::Ref<engine::Slider> progress;
  engine::Ref<ProgressText> progressText;
  engine::Ref<engine::Button> unlockBtn;
  engine::Ref<GameNotificationRegister> unlockReddot;
  engine::Ref<GameNotificationRegister> upReddot;

  std::shared_ptr<TrophyData> userData;
  const Trophy_InfoData* infoTd = nullptr;
  const Trophy_UpgradeData* curTd = nullptr;
  bool isUnlock = false;
  engine::RoutineHandle toolTipProc;
  engine::SubscriptionGroup disposables;

  // Binds the row to the player's trophy `index`; a trophy the player lacks shows nothing, with a warning.
  void Init(int index);
  void SetData(int level);
  void SetTooltip();
  void RefreshText();
  // Unlocks a locked trophy whose achievement is clear; nothing otherwise.
  void OnClickUnlock();
  void OnClickRow();
  // Trophy index of the row; -1 before Init.
  int Idx() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Unregister();
  engine::Routine ToolTipProcess();
};

}  // namespace Kestrune
