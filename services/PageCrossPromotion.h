#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
class Sprite;
class SpriteAtlas;
class Toggle;
class Transform;
}  // namespace engine

namespace Kestrune {

class CrossPromotionComponent;
class CrossPromotionInfoData;

// The page that recommends the maker's other apps in two lists by genre. A link opened and the player back in
// the game with the app installed (or pre-registered) pays the opener's reward, once per app: its campaign name
// is kept in the record counts, and a remembered app shows as rewarded from then on.
class PageCrossPromotion : public UIBase {
  ENGINE_TYPE(PageCrossPromotion, UIBase)
  ENGINE_FIELDS(PageCrossPromotion)

 public:
  KR_UI_PATH(PageCrossPromotion);

  enum class APP_TYPE { Tycoon = 0, Hybird = 1 };
  enum class CPTab { Recommand = 0, Tycoon = 1, Max = 2 };

  PageCrossPromotion() { uiType = UIBaseType::Page; }

  // The cell template (kept inactive), the two lists' parents and the atlas of the cells' icons and backgrounds.
  engine::Ref<engine::GameObject> instItme;
  engine::Ref<engine::Transform> parentTycoon;
  engine::Ref<engine::Transform> parentHybird;
  std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
  CPTab CurTab = CPTab::Recommand;
  std::vector<engine::Ref<engine::Toggle>> list_toggle;
  std::vector<engine::Ref<engine::GameObject>> list_tap_object;
  bool bCreateSlot = false;
  // The cells' objects, in build order.
  std::vector<engine::Ref<engine::GameObject>> listItem;
  int appMyIdx = -1;
  // The opener's reward and its icon, as the last Set gave them.
  std::function<void()> onReward;
  engine::Ref<engine::Sprite> rewardIcon;

  bool IsCreateSlot() const { return bCreateSlot; }
  const std::vector<engine::Ref<engine::GameObject>>& GetListItems() const { return listItem; }
  // The cell component of each built cell, in build order.
  std::vector<CrossPromotionComponent*> Cells() const;

  // This game's row, the opener's reward and the icon the cells show for it.
  void Set(int appMyIdx, std::function<void()> onReward, engine::Sprite* rewardIcon);
  void ChangeTab(int tab, bool on);
  void PlaySound(const std::string&) {}
  // The rows in the page's order (by `order`, table order on ties), this game's left out; empty without it.
  static std::vector<const CrossPromotionInfoData*> OfferedRows(int appMyIdx);

 private:
  engine::Routine SelectTabLater();
  void Reward(CrossPromotionComponent* cell, const CrossPromotionInfoData& row, const std::string& channel);

  engine::RoutineHandle selectTab_;
};

}  // namespace Kestrune
