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

// The cell of one manager's level-up offer: the manager's portrait, name, cards and potions, the price and the
// time left; a tap opens the offer's popup, where it is bought.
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

  // Binds the cell to one offer; it hides itself without one, when the manager is not of the current stage,
  // or when the offer's rows are missing (with a warning).
  void SetUserData(std::shared_ptr<ManagerPackageData> data);
  void Init() override;
  void UnBinding() override;
  void RefreshText() override;
  void OnClickGem() override;
  void OnClickIAP() override;
  // Shown exactly while its offer runs and its content is open.
  void Refresh() override;
  // The offer runs for a manager of the current stage and its content is open.
  bool IsPackageBuyable() override;

 protected:
  void Create() override;
  // The rows come with the offer (SetUserData), not from the cell's row index.
  void SetData() override {}
  void SetBaseData() override;
  void SetReward() override {}
  void OnDestroy() override;

 private:
  bool Offered() const;
  void ShowTime();
};

}  // namespace Kestrune
