#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The lucky-bead bank as a row of currency counters, one per currency the board can pay.
class ItemCurrencyGroup : public engine::Behaviour {
  ENGINE_TYPE(ItemCurrencyGroup, engine::Behaviour)
  ENGINE_FIELDS(ItemCurrencyGroup)

 public:
  struct ItemCurrency {
    ENGINE_FIELDS(ItemCurrency)
   public:
    Config::CurrencyID Id = Config::CurrencyID::Money;
    engine::Ref<engine::GameObject> Obj;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::Text> valueText;
    // The amount shown.
    engine::BigInteger curValue{0};
    engine::Tween count;

    void Clear();
    void Set(const engine::BigInteger& value);
  };

  std::vector<ItemCurrency> itemList;
  std::map<Config::CurrencyID, ItemCurrency*> itemDict;

  // Clear, then the bank.
  void Set();
  // Every counter at 0, registered under its currency.
  void Clear();
  // Shows every entry of the bank.
  void Refresh();
  // Shows one reward's amount on its currency's counter, when the group has one.
  void Set(const Config::RewardInfo& reward);
  void PlayAni(int rewardIdx, const std::string& state);
  void PlayAni(const std::string& state);

  // Animation events. Counter `arrIdx` counts up to the bank's amount of its currency in 0.2 s.
  void PlayTween(int arrIdx);
  // After a failed pick: the result popup, unless it shows already.
  void ShowFailPopup();
  // The amount the counter of `currency` shows; -1 when the group has none.
  engine::BigInteger Shown(int currency) const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void OnDisable() override;
  void OnDestroy() override;
};

// On each counter's object: its animator's "PlayTween" and "ShowFailPopup" events reach the group above, with the
// counter's place in the group.
class ItemCurrencyGroupRelay : public engine::Behaviour {
  ENGINE_TYPE(ItemCurrencyGroupRelay, engine::Behaviour)
  ENGINE_FIELDS(ItemCurrencyGroupRelay)

 public:
  int arrIdx = 0;

  void PlayTween();
  void ShowFailPopup();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
