#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

// Announces the minigame that has just started: its name, description, picture and time left. When it closes
// the game's HUD icon flies to the HUD's minigame button.
class PopupMinigameOpen : public UIBase {
  ENGINE_TYPE(PopupMinigameOpen, UIBase)
  ENGINE_FIELDS(PopupMinigameOpen)

 public:
  KR_UI_PATH(PopupMinigameOpen);
  static constexpr const char* colorFormat = "MinigameEnter_{0:D3}";

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Image> bg;
  std::vector<engine::Ref<engine::Image>> icons;
  engine::Ref<engine::Text> timeText;

  void OnShowBefore() override;
  void OnHideAfter() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::SubscriptionGroup disposables;
  std::shared_ptr<engine::Sprite> picture_;
};

}  // namespace Kestrune
