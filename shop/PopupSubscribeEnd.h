#pragma once

#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// The end of a subscription: its name and the lines of what it gave, one entry per line (more entries copied
// from the first as needed).
class PopupSubscribeEnd : public UIBase {
  ENGINE_TYPE(PopupSubscribeEnd, UIBase)
  ENGINE_FIELDS(PopupSubscribeEnd)

 public:
  KR_UI_PATH(PopupSubscribeEnd);

  // One line: its object and its text.
  struct Desc {
    engine::GameObject* gameObject = nullptr;
    engine::Text* text = nullptr;
    engine::Transform* transform() const;
  };

  engine::Ref<engine::Text> nameText;
  // The layout's line objects; the entries are made from them when the popup wakes.
  std::vector<engine::Ref<engine::GameObject>> descObjects;
  std::vector<Desc> itemList;

  void SetName(const std::string& name);
  void SetDesc(const std::string& desc);
  void SetDesc(const std::vector<std::string>& descList);
  void CheckItemSize(int size);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
