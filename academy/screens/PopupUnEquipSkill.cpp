/*
 * Asks a yes/no question: Init stores a callback for each answer, and a button click runs its
 * callback and then hides the popup.
 */
#include "academy/screens/PopupUnEquipSkill.h"

#include <utility>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupUnEquipSkill);
ENGINE_DEFINE_FIELDS(PopupUnEquipSkill) {
  fields.Add("YesBtn", &PopupUnEquipSkill::YesBtn).Add("NoBtn", &PopupUnEquipSkill::NoBtn);
}

void PopupUnEquipSkill::Awake() {
  UIBase::Awake();
  engine::Ref<PopupUnEquipSkill> self(this);
  if (engine::Button* yes = YesBtn.Get())
    yes->onClick().AddListener([self] {
      if (PopupUnEquipSkill* popup = self.Get()) popup->OnClickYes();
    });
  if (engine::Button* no = NoBtn.Get())
    no->onClick().AddListener([self] {
      if (PopupUnEquipSkill* popup = self.Get()) popup->OnClickNo();
    });
}

// Either callback may be empty; that answer then just closes the popup. A new Init replaces both.
void PopupUnEquipSkill::Init(std::function<void()> OnYes, std::function<void()> OnNo) {
  onYes = std::move(OnYes);
  onNo = std::move(OnNo);
}

void PopupUnEquipSkill::OnClickYes() {
  // Taken before it runs: a second tap during the hide finds nothing to call.
  std::function<void()> call = std::move(onYes);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  onYes = nullptr;
  engine::Ref<PopupUnEquipSkill> self(this);
  if (call) call();
  // The callback may have destroyed the popup, so Hide runs only if it still exists.
  if (self) Hide();
}

void PopupUnEquipSkill::OnClickNo() {
  std::function<void()> call = std::move(onNo);
  onNo = nullptr;
  engine::Ref<PopupUnEquipSkill> self(this);
  if (call) call();
  if (self) Hide();
}

}  // namespace Kestrune
