/*
 * Keeps a table of layer names per engine and looks it up in both directions. Reads fall back to
 * shared default names when there is no engine state, while writes are refused then.
 */
#include "engine/scene/LayerMask.h"

#include <array>
#include <utility>

#include "engine/input/PerEngine.h"

namespace engine {

namespace {

std::array<std::string, LayerMask::LayerCount> DefaultNames() {
  std::array<std::string, LayerMask::LayerCount> names;
  names[0] = "Default";
  names[5] = "UI";
  return names;
}

struct LayerNames {
  explicit LayerNames(Engine&) : names(DefaultNames()) {}
  std::array<std::string, LayerMask::LayerCount> names;
};

const std::array<std::string, LayerMask::LayerCount>& Names() {
  static const std::array<std::string, LayerMask::LayerCount> defaults = DefaultNames();
  LayerNames* state = PerEngine<LayerNames>::Get();
  return state ? state->names : defaults;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them, layer 1 by default.
  if (name.empty()) return -1;
  const auto& names = Names();
  // Names need not be unique: if layers 3 and 7 share one, the lowest, 3, is returned.
  for (int i = 0; i < LayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= LayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= LayerCount) return false;
  LayerNames* state = PerEngine<LayerNames>::Get();
  if (!state) return false;
  state->names[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

}  // namespace engine
