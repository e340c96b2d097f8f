#include "progression/PiggyBankSystem.h"

#include <algorithm>

#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "player/PiggyBankData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

void PiggyBankSystem::DailyReset() {
  userData_.SetRecordValue(Config::RecordKeys::PiggyBackDailyNoti, 1);
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1);
}

void PiggyBankSystem::Init() {
  Tables* tables = Tables::Instance();
  const auto* table = tables ? tables->GetTable<Piggy_Bank>() : nullptr;
  if (!table || table->DataList().empty()) return;
  int highest = 0;
  for (const auto& row : table->DataList()) highest = std::max(highest, row->level());
  maxLevel = highest;
}

PiggyBankData* PiggyBankSystem::userData() const {
  return userData_.mainData ? userData_.mainData->PiggyBankData.get() : nullptr;
}

const Piggy_BankData* PiggyBankSystem::curTableData() const {
  const PiggyBankData* bank = userData();
  Tables* tables = Tables::Instance();
  const auto* table = tables ? tables->GetTable<Piggy_Bank>() : nullptr;
  return bank && table ? table->GetData(bank->levelProp.Value()) : nullptr;
}

bool PiggyBankSystem::IsBuyable() const {
  const Piggy_BankData* row = curTableData();
  const PiggyBankData* bank = userData();
  if (!row || !bank || row->min_gem() <= 0) return false;
  return bank->levelProp.Value() < maxLevel && bank->saveGemProp.Value() >= row->min_gem();
}

int PiggyBankSystem::GetToTargetGem(int level) {
  Tables* tables = Tables::Instance();
  auto* table = tables ? tables->GetTable<Piggy_Bank>() : nullptr;
  const Piggy_BankData* row = table ? table->GetData(level) : nullptr;
  return row ? row->max_gem() : -1;
}

}  // namespace Kestrune
