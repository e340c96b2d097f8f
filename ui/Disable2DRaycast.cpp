/*
 * Switches off raycast targets on the images and texts under this object and remembers which ones
 * it changed. SetRaycastDisable fills two lists that serve as the undo record; UndoRaycast
 * switches those entries back on and empties the lists.
 */
#include "ui/Disable2DRaycast.h"

#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(Disable2DRaycast);

// Destroys this component, not the game object that carries it.
void Disable2DRaycast::Start() { engine::Destroy(this); }

namespace {
// An image whose raycast a control may need: one with a button of its own, or the plain child of a button,
// toggle or scroll view that has no graphic of its own to be hit.
bool NeededByAControl(const engine::Image& image) {
  engine::GameObject* go = image.gameObject();
  if (go->GetComponent<engine::Button>()) return true;
  engine::Transform* parentT = go->transform()->parent();
  engine::GameObject* parent = parentT ? parentT->gameObject() : nullptr;
  if (!parent) return false;
  auto* button = parent->GetComponent<engine::Button>();
  auto* toggle = parent->GetComponent<engine::Toggle>();
  auto* scroll = parent->GetComponent<engine::ScrollRect>();
  if (!button && !toggle && !scroll) return false;
  // A button with a target graphic is hit through that graphic, so the child image can go. The
  // same holds for a scroll view with its own image. A parent with only a toggle gets no such
  // check, and its child images stay on.
  if (button && button->targetGraphic()) return false;
  if (scroll && parent->GetComponent<engine::Image>()) return false;
  return true;
}
}  // namespace

void Disable2DRaycast::SetRaycastDisable() {
  // Each run starts a new record holding only what was still on, so an undo covers just the latest
  // run.
  list_FindImg.clear();
  list_FindText.clear();
  const std::string& own = gameObject()->name();
  for (engine::Image* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) {
    const std::string& name = image->gameObject()->name();
    // Images on any object that shares this object's name, not just on this object itself, are
    // kept, as are those named Dim or Popup.
    if (!image->raycastTarget() || name == own || name == "Dim" || name == "Popup") continue;
    if (NeededByAControl(*image)) continue;
    list_FindImg.emplace_back(image);
  }
  // Texts have no exceptions by name or control.
  for (engine::Text* text : gameObject()->GetComponentsInChildren<engine::Text>(true))
    if (text->raycastTarget()) list_FindText.emplace_back(text);
  for (const auto& image : list_FindImg) image->SetRaycastTarget(false);
  for (const auto& text : list_FindText) text->SetRaycastTarget(false);
  if (!list_FindImg.empty() || !list_FindText.empty())
    engine::Log::Info(" Raycast 체크 해제 ");
  else
    engine::Log::Info(" 해제할 Raycast가 없음 ");
}

void Disable2DRaycast::UndoRaycast() {
  // Entries destroyed since the run are skipped.
  for (const auto& ref : list_FindImg)
    if (engine::Image* image = ref.Get()) image->SetRaycastTarget(true);
  for (const auto& ref : list_FindText)
    if (engine::Text* text = ref.Get()) text->SetRaycastTarget(true);
  list_FindImg.clear();
  list_FindText.clear();
  engine::Log::Info(" Raycast 체크 취소한거 되돌리기! ");
}

void Disable2DRaycast::RemoveComponent() { engine::Log::Info(" Component 제거 "); }

}  // namespace Kestrune
