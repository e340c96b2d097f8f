#include "ui/ClickCallback.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ClickCallback);
ENGINE_DEFINE_FIELDS(ClickCallback) { fields.Add("targetTagName", &ClickCallback::targetTagName); }

void ClickCallback::Click(const std::string& clickedTag, engine::Vector2 touchPosition) {
  if (clickedTag == targetTagName) onColliderClick.OnNext(touchPosition);
}

}  // namespace Kestrune
