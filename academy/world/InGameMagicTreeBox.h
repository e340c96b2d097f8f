#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The box button over the magic tree: a tap opens the tree's popup. It steps out of the way of every
// tutorial.
class InGameMagicTreeBox : public InGameFloatingUI {
  ENGINE_TYPE(InGameMagicTreeBox, InGameFloatingUI)
  ENGINE_FIELDS(InGameMagicTreeBox)

 public:
  KR_FLOATING_UI_PATH(InGameMagicTreeBox);

  engine::Ref<engine::Button> boxBtn;
  engine::Ref<engine::GameObject> rootObj;

  void OnClickBox();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
