#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The screen for a currency the player lacks and cannot buy at once. So far it shows the missing trophy
// material; where to get it comes with the shop.
class PopupLackCurrency : public UIBase {
  ENGINE_TYPE(PopupLackCurrency, UIBase)
  ENGINE_FIELDS(PopupLackCurrency)

 public:
  KR_UI_PATH(PopupLackCurrency);

  engine::Ref<engine::Button> popupCloseBtn;
  // The currency's name and the missing count.
  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textNeed;

  // The missing trophy material last given.
  int needCount = 0;

  void InitTrophy(int needCount);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
