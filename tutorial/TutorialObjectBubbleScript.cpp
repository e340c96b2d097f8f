#include "tutorial/TutorialObjectBubbleScript.h"

#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameStudent.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialObjectBubbleScript);
ENGINE_DEFINE_FIELDS(TutorialObjectBubbleScript) {}

void TutorialObjectBubbleScript::StartFollow(InGameStudent* target, engine::Transform* point,
                                             InGameRoomBase* targetRoom) {
  student = target;
  followTrans = point;
  room = targetRoom;
  gameObject()->SetActive(true);
}

void TutorialObjectBubbleScript::StopFollow() {
  student = nullptr;
  followTrans = nullptr;
  room = nullptr;
  gameObject()->SetActive(false);
}

}  // namespace Kestrune
