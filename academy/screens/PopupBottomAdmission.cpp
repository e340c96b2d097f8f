/*
 * Fills the admission office's panel and keeps its two totals, the students per minute and the
 * average pay of a desk, up to date. Init picks the stage's admission record, hands the desk rows
 * a callback and then computes the totals; the rows use that callback to have RefreshSlotValue
 * read all desks afresh. Nothing is added up step by step, so the totals cannot drift from the
 * desks' levels.
 */
#include "academy/screens/PopupBottomAdmission.h"

#include <vector>

#include "academy/economy/SlotCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemFacilityUpgrade.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameType.h"
#include "game/ProjectUtility.h"
#include "player/FacilityData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomAdmission);
ENGINE_DEFINE_FIELDS(PopupBottomAdmission) {
  fields.Add("titleText", &PopupBottomAdmission::titleText)
      .Add("timeText", &PopupBottomAdmission::timeText)
      .Add("revenueText", &PopupBottomAdmission::revenueText)
      .Add("itemList", &PopupBottomAdmission::itemList);
}

void PopupBottomAdmission::Init(int roomOrder) {
  order = roomOrder;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // In any other game mode the panel hides itself and returns before it reads stage data or sets
  // up rows.
  if (root->CurGameType != GameType::Main) {
    Hide();
    return;
  }
  // Without main data or a stage userData becomes null, which RefreshSlotValue treats as an office
  // with no desks.
  StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  userData = stage ? stage->AdmissionData : nullptr;
  if (engine::Text* title = titleText.Get())
    title->SetText(LocalizeExtension::GetString(Config::Localize(), "str_admissions_office_title"));
  MissionGuideOn(1);

  const int stageIdx = stage ? stage->StageIdx : 0;
  engine::Ref<PopupBottomAdmission> self(this);
  // The rows may keep this callback for long, so it holds a Ref and does nothing once the panel is
  // gone.
  auto refresh = [self] {
    if (PopupBottomAdmission* panel = self.Get()) panel->RefreshSlotValue();
  };
  ItemFacilityUpgrade::InitRows(itemList, root->StageSupportManager().admissionOffice(), stageIdx, roomOrder, refresh,
                                "PopupBottomAdmission", "Admissions_Office", UIPath.Path());
  RefreshSlotValue();
}

void PopupBottomAdmission::RefreshSlotValue() {
  GameRoot* root = GameRoot::GetInstance();
  const Admissions_Office* table = root ? root->StageSupportManager().admissionOffice() : nullptr;
  // Desks are counted from the player's record, not from itemList, so desks beyond the last row
  // item still count in both totals.
  const int slots = userData ? userData->slotLevelProp.Count() : 0;
  std::vector<float> times;
  engine::BigInteger income(0);
  for (int s = 0; s < slots; ++s) {
    const FacilityData::SlotLevel& level = userData->slotLevelProp[s];
    // A desk whose level entry is null is read as level 0.
    const float t = Admissions_OfficeExtension::GetLevelTime(table, s, level ? level->Value() : 0);
    // A slot without a time works nowhere: it is left out of the rate and the income, yet still divides.
    if (t <= 0) continue;
    times.push_back(t);
    // With three desks that pay 100, 200 and nothing for want of a time, income is 300 and the
    // average 300 / 3 = 100, while the rate is made from two times. The division is between whole
    // numbers.
    income += ProjectUtility::GetAdmissionSlotRewardNow(nullptr, s);
  }
  if (engine::Text* text = timeText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_effciency_person_minute",
                                               ItemFacilityUpgrade::StudentsPerMinute(times)));
  // No slot at all shows 0 rather than dividing by it.
  const engine::BigInteger average = slots > 0 ? income / engine::BigInteger(slots) : engine::BigInteger(0);
  if (engine::Text* text = revenueText.Get()) text->SetText(KrUtility::CalculateMoneyToShortString(average));
}

engine::Transform* PopupBottomAdmission::GetLevelBtnTrans(int slotIdx) const {
  // A row the panel lacks, such as -1 or one past the last item, gives null, as does an empty
  // entry.
  if (slotIdx < 0 || slotIdx >= static_cast<int>(itemList.size())) return nullptr;
  const ItemFacilityUpgrade* item = itemList[static_cast<size_t>(slotIdx)].Get();
  return item ? item->GetLevelBtnTrans() : nullptr;
}

engine::Transform* PopupBottomAdmission::GetAddBtnTrans(int slotIdx) const {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(itemList.size())) return nullptr;
  const ItemFacilityUpgrade* item = itemList[static_cast<size_t>(slotIdx)].Get();
  return item ? item->GetAddBtnTrans() : nullptr;
}

// The base calls this when the panel is disabled and when it is destroyed, so UnSubscribe can run
// twice on a row. The rows' subscriptions are their own and are not covered by the panel's
// disposables.
void PopupBottomAdmission::OnPanelOff() {
  for (const engine::Ref<ItemFacilityUpgrade>& ref : itemList)
    if (ItemFacilityUpgrade* item = ref.Get()) item->UnSubscribe();
}

}  // namespace Kestrune
