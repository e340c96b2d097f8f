#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// The toast announcing a cleared achievement, opened only by the trophies' toast queue. Its button leads to the
// trophy list; otherwise the trophy's icon flies to the HUD's magic-stone button as the toast hides.
class PopupToastmessageTrophy : public UIBase {
  ENGINE_TYPE(PopupToastmessageTrophy, UIBase)
  ENGINE_FIELDS(PopupToastmessageTrophy)

 public:
  KR_UI_PATH(PopupToastmessageTrophy);

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> shortcutBtn;
  engine::Ref<engine::Transform> iconStartTrans;
  // The shortcut was taken: no icon flight.
  bool clickBtn = false;
  std::string iconName;

  // Fills the toast for trophy `idx` (nothing, with a warning, for an index without a Trophy_Info row).
  void Show(int idx);
  using UIBase::Show;
  void OnClickShortcut();

  void OnHideBefore() override;
  // Hidden by its own animation, it still runs the close bookkeeping the screen manager attached to OnUIHide.
  void OnHideAfter() override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
