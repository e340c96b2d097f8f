#pragma once

#include <functional>
#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "core/util/InplaceAction.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
}

namespace Kestrune {

// The study-result emoji over a student: cleared, failed, retry, or surprise at a full wait line. A pooled effect; the
// caller sets how long it stays.
class InGameStudyResultUI : public Effect {
  ENGINE_TYPE(InGameStudyResultUI, Effect)
  ENGINE_FIELDS(InGameStudyResultUI)

 public:
  static const EffectPathAttribute& EffectPath() { return EffectKeys::InGameStudyResultUI; }

  engine::Ref<engine::Animator> ani;

  // Plays "Retry", or "Clear_0N" / "Fail_0N" with N drawn from 1 to 4; `onEnd` runs `waitTime` seconds later.
  void SetResult(bool success, bool retry, int waitTime, InplaceAction onEnd);
  // Plays "Surprise" from the start.
  void SetFullLine();
  // The state the last call played.
  const std::string& PlayedState() const { return played_; }

 protected:
  // Put back in the pool before its wait ran out: the end still runs, so whoever waits on it goes on.
  void OnDisable() override;

 private:
  engine::Routine WaitEnd(int waitTime);
  void RunEnd();
  engine::RoutineHandle endEventProc;
  InplaceAction onEnd_;
  std::string played_;
};

}  // namespace Kestrune
