#pragma once

#include <functional>
#include <string>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
}  // namespace engine

namespace Kestrune {

class ItemCardFacility;
class ItemCardItem;
class ItemCardManager;
class ItemToolTip;

// The reward card of the seasonal mode: item, manager or facility child, tooltip on tap, NEW mark.
class ItemCardSeasonal : public engine::Behaviour {
  ENGINE_TYPE(ItemCardSeasonal, engine::Behaviour)
  ENGINE_FIELDS(ItemCardSeasonal)

 public:
  engine::Ref<ItemCardItem> itemCard;
  engine::Ref<ItemCardManager> managerCard;
  engine::Ref<ItemCardFacility> facilityCard;
  engine::Ref<ItemToolTip> toolTip;
  engine::Ref<engine::Button> itemBtn;
  engine::Ref<engine::GameObject> newObj;
  float toolTipTime = 3;
  engine::RoutineHandle toolTipProc;
  int rewardIdx = -1;
  int rewardType = -1;
  std::function<bool(int)> onClickEvent;

  // A -1 type or index deactivates the card; a valid reward leaves showing it to the owner.
  virtual void Set(int type, int idx, const engine::BigInteger& amount);
  void Set(const Config::RewardInfo* reward);
  void Set(const Config::RewardInfo& reward) { Set(&reward); }
  void SetManager(int idx, int count);
  void SetOpen(bool open);
  void SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm);
  void SetCustomTooltip(const std::string& text);
  // NEW for a seasonal facility or manager not yet owned.
  void CheckNewMark();
  void RefreshText();
  void OnClickItem();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void HideChildren();
};

}  // namespace Kestrune
