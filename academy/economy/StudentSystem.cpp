/*
 * Changes the exp of student categories in the player's stage data and reports the change to
 * notifications, missions and trophies. Init reads the exp per lesson and empties two caches that
 * then fill on demand: the exp cap per category and the category list per stage. Lessons come in
 * through AddExpClass and, like promotions, end in AddStudentExp, which finds the cap, writes the
 * record and sends the notices. A category that had no record yet also goes to ShowFirstGetPopup,
 * which waits for a moment without popups.
 */
#include "academy/economy/StudentSystem.h"

#include <algorithm>

#include "academy/screens/PopupStudentUpgrade.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "player/SaturatingInt.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

void StudentSystem::Init() {
  expClass = TruncateToInt(DefineExtension::FValue(tables_.GetTable<Define>(), "class_student_exp_charge"));
  categoryTable = tables_.GetTable<Student_Category>();
  stageStudentIdxDict.clear();
  studentMaxExpDict.clear();
}

void StudentSystem::AddExpClass(int categoryIdx) { AddStudentExp(categoryIdx, expClass, false); }

// Takes the highest level among the category's reward rows: levels 5, 10 and 8 give a cap of 10. A
// category without rows is cached as 0 as well, so its warning is not repeated until Init clears
// the cache.
int StudentSystem::MaxExp(int categoryIdx) {
  if (auto found = studentMaxExpDict.find(categoryIdx); found != studentMaxExpDict.end()) return found->second;
  int cap = 0;
  bool any = false;
  if (const auto* rewards = tables_.GetTable<Student_Upgrade_Reward>())
    for (const auto& row : rewards->DataList())
      if (row->student_index() == categoryIdx) {
        cap = any ? std::max(cap, row->level()) : row->level();
        any = true;
      }
  if (!any)
    engine::Log::Warning(
        "StudentSystem: Student_Upgrade_Reward has no row for "
        "student category {}; its exp stays 0",
        categoryIdx);
  // AddStudentExp passes this to std::clamp as the upper bound, which must not lie below the lower
  // bound of 0.
  cap = std::max(cap, 0);
  studentMaxExpDict[categoryIdx] = cap;
  return cap;
}

void StudentSystem::AddStudentExp(int categoryIdx, int exp, bool isPromote) {
  // Looked up again at each use: a reload of the tables replaces them.
  categoryTable = tables_.GetTable<Student_Category>();
  const Student_Category* table = categoryTable;
  const Student_CategoryData* row = table ? table->GetData(categoryIdx) : nullptr;
  // Leaving here skips the mission and the trophy too, not just the exp.
  if (!row || row->change_location_type() == -1) return;
  StageData* stage = userData_.mainData ? userData_.mainData->StageData.get() : nullptr;
  if (!stage) return;
  const int cap = MaxExp(categoryIdx);
  // The sum is formed in 64 bits, so it cannot overflow before it is limited. With a cap of 10, 8
  // + 5 is stored as 10 and 3 - 5 as 0.
  auto clampExp = [cap](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, cap)); };

  GameRoot* root = GameRoot::GetInstance();
  if (const auto* record = stage->StudentDataDict.TryGetValue(categoryIdx); record && *record) {
    (*record)->exp.SetValue(clampExp(int64_t{(*record)->exp.Value()} + exp));
  } else {
    auto data = std::make_shared<StudentLevelData>();
    data->idx = categoryIdx;
    data->exp.SetValue(clampExp(exp));
    // A null entry left by a damaged save is replaced.
    stage->StudentDataDict.Set(categoryIdx, data);
    // The record is already in the dictionary at this point, so a hook that calls GetData finds
    // it.
    if (neighbours_.addStudentNoti)
      neighbours_.addStudentNoti(*data);
    else if (root)
      root->GameNotification().AddStudentNoti(*data);
    if (neighbours_.showFirstGetPopup)
      neighbours_.showFirstGetPopup(categoryIdx);
    else
      ShowFirstGetPopup(categoryIdx);
  }

  if (isPromote) {
    if (neighbours_.miniGameMission)
      neighbours_.miniGameMission(MiniGameSystem::MiniGameMissionType::PassPromotion);
    else if (root)
      root->MiniGameSystem().UpdateMission(MiniGameSystem::MiniGameMissionType::PassPromotion, engine::BigInteger(1));
  }
  // Counts calls, not gained exp: a call that leaves the exp at its cap still adds to the trophy.
  if (neighbours_.addAchieve)
    neighbours_.addAchieve(TrophySystem::AchieveType::StudentGradeUp);
  else if (root)
    root->TrophySystem().AddAchieve(TrophySystem::AchieveType::StudentGradeUp, engine::BigInteger(1));
}

