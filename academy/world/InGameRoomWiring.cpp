// The rooms' and houses' own steps of the stage wiring: each checks its part of the template against its design
// rows, fills what is empty or broken and says so in the report. An authoring aid; the game never runs them.

#include <algorithm>
#include <string>
#include <vector>

#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameManagerNode.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameSymbol.h"
#include "academy/world/StageWiringReport.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

namespace {

using Kind = StageWiringReport::Kind;

std::string Str(size_t n) { return std::to_string(n); }

template <class T>
std::vector<T*> Under(const engine::Component* owner) {
  return owner->gameObject()->GetComponentsInChildren<T>(true);
}

// Spots of the first wait line; -1 without one.
int FirstLineSpots(const InGameRoomBase& room) {
  return room.waitSpotList.empty() ? -1 : static_cast<int>(room.waitSpotList[0].spotList.size());
}

// Notes a first wait line that does not hold `want` spots; true when it does.
bool CheckFirstLine(StageWiringReport* report, const InGameRoomBase& room, int want, const std::string& source) {
  // The line is compared, not changed. A missing line counts as -1, so it is noted even when the
  // row wants 0 spots, while an existing line without spots would fit that row.
  const int spots = FirstLineSpots(room);
  if (spots == want) return true;
  StageWiringReport::Add(
      report, Kind::Mismatch, &room, "waitSpotList",
      (spots < 0 ? std::string("no wait line") : "the first wait line has " + std::to_string(spots) + " spots") + "; " +
          source + " lines up " + std::to_string(want));
  return false;
}

// Re-collects `list` from `found` when it does not hold `want` live entries, then notes a count that still
// differs.
template <class T>
void CollectTo(StageWiringReport* report, const engine::Component* owner, const std::string& field,
               std::vector<engine::Ref<T>>& list, const std::vector<T*>& found, size_t want, const std::string& why) {
  // A list of the right length without holes is kept as it is, even if other objects are found
  // under the owner, so an order set by hand survives. With 4 wanted, a list of 4 with one hole is
  // collected again; if 3 are found, the second test notes the difference.
  if (list.size() == want && !StageWiringReport::HasHole(list)) return;
  StageWiringReport::Set(report, owner, field, list, found);
  if (list.size() != want)
    StageWiringReport::Add(report, Kind::Mismatch, owner, field,
                           Str(list.size()) + " found under the object; " + why + " wants " + Str(want));
}

// The result keeps the table's order and skips empty rows. The pointers belong to the table, so
// they must not outlive its rows. Row has to be named by the caller, as it cannot be deduced from
// the arguments.
template <class Row, class Table, class Pred>
std::vector<const Row*> RowsWhere(const Table& table, Pred pred) {
  std::vector<const Row*> rows;
  for (const auto& r : table.DataList())
    if (r && pred(*r)) rows.push_back(r.get());
  return rows;
}

}  // namespace

void InGameRoomAdmission::AutoSetting(int stageIdx, const Admissions_Office* table, StageWiringReport* report) {
  if (!table) return;
  const auto rows = RowsWhere<Admissions_OfficeData>(*table, [&](const auto& r) { return r.stage() == stageIdx; });
  // Leaving here keeps slotList untouched; going on would ask CollectTo for 0 desks and disturb a
  // filled list.
  if (rows.empty()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index",
                           "Admissions_Office has no row for stage " + std::to_string(stageIdx));
    return;
  }
  CollectTo(report, this, "slotList", slotList, Under<InGameSlot>(this), rows.size(),
            "Admissions_Office (one desk per row of stage " + std::to_string(stageIdx) + ")");
}

