/*
 * Shows one reward threshold of a student category and pays it out on a click. `Set` computes the
 * amounts once into `realReward`, fills the cards from them and leaves the button to `RefreshBtn`.
 * `OnClickGet` pays those same stored amounts, so what the cards show is what is granted. A claim
 * is remembered as the row's level in the record's `rewardList`, which both the button state and
 * the category's complete mark are derived from.
 */
#include "academy/screens/ItemStudentReward.h"

#include <algorithm>

#include "academy/screens/StudentCollectionShared.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/StudentLevelData.h"
#include "progression/TrophySystem.h"
#include "services/ABTestSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStudentReward);
ENGINE_DEFINE_FIELDS(ItemStudentReward) {
  fields.Add("levelText", &ItemStudentReward::levelText)
      .Add("itemList", &ItemStudentReward::itemList)
      .Add("rewardDoneObj", &ItemStudentReward::rewardDoneObj)
      .Add("getBtn", &ItemStudentReward::getBtn)
      .Add("getBtnText", &ItemStudentReward::getBtnText);
}

// Money of value 250 with income 1000 and 20 percent gives 250 * 1000 / 100 = 2500, plus 2500 * 20
// / 100 = 500, so 3000. A box of value 300 gives 3 whatever the percent.
engine::BigInteger ItemStudentReward::RewardAmount(int type, int idx, int value, const engine::BigInteger& academyIncome,
                                                   int trophyPercent) {
  engine::BigInteger v(value);
  // The income is multiplied in before the division by 100, because dividing 250 first would round
  // it down to 2.
  if (type == Config::TypeCurrency && idx == Config::IdMoney) v = v * academyIncome;
  v = v / engine::BigInteger(100);
  if (type != static_cast<int>(Config::RewardType::Box)) v = v + v * engine::BigInteger(trophyPercent) / engine::BigInteger(100);
  return v;
}

void ItemStudentReward::Awake() {
  engine::Ref<ItemStudentReward> self(this);
  if (engine::Button* b = getBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemStudentReward* row = self.Get()) row->OnClickGet();
    });
}

void ItemStudentReward::Set(const Student_Upgrade_RewardData& row) {
  td = &row;
  GameRoot* root = GameRoot::GetInstance();
  // Without a game root the test group is not asked for and the normal values apply.
  const bool groupB = root && root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_gem01, false) == 1;
  const std::vector<int>& values = groupB ? row.reward_value_AB() : row.reward_value();
  // The three columns are read side by side, so the shortest one sets the count: 3 types, 3
  // indices and 2 values give 2 rewards. `OnClickGet` relies on this when it indexes the row by
  // `realReward`.
  const size_t count = std::min({row.reward_type().size(), row.reward_index().size(), values.size()});
  const engine::BigInteger income = ProjectUtility::GetAcademyReward();
  const int trophy = root ? root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Student) : 0;
  // Every reward is computed and granted, also those the row has no card for.
  realReward.assign(count, engine::BigInteger(0));
  for (size_t j = 0; j < count; ++j)
    realReward[j] = RewardAmount(row.reward_type()[j], row.reward_index()[j], values[j], income, trophy);
  if (count > itemList.size())
    engine::Log::Warning("ItemStudentReward: Student_Upgrade_Reward ({}, {}) has {} rewards for {} cards; all are granted",
                         row.level(), row.student_index(), count, itemList.size());
  for (size_t j = 0; j < itemList.size(); ++j) {
    ItemCardTotal* card = itemList[j].Get();
    if (!card) continue;
    // Cards beyond the rewards are hidden, so a row reused for fewer rewards shows none of its old
    // ones.
    KrUtility::SetActiveCheck(card->gameObject(), j < count);
    if (j < count) card->Set(row.reward_type()[j], row.reward_index()[j], realReward[j]);
  }
  if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(row.level()));
  userData = StudentCollection::Record(row.student_index());
  RefreshBtn();
}

void ItemStudentReward::RefreshBtn() {
  if (!td) return;
  // Recomputed from the record each time. Without a record the reward is neither claimed nor
  // reached, which leaves a disabled button with the "uncompleted" text.
  rewardDone = userData && userData->rewardList.Contains(td->level());
  KrUtility::SetActiveCheck(rewardDoneObj.Get(), rewardDone);
  engine::Button* button = getBtn.Get();
  if (button) KrUtility::SetActiveCheck(button->gameObject(), !rewardDone);
  if (rewardDone || !button) return;
  // The level doubles as the exp threshold: level 10 is reached at exp 10.
  const bool reached = userData && userData->exp.Value() >= td->level();
  button->SetInteractable(reached);
  if (engine::Text* t = getBtnText.Get())
    t->SetText(LocalizeExtension::GetString(Config::Localize(), reached ? "str_accept" : "str_uncompleted"));
}

void ItemStudentReward::OnClickGet() {
  // A claimed row, or one below its threshold, grants nothing.
  if (!td || !userData || rewardDone || userData->exp.Value() < td->level()) return;
  // Set before anything else runs, so another click during the payout returns at the check above.
  rewardDone = true;
  // Adding to `rewardList` runs its subscribers. The payout works on these copies, so it stays
  // with this row and its amounts even if the members change meanwhile.
  const Student_Upgrade_RewardData* row = td;
  const std::shared_ptr<StudentLevelData> record = userData;
  const engine::Vector3 from = getBtn ? getBtn->transform()->position() : engine::Vector3{};
  const std::vector<engine::BigInteger> amounts = realReward;
  // The claim is recorded before the goods are handed out, and `RefreshBtn` needs it in the list
  // to show the done mark.
  record->rewardList.Add(row->level());
  RefreshBtn();
  for (size_t j = 0; j < amounts.size(); ++j) {
    const int type = row->reward_type()[j];
    const int idx = row->reward_index()[j];
    ProjectUtility::SendGetGemLogCheck(type, idx, amounts[j], Config::GemLogPlace::student);
    ProjectUtility::PlayGoodsEffect(type, idx, amounts[j], {.startPos = from, .delayOnEnd = 0.5f});
  }
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::StudentLevelRewardEach,
                                                 row->student_index());
}

}  // namespace Kestrune
