/*
 * Registers the node's four tuning values as named fields, so they can be filled from data; the
 * node runs no logic here.
 */
#include "academy/world/InGameManagerNode.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameManagerNode);
ENGINE_DEFINE_FIELDS(InGameManagerNode) {
  fields.Add("percent", &InGameManagerNode::percent)
      .Add("duration", &InGameManagerNode::duration)
      .Add("aniName", &InGameManagerNode::aniName)
      .Add("moveSpeed", &InGameManagerNode::moveSpeed);
}

}  // namespace Kestrune
