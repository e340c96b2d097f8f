#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace Kestrune {

// The page that recommends the maker's other apps. So far its tab, its list items as the template lays them
// out and the reward its opener hands over; the app list and the offers come with cross-promotion.
class PageCrossPromotion : public UIBase {
  ENGINE_TYPE(PageCrossPromotion, UIBase)
  ENGINE_FIELDS(PageCrossPromotion)

 public:
  KR_UI_PATH(PageCrossPromotion);

  enum class CPTab { Recommand = 0, Tycoon = 1 };

  CPTab CurTab = CPTab::Recommand;
  // One object per offered app.
  std::vector<engine::Ref<engine::GameObject>> listItem;

  // This app's own index (left out of the list), the action run when an offer's reward is due and the icon
  // the offers show for it.
  void Set(int ownIdx, std::function<void()> rewardAction, engine::Sprite* icon);

  int ownIndex = -1;
  std::function<void()> onReward;
  engine::Ref<engine::Sprite> rewardIcon;
};

}  // namespace Kestrune
