#pragma once

#include <functional>
#include <memory>

#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "shop/ItemShopPackage.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ManagerPackageData;

// The cell of one manager's level-up offer: the manager's portrait and the time left; a tap opens the offer.
// The offer's content and price come with the shop's package cells.
class ItemShopManagerPackage : public ItemShopPackage {
  ENGINE_TYPE(ItemShopManagerPackage, ItemShopPackage)
  ENGINE_FIELDS(ItemShopManagerPackage)

 public:
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> timeText;
  std::shared_ptr<ManagerPackageData> userData;
  engine::SubscriptionGroup disposables;
  // Set by a host after SetUserData: the offer popup has loaded, and has closed.
  std::function<void()> onPopupOpen;
  std::function<void()> onPopupHide;

  // Binds the cell to one offer; it hides itself without one, or when the manager is not of the current stage.
  void SetUserData(std::shared_ptr<ManagerPackageData> data);
  void UnBinding() override;
  void RefreshText() override;
  void OnClickIAP() override;
  // Shown exactly while its offer runs.
  void Refresh() override;
  // Its offer still runs.
  bool IsPackageBuyable() override;

 protected:
  void OnDestroy() override;
};

}  // namespace Kestrune
