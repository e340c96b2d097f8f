#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Counts the error-level messages of the run. The save routine keeps its backup copy only while the count is 0,
// so that a session that went wrong does not overwrite the last good backup. One lives on the game root.
class ExceptionManager : public engine::Behaviour {
  ENGINE_TYPE(ExceptionManager, engine::Behaviour)

 public:
  // A store error that the game recovers from on its own; it does not count.
  static constexpr const char* IgnoredErrorText = "product attempted to get unknown product";

  ExceptionManager();
  ~ExceptionManager() override;

  // Errors so far; never reset while the game runs.
  int ErrorCount = 0;

  // Whether a message of this level and text adds to the count.
  static bool Counts(engine::LogType type, const std::string& message);

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();
  int subscription_ = 0;
};

}  // namespace Kestrune