// Slots and wait lines both follow the stage's rows, and row i belongs to waitSpotList[i]. Slots
// can be collected again, but differences in the wait lines are just noted.
void InGameRoomSortingHat::AutoSetting(int stageIdx, const Sorting_Hat* table, StageWiringReport* report) {
  if (!table) return;
  const auto rows = RowsWhere<Sorting_HatData>(*table, [&](const auto& r) { return r.stage() == stageIdx; });
  if (rows.empty()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index",
                           "Sorting_Hat has no row for stage " + std::to_string(stageIdx));
    return;
  }
  CollectTo(report, this, "slotList", slotList, Under<InGameSlot>(this), rows.size(),
            "Sorting_Hat (one slot per row of stage " + std::to_string(stageIdx) + ")");
  if (waitSpotList.size() != rows.size())
    StageWiringReport::Add(report, Kind::Mismatch, this, "waitSpotList",
                           Str(waitSpotList.size()) + " wait lines for " + Str(rows.size()) + " Sorting_Hat rows");
  for (size_t i = 0; i < std::min(rows.size(), waitSpotList.size()); ++i) {
    const size_t spots = waitSpotList[i].spotList.size();
    if (static_cast<int>(spots) != rows[i]->max_student())
      StageWiringReport::Add(report, Kind::Mismatch, this, "waitSpotList[" + Str(i) + "]",
                             Str(spots) + " spots; Sorting_Hat " + std::to_string(rows[i]->index()) + " lines up " +
                                 std::to_string(rows[i]->max_student()));
  }
}

// The manager figure comes first, then the seats, the step decorations and the symbol. A missing
// class row ends the work at once, since the figure and the wait line take their values from it,
// but Index has been set by then.
void InGameRoomClass::AutoSetting(int classIdx, const Class_Info* info, const Class_Seat* seat, const Class_Step* step,
                                  const Symbol_Info* symbolTable, StageWiringReport* report) {
  if (!info || !seat || !step || !symbolTable) return;
  StageWiringReport::Set(report, this, "Index", Index, classIdx);
  const Class_InfoData* row = info->GetData(classIdx);
  if (!row) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index", "Class_Info has no row " + std::to_string(classIdx));
    return;
  }

  // The manager figure: its manager, its spots and its origin.
  if (!manager)
    StageWiringReport::Set(report, this, "manager", manager, gameObject()->GetComponentInChildren<InGameManager>(true));
  // Read again after the search above, so a figure found just now gets its index, spots and origin
  // in the same run.
  if (InGameManager* figure = manager.Get()) {
    StageWiringReport::Set(report, figure, "index", figure->index, row->manager_index());
    if (engine::Transform* spots = transform()->Find("Manager_Root")) {
      std::vector<InGameManagerNode*> nodes;
      for (engine::Transform* child : spots->children())
        if (InGameManagerNode* node = child->gameObject()->GetComponent<InGameManagerNode>()) nodes.push_back(node);
      // Set on each run that finds Manager_Root, not just when the list is empty, so the list
      // follows the direct children of that object in their order; children without an
      // InGameManagerNode are passed over.
      StageWiringReport::Set(report, figure, "nodeList", figure->nodeList, nodes);
      if (engine::Transform* origin = spots->Find("OriginTrans"))
        StageWiringReport::Set(report, figure, "originTrans", figure->originTrans, origin);
      else
        StageWiringReport::Add(report, Kind::Missing, spots->gameObject(), "OriginTrans", "the figure has no origin");
    } else {
      StageWiringReport::Add(report, Kind::Missing, this, "Manager_Root", "the manager figure has no spots");
    }
  }

  // The seats: one per seat row, and the first.
  const size_t seatRows =
      RowsWhere<Class_SeatData>(*seat, [&](const auto& r) { return r.class_index() == classIdx; }).size();
  // CheckFirstLine stands first so that its note is made even for a class without seat rows. Seats
  // are collected only when the line fits and there is at least one row. The first seat has no row
  // of its own: 5 rows ask for 6 slots.
  if (CheckFirstLine(report, *this, row->wait_max_person(), "Class_Info " + std::to_string(classIdx)) && seatRows > 0)
    CollectTo(report, this, "slotList", slotList, Under<InGameSlot>(this), seatRows + 1,
              "Class_Seat (one seat per row of class " + std::to_string(classIdx) + ", and the first)");

  // No table count is compared here, so a list without holes is kept whatever its length.
  if (stepDecoList.empty() || StageWiringReport::HasHole(stepDecoList))
    StageWiringReport::Set(report, this, "stepDecoList", stepDecoList, Under<InGameRoomDecoControl>(this));

  if (InGameSymbol* mark = symbol.Get())
    for (const auto& r : symbolTable->DataList())
      if (r && r->symbol_class() == classIdx) {
        StageWiringReport::Set(report, mark, "Index", mark->Index, r->index());
        // The first row that names this class wins; later rows for the same class are not looked
        // at.
        break;
      }
}

