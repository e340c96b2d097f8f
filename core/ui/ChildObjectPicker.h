#pragma once

#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

// Named parts of a list cell or slot ("lock", "icon", "text", "btn", ...), set in the template, so screens reach
// them by key instead of by path.
class ChildObjectPicker : public engine::Behaviour {
  ENGINE_TYPE(ChildObjectPicker, engine::Behaviour)
  ENGINE_FIELDS(ChildObjectPicker)

 public:
  struct ChildInfo {
    ENGINE_FIELDS(ChildInfo)
   public:
    engine::Ref<engine::GameObject> child;
    std::string key = "default";
  };

  std::vector<ChildInfo> pickList;

  // The child of the first entry whose key is exactly `key` (case matters); null when none matches.
  engine::GameObject* FindChild(const std::string& key) const;
  // That child's T component; null when no entry matches or the child has none.
  template <class T>
  T* FindChild(const std::string& key) const {
    engine::GameObject* child = FindChild(key);
    return child ? child->GetComponent<T>() : nullptr;
  }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
