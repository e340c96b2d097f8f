// The stage's template wiring: the authoring aid that fills a stage template's references from its children
// and hands each room its design rows. Our templates are written by hand, so the wiring is their check: over a
// shipped template it should have nothing to fill, change or report. The game never runs it.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/StageWiringReport.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/StudentTables.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

namespace {

using Kind = StageWiringReport::Kind;

template <class T>
std::vector<T*> Under(const engine::Component* owner) {
  return owner->gameObject()->GetComponentsInChildren<T>(true);
}

// The rooms in ascending Index; rooms of one Index keep their hierarchy order.
template <class T>
std::vector<T*> ByIndex(std::vector<T*> rooms) {
  // The vector came in by value, so only this copy is reordered; the template's own hierarchy
  // stays as it is. Rooms with Index 3, 1, 3 come out as 1, 3, 3, the two 3s in the order they
  // were found.
  std::stable_sort(rooms.begin(), rooms.end(), [](const T* a, const T* b) { return a->Index < b->Index; });
  return rooms;
}

// Each room is noted as left without its row: the counts of rooms and rows differ.
template <class T>
void NoteUnpaired(StageWiringReport* report, const engine::Component* stage, const std::vector<T*>& rooms, size_t rows,
                  const std::string& table, int stageIdx) {
  // No rooms and no rows agree with each other: a stage simply without this facility gives no
  // note.
  if (rooms.empty() && rows == 0) return;
  const std::string why = "stage " + std::to_string(stageIdx) + " has " + std::to_string(rows) + " " + table +
                          " rows for " + std::to_string(rooms.size()) + " rooms; none is wired";
  // With 2 rooms and 3 rows, both rooms get a note carrying the same counts.
  for (const T* room : rooms) StageWiringReport::Add(report, Kind::NoRow, room, "Index", why);
  // With no room to hang a note on, the stage itself carries a single one, under the table's name.
  if (rooms.empty()) StageWiringReport::Add(report, Kind::Missing, stage, table, why);
}

// Tells a stage that is meant to have a facility from one that has none, so that a missing room is
// reported only for the former. Null rows are skipped.
template <class Table>
bool HasStageRow(const Table& table, int stageIdx) {
  for (const auto& r : table.DataList())
    if (r && r->stage() == stageIdx) return true;
  return false;
}

}  // namespace

