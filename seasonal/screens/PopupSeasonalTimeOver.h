#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Kestrune {

// Shown when a seasonal theme's time runs out: the theme's art (when it has one) and an OK button. Closing it in
// the seasonal mode goes back to the academy.
class PopupSeasonalTimeOver : public UIBase {
  ENGINE_TYPE(PopupSeasonalTimeOver, UIBase)
  ENGINE_FIELDS(PopupSeasonalTimeOver)

 public:
  KR_UI_PATH(PopupSeasonalTimeOver);
  static constexpr const char* Atlas = "seasonal_common";
  static constexpr const char* ImageFormat = "UI_Seasonal_Enter_{0}";

  engine::Ref<engine::Image> mainImg;
  engine::Ref<engine::Button> okBtn;
  // The theme whose time ran out.
  int themeIdx = -1;

  void Init(int theme);
  void Hide() override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // One way back per showing, however often a hide is asked for.
  bool leaving_ = false;
};

}  // namespace Kestrune
