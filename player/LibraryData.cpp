/*
 * Builds a library room from the upgrade table and changes it through its observables, leaving the
 * furniture rules to RoomObjectList.
 */
#include "player/LibraryData.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "player/RoomObjectList.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

LibraryData::LibraryData(int idx, const Tables& tables) : idx(idx) {
  // Without the table the room keeps its index and an empty object list, so Open then only sets
  // the flag.
  const auto* upgrades = tables.GetTable<Library_Upgrade>();
  if (!upgrades) return;
  for (const auto& row : upgrades->DataList())
    if (row->library_index() == idx) objDatas.push_back(std::make_shared<LibraryObjectData>(row->index(), 0));
}

void LibraryData::Open() {
  isOpen.SetValue(true);
  RoomObjectList::BuyFirstObject(objDatas);
}

void LibraryData::AddSeat() { seatlevel.SetValue(SaturatingAdd(seatlevel.Value(), 1)); }

int LibraryData::NextLockObject() const { return RoomObjectList::NextLockObject(objDatas); }

}  // namespace Kestrune
