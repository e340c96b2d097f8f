#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The quit confirmation. The exit button runs `onOk` and leaves the popup open; the opener decides what
// quitting means (the game root waits a second, saves and ends the app).
class PopupExit : public UIBase {
  ENGINE_TYPE(PopupExit, UIBase)
  ENGINE_FIELDS(PopupExit)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupExit"};
  // The popup's texts, shown by the localized labels of its template.
  static constexpr const char* kTitleKey = "str_exit_title";
  static constexpr const char* kMessageKey = "str_exit_desc";
  static constexpr const char* kExitKey = "str_exit_btn";

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Button> exitBtn;
  // The labels (localized by their own LocalizeString).
  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Text> textExitBtn;

  // The exit button's action; none until the opener sets it.
  std::function<void()> onOk;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
