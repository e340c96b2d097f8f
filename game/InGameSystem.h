#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "game/GameType.h"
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

  // Shows the mode's loading screen full screen, then loads its atlases and scene.
  void StartGame(GameType type, std::function<void()> loadCallback, bool nextStage);
  // Enters a mode: the main mode's stage tables first, then StartGame.
  void ChangeMode(GameType type, std::function<void()> action);
  // Re-enters the main mode at CurStageIdx once it was changed; with `Init` it only prepares the stage (start-up
  // enters the mode itself). The step runs at the end of the frame.
  void NextGameStage(bool Init, bool nextStage);
  // CurStageIdx becomes `stage`; a stage record of another stage is replaced by a new one.
  void InitStageData(int stage);
};

}  // namespace Kestrune
