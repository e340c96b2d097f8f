/*
 * Builds a cafeteria's furniture list from the upgrade table and raises its levels.
 */
#include "player/CafeteriaData.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "player/RoomObjectList.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

CafeteriaData::CafeteriaData(int idx, const Tables& tables) : idx(idx) {
  const auto* upgrades = tables.GetTable<Cafeteria_Upgrade>();
  // Without the table the room simply has no objects.
  if (!upgrades) return;
  for (const auto& row : upgrades->DataList())
    if (row->cafeteria_index() == idx) objDatas.push_back(std::make_shared<CaferetiaObjectData>(row->index(), 0));
}

void CafeteriaData::Open() {
  // Opened before the purchase, so anyone notified of the first object's level already sees an
  // open room.
  isOpen.SetValue(true);
  RoomObjectList::BuyFirstObject(objDatas);
}

// Stops at the int limit instead of overflowing.
void CafeteriaData::AddTable() { tablelevel.SetValue(SaturatingAdd(tablelevel.Value(), 1)); }

int CafeteriaData::NextLockObject() const { return RoomObjectList::NextLockObject(objDatas); }

}  // namespace Kestrune
