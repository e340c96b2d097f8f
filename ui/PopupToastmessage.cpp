/*
 * Fills the toast's two lines and, once it has hidden, runs the `OnUIHide` action that is left
 * after the base class has done its part.
 */
#include "ui/PopupToastmessage.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessage);
ENGINE_DEFINE_FIELDS(PopupToastmessage) {
  fields.Add("title", &PopupToastmessage::title).Add("desc", &PopupToastmessage::desc);
}

void PopupToastmessage::Show(const std::string& _title, const std::string& _desc) { Show(_title, _desc, {}); }

void PopupToastmessage::Show(const std::string& _title, const std::string& _desc, const std::string&) {
  KrUtility::SetActiveCheck(title, !_title.empty());
  if (engine::Text* t = title.Get()) t->SetText(_title);
  if (engine::Text* t = desc.Get()) t->SetText(_desc);
}

void PopupToastmessage::OnHideAfter() {
  engine::Ref<PopupToastmessage> self(this);
  UIBase::OnHideAfter();
  // The base call may destroy the toast, so `OnUIHide` is touched only after this test.
  if (!self) return;
  // Taken out before it is invoked, so a further hide does not run it again.
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
}

}  // namespace Kestrune
