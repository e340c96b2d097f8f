#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class Seasonal_Facility_InfoData;

// The seasonal facility child of a seasonal reward card.
class ItemCardFacility : public engine::Behaviour {
  ENGINE_TYPE(ItemCardFacility, engine::Behaviour)
  ENGINE_FIELDS(ItemCardFacility)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> countParent;
  engine::Ref<engine::Text> countText;
  int type = -1;
  int idx = -1;
  // The facility's row for the running theme; null outside one.
  const Seasonal_Facility_InfoData* td = nullptr;

  virtual void Set(int rewardType, int rewardIdx, const engine::BigInteger& amount);
  void SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm);
  void SetCustomItem(engine::Sprite* sprite, const std::string& text);
  void RefreshText() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
