#pragma once

// The facilities of one stage, in the order every curve build walks them.

#include <vector>

#include "academy/economy/LevelCurve.h"

namespace Kestrune {

class Cafeteria_Info;
class Class_Info;
class House_Supervisor;
class Library_Info;
class Store_Info;

namespace curve {

// The class rows of the stage (index / 100 == stage), as (row position, class index), in row order.
struct ClassRow {
  int row;
  int index;
};
std::vector<ClassRow> ClassesOf(const Class_Info* table, int stage);
// The `index` of every info row of the stage, in row order.
std::vector<int> CafeteriasOf(const Cafeteria_Info* table, int stage);
std::vector<int> LibrariesOf(const Library_Info* table, int stage);
std::vector<int> StoresOf(const Store_Info* table, int stage);
// The houses of the stage's supervisors, supervisor by supervisor in row order, each list in its order. A
// house that a supervisor lists again (or that two list) is taken once, where it first appears, and reported.
std::vector<int> HousesOf(const House_Supervisor* table, int stage, Report& report);

}  // namespace curve
}  // namespace Kestrune
