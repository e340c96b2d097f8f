#pragma once

#include <string>

namespace engine {

// Names of the 32 object layers (GameObject::layer is the bare number). Each engine starts with 0 "Default"
// and 5 "UI", the layer the screens carry; the others are unnamed until a name is set.
class LayerMask {
 public:
  static constexpr int LayerCount = 32;

  // The layer of that exact name; -1 when no layer carries it (the empty name included).
  static int NameToLayer(const std::string& name);
  // The layer's name; "" for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int layer);
  // Names a layer ("" makes it unnamed again); false, with nothing changed, for a number outside 0..31.
  static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine
