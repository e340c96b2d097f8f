/*
 * Shows the odds of a box in one of two layouts, picked by the Init overload. A main box pairs its
 * weights with the managers of its stage and groups the pairs by grade, one grid row per grade. A
 * seasonal box lists its managers as cards and its random lines from three parallel columns. Each
 * overload switches both roots, so one popup can go from one layout to the other.
 */
#include "shop/PopupGachaProbability.h"

#include <algorithm>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "shop/ItemGachaGrid.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupGachaProbability);
ENGINE_DEFINE_FIELDS(PopupGachaProbability) {
  fields.Add("mainRoot", &PopupGachaProbability::mainRoot)
      .Add("gradeList", &PopupGachaProbability::gradeList)
      .Add("seasonalRoot", &PopupGachaProbability::seasonalRoot)
      .Add("managerSlotArr", &PopupGachaProbability::managerSlotArr)
      .Add("confirmItemSlot", &PopupGachaProbability::confirmItemSlot)
      .Add("randomRootArr", &PopupGachaProbability::randomRootArr)
      .Add("randomIconArr", &PopupGachaProbability::randomIconArr)
      .Add("randomTextArr", &PopupGachaProbability::randomTextArr);
}

void PopupGachaProbability::Init(const Box_RatioData& td) {
  KrUtility::SetActiveCheck(mainRoot, true);
  KrUtility::SetActiveCheck(seasonalRoot, false);
  // Table order is kept while collecting, because a manager's position in this list is what ties
  // it to its weight.
  std::vector<const Manager_InfoData*> managers;
  if (const Tables* tables = Tables::Instance())
    if (const Manager_Info* info = tables->GetTable<Manager_Info>())
      for (const auto& row : info->DataList())
        if (row->stage() == td.stage()) managers.push_back(row.get());
  // The k-th weight goes to the k-th manager of the stage, as in the roll; managers past the weights get none.
  const std::vector<int> weights = ProjectUtility::GetGachaWeights(td);
  // Cutting to the shorter list keeps both indexes valid below: with 5 managers and 4 weights, the
  // fifth manager is not listed.
  const size_t paired = std::min(weights.size(), managers.size());
  // Grades start at 1 and row slots at 0, so grade 1 fills gradeList[0]; a grade with no row
  // assigned is skipped.
  for (int grade = 1; grade < ManagerSystem::LegendGrade; ++grade) {
    const size_t slot = static_cast<size_t>(grade - 1);
    ItemGachaGrid* row = slot < gradeList.size() ? gradeList[slot].Get() : nullptr;
    if (!row) continue;
    row->SetManagerGrade(grade);
    std::vector<Config::RewardInfo> rewards;
    std::vector<int> ratios;
    int sum = 0;
    for (size_t k = 0; k < paired; ++k) {
      // k runs over the whole stage, not over one grade, so the pairing survives the filter. With
      // grades 1, 2, 1 and weights 50, 30, 20, the grade 1 row gets entries of 50 and 20 and a
      // total of 70. Zero weights are left out.
      if (managers[k]->grade() != grade || weights[k] <= 0) continue;
      rewards.emplace_back(Config::TypeManager, managers[k]->index(), engine::BigInteger(0));
      ratios.push_back(weights[k]);
      sum += weights[k];
    }
    if (rewards.empty()) {
      KrUtility::SetActiveCheck(row, false);
      continue;
    }
    row->SetRatio(sum);
    row->SetItem(rewards, ratios);
  }
}

void PopupGachaProbability::Init(const Seasonal_Box_RatioData& td) {
  KrUtility::SetActiveCheck(mainRoot, false);
  KrUtility::SetActiveCheck(seasonalRoot, true);
  const std::vector<int>& managers = td.seasonal_manager_index();
  for (size_t i = 0; i < managerSlotArr.size(); ++i) {
    ItemCardTotal* card = managerSlotArr[i].Get();
    if (!card) continue;
    // Slots past the end of the manager list are hidden, which also clears cards left over from a
    // longer list.
    KrUtility::SetActiveCheck(card, i < managers.size());
    if (i < managers.size()) card->SetManager(managers[i], -1);
  }
  KrUtility::SetActiveCheck(confirmItemSlot, false);
  const std::vector<int>& types = td.box_ratio_type();
  const std::vector<int>& indexes = td.box_ratio_index();
  const std::vector<int>& ratios = td.box_ratio();
  Config* config = Config::Instance();
  for (size_t i = 0; i < randomRootArr.size(); ++i) {
    // The ratio column decides how many lines appear. A shorter type or index column yields -1 for
    // the missing value, so the line still shows its percentage.
    const bool shown = i < ratios.size();
    KrUtility::SetActiveCheck(randomRootArr[i], shown);
    if (!shown) continue;
    const int type = i < types.size() ? types[i] : -1;
    const int idx = i < indexes.size() ? indexes[i] : -1;
    if (engine::Image* icon = i < randomIconArr.size() ? randomIconArr[i].Get() : nullptr) {
      // A manager line gets one shared card-bundle icon whatever its index; other rewards look up
      // their own icon by type and index.
      if (type == Config::TypeManager)
        icon->SetSprite(config ? config->GetAtlasImg("dynamic", "Dynamic_Icon_Card_Bundle_Wild").get() : nullptr);
      else
        icon->SetSprite(ProjectUtility::GetRewardIconImg(type, idx).get());
    }
    if (engine::Text* text = i < randomTextArr.size() ? randomTextArr[i].Get() : nullptr)
      text->SetText(engine::CompositeFormatter::Format("{0}%", ratios[i]));
  }
}

}  // namespace Kestrune
