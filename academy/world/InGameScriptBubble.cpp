/*
 * Fills a speech bubble with its line, its target and one visible tail; the half-height form runs
 * the plain one first and then squashes it.
 */
#include "academy/world/InGameScriptBubble.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameScriptBubble);
ENGINE_DEFINE_FIELDS(InGameScriptBubble) {
  fields.Add("text", &InGameScriptBubble::text).Add("tail", &InGameScriptBubble::tail);
}

void InGameScriptBubble::Set(const std::string& script, engine::Transform* target, TailAlign align) {
  // The reset undoes an earlier SetSeasonalNpc: without it a reused bubble would keep a y scale of
  // 0.5, and the next seasonal line would halve that to 0.25.
  transform()->SetLocalScale(engine::Vector3(1, 1, 1));
  if (engine::Text* label = text.Get()) label->SetText(script);
  followTrans = target;
  for (size_t i = 0; i < tail.size(); ++i)
    KrUtility::SetActiveCheck(tail[i], static_cast<int>(i) == static_cast<int>(align));
}

void InGameScriptBubble::SetSeasonalNpc(const std::string& script, engine::Transform* target, TailAlign align) {
  Set(script, target, align);
  const engine::Vector3 scale = transform()->localScale();
  transform()->SetLocalScale(engine::Vector3(scale.x, scale.y * 0.5f, scale.z));
}

}  // namespace Kestrune
