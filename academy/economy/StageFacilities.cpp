/*
 * Lists which classes, cafeterias, libraries, stores and houses belong to a stage by scanning the
 * info tables in row order. A missing table gives an empty list. Houses come from the supervisors'
 * lists and are the one kind checked for duplicates, which go into the caller's report.
 */
#include "academy/economy/StageFacilities.h"

#include <string>
#include <unordered_set>

#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"

namespace Kestrune::curve {

namespace {

// Works for a table whose rows offer stage() and index(); a repeated index is passed on as it is.
template <class T>
std::vector<int> IndexesOf(const T* table, int stage) {
  std::vector<int> out;
  if (!table) return out;
  for (const auto& row : table->DataList())
    if (row->stage() == stage) out.push_back(row->index());
  return out;
}

}  // namespace

std::vector<ClassRow> ClassesOf(const Class_Info* table, int stage) {
  std::vector<ClassRow> out;
  if (!table) return out;
  const auto& rows = table->DataList();
  // Class rows are matched through their index: 203 / 100 is 2 in integer division, so class 203
  // belongs to stage 2.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->index() / 100 == stage) out.push_back({static_cast<int>(i), rows[i]->index()});
  return out;
}

std::vector<int> CafeteriasOf(const Cafeteria_Info* table, int stage) { return IndexesOf(table, stage); }
std::vector<int> LibrariesOf(const Library_Info* table, int stage) { return IndexesOf(table, stage); }
std::vector<int> StoresOf(const Store_Info* table, int stage) { return IndexesOf(table, stage); }

std::vector<int> HousesOf(const House_Supervisor* table, int stage, Report& report) {
  std::vector<int> out;
  if (!table) return out;
  std::unordered_set<int> seen;
  const auto& rows = table->DataList();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->stage() != stage) continue;
    for (int house : rows[i]->house_index()) {
      // insert tells in one step whether the house is new, so the output keeps the order of first
      // appearance.
      if (seen.insert(house).second) {
        out.push_back(house);
        continue;
      }
      // Building the house twice would list its objects twice; the first supervisor keeps it.
      report.AddIn("House_Supervisor", static_cast<int>(i), "house_index",
                 "house " + std::to_string(house) + " is already listed by a supervisor of stage " +
                     std::to_string(stage));
    }
  }
  return out;
}

}  // namespace Kestrune::curve
