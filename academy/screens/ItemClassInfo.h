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

class Class_StepData;

// One step of a class in the class information popup: its level, name and icon, the reward it adds, the fame
// it grants, the success it costs and the promotion chance its skill adds; locked until the class reaches it.
class ItemClassInfo : public engine::Behaviour {
  ENGINE_TYPE(ItemClassInfo, engine::Behaviour)
  ENGINE_FIELDS(ItemClassInfo)

 public:
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Image> stepIconImg;
  engine::Ref<engine::Text> stepLevelText;
  engine::Ref<engine::Text> stepNameText;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::GameObject> successObj;
  engine::Ref<engine::Text> successText;
  engine::Ref<engine::GameObject> promoteObj;
  engine::Ref<engine::Text> promoteText;
  engine::Ref<engine::GameObject> fameObj;
  engine::Ref<engine::Text> fameText;
  const Class_StepData* td = nullptr;

  void Set(const Class_StepData* _td, int failPercent, int promoteValue, bool isLock);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
