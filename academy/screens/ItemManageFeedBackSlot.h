#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

struct SaveFeedBackData;
class Student_FeedbackData;

// One saved feedback in the review list: the student's face, what it said and whether that was good.
class ItemManageFeedBackSlot : public engine::Behaviour {
  ENGINE_TYPE(ItemManageFeedBackSlot, engine::Behaviour)
  ENGINE_FIELDS(ItemManageFeedBackSlot)

 public:
  engine::Ref<engine::Image> face;
  engine::Ref<engine::Text> feedbackText;
  engine::Ref<engine::GameObject> goodObj;
  engine::Ref<engine::GameObject> badObj;

  // `td` is the Student_Feedback row of the feedback's kind (looked up when none is given); a kind without its
  // row, or a comment index outside its list, shows an empty comment.
  void Set(const SaveFeedBackData& save, const Student_FeedbackData* td = nullptr);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
