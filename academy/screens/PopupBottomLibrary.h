/*
 * Declares the library panel as a specialisation of the generic object panel: the protected
 * overrides supply the library's figures to the base class, and the public part adds seats and
 * reading time. Prices and fame are cached in fields by the Refresh methods and spent by the click
 * handlers, so a refresh must precede a purchase.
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
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class LibraryData;
class ChildObjectPicker;

// The library's bottom panel: its objects (bought in order, then levelled), its seats and its reading time.
class PopupBottomLibrary : public PopupBottomStuffBase {
  ENGINE_TYPE(PopupBottomLibrary, PopupBottomStuffBase)
  ENGINE_FIELDS(PopupBottomLibrary)

 public:
  KR_UI_PATH(PopupBottomLibrary);

  // The facility type is fixed here, before any library is known; which library is shown comes
  // later, through Init.
  PopupBottomLibrary() : PopupBottomStuffBase(Config::FacilityType::Library) {}

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> titleText;
  // One picture per seat level, each with a "lock" child.
  std::vector<engine::Ref<ChildObjectPicker>> seatList;
  engine::Ref<engine::Text> seatText;
  // Works as a pair with seatUpDisableBtn: both lead to OnClickSeatUp, and affordability is
  // applied to the two together. The time buttons follow the same pattern.
  engine::Ref<ButtonPressed> seatUpBtn;
  engine::Ref<engine::Text> seatPriceText;
  engine::Ref<engine::Button> seatUpDisableBtn;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Image> timeProgress;
  engine::Ref<ButtonPressed> timeUpBtn;
  engine::Ref<engine::Text> timePriceText;
  engine::Ref<engine::Button> timeUpDisableBtn;

  // The library shown; none before Init.
  std::shared_ptr<LibraryData> userData;
  // The next seat's price and fame.
  engine::BigInteger tablePrice{-1};
  // Price of leaving the current time level; -1 until RefreshTime has run.
  engine::BigInteger timePrice{-1};
  int tableFame = 0;
  // At -1 any level of 0 or more already counts as the top, so no time upgrade can be bought
  // before Init.
  int timeMaxLevel = -1;
  // Fame listed for the current time level, so it is read after a level-up, not before.
  int timeFame = 0;

  // May be called again to show another library: the earlier subscriptions are dropped first. The
  // panel shares ownership of the data.
  void Init(std::shared_ptr<LibraryData> data);
  void RefreshTitle();
  void RefreshSeat(int level);
  void RefreshTime(int level);
  void OnClickSeatUp();
  void OnClickTimeUp();
  engine::Transform* GetSeatBtnTrans() const;
  engine::Transform* GetTimeBtnTrans() const;

 protected:
  void Awake() override;

  int RoomIdx() const override;
  std::vector<Stuff> Stuffs() const override;
  int NextLockObject() const override;
  GameNotificationSystem::NotificationCategory BadgeCategory() const override {
    return GameNotificationSystem::NotificationCategory::EnableLibraryObjectPurchase;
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
  // Extends the handling of a money change to the seat and time buttons.
  void OnChangeMoneyMore(const engine::BigInteger& money) override;
};

}  // namespace Kestrune
