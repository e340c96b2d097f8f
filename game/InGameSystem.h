#pragma once

#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "game/InGameMode.h"

namespace Kestrune {

// Starts the mode scenes and moves the main mode between stages; owned by the game root.
class InGameSystem {
 public:
  // The registered mode scene component; empty during a switch.
  engine::Ref<InGameMode> CurInGame;
  // The coming start-of-stage chain follows a stage move.
  bool nextStage = false;
  // The first start-of-stage chain ran to its end; never reset once true.
  bool InitPopupDone = false;
  // A start-of-stage chain was started since the last mode change or stage move.
  bool firstInit = false;
  // Subscriptions owned by the start-of-stage chain.
  engine::SubscriptionGroup disposables;
  bool inInitPopups = false;

  bool ReadyInGame() const { return firstInit; }

  void RegisteInGame(InGameMode* mode) { CurInGame = mode; }

  // The registered mode when it is a T, else null.
  template <class T>
  T* GetInGame() const {
    return dynamic_cast<T*>(CurInGame.Get());
  }
};

}  // namespace Kestrune
