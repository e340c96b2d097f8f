/*
 * Cycles a HUD icon through the managers that the first attendance day gives for the player's
 * current stage. OnEnable starts a coroutine that builds the list once and then swaps the sprite
 * until the object is inactive, so a stage change shows only after the next enable.
 */
#include "shop/ItemAttendancePreview.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemAttendancePreview);
ENGINE_DEFINE_FIELDS(ItemAttendancePreview) {
  fields.Add("icon", &ItemAttendancePreview::icon).Add("resForm", &ItemAttendancePreview::resForm);
}

std::vector<int> ItemAttendancePreview::PreviewManagers(const Tables& tables, int stage) {
  std::vector<int> managers;
  const Attendance_5day_Package* days = tables.GetTable<Attendance_5day_Package>();
  const Attendance_5day_PackageData* day1 = days ? days->GetData(1) : nullptr;
  const Manager_Info* infos = tables.GetTable<Manager_Info>();
  if (!day1 || !infos) return managers;
  std::vector<int> positions;
  // Type and index are parallel lists, so only the pairs present in both are read.
  const size_t n = std::min(day1->reward_type().size(), day1->reward_idx().size());
  for (size_t i = 0; i < n; ++i)
    if (day1->reward_type()[i] == static_cast<int>(Config::RewardType::Manager_CurStage))
      positions.push_back(day1->reward_idx()[i]);
  for (const auto& row : infos->DataList())
    if (row && row->stage() == stage &&
        std::find(positions.begin(), positions.end(), row->class_index() % 10) != positions.end())
      managers.push_back(row->index());
  return managers;
}

void ItemAttendancePreview::OnEnable() { StartCoroutine(Cycle()); }

engine::Routine ItemAttendancePreview::Cycle() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->UserData().mainData) co_return;
  const std::vector<int> managers = PreviewManagers(root->Tables(), root->UserData().mainData->CurStageIdx);
  // Leaving here also keeps the modulo below from dividing by zero.
  if (managers.empty()) co_return;
  size_t next = 0;
  while (gameObject()->activeInHierarchy()) {
    if (Config* config = Config::Instance()) {
      // The Image gets only a raw pointer, so sprite_ keeps the sprite alive while it is shown.
      // Manager 12 with the default resForm asks for "HUD_Icon_Package_Manager_12".
      sprite_ = config->GetAtlasImg("hud", engine::CompositeFormatter::Format(resForm, managers[next]));
      if (engine::Image* image = icon.Get()) image->SetSprite(sprite_.get());
    }
    next = (next + 1) % managers.size();
    co_await engine::WaitForSeconds(kCycleSeconds);
  }
}

}  // namespace Kestrune
