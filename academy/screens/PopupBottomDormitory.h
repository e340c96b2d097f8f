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
class ChildObjectPicker;
class HouseData;

// A dormitory house's bottom panel: its objects, its beds (a bunk-bed house shows half as many places, the upper
// beds filling after all the lower ones), its time, and the way to the neighbouring open houses.
class PopupBottomDormitory : public PopupBottomStuffBase {
  ENGINE_TYPE(PopupBottomDormitory, PopupBottomStuffBase)
  ENGINE_FIELDS(PopupBottomDormitory)

 public:
  KR_UI_PATH(PopupBottomDormitory);
  PopupBottomDormitory() : PopupBottomStuffBase(Config::FacilityType::House) {}

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  // One bed place each, with "lock", "bunk" and "second" children.
  std::vector<engine::Ref<ChildObjectPicker>> bedList;
  engine::Ref<engine::Text> bedText;
  engine::Ref<ButtonPressed> bedUpBtn;
  engine::Ref<engine::Text> bedPriceText;
  engine::Ref<engine::Button> bedUpDisableBtn;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Image> timeProgress;
  engine::Ref<ButtonPressed> timeUpBtn;
  engine::Ref<engine::Text> timePriceText;
  engine::Ref<engine::Button> timeUpDisableBtn;

  std::shared_ptr<HouseData> userData;
  engine::BigInteger bedPrice{-1};
  engine::BigInteger timePrice{-1};
  int bedFame = 0;
  int timeMaxLevel = -1;
  int timeFame = 0;
  bool isBunkBed = false;
  int bedType = -1;
  // The previous and next open houses; none at the ends.
  std::shared_ptr<HouseData> left;
  std::shared_ptr<HouseData> right;

  void Init(std::shared_ptr<HouseData> data, bool bunkBed, int type);
  void RefreshLeftRightBtn();
  void RefreshBed(int level);
  void RefreshTime(int level);
  void OnClickBedUp();
  void OnClickTimeUp();
  void OnClickLeft() { MoveTo(left); }
  void OnClickRight() { MoveTo(right); }
  // The pointer target of a house mission (types 14 to 17) for house `houseIdx`.
  engine::Transform* GetMissionShortCutTrans(int missionIdx, int houseIdx);
  // The entry of the first object not bought; none when all are.
  engine::Transform* GetOpenObjTrans() const;
  // The first object not bought, else the one of the lowest level below 999 (first of equals); none without one.
  engine::Transform* GetLowLevelObjTrans() const;

 protected:
  void Awake() override;

  int RoomIdx() const override;
  std::vector<Stuff> Stuffs() const override;
  int NextLockObject() const override;
  GameNotificationSystem::NotificationCategory BadgeCategory() const override {
    return GameNotificationSystem::NotificationCategory::EnableHouseObjectPurchase;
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
  void OnChangeMoneyMore(const engine::BigInteger& money) override;

 private:
  // Moves the camera to `house` without a new backup and shows it.
  void MoveTo(const std::shared_ptr<HouseData>& house);
  engine::Transform* EntryTrans(int position) const;

  // The bed places the house shows (half its beds in a bunk-bed house), at most the template's.
  int bedPlaces_ = 0;
};

}  // namespace Kestrune
