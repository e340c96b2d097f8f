#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationRegister;
class HUDMaterial;
class HUDSeasonalBottom;
class ItemCardSeasonal;
class SeasonalFacilityData;
class Seasonal_Facility_EnforceData;
class Seasonal_Facility_InfoData;

// One facility of the facility page: what it earns and how fast, its enforce multiplier now and next, the cards
// and elixir the next enforce level costs, its manager, and the buttons to buy that level, preview the levels
// and show the revenue details.
class ItemFacilityList : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemFacilityList, engine::Behaviour)
  ENGINE_FIELDS(ItemFacilityList)

 public:
  engine::Ref<engine::Text> multipleText;
  engine::Ref<engine::Text> multipleNextText;
  engine::Ref<engine::GameObject> multipleNextIconObj;
  std::vector<engine::Ref<engine::Text>> nameText;
  engine::Ref<ItemCardSeasonal> item;
  engine::Ref<ItemCardSeasonal> manager;
  engine::Ref<engine::Image> managerLockImage;
  engine::Ref<engine::Text> facilityLevelText;
  engine::Ref<engine::Text> managerLevelText;
  engine::Ref<engine::Image> facilityImage;
  engine::Ref<engine::Button> previewBtn;
  engine::Ref<engine::Button> detailBtn;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Button> upBtn;
  engine::Ref<GameNotificationRegister> upRedDot;
  engine::Ref<GameNotificationRegister> yellowDot;
  engine::Ref<engine::Text> upCardText;
  engine::Ref<engine::Text> upMaterialText;
  engine::Ref<engine::GameObject> lockObj;
  std::string enableTextColorKey = "TextColor_Black";
  std::string disableTextColorKey = "TextColor_Red";

  const Seasonal_Facility_InfoData* td = nullptr;
  std::shared_ptr<SeasonalFacilityData> userData;
  const Seasonal_Facility_EnforceData* upTd = nullptr;
  // The shortfall was bought in the shortage popup; cleared after every click.
  bool gemUpgrade = false;

  void Set(const Seasonal_Facility_InfoData* ftd);
  void RefreshText() override;
  void OnClickUpgrade();
  void OnClickPreview();
  void OnClickDetail();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

 private:
  void SetManagerInfo();
};

// The theme's facilities, one row each, rebuilt from the tables at every show.
class PageSeasonalFacility : public FullScreenUI, public ILocalizeRefresh {
  ENGINE_TYPE(PageSeasonalFacility, FullScreenUI)
  ENGINE_FIELDS(PageSeasonalFacility)

 public:
  KR_UI_PATH(PageSeasonalFacility);

  engine::Ref<HUDMaterial> hudMaterial;
  // The row slots of the template, in display order.
  std::vector<engine::Ref<ItemFacilityList>> itemList;
  engine::Ref<HUDSeasonalBottom> hudBottom;

  void OnShowBefore() override;
  void RefreshText() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
};

}  // namespace Kestrune