void StudentSystem::ShowFirstGetPopup(int categoryIdx) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Each way through the callback must pass on or call next, or the popups queued behind it stay
  // blocked. The callback captures the index and not this, so it does not depend on the system's
  // lifetime.
  root->WaitNoPopupCallback(
      [categoryIdx](std::function<void()> next) {
        // Time may have passed since the request, so the root and the game type are checked at the
        // moment of showing.
        GameRoot* r = GameRoot::GetInstance();
        if (!r || r->CurGameType != GameType::Main) {
          if (next) next();
          return;
        }
        // A template that cannot load would never show, and the queue would wait behind it for good.
        const std::string path = UISystem::GetUIPath<PopupStudentUpgrade>();
        if (path.empty() || !engine::AssetStore::Exists(path)) {
          engine::Log::Warning(
              "StudentSystem: the popup \"{}\" of new student "
              "category {} cannot load; it is skipped",
              path, categoryIdx);
          if (next) next();
          return;
        }
        if (auto badge =
                r->GameNotification().GetData(GameNotificationSystem::NotificationCategory::GetNewStudent, -1, -1))
          badge->on.SetValue(true);
        r->UISystem().OpenUI<PopupStudentUpgrade>([categoryIdx, next](PopupStudentUpgrade* popup) {
          GameRoot* g = GameRoot::GetInstance();
          if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("NewStudent");
          popup->Init(categoryIdx, true);
          const int stage = g && g->UserData().mainData ? g->UserData().mainData->CurStageIdx : -1;
          // Here the queue moves on when the tutorial ends instead of when the popup hides. next
          // is registered before the tutorial starts, so its end cannot be missed.
          if (g && categoryIdx == 4 && stage == 1 && !g->TutorialSystem().IsClearTuto(Tuto_StudentUpgrade)) {
            g->TutorialSystem().OnActiveTutoEnd.push_back(next);
            g->TutorialSystem().StartTutorial(Tuto_StudentUpgrade, false);
            return;
          }
          popup->OnUIHideAfter.Add(next);
        });
      },
      99);
}

// The stage's dictionary keeps ownership, so the pointer must not be held beyond the life of the
// record. A null entry reads the same as a missing one.
StudentLevelData* StudentSystem::GetData(int categoryIdx) const {
  const StageData* stage = userData_.mainData ? userData_.mainData->StageData.get() : nullptr;
  const auto* record = stage ? stage->StudentDataDict.TryGetValue(categoryIdx) : nullptr;
  return record ? record->get() : nullptr;
}

// Builds the list on the first request for a stage; an empty result is cached too. The reference
// survives later insertions into the map, but not the clear in Init.
const std::vector<int>& StudentSystem::GetStageStudentList(int stage) {
  auto [it, added] = stageStudentIdxDict.try_emplace(stage);
  if (added) {
    // Looked up again at each use: a reload of the tables replaces them.
    categoryTable = tables_.GetTable<Student_Category>();
    const Student_Category* table = categoryTable;
    if (table)
      for (const auto& row : table->DataList())
        if (row->stage() == stage) it->second.push_back(row->index());
  }
  return it->second;
}

}  // namespace Kestrune
