#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/GameType.h"

namespace engine {
class Behaviour;
}

namespace Kestrune {

class InGameSystem;
class MissionSystem;
class SeasonalSystem;
class TutorialSystem;
class UISystem;

// The game root's queue of actions that wait for a quiet screen (an event start, a level-up, an offer, an
// advert). Actions run one at a time, lowest priority first, each once the screen has been quiet for five frame
// ends in a row; an action gets a continuation to call when it is done, which starts the wait for the next one.
// The waiting routine runs on the owner (the root), so it stops with the owner's routines. Main thread only.
class NoPopupQueue {
 public:
  using Continuation = std::function<void()>;
  using Action = std::function<void(Continuation)>;

  // What the busy test reads. An entry left null counts as quiet.
  struct Screen {
    UISystem* ui = nullptr;
    MissionSystem* mission = nullptr;
    TutorialSystem* tutorial = nullptr;
    InGameSystem* inGame = nullptr;
    SeasonalSystem* seasonal = nullptr;
    // The root's current mode.
    const GameType* mode = nullptr;
  };

  // Frame ends in a row the screen must be quiet before an action runs.
  static constexpr int kQuietFrameEnds = 5;
  // Scaled seconds after which the queue clears a mission short-cut that nobody cleared.
  static constexpr float kShortCutHoldSeconds = 3.0f;

  // `owner` runs the waiting routine and must outlive the queue's use.
  NoPopupQueue(engine::Behaviour& owner, Screen screen);
  NoPopupQueue(const NoPopupQueue&) = delete;
  NoPopupQueue& operator=(const NoPopupQueue&) = delete;

  // Sorted by ascending priority; equal priorities keep the order they were added in.
  std::vector<std::pair<int, Action>> NoPopupActions;
  // The running wait; empty when none runs.
  engine::RoutineHandle noPopupProc;

  // Adds the action and restarts the wait from a zero count.
  void WaitNoPopupCallback(Action action, int priority);
  // Stops the running wait, if any, and starts a new one from a zero count.
  void StartNoPopupProc();
  // Runs the first queued action with StartNoPopupProc as its continuation; nothing when the queue is empty.
  void NextNoPopupAction();
  // Drops every queued action and stops the wait (mode changes, stage moves, a reload of the game).
  void ClearNoPopup();

  // A popup is open or loading, a mission short-cut guides the player, a tutorial runs, the start-of-stage
  // chain has not finished, or the seasonal level-up plays in the seasonal mode.
  bool IsBusy() const;

 private:
  engine::Routine WaitNoPopup();

  engine::Behaviour& owner_;
  Screen screen_;
  // Continuations handed to actions hold this weakly, so one called after the queue is gone does nothing.
  std::shared_ptr<NoPopupQueue*> life_;
};

}  // namespace Kestrune
