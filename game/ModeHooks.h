#pragma once

// Calls of the mode flow into members that other work on the root, the waiting utilities, the offline reward
// and the stage record is completing. Each call uses the member once it exists and otherwise does the least
// that keeps the flow sound, so the flow builds on its own and takes the full forms over without a change.

#include <functional>
#include <utility>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Kestrune::ModeHooks {

namespace detail {
inline engine::Routine EndOfFrames(std::function<void()> action, int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::WaitForEndOfFrame();
  if (action) action();
}
}  // namespace detail

// The root's no-popup queue dropped (no queue: nothing to drop).
template <class Root>
void ClearNoPopup(Root& root) {
  if constexpr (requires { root.ClearNoPopup(); }) root.ClearNoPopup();
}

// `action` after `frames` frame ends, as a routine of the root (so a scene change stops it with the others).
template <class Root>
void WaitEndFrameCallback(Root& root, std::function<void()> action, int frames) {
  if constexpr (requires { root.WaitEndFrameCallback(action, frames); }) {
    root.WaitEndFrameCallback(std::move(action), frames);
  } else {
    if (frames <= 0) {
      if (action) action();
      return;
    }
    root.StartCoroutine(detail::EndOfFrames(std::move(action), frames));
  }
}

// The offline reward's check: true when it shows its popup and will run `onClose` (no reward yet: false).
template <class Utility>
bool CheckOfflineReward(const std::function<void()>& onClose, bool onPause) {
  if constexpr (requires { Utility::CheckOfflineReward(onClose, onPause); })
    return Utility::CheckOfflineReward(onClose, onPause);
  else
    return false;
}

// The stage's walking students into its save list, then a save (at once or deferred). Until the stage record
// writes its students itself, the list stays as loaded and only the leaving time is stamped.
template <class Stage, class Save>
void SaveStudent(Stage& stage, bool isSaveImmediately, Save save, decltype(stage.LastLoginTime) now) {
  if constexpr (requires { stage.SaveStudent(isSaveImmediately); }) {
    stage.SaveStudent(isSaveImmediately);
  } else {
    stage.LastLoginTime = now;
    save(isSaveImmediately);
  }
}

}  // namespace Kestrune::ModeHooks
