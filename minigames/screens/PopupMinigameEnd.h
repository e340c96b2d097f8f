#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace Kestrune {

// Says that a minigame ended before it was played through, with the ended game's picture.
class PopupMinigameEnd : public UIBase {
  ENGINE_TYPE(PopupMinigameEnd, UIBase)
  ENGINE_FIELDS(PopupMinigameEnd)

 public:
  KR_UI_PATH(PopupMinigameEnd);

  engine::Ref<engine::Image> icon;
  // The MiniGameType that ended.
  int endType = -1;
  void Init(int type);

 private:
  std::shared_ptr<engine::Sprite> picture_;
};

}  // namespace Kestrune
