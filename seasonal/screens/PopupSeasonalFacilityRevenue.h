#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardSeasonal;
class ItemShopSeasonalPackage;

// What a facility earns per run and how long a run takes, and the three managers that raise it: the global
// income one, the global speed one and its own; a manager not recruited yet has no section.
class PopupSeasonalFacilityRevenue : public UIBase {
  ENGINE_TYPE(PopupSeasonalFacilityRevenue, UIBase)
  ENGINE_FIELDS(PopupSeasonalFacilityRevenue)

 public:
  KR_UI_PATH(PopupSeasonalFacilityRevenue);

  engine::Ref<engine::Text> titleText;
  engine::Ref<ItemCardSeasonal> facilityCard;
  engine::Ref<engine::Text> facilityLevelText;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> autoEnableObj;
  engine::Ref<engine::GameObject> autoDisableObj;
  engine::Ref<engine::GameObject> rewardManagerRoot;
  engine::Ref<ItemCardSeasonal> rewardManagerCard;
  engine::Ref<engine::Text> rewardManagerLevelText;
  engine::Ref<engine::Text> rewardSkillText;
  engine::Ref<engine::Text> rewardManagerNameText;
  engine::Ref<engine::Text> rewardValueText;
  engine::Ref<engine::GameObject> timeManagerRoot;
  engine::Ref<ItemCardSeasonal> timeManagerCard;
  engine::Ref<engine::Text> timeManagerLevelText;
  engine::Ref<engine::Text> timeSkillText;
  engine::Ref<engine::Text> timeManagerNameText;
  engine::Ref<engine::Text> timeValueText;
  engine::Ref<engine::GameObject> facilityManagerRoot;
  engine::Ref<ItemCardSeasonal> facilityManagerCard;
  engine::Ref<engine::Text> facilityManagerLevelText;
  engine::Ref<engine::Text> facilitySkillText;
  engine::Ref<engine::Text> facilityManagerNameText;
  engine::Ref<engine::Text> facilityValueText;
  engine::Ref<ItemShopSeasonalPackage> itemPackage;
  int fid = -1;

  void Init(int facility);
  void SetRewardManager();
  void SetTimeManager();
  void SetFacilityManager();

 private:
  struct Section {
    engine::GameObject* root;
    ItemCardSeasonal* card;
    engine::Text* level;
    engine::Text* skill;
    engine::Text* name;
    engine::Text* value;
  };
  // `withFacility`: the skill text names this facility.
  void SetSection(const Section& section, int manager, bool withFacility);
};

}  // namespace Kestrune
