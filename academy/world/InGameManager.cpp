#include "academy/world/InGameManager.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameManager);
ENGINE_DEFINE_FIELDS(InGameManager) {
  fields.Add("index", &InGameManager::index)
      .Add("originTrans", &InGameManager::originTrans)
      .Add("charObj", &InGameManager::charObj);
}

void InGameManager::InitManager(InGameAcademyStage* stage) {
  if (stage) InGameUnit::Init(stage->Astar.Get());
  GameRoot* root = GameRoot::GetInstance();
  const std::shared_ptr<ManagerData> data = root ? root->ManagerSystem().GetManagerData(index) : nullptr;
  if (!data) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  if (data->level.Value() > 0) {
    InitOpen();
    return;
  }
  showOpenAni = true;
  KrUtility::SetActiveCheck(gameObject(), false);
  openDispose.Clear();
  engine::Ref<InGameManager> self(this);
  data->level
      .Subscribe([self](const int& level) {
        InGameManager* manager = self.Get();
        if (level <= 0 || !manager) return;
        manager->openDispose.Clear();
        KrUtility::SetActiveCheck(manager->gameObject(), true);
        // Hidden until the hire's appear animation shows it.
        KrUtility::SetActiveCheck(manager->charObj, false);
      })
      .AddTo(openDispose);
}

void InGameManager::InitOpen() { KrUtility::SetActiveCheck(gameObject(), true); }

void InGameManager::OnDisable() { openDispose.Clear(); }

void InGameManager::OnDestroy() { openDispose.Clear(); }

}  // namespace Kestrune
