#include "core/util/ExceptionManager.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ExceptionManager);

ExceptionManager::ExceptionManager() {
  // From creation, not from Awake: errors logged while the game root's object is still inactive count too. The
  // handler holds a weak handle, since a delivery already under way may reach it after destruction.
  subscription_ = engine::Log::Subscribe([self = engine::Ref<ExceptionManager>(this)](engine::LogType type,
                                                                                       const std::string& message) {
    if (ExceptionManager* live = self.Get(); live && Counts(type, message)) ++live->ErrorCount;
  });
}

ExceptionManager::~ExceptionManager() { Unsubscribe(); }

void ExceptionManager::OnDestroy() { Unsubscribe(); }

void ExceptionManager::Unsubscribe() {
  if (subscription_ == 0) return;
  engine::Log::Unsubscribe(subscription_);
  subscription_ = 0;
}

bool ExceptionManager::Counts(engine::LogType type, const std::string& message) {
  return type == engine::LogType::Error && message.find(IgnoredErrorText) == std::string::npos;
}

}  // namespace Kestrune
