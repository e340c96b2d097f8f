/*
 * Fills and updates the student entries of the promotion pages, and handles their mission toast
 * and camera. The functions keep no state of their own: the page passes in its entries and grades,
 * which are matched by position, so the same two lists in the same order must go to
 * SetStudentEntries and ShowFocus.
 */
#include "academy/screens/PromotePageParts.h"

#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemStudentInfo.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/StudentTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "progression/MissionSystem.h"
#include "progression/ToastMessageMission.h"

namespace Kestrune {

// Colour 2 and category 5 give "Icon_Avatar_Student_02_5"; only the colour is padded.
std::string PromotePageParts::IconKey(int changeIdx, int category) {
  return engine::CompositeFormatter::Format(IconFormat, changeIdx, category);
}

void PromotePageParts::SetStudentEntries(const std::vector<engine::Ref<ItemStudentInfo>>& entries,
                                         const std::vector<const Student_CategoryData*>& grades, int changeIdx,
                                         bool infoBtn, const char* page, const char* table, int key) {
  // All are hidden first, so a page reused with fewer grades leaves no entry of the earlier ones
  // visible.
  for (const auto& entry : entries) KrUtility::SetActiveCheck(entry, false);
  if (grades.size() > entries.size())
    engine::Log::Warning("{}: {} {} leads to {} grades, the page has {} student entries; the rest are not shown", page,
                         table, key, grades.size(), entries.size());
  GameRoot* root = GameRoot::GetInstance();
  for (size_t k = 0; k < grades.size() && k < entries.size(); ++k) {
    ItemStudentInfo* entry = entries[k].Get();
    const Student_CategoryData* grade = grades[k];
    // A gap on either side is skipped without shifting the rest: if grade 1 is null, entry 1 stays
    // hidden and grade 2 still goes to entry 2.
    if (!entry || !grade) continue;
    KrUtility::SetActiveCheck(entry, true);
    entry->Set(grade->index(), grade->name(), IconKey(changeIdx, grade->index()));
    if (infoBtn) entry->SetInfoBtn();
    if (root) entry->Refresh(root->StageSupportManager().GetStudentPromotePercent(grade->index()));
  }
}

void PromotePageParts::RefreshStudentTexts(const std::vector<engine::Ref<ItemStudentInfo>>& entries) {
  // Hidden entries are passed over, as they may never have been given a grade.
  for (const auto& entry : entries)
    if (ItemStudentInfo* e = entry.Get(); e && e->gameObject()->activeSelf()) e->RefreshText();
}

void PromotePageParts::ShowFocus(const std::vector<engine::Ref<ItemStudentInfo>>& entries,
                                 const std::vector<const Student_CategoryData*>& grades, int index) {
  for (size_t k = 0; k < grades.size(); ++k) {
    if (!grades[k] || grades[k]->index() != index) continue;
    if (k < entries.size())
      if (ItemStudentInfo* entry = entries[k].Get()) entry->ShowFx(true);
    // The search ends at the first match, even if that grade has no entry to highlight.
    return;
  }
}

void PromotePageParts::LoadMissionToast(engine::Transform* parent, std::function<void(ToastMessageMission*)> onLoad) {
  // The parent may be destroyed while the toast loads, so it is held by a Ref and checked again on
  // completion.
  engine::Ref<engine::Transform> at(parent);
  engine::AssetStore::InstantiateAsync(ToastMessageMission::TemplateKey, parent)
      .Completed([at, onLoad = std::move(onLoad)](const engine::InstantiateOperation& op) {
        engine::GameObject* instance = op.Result();
        // A failed load was logged by the store with its key; the page then shows no toast.
        if (!instance) return;
        auto* toast = instance->GetComponent<ToastMessageMission>();
        if (!toast || !at) {
          if (!toast) engine::Log::Warning("\"{}\" has no ToastMessageMission", ToastMessageMission::TemplateKey);
          // The instance is given back here because no page will ever receive it.
          engine::AssetStore::ReleaseOrDestroy(instance);
          return;
        }
        // Initialised before the callback, so the page gets a toast that is ready to use.
        toast->Init(nullptr, at.Get());
        if (onLoad) onLoad(toast);
      });
}

const Mission_DataData* PromotePageParts::ActiveMission(int index) {
  GameRoot* root = GameRoot::GetInstance();
  // Filled in by the mission system through the reference; it stays null when there is no game
  // root.
  const Mission_DataData* row = nullptr;
  if (root) root->MissionSystem().IsActivePromoteMission(index, row);
  return row;
}

// Does nothing when no mode is running or the mode has no camera.
void PromotePageParts::FocusOut() {
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  if (PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr) camera->FocusOutBackup();
}

}  // namespace Kestrune
