#include "seasonal/InGameSeasonal.h"

#include <memory>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/StepChain.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonal);

void InGameSeasonal::Load() {
  InGameMode::Load();
  StartCoroutine(DelayStart());
}

engine::Routine InGameSeasonal::DelayStart() {
  co_await engine::WaitNextFrame();
  InitPopups();
}

void InGameSeasonal::InitPopups() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  auto chain = std::make_shared<StepChain>();
  auto& actions = root->SceneCustomActionList[GameType::Seasonal];
  for (auto& action : actions) chain->Add(std::move(action));
  actions.clear();
  engine::Ref<InGameSeasonal> self(this);
  chain->onEnd = [self] {
    if (InGameSeasonal* mode = self.Get()) mode->initPopupsDone_ = true;
  };
  if (Loading* loading = root->GetActiveLoading())
    loading->Hide(true, chain->MakeContinuation());
  else
    chain->Next();
}

}  // namespace Kestrune
