#include "academy/screens/ItemClassSymbol.h"

#include <utility>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "player/ClassData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemClassSymbol);
ENGINE_DEFINE_FIELDS(ItemClassSymbol) {}

void ItemClassSymbol::Init(std::shared_ptr<ClassData> data) {
  userData_ = std::move(data);
  KrUtility::SetActiveCheck(gameObject(), false);
}

}  // namespace Kestrune
