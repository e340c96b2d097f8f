/*
 * Shows one milestone step from the tables, then keeps its locked or unlocked look in line with
 * the player's stage data. Set fills the texts and reward cards and leaves one subscription in
 * disposables, whose callback goes through ShowReached. Steps before the last follow the milestone
 * step, the last one follows the money.
 */
#include "seasonal/screens/ItemSeasonalRank.h"

#include <string>

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSteps.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using engine::BigInteger;

ENGINE_REGISTER_COMPONENT(ItemSeasonalRank);
ENGINE_DEFINE_FIELDS(ItemSeasonalRank) {
  fields.Add("stepText", &ItemSeasonalRank::stepText)
      .Add("valueText", &ItemSeasonalRank::valueText)
      .Add("itemList", &ItemSeasonalRank::itemList)
      .Add("lockObj", &ItemSeasonalRank::lockObj)
      .Add("unlockObj", &ItemSeasonalRank::unlockObj);
}

void ItemSeasonalRank::ShowReached(bool reached) {
  KrUtility::SetActiveCheck(unlockObj, reached);
  KrUtility::SetActiveCheck(lockObj, !reached);
}

void ItemSeasonalRank::Set(int stepNumber) {
  // Drops the subscription of the step shown before; otherwise a reused item would be switched by
  // the old and the new condition in turn.
  disposables.Clear();
  step = stepNumber;
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem* seasonal = root ? &root->SeasonalSystem() : nullptr;
  const Seasonal_ThemeData* theme = seasonal ? seasonal->ThemeTd : nullptr;
  const Tables* tables = Tables::Instance();
  const auto* steps = tables ? tables->GetTable<Seasonal_Step>() : nullptr;
  const Seasonal_StepData* row = theme && steps ? steps->GetData({theme->theme(), step}) : nullptr;
  if (!row) {
    gameObject()->SetActive(false);
    return;
  }
  if (engine::Text* text = stepText.Get()) text->SetText(std::to_string(step));
  if (engine::Text* text = valueText.Get()) text->SetText(KrUtility::CalculateMoneyToShortString(row->step_target_value()));
  const auto rewards = SeasonalSteps::Rewards(*row);
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewards.size()));
  for (size_t i = 0; i < rewards.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewards[i]);

  // A found row implies a theme, and so a seasonal system and a root, which is why neither pointer
  // is checked again below.
  SeasonalStageData* stage = root->UserData().seasonalData ? root->UserData().seasonalData->StageData.get() : nullptr;
  if (!stage) {
    ShowReached(false);
    return;
  }
  engine::Ref<ItemSeasonalRank> self(this);
  if (step < seasonal->StepMax()) {
    const int mine = step;
    stage->mileStoneStep
        .Subscribe([self, mine](const int& current) {
          // The comparison is strict: step 3 stays locked while the milestone step is 3 and
          // unlocks when it becomes 4.
          if (ItemSeasonalRank* item = self.Get()) item->ShowReached(mine < current);
        })
        .AddTo(disposables);
    return;
  }
  // No later step exists to move on to, so the money decides, and reaching the target exactly
  // already unlocks.
  const Seasonal_StepData* last = steps->GetData({theme->theme(), seasonal->StepMax()});
  maxStepGoal = last ? last->step_target_value() : row->step_target_value();
  const BigInteger goal = maxStepGoal;
  stage->mileStoneMoney
      .Subscribe([self, goal](const BigInteger& money) {
        if (ItemSeasonalRank* item = self.Get()) item->ShowReached(money >= goal);
      })
      .AddTo(disposables);
}

}  // namespace Kestrune
