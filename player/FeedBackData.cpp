#include "player/FeedBackData.h"

#include "academy/economy/FeedbackSystem.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

int FeedBackData::CountEntries(bool good) const {
  int n = 0;
  for (const auto& entry : saveFeedList)
    if (FeedbackSystem::IsGoodFeedback(entry.type) == good) ++n;
  return n;
}

int FeedBackData::GoodCount() {
  if (goodCount < 0) goodCount = CountEntries(true);
  return goodCount;
}

void FeedBackData::SetGoodCount(int value) {
  GoodCount();
  goodCount = value;
}

int FeedBackData::BadCount() {
  if (badCount < 0) badCount = CountEntries(false);
  return badCount;
}

void FeedBackData::SetBadCount(int value) {
  BadCount();
  badCount = value;
}

void FeedBackData::AddFeedBack(bool isGood, const SaveFeedBackData& save) {
  if (isGood) SetGoodCount(SaturatingAdd(GoodCount(), 1));
  else SetBadCount(SaturatingAdd(BadCount(), 1));
  saveFeedList.Insert(0, save);
  if (saveFeedList.Count() > FeedbackSystem::student_efficiency_apply_count) {
    // The count of the leaving entry's kind is taken while the entry is still in the list: a count that was
    // never taken would otherwise be counted without it and then lowered once more.
    const bool oldestIsGood = FeedbackSystem::IsGoodFeedback(saveFeedList[saveFeedList.Count() - 1].type);
    const int counted = oldestIsGood ? GoodCount() : BadCount();
    saveFeedList.RemoveAt(saveFeedList.Count() - 1);
    if (oldestIsGood) SetGoodCount(SaturatingAdd(counted, -1));
    else SetBadCount(SaturatingAdd(counted, -1));
  }
}

void FeedBackData::ClearFeedBack() {
  saveFeedList.Clear();
  goodCount = 0;
  badCount = 0;
}

}  // namespace Kestrune
