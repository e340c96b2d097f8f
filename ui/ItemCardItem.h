#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

// The item child of a reward card: an icon and a count.
class ItemCardItem : public engine::Behaviour {
  ENGINE_TYPE(ItemCardItem, engine::Behaviour)
  ENGINE_FIELDS(ItemCardItem)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> countText;
  int type = -1;
  int idx = -1;

  // The reward's icon and its count: money-like currencies in the short money form, the rest in full digits;
  // a time-travel item shows what it is worth now, whatever its amount.
  virtual void Set(int rewardType, int rewardIdx, const engine::BigInteger& amount);
  // A sprite of the owner's; the count shows only above 0.
  void SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm);
  // A sprite and a text; the count shows only for a text that is not empty.
  void SetCustomItem(engine::Sprite* sprite, const std::string& text);
  // The worth of a time-valued item follows the academy's income: read again here.
  virtual void RefreshText();

  // The count line as it stands (empty without a count text).
  std::string CountLine() const;

  // The count of an (type, index, amount) reward as a card writes it.
  static std::string CountString(int rewardType, int rewardIdx, const engine::BigInteger& amount);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  engine::BigInteger amount_;
  bool refreshable_ = false;
};

}  // namespace Kestrune
