#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class Package_DataData;
class Shop_DataData;

// One starter package's block on the starter page: its title, reward cards, price and buy button, or the
// completed mark once it is bought.
class StartPackComponet : public engine::Behaviour {
  ENGINE_TYPE(StartPackComponet, engine::Behaviour)
  ENGINE_FIELDS(StartPackComponet)

 public:
  engine::Ref<engine::Text> titleText;
  std::vector<engine::Ref<ItemCardTotal>> rewardList;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::GameObject> completedObj;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;
  int index = -1;

  const Shop_DataData* shopTd() const { return shopTd_; }
  void shopTd(const Shop_DataData* row) { shopTd_ = row; }
  const Package_DataData* packTd() const { return packTd_; }
  void packTd(const Package_DataData* row) { packTd_ = row; }

  void Set(int pid, std::function<void(int)> onClick);
  // The buy button while the package can be bought, else the completed mark.
  void SetBuyBtn();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  const Shop_DataData* shopTd_ = nullptr;
  const Package_DataData* packTd_ = nullptr;
};

// The two starter packages (1 and 2) on one page. It stays open after the first purchase, so the other can be
// bought, and closes after both; the second purchase also shows the pair's extra gems and offline hours. The
// store's "package" grant grants each purchase (and the pair's gems); the page only shows them.
class PagePackageStarter : public FullScreenUI {
  ENGINE_TYPE(PagePackageStarter, FullScreenUI)
  ENGINE_FIELDS(PagePackageStarter)

 public:
  KR_UI_PATH(PagePackageStarter);

  std::vector<engine::Ref<StartPackComponet>> starterList;
  engine::Ref<engine::Text> benefitOfflineText;
  engine::Ref<engine::Text> benefitGemText;
  int location = -1;
  std::array<int, 2> indexArr{1, 2};
  int starter_package_add_offline_time = 0;
  int starter_package_add_gem = 0;

  void Init(int openLocation);
  void OnClickBuy(int idx);
  // A reveal of the starter button is queued and has not run yet.
  static bool IsRevealPending() { return !revealToken_.expired(); }

 protected:
  void OnHideAfter() override;

 private:
  void OnPurchased(StartPackComponet& block);
  static inline std::weak_ptr<int> revealToken_;
};

}  // namespace Kestrune
