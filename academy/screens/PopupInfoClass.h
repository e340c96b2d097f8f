#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemClassInfo;

// The class information popup, opened by the class panel with its class: one row per step of the class (the
// reached ones unlocked), the reward per student now, the class's success rate once managers are introduced,
// where its students are promoted, the promotion chance its unlocked skills add, and all the fame its steps
// grant.
class PopupInfoClass : public UIBase {
  ENGINE_TYPE(PopupInfoClass, UIBase)
  ENGINE_FIELDS(PopupInfoClass)

 public:
  KR_UI_PATH(PopupInfoClass);

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::GameObject> studyRatioObj;
  engine::Ref<engine::Text> studyRatioText;
  engine::Ref<engine::Text> promoteText;
  engine::Ref<engine::Text> promoteRatioText;
  engine::Ref<engine::Text> fameText;
  // One row per step; the template holds as many as the longest class needs.
  std::vector<engine::Ref<ItemClassInfo>> itemList;
  // The class shown; -1 before Init.
  int classIdx = -1;

  void Init(int idx);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
