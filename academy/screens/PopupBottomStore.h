/*
 * Declares the store's version of the shared object panel: it adds widgets and cached prices for
 * two time upgrades, and answers the base's questions about the room from userData. Init has to be
 * called with a store before the panel can show or sell anything; until then RoomIdx is -1 and the
 * object list is empty.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "academy/screens/PopupBottomStuffBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
// A forward declaration is enough here, since std::shared_ptr accepts an incomplete type as a
// member.
class StoreData;

// The store's bottom panel: its objects, the pay time at the checkout (with the customers waiting to pay) and the
// browsing time. Its rows and icons are the store's own, whatever the stage.
class PopupBottomStore : public PopupBottomStuffBase {
  ENGINE_TYPE(PopupBottomStore, PopupBottomStuffBase)
  ENGINE_FIELDS(PopupBottomStore)

 public:
  KR_UI_PATH(PopupBottomStore);

  // The facility type is fixed here and handed on to the base.
  PopupBottomStore() : PopupBottomStuffBase(Config::FacilityType::Store) {}

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> payValueText;
  engine::Ref<engine::Text> payLevelText;
  engine::Ref<ButtonPressed> payBtn;
  engine::Ref<engine::Text> payPriceText;
  engine::Ref<engine::Button> payDisableBtn;
  engine::Ref<engine::Text> payWaitText;
  engine::Ref<engine::GameObject> payWaitReddot;
  engine::Ref<engine::Text> viewText;
  engine::Ref<engine::Image> viewProgress;
  engine::Ref<ButtonPressed> viewUpBtn;
  engine::Ref<engine::Text> viewPriceText;
  engine::Ref<engine::Button> viewUpDisableBtn;

  // Shared with the caller of Init. The panel writes new levels straight into it, so other holders
  // see an upgrade at once.
  std::shared_ptr<StoreData> userData;
  // Price of the next step at the current level; -1 means none is known. Money of 0 compares as
  // enough for -1, so the click handlers ask HasPrice before CheckMoney.
  engine::BigInteger payPrice{-1};
  engine::BigInteger viewPrice{-1};
  // Highest level of each time upgrade. At -1 a level of 0 already counts as the top, which blocks
  // upgrades until Init has read the curves.
  int payMaxLevel = -1;
  int viewMaxLevel = -1;
  int payFame = 0;
  int viewFame = 0;
  // Customers the checkout line holds.
  int waitMaxCount = 0;

  void Init(std::shared_ptr<StoreData> data);
  void OnChangeFame(int fame) { RefreshFame(fame); }
  void RefreshPay(int level);
  void RefreshView(int level);
  void RefreshPayWait(int count);
  void OnClickPayUp();
  void OnClickViewUp();
  engine::Transform* GetPayBtnTrans() const;
  engine::Transform* GetViewBtnTrans() const;

 protected:
  void Awake() override;

  int RoomIdx() const override;
  std::vector<Stuff> Stuffs() const override;
  int NextLockObject() const override;
  // The base passes this to the object entries and updates this badge after money changes and
  // purchases.
  GameNotificationSystem::NotificationCategory BadgeCategory() const override {
    return GameNotificationSystem::NotificationCategory::EnableStoreObjectPurchase;
  }
  engine::BigInteger StuffPrice(int objIdx, int level) const override;
  int StuffHurdle(int objIdx, int level) const override;
  int StuffFame(int objIdx, int level) const override;
  engine::BigInteger StuffReward(int objIdx, int level) const override;
  int StuffMaxLevelRaw(int objIdx) const override;
  engine::BigInteger TotalReward() const override;
  void RecalculateTotalReward() const override;
  std::string IconKey(int position, int level) const override;
  bool StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const override;
  // Adds the pay and view buttons to the base's money test, which covers the object buttons alone.
  void OnChangeMoneyMore(const engine::BigInteger& money) override;
};

}  // namespace Kestrune
