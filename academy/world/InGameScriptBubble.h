#pragma once

#include <string>
#include <vector>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// A speech bubble with a tail, over a student or a figure: the tutorial's lines. A pooled effect; the caller sets
// how long it stays.
class InGameScriptBubble : public Effect {
  ENGINE_TYPE(InGameScriptBubble, Effect)
  ENGINE_FIELDS(InGameScriptBubble)

 public:
  enum class TailAlign { Left = 0, Center = 1, Right = 2 };

  static const EffectPathAttribute& EffectPath() { return EffectKeys::InGameScriptBubble; }

  engine::Ref<engine::Text> text;
  // The tails: left, centre, right.
  std::vector<engine::Ref<engine::GameObject>> tail;
  engine::Ref<engine::Transform> followTrans;

  // The line, with exactly the tail of `align` shown.
  void Set(const std::string& script, engine::Transform* target, TailAlign align);
  // As Set, at half the height: the seasonal figures' lines are one row.
  void SetSeasonalNpc(const std::string& script, engine::Transform* target, TailAlign align);
};

}  // namespace Kestrune
