#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

// The account and cloud-save popup. The platform sign-in comes with the outside services: until then it only
// shows its frame and closes, and never reports a sign-in.
class PopupDataSave : public UIBase {
  ENGINE_TYPE(PopupDataSave, UIBase)
  ENGINE_FIELDS(PopupDataSave)

 public:
  KR_UI_PATH(PopupDataSave);

  // Told true after a successful platform sign-in in the popup; not told when the sign-in fails.
  std::function<void(bool)> cb_LoginCallback;
  // Upload the cloud copy at once after a sign-in here (the purchase's reminder asks for it).
  bool autoSave = false;
  void SetAutoSave(bool value) { autoSave = value; }
};

}  // namespace Kestrune