// Fills the stage's own references in a fixed order and gives up at the first required one that
// can't be had, returning false. A stop leaves what was filled before it in place. The bus
// transforms come last and are optional: a missing one is noted, and the result is still true.
bool InGameAcademyStage::AutoSetting(int stageIdx, StageWiringReport* report) {
  (void)stageIdx;
  // The lists are taken again from the children; what they held is kept only to say what changed.
  std::vector<engine::Ref<InGameRoomBase>> oldRooms = std::move(roomList);
  std::vector<engine::Ref<InGameArea>> oldAreas = std::move(areaList);
  // A moved-from vector holds unspecified contents, so both lists are cleared to be surely empty
  // if the wiring stops early.
  roomList.clear();
  areaList.clear();
  // Each flag turns true once its list has been taken from the children; until then a stop leaves
  // that list empty.
  bool roomsTaken = false, areasTaken = false;
  // Captures by reference, so it sees the flags as they stand at the moment of the stop. It
  // returns false so that a caller can write "return stop(...)".
  auto stop = [&](const char* field, const std::string& what) {
    StageWiringReport::Add(report, Kind::Missing, this, field, what + "; the wiring stops here");
    // Only a list that held something has changed by being left empty. A stop at the gate, for
    // instance, comes after the rooms were taken, so it can report areaList but not roomList.
    if (!roomsTaken && !oldRooms.empty())
      StageWiringReport::Add(report, Kind::Changed, this, "roomList", "emptied before it could be taken again");
    if (!areasTaken && !oldAreas.empty())
      StageWiringReport::Add(report, Kind::Changed, this, "areaList", "emptied before it could be taken again");
    return false;
  };

  // A reference that is already set is kept; the children are searched only for an empty one.
  // recruit and manage follow the same pattern.
  if (!Astar)
    StageWiringReport::Set(report, this, "Astar", Astar, gameObject()->GetComponentInChildren<InGameAstar>(true));
  // Tested again because the search above may have found nothing.
  if (!Astar) return stop("Astar", "no InGameAstar in the template");

  // The old list goes back first, so that Set has the former contents to compare with the rooms
  // found now; against the emptied list, any room would look like a change.
  roomList = std::move(oldRooms);
  StageWiringReport::Set(report, this, "roomList", roomList, Under<InGameRoomBase>(this));
  roomsTaken = true;

  // The gate is never searched for: it has to be set in the template by hand. The same holds for
  // studentRoot below.
  if (!outTrans) return stop("outTrans", "the gate is not set");
  if (!recruit)
    StageWiringReport::Set(report, this, "recruit", recruit, gameObject()->GetComponentInChildren<InGameRecruit>(true));
  if (!recruit) return stop("recruit", "no InGameRecruit in the template");
  if (!manage)
    StageWiringReport::Set(report, this, "manage", manage, gameObject()->GetComponentInChildren<InGameManage>(true));
  if (!manage) return stop("manage", "no InGameManage in the template");
  if (!studentRoot) return stop("studentRoot", "the students' parent is not set");

  // Put back before the new list is set, for the same reason as the rooms.
  areaList = std::move(oldAreas);
  StageWiringReport::Set(report, this, "areaList", areaList, Under<InGameArea>(this));
  areasTaken = true;

  // Ties a field's name for the report to the child's name in the template. The slot is a
  // reference to the stage's own member, so setting it through this struct fills the stage.
  struct Bus {
    const char* field;
    const char* name;
    engine::Ref<engine::Transform>& slot;
  };
  for (const Bus& bus : {Bus{"busTrans", "Bus", busTrans}, Bus{"busStartTrans", "Bus_Start", busStartTrans},
                         Bus{"busEndTrans", "Bus_End", busEndTrans}, Bus{"busSpawnTrans", "Student", busSpawnTrans}}) {
    // A transform chosen by hand wins over the child of the expected name.
    if (bus.slot) continue;
    if (engine::Transform* child = transform()->Find(bus.name))
      StageWiringReport::Set(report, this, bus.field, bus.slot, child);
    else
      StageWiringReport::Add(report, Kind::Missing, this, bus.field,
                             std::string("the stage has no child named \"") + bus.name + "\"");
  }
  return true;
}

void InGameAcademyStage::AutoSetting(int stageIdx, const Legendary_Manager_Info* table, StageWiringReport* report) {
  (void)stageIdx;
  // Only the count decides, over all rows of the table and not those of one stage: with 5 rows, a
  // list of 5 entries is left as it stands, while a list of 4 is taken anew from the children.
  if (!table || legendManagerList.size() == table->DataList().size()) return;
  StageWiringReport::Set(report, this, "legendManagerList", legendManagerList, Under<InGameLegendManager>(this));
}

void InGameAcademyStage::AutoSetting(int stageIdx, const Admissions_Office* table, StageWiringReport* report) {
  // Without its table this part of the wiring is skipped silently, as in the other overloads.
  if (!table) return;
  // The office picks its own data from the table. Its absence is reported whether or not the table
  // has a row for this stage, unlike the library and the cafeteria.
  if (InGameRoomAdmission* office = gameObject()->GetComponentInChildren<InGameRoomAdmission>(true))
    office->AutoSetting(stageIdx, table, report);
  else
    StageWiringReport::Add(report, Kind::Missing, this, "Admissions_Office", "the template has no admission office");
}

void InGameAcademyStage::AutoSetting(int stageIdx, const Sorting_Hat* table, StageWiringReport* report) {
  if (!table) return;
  if (InGameRoomSortingHat* hat = gameObject()->GetComponentInChildren<InGameRoomSortingHat>(true))
    hat->AutoSetting(stageIdx, table, report);
  else
    StageWiringReport::Add(report, Kind::Missing, this, "Sorting_Hat", "the template has no sorting hat");
}

