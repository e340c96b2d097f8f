#pragma once

namespace engine {
class Transform;
}

namespace Kestrune {

// What the screen manager needs of a floating world widget; every widget class the floating loader makes
// implements it (beside being a scene component).
class IFloatingUI {
 public:
  virtual ~IFloatingUI() = default;
  // Attaches the widget to the world transform it follows.
  virtual void Init(engine::Transform* parent) = 0;
  // Plays the widget's hide transition.
  virtual void Hide() = 0;
};

}  // namespace Kestrune