void InGameRoomCafeteria::AutoSetting(int stageIdx, const Cafeteria_Info* info, const Cafeteria_Upgrade* upgrade,
                                      const Cafeteria_Table* table, StageWiringReport* report) {
  if (!info || !upgrade || !table) return;
  const auto rows = RowsWhere<Cafeteria_InfoData>(*info, [&](const auto& r) { return r.stage() == stageIdx; });
  if (rows.empty()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index",
                           "Cafeteria_Info has no row for stage " + std::to_string(stageIdx));
    return;
  }
  const Cafeteria_InfoData& row = *rows.front();
  // Index comes from the first row of the stage and must be set before the table rows are picked,
  // because they are matched against it.
  StageWiringReport::Set(report, this, "Index", Index, row.index());
  // The result is kept instead of returning at once, so a wrong line and a missing counter are
  // both reported in one run.
  const bool lineFits = CheckFirstLine(report, *this, row.max_student(), "Cafeteria_Info " + std::to_string(Index));
  if (!orderSlot) StageWiringReport::Add(report, Kind::Missing, this, "orderSlot", "the cafeteria has no counter");
  if (!lineFits || !orderSlot) return;
  // Seats of the first table plus those of each table row of this cafeteria: a firstTableCount of
  // 4 and rows with 2 and 4 seats give 10.
  int wanted = firstTableCount();
  for (const auto& r : table->DataList())
    if (r && r->cafeteria_index() == Index) wanted += r->seat_can_student();
  // Without seats from the table rows there is nothing to measure slotList against, and it is left
  // alone.
  if (wanted <= firstTableCount()) return;
  // The counter is a slot of the room too, but not a table seat.
  std::vector<InGameSlot*> seats = Under<InGameSlot>(this);
  // Left in, the counter would make the number found one too high and take a table seat's place in
  // slotList.
  seats.erase(std::remove(seats.begin(), seats.end(), orderSlot.Get()), seats.end());
  CollectTo(report, this, "slotList", slotList, seats, static_cast<size_t>(wanted),
            "Cafeteria_Table (firstTableCount and the tables' seats)");
}

void InGameRoomLibrary::AutoSetting(int stageIdx, const Library_Info* info, const Library_Upgrade* upgrade,
                                    const Library_Seat* seat, StageWiringReport* report) {
  if (!info || !upgrade || !seat) return;
  const auto rows = RowsWhere<Library_InfoData>(*info, [&](const auto& r) { return r.stage() == stageIdx; });
  if (rows.empty()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index",
                           "Library_Info has no row for stage " + std::to_string(stageIdx));
    return;
  }
  const Library_InfoData& row = *rows.front();
  StageWiringReport::Set(report, this, "Index", Index, row.index());
  // The result is not used: seats are collected even when the line does not fit, unlike in the
  // class room and the cafeteria.
  CheckFirstLine(report, *this, row.max_student(), "Library_Info " + std::to_string(Index));
  const size_t seats =
      RowsWhere<Library_SeatData>(*seat, [&](const auto& r) { return r.library_index() == Index; }).size();
  // As in the class room, the first seat has no row: 7 rows ask for 8 slots.
  CollectTo(report, this, "slotList", slotList, Under<InGameSlot>(this), seats + 1,
            "Library_Seat (one seat per row, and the first)");
  const size_t objects =
      RowsWhere<Library_UpgradeData>(*upgrade, [&](const auto& r) { return r.library_index() == Index; }).size();
  // Just the number of entries is compared; none is added or removed here.
  if (objList.size() != objects)
    StageWiringReport::Add(report, Kind::Mismatch, this, "objList",
                           Str(objList.size()) + " entries for " + Str(objects) + " Library_Upgrade rows");
}