// Pairs class rooms and rows by position: the room with the lowest Index gets the stage's first
// row in table order, and so on. The rows are not sorted here, so their order in the table
// matters.
void InGameAcademyStage::AutoSetting(int stageIdx, const Class_Info* infoTable, const Class_Seat* seatTable,
                                     const Class_Step* stepTable, const Symbol_Info* symbolTable,
                                     StageWiringReport* report) {
  if (!infoTable || !seatTable || !stepTable || !symbolTable) return;
  const std::vector<InGameRoomClass*> rooms = ByIndex(Under<InGameRoomClass>(this));
  std::vector<const Class_InfoData*> rows;
  // The stage is read from the row's index by integer division: indexes 200 to 299 belong to stage
  // 2, so 203 / 100 gives 2.
  for (const auto& r : infoTable->DataList())
    if (r && r->index() / 100 == stageIdx) rows.push_back(r.get());
  // Pairing by position means something only when the counts match, so a single room too many or
  // too few leaves all of them unwired. The test for empty covers 0 rooms with 0 rows, which
  // NoteUnpaired lets pass without a note.
  if (rooms.size() != rows.size() || rooms.empty()) {
    NoteUnpaired(report, this, rooms, rows.size(), "Class_Info", stageIdx);
    return;
  }
  for (size_t k = 0; k < rooms.size(); ++k)
    rooms[k]->AutoSetting(rows[k]->index(), infoTable, seatTable, stepTable, symbolTable, report);
}

// Splits the stage's rows into single rooms, whose group_target is -1, and lanes of one shared
// promotion field, then wires the two kinds in that order.
void InGameAcademyStage::AutoSetting(int stageIdx, const Student_Promote* table, StageWiringReport* report) {
  if (!table) return;
  std::vector<const Student_PromoteData*> singles, lanes;
  for (const auto& r : table->DataList())
    if (r && r->stage() == stageIdx) (r->group_target() == -1 ? singles : lanes).push_back(r.get());
  if (singles.empty() && lanes.empty()) return;

  if (!singles.empty()) {
    const std::vector<InGameRoomPromote*> rooms = ByIndex(Under<InGameRoomPromote>(this));
    // The return also skips the lanes: the field is wired only once the single rooms have been
    // paired.
    if (rooms.size() != singles.size()) {
      NoteUnpaired(report, this, rooms, singles.size(), "Student_Promote", stageIdx);
      return;
    }
    for (size_t k = 0; k < rooms.size(); ++k) rooms[k]->AutoSetting(*singles[k], report);
  }

  if (lanes.empty()) return;
  // All lanes go to the one field found, not to a room each.
  InGameRoomPromoteField* field = gameObject()->GetComponentInChildren<InGameRoomPromoteField>(true);
  if (!field) {
    StageWiringReport::Add(report, Kind::Missing, this, "Student_Promote",
                           "stage " + std::to_string(stageIdx) + " has " + std::to_string(lanes.size()) +
                               " promotion field rows and the template no promotion field");
    return;
  }
  // The field's page: where its group stands among the groups of every stage.
  std::set<int> groups;
  // The set sorts the groups and drops repeats. Rows of every stage count, and so does the -1 of
  // single rooms: with the groups -1, 4 and 7 in the table, a field of group 7 gets page 2.
  for (const auto& r : table->DataList())
    if (r) groups.insert(r->group_target());
  // The search can't fail, as the lanes come from the same table. The first lane's group decides
  // the page for the whole field.
  const int page = static_cast<int>(std::distance(groups.begin(), groups.find(lanes.front()->group_target())));
  field->AutoSetting(page, lanes, report);
}

