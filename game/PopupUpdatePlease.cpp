#include "game/PopupUpdatePlease.h"

#include <string>
#include <utility>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "services/KestruneNative.h"
#include "services/PluginSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupUpdatePlease);
ENGINE_DEFINE_FIELDS(PopupUpdatePlease) {
  fields.Add("hideBtn", &PopupUpdatePlease::hideBtn).Add("updateBtn", &PopupUpdatePlease::updateBtn);
}

// The base would wire the close buttons to a plain hide; here they go through Hide below, which also tells
// start-up, so the base's wiring is left out.
void PopupUpdatePlease::Awake() {
  engine::Ref<PopupUpdatePlease> self(this);
  for (engine::Button* button : {closeBtn.Get(), hideBtn.Get()})
    if (button)
      button->onClick().AddListener([self] {
        if (PopupUpdatePlease* popup = self.Get()) popup->OnClickHide();
      });
  if (engine::Button* button = updateBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupUpdatePlease* popup = self.Get()) popup->GoUpdate();
    });
}

void PopupUpdatePlease::Init(bool isForce, std::function<void(bool)> callback) {
  isForce_ = isForce;
  action = std::move(callback);
  DontCloseInteraction = isForce;
  if (engine::Button* button = hideBtn.Get()) KrUtility::SetActiveCheck(button->gameObject(), !isForce);
  if (engine::Button* button = closeBtn.Get()) KrUtility::SetActiveCheck(button->gameObject(), !isForce);
}

void PopupUpdatePlease::GoUpdate() {
  const std::string link = PluginSystem::UpdateLink();
  if (link.empty()) {
    engine::Log::Warning("PopupUpdatePlease: no update link is set (KR_UPDATE_URL)");
    return;
  }
  KestruneNative::OpenURL(link);
}

void PopupUpdatePlease::Hide() {
  if (isForce_) return;
  UIBase::Hide();
  // Once: a later hide (the back key after a button) tells nothing again.
  if (auto callback = std::exchange(action, nullptr)) callback(true);
}

}  // namespace Kestrune
