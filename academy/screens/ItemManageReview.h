#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "player/FeedBackData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One pressing complaint of the feedback review: the room's icon, what it needs, and a tap that takes the
// player there.
class ItemManageReview : public engine::Behaviour {
  ENGINE_TYPE(ItemManageReview, engine::Behaviour)
  ENGINE_FIELDS(ItemManageReview)

 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> descText;
  SaveFeedBackData data;
  bool hasData = false;

  void Set(const SaveFeedBackData& save);
  void SetIcon();
  void SetDesc();
  void OnClick();

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