// Works in two passes: first each supervisor row is matched with its office and the office's
// houses, then the houses get their own tables. A gap in the first pass ends the method before the
// second, though offices handled by then keep what they were given.
void InGameAcademyStage::AutoSetting(int stageIdx, const House_Supervisor* svTable, const House_Upgrade* upTable,
                                     const House_Bed* seatTable, StageWiringReport* report) {
  if (!svTable || !upTable || !seatTable) return;
  std::vector<const House_SupervisorData*> rows;
  for (const auto& r : svTable->DataList())
    if (r && r->stage() == stageIdx) rows.push_back(r.get());
  // A stage without supervisor rows leaves its houses untouched as well.
  if (rows.empty()) return;
  const std::vector<InGameHouse*> houses = Under<InGameHouse>(this);
  const std::vector<InGameRoomSupervisor*> offices = Under<InGameRoomSupervisor>(this);

  for (const House_SupervisorData* row : rows) {
    // Offices are matched by Index and not by position, so their number may differ from that of
    // the rows, provided each row finds one.
    const auto office = std::find_if(offices.begin(), offices.end(),
                                     [&](const InGameRoomSupervisor* o) { return o->Index == row->index(); });
    if (office == offices.end()) {
      StageWiringReport::Add(report, Kind::Missing, this, "House_Supervisor",
                             "no supervisor office of Index " + std::to_string(row->index()) + "; no house is wired");
      return;
    }
    InGameRoomSupervisor* room = *office;
    room->AutoSetting(stageIdx, row->index(), svTable, report);
    const std::vector<int>& wanted = row->house_index();
    // A list of the right length without empty entries is kept, whichever houses it names. For 3
    // wanted houses, a list of 2, or one of 3 with a hole, is built again.
    if (room->houseList.size() == wanted.size() && !StageWiringReport::HasHole(room->houseList)) continue;
    std::vector<InGameHouse*> list;
    // The new list follows the order of house_index in the row, not the order of the houses in the
    // template.
    for (int houseIdx : wanted) {
      const auto house =
          std::find_if(houses.begin(), houses.end(), [&](const InGameHouse* h) { return h->Index == houseIdx; });
      if (house == houses.end()) {
        StageWiringReport::Add(report, Kind::Missing, room, "houseList",
                               "house " + std::to_string(houseIdx) + " of House_Supervisor " +
                                   std::to_string(row->index()) + " is not in the template; no house is wired");
        return;
      }
      list.push_back(*house);
    }
    // Reached only when every wanted house was found, so an office never receives a partial list.
    StageWiringReport::Set(report, room, "houseList", room->houseList, list);
  }
  // Covers all houses under the stage, including those that no supervisor row lists.
  for (InGameHouse* house : houses) house->AutoSetting(upTable, seatTable, report);
}

void InGameAcademyStage::AutoSetting(int stageIdx, const Library_Info* infoTable, const Library_Upgrade* upTable,
                                     const Library_Seat* seatTable, StageWiringReport* report) {
  if (!infoTable || !upTable || !seatTable) return;
  if (InGameRoomLibrary* library = gameObject()->GetComponentInChildren<InGameRoomLibrary>(true))
    library->AutoSetting(stageIdx, infoTable, upTable, seatTable, report);
  else if (HasStageRow(*infoTable, stageIdx))
    StageWiringReport::Add(report, Kind::Missing, this, "Library_Info", "the template has no library");
}

void InGameAcademyStage::AutoSetting(int stageIdx, const Cafeteria_Info* infoTable, const Cafeteria_Upgrade* upTable,
                                     const Cafeteria_Table* seatTable, StageWiringReport* report) {
  if (!infoTable || !upTable || !seatTable) return;
  if (InGameRoomCafeteria* cafeteria = gameObject()->GetComponentInChildren<InGameRoomCafeteria>(true))
    cafeteria->AutoSetting(stageIdx, infoTable, upTable, seatTable, report);
  else if (HasStageRow(*infoTable, stageIdx))
    StageWiringReport::Add(report, Kind::Missing, this, "Cafeteria_Info", "the template has no cafeteria");
}

// Stores are paired with rows by position, like class rooms, but the rows are chosen by their
// stage column instead of by the index.
void InGameAcademyStage::AutoSetting(int stageIdx, const Store_Info* infoTable, const Store_Upgrade* upTable,
                                     StageWiringReport* report) {
  if (!infoTable || !upTable) return;
  const std::vector<InGameRoomStore*> stores = ByIndex(Under<InGameRoomStore>(this));
  std::vector<const Store_InfoData*> rows;
  for (const auto& r : infoTable->DataList())
    if (r && r->stage() == stageIdx) rows.push_back(r.get());
  if (stores.size() != rows.size() || stores.empty()) {
    NoteUnpaired(report, this, stores, rows.size(), "Store_Info", stageIdx);
    return;
  }
  // Each store receives the index of its row along with the whole tables.
  for (size_t k = 0; k < stores.size(); ++k) stores[k]->AutoSetting(rows[k]->index(), infoTable, upTable, report);
}

// Changes nothing in the template: each animator without a controller is both logged as a warning
// and added to the report.
void InGameAcademyStage::AutoCheck(StageWiringReport* report) {
  for (const engine::Animator* animator : Under<engine::Animator>(this)) {
    if (animator->runtimeAnimatorController()) continue;
    const std::string path = StageWiringReport::PathOf(animator);
    engine::Log::Warning("InGameAcademyStage: the template \"{}\" has an animator without a controller on \"{}\"",
                         gameObject()->name(), path);
    StageWiringReport::Add(report, Kind::NoController, animator, "controller",
                           "the animator has no animation controller");
  }
}

}  // namespace Kestrune
