#include "player/PackageData.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "game/TimeSystem.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

namespace {

// The timer steps of every package: whole seconds from now until the end while `curTime` has not passed it.
void UpdateTimer(engine::ObservableValue<int>& remain, engine::DateTime end, engine::DateTime curTime) {
  remain.SetValue(curTime <= end ? WholeSeconds(end - curTime) : 0);
}

// The start and end of a package whose row lasts `time` minutes; false (and nothing changed) without such a
// row.
bool StartTimer(const Tables& tables, int packageIdx, engine::DateTime& start, engine::DateTime& end) {
  const auto* packages = tables.GetTable<Package_Data>();
  const auto* row = packages ? packages->GetData(packageIdx) : nullptr;
  if (!row || row->time() <= 0) return false;
  if (start.Ticks() == 0) start = TimeSystem::GetCurTime();
  end = start.AddMinutes(row->time());
  return true;
}

}  // namespace

PackageData::PackageData(int idx, int64_t starttime, const Tables& tables)
    : Index(idx), StartTime(starttime) {
  Init(tables);
}

void PackageData::Init(const Tables& tables) {
  if (StartTimer(tables, Index, StartTime, EndTime)) UpdateRemainTime(TimeSystem::GetCurTime());
}

void PackageData::UpdateRemainTime(engine::DateTime curTime) { UpdateTimer(RemainTimeProperty, EndTime, curTime); }

PairPackageData::PairPackageData(int pid, int idx, bool isPurchase, int64_t starttime, const Tables& tables)
    : PackageIndex(pid), Index(idx), IsPurchase(isPurchase), StartTime(starttime) {
  Init(tables);
}

void PairPackageData::Init(const Tables& tables) {
  if (StartTimer(tables, PackageIndex, StartTime, EndTime)) UpdateRemainTime(TimeSystem::GetCurTime());
}

void PairPackageData::UpdateRemainTime(engine::DateTime curTime) {
  if (IsPurchase.Value()) return;
  UpdateTimer(RemainTimeProperty, EndTime, curTime);
}

void ManagerPackageData::UpdateRemainTime(engine::DateTime curTime) { UpdateTimer(remainTime, endTime, curTime); }

}  // namespace Kestrune
