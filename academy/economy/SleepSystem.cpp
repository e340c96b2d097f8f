/*
 * Holds the limits and running counts of the students' naps and the list of their markers, and
 * starts the sleep tutorial when a marker is added under the right conditions. Init reads the
 * limits from the Define table. A caller asks IsSleepCountEnable before a nap and reports its
 * start and end through AddSleepCount, since the check itself reserves nothing.
 */
#include "academy/economy/SleepSystem.h"

#include <algorithm>

#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/SaturatingInt.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

void SleepSystem::Init() {
  const Define* define = tables_.GetTable<Define>();
  student_sleep_percent = DefineExtension::FValue(define, "student_sleep_percent");
  student_sleep_time = DefineExtension::FValue(define, "student_sleep_time");
  student_sleep_max_count = TruncateToInt(DefineExtension::FValue(define, "student_sleep_max_count"));
  student_sleep_class_max_count = TruncateToInt(DefineExtension::FValue(define, "student_sleep_class_max_count"));
  classSleepCount.clear();
  sleepSlotList.Clear();
}

bool SleepSystem::IsSleepCountEnable(int facilityIdx) const {
  // The academy-wide limit is tested first; a facility without an entry in classSleepCount is
  // bound by that limit alone.
  if (totalSleepCount >= student_sleep_max_count) return false;
  auto found = classSleepCount.find(facilityIdx);
  return found == classSleepCount.end() || found->second < student_sleep_class_max_count;
}

void SleepSystem::AddSleepCount(int facilityIdx, int count) {
  // A nap that ends after ClearSystem (the mode left meanwhile) must not take the count below 0.
  totalSleepCount = std::max(0, SaturatingAdd(totalSleepCount, count));
  // A facility that has not entered itself is not added here, so its naps change the total but get
  // no count of their own.
  if (auto found = classSleepCount.find(facilityIdx); found != classSleepCount.end())
    found->second = std::max(0, SaturatingAdd(found->second, count));
}

void SleepSystem::AddSleepSlot(engine::Ref<engine::RectTransform> marker) {
  sleepSlotList.Add(std::move(marker));
  GameRoot* root = GameRoot::GetInstance();
  // Without a hook, a game root or main data the stage reads -1, which the next test turns away.
  const int stage = neighbours_.curStageIdx             ? neighbours_.curStageIdx()
                    : root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx
                                                        : -1;
  if (stage != 2) return;
  const bool quiet =
      neighbours_.initPopupDone ? neighbours_.initPopupDone() : root && root->InGameSystem().InitPopupDone;
  if (!quiet) return;
  auto cleared = [&](int key) {
    if (neighbours_.isClearTuto) return neighbours_.isClearTuto(key);
    return root && root->TutorialSystem().IsClearTuto(key);
  };
  // The success-rate tutorial must be cleared and the sleep tutorial not, and the static flag must
  // still be down.
  if (!cleared(Tuto_SuccessPercent) || cleared(Tuto_Sleep) || TutorialSystem::tutorialSleepStop) return;
  // Raised before the tutorial starts, so a marker added while it is starting cannot start it a
  // second time.
  TutorialSystem::tutorialSleepStop = true;
  if (neighbours_.startTutorial)
    neighbours_.startTutorial(Tuto_Sleep);
  else if (root)
    root->TutorialSystem().StartTutorial(Tuto_Sleep, false);
}

void SleepSystem::RemoveSleepSlot(const engine::Ref<engine::RectTransform>& marker) {
  // A destroyed marker reads as null and would match any other destroyed one; the oldest such goes first.
  sleepSlotList.Remove(marker);
}

engine::RectTransform* SleepSystem::GetLastSleepRt() const {
  const auto& items = sleepSlotList.Items();
  // Walks from the newest marker back and skips destroyed ones, which read as null.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (engine::RectTransform* marker = it->Get()) return marker;
  return nullptr;
}

void SleepSystem::ClearSystem() {
  sleepSlotList.Clear();
  totalSleepCount = 0;
  // The class rooms enter themselves again when a stage opens them.
  classSleepCount.clear();
}

}  // namespace Kestrune
