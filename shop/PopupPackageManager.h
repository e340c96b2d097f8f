#pragma once

#include <memory>
#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class ManagerPackageData;
class Package_DataData;
class ShopSystem;
class Shop_DataData;

// A manager's level-up offer, one of the player's offers at a time with arrows to the others: the gains it
// brings, its countdown and its purchase. The purchase's own grant pays the cards and potions and withdraws
// the offer, so a payment cut short is delivered on the next start without this popup.
class PopupPackageManager : public UIBase {
  ENGINE_TYPE(PopupPackageManager, UIBase)
  ENGINE_FIELDS(PopupPackageManager)

 public:
  KR_UI_PATH(PopupPackageManager);

  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Image> managerImage;
  engine::Ref<engine::Image> frameImage;
  engine::Ref<engine::GameObject> saveValueRoot;
  engine::Ref<engine::Text> saleValueText;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  engine::Ref<ItemCardTotal> itemManager;
  engine::Ref<ItemCardTotal> itemPotion;
  engine::Ref<engine::GameObject> hurryUpObj;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::GameObject> successRoot;
  engine::Ref<engine::Text> successValueText;
  engine::Ref<engine::Text> successDescText;
  engine::Ref<engine::GameObject> sleepRoot;
  engine::Ref<engine::Text> sleepDescText;
  engine::Ref<engine::GameObject> seatRoot;
  engine::Ref<engine::Text> seatDescText;
  engine::Ref<engine::GameObject> overRoot;

  InAppPurchaseLocation location = InAppPurchaseLocation::none;
  const Shop_DataData* shopTd = nullptr;
  const Package_DataData* packTd = nullptr;
  std::shared_ptr<ManagerPackageData> userData;
  std::shared_ptr<ManagerPackageData> leftData;
  std::shared_ptr<ManagerPackageData> rightData;

  // The store payload of an offer: "manager:<manager>:<cards>:<potions>".
  static std::string Payload(const ManagerPackageData& data);
  // The grant of that payload: the cards, the potions, then the offer withdrawn.
  static void RegisterGrant(ShopSystem& shop);

  void Init(std::shared_ptr<ManagerPackageData> data, InAppPurchaseLocation openLocation);
  void OnClickLeft();
  void OnClickRight();
  void OnClickBuy();

 protected:
  void Awake() override;
  void OnHideAfter() override;
  void OnDestroy() override;

 private:
  void SetGains();
  engine::Routine TimerRoutine();
  void StopTimer();

  engine::RoutineHandle coTimer_;
  std::shared_ptr<engine::Sprite> managerSprite_;
  std::shared_ptr<engine::Sprite> frameSprite_;
};

}  // namespace Kestrune
