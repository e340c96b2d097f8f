/*
 * One pass in Start fits the direct children with optimizers; with no frame calls, a child added
 * after that pass gets none from here.
 */
#include "academy/world/InGameAnimatorOptimizerSpawning.h"

#include "academy/world/InGameAnimatorOptimizer.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAnimatorOptimizerSpawning);
ENGINE_DEFINE_FIELDS(InGameAnimatorOptimizerSpawning) {
  fields.Add("visibleAnimatorUpdateInterval", &InGameAnimatorOptimizerSpawning::visibleAnimatorUpdateInterval)
      .Add("unvisibleAnimatorUpdateInterval", &InGameAnimatorOptimizerSpawning::unvisibleAnimatorUpdateInterval);
}

void InGameAnimatorOptimizerSpawning::Start() {
  engine::Transform* t = transform();
  // By index: adding a component runs its start-up hooks, which may change the children.
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    // Looks at the child itself, not below it; an optimizer already there keeps its own periods.
    if (child->GetComponent<InGameAnimatorOptimizer>()) continue;
    auto* optimizer = child->AddComponent<InGameAnimatorOptimizer>();
    // Set after AddComponent returns, so start-up code run inside that call still sees the
    // defaults, 0.022 and 1.
    optimizer->visibleAnimatorUpdateInterval = visibleAnimatorUpdateInterval;
    optimizer->unvisibleAnimatorUpdateInterval = unvisibleAnimatorUpdateInterval;
  }
}

}  // namespace Kestrune
