#pragma once

// What a loaded save names of the design tables: its stage and the rooms of that stage. A save is judged here
// after it has been read whole and before any holder changes.
//
// A stage index below 1 on a player who has played is a damaged save (no stage is numbered so), and the next
// file is tried. A stage or room that the loaded tables lack is a fault of the design data the build carries:
// the save may be perfectly good, so the load stops there and leaves every file as it is, rather than drop the
// player's progress for a new game. A table without rows judges nothing (tests that load no such table).

#include <optional>
#include <string>

namespace Kestrune {

class RootRecord;
class Tables;

struct SaveTableFault {
  // True: the save holds a value no design data could make good; false: a table lacks a row the save names.
  bool damaged = false;
  std::string table;  // the table that lacks the row (empty for a damaged save)
  int row = 0;        // the row's key
  std::string text;   // one line for the log
};

// None when the save names nothing the tables lack.
std::optional<SaveTableFault> CheckSaveAgainstTables(const RootRecord& record, const Tables* tables);

// Whether saved values show a player who has played before, whatever the "Init" record says: a stage beyond
// the first, or a tutorial seen.
bool ShowsProgress(int curStageIdx, bool anyTutorial);

}  // namespace Kestrune
