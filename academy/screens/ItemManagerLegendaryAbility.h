#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class Legendary_Manager_UpgradeData;
class ValueTextComponent;
enum class LegendManagerStat;

// The ability of a legendary manager: its value now and after the next level, or its lock face while the
// value at the current level is below 1. The Gem ability shows its claim interval and its gems per claim.
class ItemManagerLegendaryAbility : public engine::Behaviour {
  ENGINE_TYPE(ItemManagerLegendaryAbility, engine::Behaviour)
  ENGINE_FIELDS(ItemManagerLegendaryAbility)

 public:
  engine::Ref<engine::GameObject> openObj;
  engine::Ref<engine::Image> statIcon;
  engine::Ref<engine::Text> statName;
  engine::Ref<engine::GameObject> singleValueRoot;
  engine::Ref<ValueTextComponent> singleValueComp;
  engine::Ref<engine::GameObject> autoValueRoot;
  engine::Ref<ValueTextComponent> autoTimeComp;
  engine::Ref<ValueTextComponent> autoValueComp;
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::Image> lockStatIcon;
  engine::Ref<engine::Text> lockStatName;
  engine::Ref<engine::Animator> anim;
  bool isClose = false;

  // `nextTd` null at the maximum.
  void Set(LegendManagerStat stat, const Legendary_Manager_UpgradeData* curTd, const Legendary_Manager_UpgradeData* nextTd);
  void PlayUpgrade();

  // The value text of the single-value abilities (all but Gem).
  static std::string ValueText(LegendManagerStat stat, int statValue);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnEnable() override;
};

}  // namespace Kestrune
