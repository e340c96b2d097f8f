#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/CompositeFormatter.h"

namespace engine {
class Text;
}

namespace Kestrune {

// A toast of one line. It shows, waits and hides by its template's animation; how long it stays is data.
class PopupToastmessageSimple : public UIBase {
  ENGINE_TYPE(PopupToastmessageSimple, UIBase)
  ENGINE_FIELDS(PopupToastmessageSimple)

 public:
  KR_UI_PATH(PopupToastmessageSimple);

  // The single line.
  engine::Ref<engine::Text> title;

  // The line becomes the localized text of `key`.
  void ShowKey(const std::string& key);
  // The line becomes the localized format of `key` filled with `args`.
  void ShowKey(const std::string& key, std::span<const engine::FormatArg> args);
  // The same with texts for arguments (room names, reward names).
  void ShowKey(const std::string& key, const std::vector<std::string>& args);
  // The line becomes `_title` as it stands.
  void Show(const std::string& _title);
  using UIBase::Show;

  // A toast hidden by its own animation still runs the close bookkeeping the screen manager attached to
  // OnUIHide, once.
  void OnHideAfter() override;

  // The line as it stands (empty without a text field).
  std::string Line() const;
};

}  // namespace Kestrune
