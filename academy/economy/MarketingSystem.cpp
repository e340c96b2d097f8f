#include "academy/economy/MarketingSystem.h"

#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/MarketingData.h"

namespace Kestrune {

void MarketingSystem::ResetCount() {
  MarketingData* data = userData_ ? userData_() : nullptr;
  if (!data) return;
  data->nextResetTime = ProjectUtility::GetNextResetTime(TimeSystem::GetCurTime(), 9);
  const auto* table = tables_.GetTable<School_Marketing>();
  if (!table) return;
  // Counts go by list position: row i counts in countList[i].
  const auto& rows = table->DataList();
  for (size_t i = 0; i < rows.size() && i < data->countList.size(); ++i) {
    if (rows[i]->daily_limit() != -1 && data->countList[i]) data->countList[i]->SetValue(0);
  }
}

const School_MarketingData* MarketingSystem::GetTd(int idx) const {
  if (idx == -1) {
    const MarketingData* data = userData_ ? userData_() : nullptr;
    if (!data || !data->IsRunMarketing()) return nullptr;
    idx = data->applyIndex;
  }
  const auto* table = tables_.GetTable<School_Marketing>();
  return table ? table->GetData(idx) : nullptr;
}

}  // namespace Kestrune
