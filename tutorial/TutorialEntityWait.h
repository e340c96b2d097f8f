#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "tutorial/TutorialEntity.h"

namespace Kestrune {

// Steps that raise or lower one of the director's stop flags and complete at once. The flags outlive the step
// and the tutorial until another step changes them (a skip lowers the working and popup stops).
class TutorialEntityStopBase : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityStopBase, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityStopBase)

 public:
  bool stop = false;

  void StartEntity() override {
    Flag() = stop;
    Done();
  }

 protected:
  virtual bool& Flag() = 0;
};

// Students and slot timers stand still.
class TutorialEntityWorkingStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntityWorkingStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// Room taps open nothing.
class TutorialEntityPopupStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntityPopupStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// Naps wait.
class TutorialEntitySleepStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntitySleepStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

// No new students arrive.
class TutorialEntitySpawnStop : public TutorialEntityStopBase {
  ENGINE_TYPE(TutorialEntitySpawnStop, TutorialEntityStopBase)

 protected:
  bool& Flag() override;
};

}  // namespace Kestrune
