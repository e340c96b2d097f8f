/*
 * Turns the stage's recruit level into the wait between two recruited students. CalcRecruitTime
 * finds the Student_Recruit row, has CalcRecruitAddValue refresh the percentage bonus, adds that
 * bonus to the row's students per minute and publishes 60 divided by the result. Calling
 * CalcRecruitAddValue alone changes the published percentage but not the pace, so a new campaign
 * or feedback value needs CalcRecruitTime to take effect.
 */
#include "academy/economy/RecruitSystem.h"

#include <cmath>

#include "academy/economy/FeedbackSystem.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void RecruitSystem::CalcRecruitAddValue() {
  float bonus = 0.0f;
  const UserDataMain* main = userData_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  const MarketingData* marketing = stage ? stage->MarketingData.get() : nullptr;
  if (marketing && marketing->IsRunMarketing()) {
    const auto* table = tables_.GetTable<School_Marketing>();
    const auto* row = table ? table->GetData(marketing->applyIndex) : nullptr;
    if (row) bonus = static_cast<float>(row->efficiency_value());
  }
  int feedback = 0;
  // The hook wins over the game root; with neither, feedback counts as 0 and the campaign bonus
  // stands alone.
  if (feedbackAddValue) {
    feedback = feedbackAddValue();
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    feedback = root->FeedbackSystem().GetRecruitAddValue();
  }
  recruitAddValue.SetValue(bonus + static_cast<float>(feedback));
}

void RecruitSystem::CalcRecruitTime() {
  const UserDataMain* main = userData_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  const auto* table = tables_.GetTable<Student_Recruit>();
  // Leaving here, or below without a row, happens before the bonus is refreshed, so
  // recruitAddValue keeps its previous value too.
  if (!stage || !table) return;
  const int level = stage->RecruitLevel.Value();
  const Student_RecruitData* row = table->GetData({level, main->CurStageIdx});
  if (!row) return;
  CalcRecruitAddValue();
  const float m = static_cast<float>(row->minute_student());
  // With 10 students a minute and a bonus of 50 this gives 50 * 10 * 0.01 + 10 = 15, hence a wait
  // of 60 / 15 = 4 seconds.
  recruitStudent = recruitAddValue.Value() * m * 0.01f + m;
  // A bonus of -100 % or less leaves no students (in floats perhaps a crumb above 0).
  if (m <= 0.0f || recruitAddValue.Value() <= -100.0f || !(recruitStudent > 0.0f) || !std::isfinite(recruitStudent)) {
    // 60 / 0 would be infinite and a negative pace meaningless: nobody is recruited.
    engine::Log::Warning(
        "Recruiting: Student_Recruit row (level {}, stage {}) "
        "gives {} students a minute; no student "
        "is recruited",
        level, main->CurStageIdx, recruitStudent);
    recruitTime.SetValue(0.0f);
    return;
  }
  recruitTime.SetValue(60.0f / recruitStudent);
}

}  // namespace Kestrune
