#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "game/GameType.h"
#include "game/InGameMode.h"

namespace Kestrune {

class StepChain;
class UserDataSystem;

// Starts the mode scenes, moves the main mode between stages and runs the start-of-stage chain; owned by the
// game root.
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

  // Shows the mode's loading screen full screen, loads the mode's atlases, then its scene; `loadCallback` runs
  // once the scene is loaded.
  void StartGame(GameType type, std::function<void()> loadCallback, bool nextStage);
  // Enters a mode: the main mode's stage tables first, then StartGame; `action` runs once the scene is loaded.
  void ChangeMode(GameType type, std::function<void()> action);
  // Moves the main mode to `stage`: the students are kept, the mode unloaded, and at the end of the frame the
  // stage's data and every system are set up again before the mode starts behind the Stage loading screen.
  void MoveGameStage(int stage);
  // Re-enters the main mode at CurStageIdx once it was changed; with `Init` it only prepares the stage (start-up
  // enters the mode itself). It saves the stage being left at once; at the end of the frame the new stage's
  // record is built and saved at once, so "Master.dat" always holds one stage whole.
  void NextGameStage(bool Init, bool nextStage);
  // CurStageIdx becomes `stage`; a stage record of another stage is replaced by a new one (and the shop's daily
  // counters reset with it).
  void InitStageData(int stage);

  // Builds and starts the start-of-stage chain of the main mode. Steps that can finish at once run before it
  // returns.
  void InitPopups();
  // Drops the start-of-stage chain under way, if any, with its subscriptions: none of its steps runs any more,
  // and a step's late continuation neither moves it on nor ends the next chain (a reload of the game).
  void StopInitPopups();
  // Sends "m_stage_start" with the stage and its fame points.
  void SendStageStartLog();

 private:
  // The end-of-frame step of a stage move, shared by MoveGameStage and NextGameStage.
  void ReinitStage(int stage);
  // Saves at once with the index of the stage record, which is still the stage being left.
  static void SaveStageBeingLeft(UserDataSystem& user);
  // The chain being built or running; each chain gets a new one.
  std::shared_ptr<StepChain> chain_;
};

}  // namespace Kestrune
