#pragma once

#include <functional>
#include <vector>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// A burst of currency sprites with a "+N" line that rushes to the HUD counter of its currency; the counter
// moves when it lands.
class CurrencyEffect : public Effect {
  ENGINE_TYPE(CurrencyEffect, Effect)
  ENGINE_FIELDS(CurrencyEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::CurrencyEffect; }
  static constexpr float kFlyTime = 1.6f;
  static constexpr float kGatherDelay = 1.0f;
  static constexpr float kGatherTime = 0.6f;
  static constexpr float kSpread = 50.0f;
  static constexpr const char* kLandSound = "effect_currency_get";

  struct CurrencyEffectInfo {
    ENGINE_FIELDS(CurrencyEffectInfo)
   public:
    int ID = 0;
    // The group's children fly, all but the last (its particles).
    engine::Ref<engine::GameObject> Obj;
  };

  std::vector<CurrencyEffectInfo> itemList;
  engine::Ref<engine::Text> RewardCount;
  engine::Ref<engine::Animator> RewardAnim;

  void Set(int currencyID, const engine::BigInteger& currencyCount, engine::Vector3 worldStartPos,
           engine::Vector3 worldEndPos, std::function<void()> OnEnd, float delay, bool isShowText, float delayOnEnd);
  // Every tween of the group's children stopped and each back at its local origin.
  static void InitPos(engine::GameObject* targetObj);

  // The flight is driven by Set alone.
  void Play(engine::Vector3, engine::Transform*) override {}
  void Play() override {}

  // Ends a flight still in the air: its landing (currency synced) and its end run now, once; its later steps
  // never run.
  void FinishFlight();
  // A flight has been set and has not ended.
  bool IsFlying() const { return !ended_; }
  // Handles of the sprites' gather tweens this instance holds: those of its flight, none once it is back.
  size_t GatherHandleCount() const { return gathers_.size(); }

 protected:
  virtual void HideGroups();
  virtual engine::GameObject* GroupOf(int currencyID) const;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Land();
  void End();
  void KillFlight();
  void ReleaseGathers();
  static engine::Routine PlayAfter(engine::Ref<engine::Animator> anim, float seconds);

  engine::Sequence flight_;
  std::vector<engine::Tween> gathers_;
  std::function<void()> onEnd_;
  int currency_ = -1;
  bool landed_ = true;
  bool ended_ = true;
  // Counts the flights of this instance: a step of an earlier one does nothing.
  int flightNumber_ = 0;
};

// The same flight for the seasonal event's currencies: gems, seasonal money and the seasonal material.
class CurrencyEffectSeasonal : public CurrencyEffect {
  ENGINE_TYPE(CurrencyEffectSeasonal, CurrencyEffect)
  ENGINE_FIELDS(CurrencyEffectSeasonal)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::CurrencyEffectSeasonal; }

  engine::Ref<engine::GameObject> GemItem;
  engine::Ref<engine::GameObject> MoneyItem;
  engine::Ref<engine::GameObject> PotionItem;

 protected:
  void HideGroups() override;
  engine::GameObject* GroupOf(int currencyID) const override;
};

}  // namespace Kestrune
