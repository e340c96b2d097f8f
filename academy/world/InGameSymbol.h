#pragma once

#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class ClassData;

// The symbol standing in a class room: whether the class owns it, whether its effect applies, and a red dot
// while the player can afford its next level; a tap opens the symbol popup. Only an active symbol may turn a
// study into focus work. It shows only once symbols are open.
class InGameSymbol : public engine::Behaviour {
  ENGINE_TYPE(InGameSymbol, engine::Behaviour)
  ENGINE_FIELDS(InGameSymbol)

 public:
  // The symbol's index in Symbol_Upgrade.
  int Index = 0;
  // Shown while the symbol level is below 1, and above 0.
  engine::Ref<engine::GameObject> lockObj;
  engine::Ref<engine::GameObject> unlockObj;
  // Shown while a higher level is reachable but not bought.
  engine::Ref<engine::GameObject> inactiveObj;
  engine::Ref<engine::GameObject> activeObj;
  // Shown while the symbol does not apply.
  engine::Ref<engine::GameObject> noneApplyObj;
  engine::Ref<engine::GameObject> reddot;
  std::shared_ptr<ClassData> userData;
  // The class record's watches and the wait for symbols to open.
  engine::SubscriptionGroup disposables;
  // The watch of the gem balance.
  engine::SubscriptionGroup reddotDispose;

  bool IsActive() const { return isActive_; }
  // Binds the symbol to its class's record (the class room calls it when it opens).
  void Init(std::shared_ptr<ClassData> data);
  // What shows, and whether the symbol applies: it does unless the class's step level requires a level above
  // the one bought.
  void SetState();
  // The red dot: the next level has a price in gems that the player can pay.
  void CheckRedDot(int notUse);
  // Opens the symbol popup for this class and symbol.
  void OnClickSymbol();
  int CalcSoul(int origin) const { return origin; }
  // The highest level the class's step level requires (0 for none).
  int ReachableLevel() const;

 protected:
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  bool isActive_ = false;
};

}  // namespace Kestrune
