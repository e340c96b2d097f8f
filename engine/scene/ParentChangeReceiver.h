#pragma once

namespace engine {

// Components that want to hear when their object, or one above it, gets a new parent implement this. Transform's
// SetParent tells every such component of the moved object and of every object below it, right after the move
// (inactive objects and disabled components hear it too); being made under a parent is no change.
class ParentChangeReceiver {
 public:
  virtual ~ParentChangeReceiver() = default;
  virtual void OnTransformParentChanged() = 0;
};

}  // namespace engine