// The index is given by the caller instead of being looked up by stage, and it is written before
// the row is searched for, so it stays set even when Store_Info has no such row.
void InGameRoomStore::AutoSetting(int storeIdx, const Store_Info* info, const Store_Upgrade* upgrade,
                                  StageWiringReport* report) {
  if (!info || !upgrade) return;
  StageWiringReport::Set(report, this, "Index", Index, storeIdx);
  const auto rows = RowsWhere<Store_InfoData>(*info, [&](const auto& r) { return r.index() == storeIdx; });
  if (rows.empty()) {
    StageWiringReport::Add(report, Kind::NoRow, this, "Index", "Store_Info has no row " + std::to_string(storeIdx));
    return;
  }
  CheckFirstLine(report, *this, rows.front()->max_student(), "Store_Info " + std::to_string(Index));
  // One counter is wanted whatever the tables say. If the list is empty and two slots lie under
  // the store, both are collected and the count is noted.
  CollectTo(report, this, "slotList", slotList, Under<InGameSlot>(this), 1, "the store (one counter)");
  const size_t objects =
      RowsWhere<Store_UpgradeData>(*upgrade, [&](const auto& r) { return r.store_index() == Index; }).size();
  // A difference is reported but not repaired, so objList has to be filled by hand, one entry per
  // row.
  if (objList.size() != objects)
    StageWiringReport::Add(report, Kind::Mismatch, this, "objList",
                           Str(objList.size()) + " entries for " + Str(objects) + " Store_Upgrade rows");
}

void InGameRoomSupervisor::AutoSetting(int stageIdx, int supervisorIdx, const House_Supervisor* svTable,
                                       StageWiringReport* report) {
  if (!svTable) return;
  StageWiringReport::Set(report, this, "Index", Index, supervisorIdx);
  // Both index and stage must match, the same pair that ReadRecord uses as its key when the game
  // runs.
  const auto rows = RowsWhere<House_SupervisorData>(
      *svTable, [&](const auto& r) { return r.index() == supervisorIdx && r.stage() == stageIdx; });
  if (rows.empty()) {
    StageWiringReport::Add(
        report, Kind::NoRow, this, "Index",
        "House_Supervisor has no row " + std::to_string(supervisorIdx) + " of stage " + std::to_string(stageIdx));
    return;
  }
  // A list that already has entries is not collected again or counted; the checks below look at
  // its first entry.
  if (slotList.empty()) {
    StageWiringReport::Set(report, this, "slotList", slotList, Under<InGameSlot>(this));
    if (slotList.size() != 1) {
      StageWiringReport::Add(report, Kind::Mismatch, this, "slotList",
                             Str(slotList.size()) + " slots under the office; it has one desk");
      // Stopping here also protects the access to slotList[0] below, since the collected list may
      // still be empty.
      return;
    }
  }
  // An empty reference in the first entry skips this check.
  if (const InGameSlot* desk = slotList[0].Get(); desk && desk->SlotProgress.empty())
    StageWiringReport::Add(report, Kind::Mismatch, desk, "SlotProgress", "the desk has no standing point");
  CheckFirstLine(report, *this, rows.front()->max_student(), "House_Supervisor " + std::to_string(supervisorIdx));
}

// Index is used as it stands in the template and is not set here, so it must be right before this
// runs, or the beds of another house are counted.
void InGameHouse::AutoSetting(const House_Upgrade* upTable, const House_Bed* seatTable, StageWiringReport* report) {
  if (!upTable || !seatTable) return;
  const size_t beds =
      RowsWhere<House_BedData>(*seatTable, [&](const auto& r) { return r.house_index() == Index; }).size() + 1;
  // The count includes the first bed, which has no row, so 1 means that the table lists none for
  // this house and bedList is left alone. With 3 rows, 4 beds are wanted.
  if (beds < 2) return;
  CollectTo(report, this, "bedList", bedList, Under<InGameSlot>(this), beds,
            "House_Bed (one bed per row of house " + std::to_string(Index) + ", and the first)");
}

}  // namespace Kestrune
