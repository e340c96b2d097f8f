/*
 * Gives the sudden-event popups short, null-tolerant ways to the game root, the stage data, an
 * event's design row and an ability's value. Stage and Ability start from Root and yield null and
 * 0 before the game exists, while Row reads the tables on its own.
 */
#include "academy/screens/SuddenEventPopupParts.h"

#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune::SuddenEventPopupParts {

GameRoot* Root() { return GameRoot::GetInstance(); }

StageData* Stage() {
  GameRoot* root = Root();
  UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  return main ? main->StageData.get() : nullptr;
}

const Sudden_EventData* Row(const SuddenEventData* data, const char* popup) {
  if (!data) return nullptr;
  const Tables* tables = Tables::Instance();
  const Sudden_Event* table = tables ? tables->GetTable<Sudden_Event>() : nullptr;
  const Sudden_EventData* row = table ? table->GetData(data->index) : nullptr;
  // A missing table is reported the same way as a missing row; null data has already returned
  // silently.
  if (!row) engine::Log::Warning("{}: Sudden_Event has no row {}; the popup closes", popup, data->index);
  return row;
}

int Ability(AbilityType type) {
  GameRoot* root = Root();
  return root ? root->MagicStoneSystem().GetValueAbility(type, false) : 0;
}

int First(const std::vector<int>& list) { return list.empty() ? 0 : list.front(); }

}  // namespace Kestrune::SuddenEventPopupParts
