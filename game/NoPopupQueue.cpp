#include "game/NoPopupQueue.h"

#include <algorithm>

#include "core/ui/UISystem.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"
#include "game/InGameSystem.h"
#include "progression/MissionSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {
// Frame times are sums of float deltas: 180 frames of 1/60 s must reach 3 seconds.
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

NoPopupQueue::NoPopupQueue(engine::Behaviour& owner, Screen screen)
    : owner_(owner), screen_(screen), life_(std::make_shared<NoPopupQueue*>(this)) {}

void NoPopupQueue::WaitNoPopupCallback(Action action, int priority) {
  NoPopupActions.emplace_back(priority, std::move(action));
  std::stable_sort(NoPopupActions.begin(), NoPopupActions.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  StartNoPopupProc();
}

void NoPopupQueue::StartNoPopupProc() {
  if (noPopupProc) owner_.StopCoroutine(noPopupProc);
  noPopupProc = owner_.StartCoroutine(WaitNoPopup());
}

void NoPopupQueue::NextNoPopupAction() {
  if (NoPopupActions.empty()) return;
  Action action = std::move(NoPopupActions.front().second);
  NoPopupActions.erase(NoPopupActions.begin());
  std::weak_ptr<NoPopupQueue*> life = life_;
  Continuation next = [life] {
    if (auto self = life.lock()) (*self)->StartNoPopupProc();
  };
  if (action)
    action(std::move(next));
  else
    next();
}

void NoPopupQueue::ClearNoPopup() {
  NoPopupActions.clear();
  if (noPopupProc) owner_.StopCoroutine(noPopupProc);
  noPopupProc = {};
}

bool NoPopupQueue::IsBusy() const {
  if (screen_.ui && screen_.ui->GetOpenPopupCount() > 0) return true;
  if (screen_.mission && screen_.mission->OnShortCut) return true;
  if (screen_.tutorial && screen_.tutorial->IsActive(-1)) return true;
  if (screen_.inGame && !screen_.inGame->InitPopupDone) return true;
  if (screen_.mode && *screen_.mode == GameType::Seasonal && screen_.seasonal &&
      screen_.seasonal->IsPlayingLevelUpAni)
    return true;
  return screen_.ui && screen_.ui->loadCount() != 0;
}

engine::Routine NoPopupQueue::WaitNoPopup() {
  int quiet = 0;
  float shortCutTime = 0;
  while (true) {
    co_await engine::WaitForEndOfFrame();
    if (IsBusy()) quiet = 0;
    if (screen_.mission && screen_.mission->OnShortCut) {
      shortCutTime += engine::Time::deltaTime();
      if (shortCutTime + kTimeEpsilon >= kShortCutHoldSeconds) {
        screen_.mission->OnShortCut = false;
        shortCutTime = 0;
      }
    }
    // Counted also after a busy reset: an action fires at the fourth quiet frame end after the last busy one.
    if (++quiet >= kQuietFrameEnds) {
      // The handle is left to the next start: an action that restarts the wait replaces it.
      NextNoPopupAction();
      co_return;
    }
  }
}

}  // namespace Kestrune
