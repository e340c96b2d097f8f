#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class ScrollRect;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemSeasonalPreview;

// Every enforce level of a facility, or every level of a seasonal manager, with its multiplier; the list scrolls
// to the current level.
class PopupSeasonalPreview : public UIBase {
  ENGINE_TYPE(PopupSeasonalPreview, UIBase)
  ENGINE_FIELDS(PopupSeasonalPreview)

 public:
  KR_UI_PATH(PopupSeasonalPreview);
  static constexpr float kFocusDelay = 0.5f;
  static constexpr float kFocusDuration = 0.2f;

  engine::Ref<engine::Text> titleText;
  // The lines of the template; the list is not grown.
  std::vector<engine::Ref<ItemSeasonalPreview>> itemList;
  engine::Ref<engine::ScrollRect> scroll;

  void Init(int fid);
  void InitManager(int mid);
  // Scrolls so that line `idx` comes into view.
  void OnFocus(int idx);
  // The vertical scroll position of line `idx` of `lines`: 1 at the top.
  static float FocusPosition(int idx, int lines);

 protected:
  void OnDisable() override;

 private:
  engine::Tween focusTween_;
};

}  // namespace Kestrune
