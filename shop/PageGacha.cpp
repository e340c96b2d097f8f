#include "shop/PageGacha.h"

#include <utility>

#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageGacha);

bool PageGacha::Open(int ratioId, int count, bool seasonal) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || count < 1) return false;
  const bool known = seasonal ? root->Tables().GetTable<Seasonal_Box_Ratio>() &&
                                    root->Tables().GetTable<Seasonal_Box_Ratio>()->GetData(ratioId)
                              : root->Tables().GetTable<Box_Ratio>() && root->Tables().GetTable<Box_Ratio>()->GetData(ratioId);
  if (!known) {
    engine::Log::Warning("PageGacha: box {} has no {} row; nothing is opened", ratioId,
                         seasonal ? "Seasonal_Box_Ratio" : "Box_Ratio");
    return false;
  }
  std::vector<Config::RewardInfo> rewards =
      seasonal ? ProjectUtility::GetSeasonalGachaReward(ratioId, count) : ProjectUtility::GetGachaReward(ratioId, count);
  for (const Config::RewardInfo& reward : rewards) root->UserData().SetReward(reward);
  root->UserData().Save(false);
  root->UISystem().OpenUI<PageGacha>([ratioId, count, seasonal, rewards = std::move(rewards)](PageGacha* page) {
    page->boxIdx = ratioId;
    page->openCount = count;
    page->isSeasonal = seasonal;
    page->rewardList = rewards;
  });
  return true;
}

}  // namespace Kestrune
