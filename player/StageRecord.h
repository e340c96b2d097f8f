#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

class InGameStudent;

// The save's main stage record: the current academy stage with its rooms, students and side records. Read whole
// into a new stage holder before anything reaches the player's data, so a record that fails changes nothing.
class StageRecord {
 public:
  // A load keeps at most this many saved students.
  static constexpr int kMaxLoadedStudents = 200;

  // Builds the record of `stage`; `curStageIdx` is the player's current stage, which decides where the
  // students come from (LiveStudents).
  static flatbuffers::Offset<Data::StageData> Write(flatbuffers::FlatBufferBuilder& fbb, const StageData& stage,
                                                    int curStageIdx);

  // A new stage holder filled from `record`; the constructor's holder when the record is absent. Null, with the
  // reason in `error`, when the record breaks a load rule.
  static std::shared_ptr<StageData> Read(const Data::StageData* record, std::string& error);

  // The students of the running academy, when they are the ones to save for `stage`: the main mode runs with its
  // academy stage, that stage has finished restoring its saved students, and `stage` is the current stage. The
  // pool's active students that still exist, in the pool's order (possibly none). No value when the stage's
  // saved-student list is the source instead.
  static std::optional<std::vector<InGameStudent*>> LiveStudents(const StageData& stage, int curStageIdx);

  // The saved form of one live student.
  static SaveStudentData Snapshot(const InGameStudent& student);

  // How many feedback entries a save writes and a load reads: the feedback system's count once it has set it,
  // before that (at the start-up load) the Define value "student_efficiency_apply_count".
  static int FeedbackLimit();
};

}  // namespace Kestrune
