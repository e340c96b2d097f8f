#pragma once

#include <functional>
#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "ui/FullScreenUI.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemPackageTheme;
class PopupToastmessageSimple;
class Theme_Package;

// The theme package (35): the running theme's steps from the first with the claimed ones marked, the time
// left of its window and, for the Halloween theme, its own background and title.
class PagePackageTheme : public FullScreenUI {
  ENGINE_TYPE(PagePackageTheme, FullScreenUI)
  ENGINE_FIELDS(PagePackageTheme)

 public:
  KR_UI_PATH(PagePackageTheme);

  static constexpr int HalloweenThemeIdx = 1;

  engine::Ref<engine::GameObject> halloweenBgRoot;
  engine::Ref<engine::GameObject> halloweenTextRoot;
  std::vector<engine::Ref<ItemPackageTheme>> itemList;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> timeText;
  const Theme_Package* table = nullptr;
  int location = -1;
  engine::Ref<PopupToastmessageSimple> completeToast;
  engine::SubscriptionGroup disposables;
  // Run once at the page's next close (an announcement waiting on it).
  std::vector<std::function<void()>> nextCloseActions;

  void Init(int openLocation);
  void OnRewardStart(int step);

 protected:
  void OnHideBefore() override;
  void OnHideAfter() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
