/*
 * Fills a room's object list from the upgrade table and passes that same list to RoomObjectList
 * for the first purchase and the search for the next one.
 */
#include "player/StoreData.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "player/RoomObjectList.h"

namespace Kestrune {

StoreData::StoreData(int idx, const Tables& tables) : idx(idx) {
  const auto* upgrades = tables.GetTable<Store_Upgrade>();
  // Without the table the room keeps an empty object list.
  if (!upgrades) return;
  for (const auto& row : upgrades->DataList())
    if (row->store_index() == idx) objDatas.push_back(std::make_shared<StoreObjectData>(row->index(), 0));
}

void StoreData::Open() {
  isOpen.SetValue(true);
  RoomObjectList::BuyFirstObject(objDatas);
}

int StoreData::NextLockObject() const { return RoomObjectList::NextLockObject(objDatas); }

}  // namespace Kestrune
