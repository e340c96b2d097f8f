#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class CafeteriaData;

// The cafeteria's bottom panel. So far it knows the cafeteria it shows and closes; its upgrades come with the
// facility panels.
class PopupBottomCafeteria : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomCafeteria, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomCafeteria)

 public:
  KR_UI_PATH(PopupBottomCafeteria);

  PopupBottomCafeteria() : PopupBottomBase(Config::FacilityType::Cafeteria) {}

  engine::Ref<engine::Button> popupCloseBtn;
  // The cafeteria shown; none before Init.
  std::shared_ptr<CafeteriaData> userData;

  void Init(std::shared_ptr<CafeteriaData> data) {
    userData = std::move(data);
    MissionGuideOn(-1);
    RunActionOnInit();
  }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
