#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class ItemManagerLegendaryAbility;
class ItemSelectManager;
class Legendary_Manager_InfoData;

// The choice of one legendary manager as the one-time event's reward: every legendary manager but the gem one,
// the chosen one's ability now and next, and OK handing its index to the opener.
class PopupManagerSelect : public UIBase {
  ENGINE_TYPE(PopupManagerSelect, UIBase)
  ENGINE_FIELDS(PopupManagerSelect)

 public:
  KR_UI_PATH(PopupManagerSelect);

  engine::Ref<engine::Button> okBtn;
  std::vector<engine::Ref<ItemSelectManager>> cardList;
  engine::Ref<ItemManagerLegendaryAbility> abilitySlot;
  std::function<void(int)> onSelect;
  std::vector<const Legendary_Manager_InfoData*> managerIndexList;
  int selectIndex = 0;

  void Init(std::function<void(int)> select) { onSelect = std::move(select); }
  bool OnClickManager(int listIdx);
  void OnClickOk();
  void OnShowBefore() override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
