#pragma once

#include "engine/reactive/ObservableList.h"

namespace Kestrune {

// One feedback entry: its kind, the line of text, the room it concerns, the student's grade and colour.
struct SaveFeedBackData {
  int type = 0;
  int mentIdx = 0;
  int targetIdx = 0;
  int grade = 0;
  int colorIdx = 0;
  friend bool operator==(const SaveFeedBackData&, const SaveFeedBackData&) = default;
};

// The students' latest feedback on the stage: a bounded history, newest first, with the number of good and bad
// entries counted once and then kept up to date.
class FeedBackData {
 public:
  engine::ObservableList<SaveFeedBackData> saveFeedList;
  // The cached counts; -1 until counted.
  int goodCount = -1;
  int badCount = -1;

  // The cached count, or, while it is unset, the number of good entries of the list (which is then cached).
  int GoodCount();
  void SetGoodCount(int value);
  // The same for the entries that are not good.
  int BadCount();
  void SetBadCount(int value);

  // Counts the entry and puts it first; when the list then holds more entries than
  // FeedbackSystem::student_efficiency_apply_count, the oldest leaves and is no longer counted.
  void AddFeedBack(bool isGood, const SaveFeedBackData& save);
  void ClearFeedBack();

 private:
  int CountEntries(bool good) const;
};

}  // namespace Kestrune
