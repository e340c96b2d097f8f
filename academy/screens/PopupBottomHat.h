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

class SortingHatData;
class ItemFacilityUpgrade;

// The sorting hat's panel: one row per slot of the current stage, to level the open slots up and add the next
// one, with the hat's students per minute.
class PopupBottomHat : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomHat, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomHat)

 public:
  KR_UI_PATH(PopupBottomHat);

  PopupBottomHat() : PopupBottomBase(Config::FacilityType::AdmissionHat) {}

  engine::Ref<engine::Text> titleText;
  // Students per minute.
  engine::Ref<engine::Text> timeText;
  // The row items, one per slot; a stage with more slots than items shows only the first ones.
  std::vector<engine::Ref<ItemFacilityUpgrade>> itemList;
  std::shared_ptr<SortingHatData> userData;
  // The hat's place on the students' route.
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
