#include "academy/economy/SuddenEventSystem.h"

#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void SuddenEventSystem::DailyReset() {
  if (userData_.GetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount) > 0)
    userData_.ResetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount);
}

namespace {
// The shuttle: its school bus brings students.
constexpr int kShuttleEvent = 3;
}  // namespace

int SuddenEventSystem::GetShuttleStudentCount() const {
  const GameRoot* root = GameRoot::GetInstance();
  const auto* table = root ? root->Tables().GetTable<Sudden_Event>() : nullptr;
  const Sudden_EventData* row = table ? table->GetData(kShuttleEvent) : nullptr;
  if (!row) {
    engine::Log::Warning("SuddenEventSystem: Sudden_Event has no row {}; the shuttle brings no student", kShuttleEvent);
    return 0;
  }
  return row->student_recruit_count();
}

}  // namespace Kestrune
