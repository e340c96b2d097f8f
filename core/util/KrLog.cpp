/*
 * Passes each message on unchanged, adding only its level. Text sent through LogError therefore
 * reaches the check in ExceptionManager::Counts.
 */
#include "core/util/KrLog.h"

#include "engine/base/Log.h"

namespace Kestrune {

void KrLog::Log(const std::string& message) { engine::Log::Write(engine::LogType::Info, message); }

void KrLog::LogWarning(const std::string& message) { engine::Log::Write(engine::LogType::Warning, message); }

void KrLog::LogError(const std::string& message) { engine::Log::Write(engine::LogType::Error, message); }

}  // namespace Kestrune
