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

class ItemCardItem;
class ItemCardManager;
class ItemToolTip;

// The reward card of the main game: one reward shown through its item or its manager child, a tooltip on tap
// and a NEW mark. Screens own their cards in their layouts and drive them through these operations.
class ItemCardTotal : public engine::Behaviour {
  ENGINE_TYPE(ItemCardTotal, engine::Behaviour)
  ENGINE_FIELDS(ItemCardTotal)

 public:
  engine::Ref<ItemCardItem> itemCard;
  engine::Ref<ItemCardManager> managerCard;
  engine::Ref<ItemToolTip> toolTip;
  // The tap target; the button on the card's own object when unset.
  engine::Ref<engine::Button> itemBtn;
  float toolTipTime = 3;
  engine::Ref<engine::GameObject> newMark;
  engine::RoutineHandle toolTipProc;
  int rewardType = -1;
  int rewardIdx = -1;
  engine::BigInteger rewardValue{0};
  // The owner's tap handler, called with -1; true when it has handled the tap.
  std::function<bool(int)> onClickEvent;

  // A -1 type or index hides the card and keeps the reward it held.
  virtual void Set(int type, int idx, const engine::BigInteger& amount);
  // A missing record hides the card.
  void Set(const Config::RewardInfo* reward);
  void Set(const Config::RewardInfo& reward) { Set(&reward); }
  // What is shown changes; the reward held does not.
  void SetManager(int idx, int count);
  void SetOpen(bool open);
  void SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm);
  void SetCustomTooltip(const std::string& text);
  void SetNew(bool on);
  // After a change of language (and of income, for time-valued items).
  virtual void RefreshText();
  void OnClickItem();

  // The tooltip's life after a tap: three frame ends, then until `seconds` have passed or the primary button
  // goes down (ending early when the tooltip was closed meanwhile), three frame ends more, hidden.
  static engine::Routine ToolTipRoutine(engine::Ref<ItemToolTip> tip, float seconds);
  // The first manager of the current stage whose class index ends in `idx`; -1 when there is none.
  static int CurStageManager(int idx);
  // A card count as an int, saturated at the int range.
  static int CountOf(const engine::BigInteger& amount);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void HideChildren();
};

}  // namespace Kestrune
