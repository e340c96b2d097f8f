#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class ItemCurrencyGroup;

// Stop and collect: shows the lucky-bead bank and pays it when confirmed.
class PopupLuckyBeedNotice : public UIBase {
  ENGINE_TYPE(PopupLuckyBeedNotice, UIBase)
  ENGINE_FIELDS(PopupLuckyBeedNotice)

 public:
  KR_UI_PATH(PopupLuckyBeedNotice);

  engine::Ref<ItemCurrencyGroup> rewardGroup;
  engine::Ref<engine::Button> giveupBtn;
  engine::Ref<engine::Button> cancelBtn;

  void Init();
  // Ends the run with the bank paid.
  void GiveUp();

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace Kestrune
