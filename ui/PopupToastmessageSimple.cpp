/*
 * Puts one line of text into a toast. The ShowKey() overloads look up or format the localized text
 * and all end in Show(), which writes the title.
 */
#include "ui/PopupToastmessageSimple.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessageSimple);
ENGINE_DEFINE_FIELDS(PopupToastmessageSimple) { fields.Add("title", &PopupToastmessageSimple::title); }

void PopupToastmessageSimple::ShowKey(const std::string& key) {
  Show(LocalizeExtension::GetString(Config::Localize(), key));
}

void PopupToastmessageSimple::ShowKey(const std::string& key, std::span<const engine::FormatArg> args) {
  Show(LocalizeExtension::GetFormatList(Config::Localize(), key, args));
}

// The strings are wrapped as format arguments in a local list that lives until the span overload
// returns, so the span stays valid throughout the call.
void PopupToastmessageSimple::ShowKey(const std::string& key, const std::vector<std::string>& args) {
  std::vector<engine::FormatArg> list(args.begin(), args.end());
  ShowKey(key, std::span<const engine::FormatArg>(list));
}

void PopupToastmessageSimple::Show(const std::string& _title) {
  if (engine::Text* t = title.Get()) t->SetText(_title);
}

std::string PopupToastmessageSimple::Line() const {
  const engine::Text* t = title.Get();
  return t ? std::string(t->text()) : std::string();
}

// The base call may destroy the toast, hence the check before OnUIHide is touched. Taking the
// action out before invoking it keeps it from running again on a later hide.
void PopupToastmessageSimple::OnHideAfter() {
  engine::Ref<PopupToastmessageSimple> self(this);
  UIBase::OnHideAfter();
  if (!self) return;
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
}

}  // namespace Kestrune
