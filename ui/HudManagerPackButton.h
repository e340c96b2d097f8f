#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ManagerPackageData;

// Shows the newest level-up offer for a manager of the current stage; a tap opens the offer popup. Nothing
// starts it yet: the screen that places one decides when to subscribe and clear it.
class HudManagerPackButton : public engine::Behaviour {
  ENGINE_TYPE(HudManagerPackButton, engine::Behaviour)
  ENGINE_FIELDS(HudManagerPackButton)

 public:
  static constexpr const char* NameKey = "str_attendpackage_manager";
  static constexpr const char* IconFormat = "HUD_Icon_Package_Manager_{0}";

  engine::Ref<engine::Button> openBtn;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> iconImage;

  // The offer shown; none while hidden.
  std::shared_ptr<ManagerPackageData> curData;
  // The managers of the current stage.
  std::vector<int> curManagerList;

  void Subscribe();
  void Clear();
  void RefreshText();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override { Clear(); }

 private:
  void Refresh();

  engine::SubscriptionGroup disposables;
  std::shared_ptr<engine::Sprite> iconSprite_;
};

}  // namespace Kestrune
