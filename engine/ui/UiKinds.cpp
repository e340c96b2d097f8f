/*
 * Turns a component's concrete type into a bit mask of its UI roles. The first query for a type
 * tries every cast; later ones are answered from a map that lives as long as the program.
 */
#include "engine/ui/UiKinds.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"

namespace engine {

uint16_t UiKindsOf(const Component* component) {
  static std::unordered_map<const std::type_info*, uint16_t> cache;
  // Taken through the reference, this is the most derived type, so the component must not be null.
  const std::type_info* type = &typeid(*component);
  if (auto it = cache.find(type); it != cache.end()) return it->second;
  uint16_t kinds = 0;
  if (dynamic_cast<const Canvas*>(component)) kinds |= kUiCanvas;
  if (dynamic_cast<const CanvasGroup*>(component)) kinds |= kUiCanvasGroup;
  if (dynamic_cast<const Mask*>(component)) kinds |= kUiMask;
  if (dynamic_cast<const RectMask2D*>(component)) kinds |= kUiRectMask;
  if (dynamic_cast<const Graphic*>(component)) kinds |= kUiGraphic;
  if (dynamic_cast<const ILayoutElement*>(component)) kinds |= kUiLayoutElement;
  if (dynamic_cast<const ILayoutController*>(component)) kinds |= kUiLayoutController;
  if (dynamic_cast<const ILayoutGroup*>(component)) kinds |= kUiLayoutGroup;
  if (dynamic_cast<const ILayoutIgnorer*>(component)) kinds |= kUiLayoutIgnorer;
  // A type with no role is stored as 0, so it skips the casts next time too.
  cache.emplace(type, kinds);
  return kinds;
}

}  // namespace engine
