/*
 * Fills the sorting hat's panel with a title, one upgrade row per slot and a per-minute figure for
 * all slots together. Init takes the hat's data from the current stage and gives the rows a
 * callback to RefreshSlotValue, which works the figure out again from the slot levels. The rows
 * also supply the button transforms, and OnPanelOff ends their subscriptions.
 */
#include "academy/screens/PopupBottomHat.h"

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
#include "player/FacilityData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomHat);
ENGINE_DEFINE_FIELDS(PopupBottomHat) {
  fields.Add("titleText", &PopupBottomHat::titleText)
      .Add("timeText", &PopupBottomHat::timeText)
      .Add("itemList", &PopupBottomHat::itemList);
}

void PopupBottomHat::Init(int roomOrder) {
  order = roomOrder;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  // Null without a stage; RefreshSlotValue then counts no slots and passes on an empty list of
  // times.
  userData = stage ? stage->SortingHatData : nullptr;
  if (engine::Text* title = titleText.Get())
    title->SetText(LocalizeExtension::GetString(Config::Localize(), "str_hat_title"));
  MissionGuideOn(2);

  const int stageIdx = stage ? stage->StageIdx : 0;
  engine::Ref<PopupBottomHat> self(this);
  auto refresh = [self] {
    if (PopupBottomHat* panel = self.Get()) panel->RefreshSlotValue();
  };
  // The callback holds a Ref rather than `this`, so a row that calls it when the panel no longer
  // resolves does nothing.
  ItemFacilityUpgrade::InitRows(itemList, root->StageSupportManager().sortingHat(), stageIdx, roomOrder, refresh,
                                "PopupBottomHat", "Sorting_Hat", UIPath.Path());
  RefreshSlotValue();
}

void PopupBottomHat::RefreshSlotValue() {
  GameRoot* root = GameRoot::GetInstance();
  const Sorting_Hat* table = root ? root->StageSupportManager().sortingHat() : nullptr;
  const int slots = userData ? userData->slotLevelProp.Count() : 0;
  std::vector<float> times;
  for (int s = 0; s < slots; ++s) {
    const FacilityData::SlotLevel& level = userData->slotLevelProp[s];
    // Each slot has its own time curve, so the slot index goes in with the level. A slot without a
    // level value counts as level 0.
    times.push_back(Sorting_HatExtension::GetLevelTime(table, s, level ? level->Value() : 0));
  }
  if (engine::Text* text = timeText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_effciency_person_minute",
                                               ItemFacilityUpgrade::StudentsPerMinute(times)));
}

engine::Transform* PopupBottomHat::GetLevelBtnTrans(int slotIdx) const {
  // An index outside the rows gives null, as does an empty row entry, so callers must expect no
  // transform.
  if (slotIdx < 0 || slotIdx >= static_cast<int>(itemList.size())) return nullptr;
  const ItemFacilityUpgrade* item = itemList[static_cast<size_t>(slotIdx)].Get();
  return item ? item->GetLevelBtnTrans() : nullptr;
}

engine::Transform* PopupBottomHat::GetAddBtnTrans(int slotIdx) const {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(itemList.size())) return nullptr;
  const ItemFacilityUpgrade* item = itemList[static_cast<size_t>(slotIdx)].Get();
  return item ? item->GetAddBtnTrans() : nullptr;
}

void PopupBottomHat::OnPanelOff() {
  for (const engine::Ref<ItemFacilityUpgrade>& ref : itemList)
    if (ItemFacilityUpgrade* item = ref.Get()) item->UnSubscribe();
}

}  // namespace Kestrune
