#include "academy/world/InGameCatnapProgressUI.h"

#include "academy/world/InGameRoomWorkTimeUI.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameCatnapProgressUI);
ENGINE_DEFINE_FIELDS(InGameCatnapProgressUI) {
  fields.Add("progressImg", &InGameCatnapProgressUI::progressImg).Add("wakeUpBtn", &InGameCatnapProgressUI::wakeUpBtn);
}
[[maybe_unused]] static const bool kCatnapEventsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameCatnapProgressUI>("OnHideAniDone", &InGameCatnapProgressUI::OnHideAniDone);
  engine::TypeRegistry::RegisterMethod<InGameCatnapProgressUI>("OnClickHide", &InGameCatnapProgressUI::OnClickHide);
  return true;
}();

void InGameCatnapProgressUI::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameCatnapProgressUI> self(this);
  if (engine::Button* button = wakeUpBtn.Get())
    button->onClick().AddListener([self] {
      if (InGameCatnapProgressUI* bar = self.Get()) bar->OnClickHide();
    });
}

void InGameCatnapProgressUI::SetProgress(float cur, float max) {
  if (engine::Image* img = progressImg.Get()) img->SetFillAmount(InGameRoomWorkTimeUI::Fraction(cur, max));
}

engine::RectTransform* InGameCatnapProgressUI::GetButtonRt() const {
  engine::Button* button = wakeUpBtn.Get();
  return button ? button->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

void InGameCatnapProgressUI::OnClickHide() {
  if (isHide) return;
  const bool animated = Ani && gameObject()->activeInHierarchy();
  Hide();
  // The hide's end event will not come.
  if (!animated) OnHideAniDone();
}

void InGameCatnapProgressUI::OnHideAniDone() {
  // Run from a local, not a copy (the slot's step holds a Ref: a copy allocates), since the slot may set a new
  // step while this one runs; when it did not, the step goes back, unless the step destroyed this panel.
  if (!OnWakeUp) return;
  engine::Ref<InGameCatnapProgressUI> self(this);
  std::function<void()> wake = std::move(OnWakeUp);
  OnWakeUp = nullptr;
  wake();
  if (self.Get() && !OnWakeUp) OnWakeUp = std::move(wake);
}

}  // namespace Kestrune
