#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// Asks how many held boxes to open: one, or all of them up to the opening limit.
class PopupGachaOpen : public UIBase {
  ENGINE_TYPE(PopupGachaOpen, UIBase)
  ENGINE_FIELDS(PopupGachaOpen)

 public:
  KR_UI_PATH(PopupGachaOpen);

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Button> openOneBtn;
  engine::Ref<engine::Text> openOneText;
  engine::Ref<engine::Button> openAllBtn;
  engine::Ref<engine::Text> openAllText;
  std::function<void(int)> selectAction;
  int allOpenCount = 0;

  // `type` a Box_Type key, `count` the boxes held; `select` gets the number chosen.
  void Init(int type, int count, std::function<void(int)> select);
  void OnClickOne();
  void OnClickAll();

 protected:
  void Awake() override;

 private:
  void Select(int n);
};

}  // namespace Kestrune
