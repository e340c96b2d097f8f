#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"
#include "game/InGameMode.h"

namespace Kestrune {

// The seasonal mode's scene component. So far its start-of-stage chain, a frame after the mode loads (once the
// scene change has finished): the active loading screen is hidden, then the actions other systems deferred to
// the seasonal mode run one at a time.
class InGameSeasonal : public InGameMode {
  ENGINE_TYPE(InGameSeasonal, InGameMode)

 public:
  void Load() override;
  // The chain has run to its end.
  bool IsInitPopupsDone() const { return initPopupsDone_; }

 private:
  engine::Routine DelayStart();
  void InitPopups();
  bool initPopupsDone_ = false;
};

}  // namespace Kestrune
