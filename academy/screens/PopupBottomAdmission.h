#pragma once

#include <memory>
#include <vector>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class AdmissionData;
class ItemFacilityUpgrade;

// The admission office's panel: one row per desk of the current stage, to level the open desks up and add the
// next one, with the office's students per minute and the average pay of a desk. Main mode only.
class PopupBottomAdmission : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomAdmission, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomAdmission)

 public:
  KR_UI_PATH(PopupBottomAdmission);

  PopupBottomAdmission() : PopupBottomBase(Config::FacilityType::AdmissionHat) {}

  engine::Ref<engine::Text> titleText;
  // Students per minute.
  engine::Ref<engine::Text> timeText;
  // What a desk pays on average.
  engine::Ref<engine::Text> revenueText;
  // The row items, one per desk; a stage with more desks than items shows only the first ones.
  std::vector<engine::Ref<ItemFacilityUpgrade>> itemList;
  std::shared_ptr<AdmissionData> userData;
  // The office's place on the students' route.
  int order = 0;

  void Init(int roomOrder);
  void RefreshSlotValue();
  // The level-up and add buttons of row `slotIdx`; none for a row the panel does not have.
  engine::Transform* GetLevelBtnTrans(int slotIdx) const;
  engine::Transform* GetAddBtnTrans(int slotIdx) const;

 protected:
  void OnPanelOff() override;
};

}  // namespace Kestrune
