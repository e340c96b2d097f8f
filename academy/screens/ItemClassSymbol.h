#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ClassData;

// The class symbol's slot on the class panel: hidden for a class without a symbol or while symbols are closed,
// locked until the first level is bought, then active or inactive by the class's step level (a step may require
// a symbol level the player has not bought yet, which puts the symbol's bonuses out). It publishes whether the
// symbol is active, shows a red dot while the next level is affordable, plays a notice when the symbol turns
// inactive, and opens the symbol popup.
class ItemClassSymbol : public engine::Behaviour {
  ENGINE_TYPE(ItemClassSymbol, engine::Behaviour)
  ENGINE_FIELDS(ItemClassSymbol)

 public:
  static constexpr float kLevelLimitShowSeconds = 2.0f;
  static constexpr float kLevelLimitHideSeconds = 0.25f;

  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> unlockObj;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> activeObj;
  engine::Ref<engine::GameObject> requireObj;
  engine::Ref<engine::Text> requireText;
  // The notice played when the symbol turns inactive ("Show", "Hide").
  engine::Ref<engine::GameObject> moreLevelRoot;
  engine::Ref<engine::Animator> moreLevelAnim;
  engine::Ref<engine::Button> btn;
  std::vector<engine::Ref<engine::Image>> iconArr;
  // "Idle", "Unlock".
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> reddot;

  // The symbol's bonuses apply.
  engine::ObservableValue<bool> IsActive{false};
  bool isLock = false;
  // Symbols were open when the slot was filled; only then does a tap open the popup.
  bool isContentOpen = false;
  std::shared_ptr<ClassData> userData;
  // The symbol (Symbol_Info index); -1 for a class without one.
  int index = -1;
  engine::SubscriptionGroup disposables;

  void Init(std::shared_ptr<ClassData> data);
  void InitOpen();
  void InitClose();
  void InitLock();
  void Refresh();
  // Starts the inactive notice when the symbol is inactive.
  void CheckLevelLimit();
  void OnHideAfterLevelLimit();
  // After the popup closes: a symbol bought out of its locked state unlocks with its animation.
  void PlayUnlock();
  void OnClickSymbol();
  // The level the class's step level requires and the player has not bought: the last such row of the symbol
  // in table order; 0 when none.
  int RequiredLevel() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::Routine PlayLevelLimitAnim();
};

}  // namespace Kestrune
