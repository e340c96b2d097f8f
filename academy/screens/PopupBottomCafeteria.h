/*
 * Puts the cafeteria's purchases behind the shared facility panel. The overrides answer for one
 * object index and level at a time (price, hurdle, fame, reward, icon and texts), while tables and
 * serving time have their own refs, prices and refresh methods here. Init hands in the data these
 * work from, so it comes before the refreshes and the purchase handlers.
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

// Forward declarations are enough because the header holds these types through Ref and shared_ptr;
// code that dereferences them must include the full headers.
class ButtonPressed;
class CafeteriaData;
class ChildObjectPicker;

// The cafeteria's bottom panel: its objects (bought in order, then levelled), its tables and its serving time.
class PopupBottomCafeteria : public PopupBottomStuffBase {
  ENGINE_TYPE(PopupBottomCafeteria, PopupBottomStuffBase)
  ENGINE_FIELDS(PopupBottomCafeteria)

 public:
  KR_UI_PATH(PopupBottomCafeteria);

  PopupBottomCafeteria() : PopupBottomStuffBase(Config::FacilityType::Cafeteria) {}

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> titleText;
  // One picture per table level, each with a "lock" child.
  std::vector<engine::Ref<ChildObjectPicker>> tableList;
  engine::Ref<engine::Text> tableText;
  engine::Ref<ButtonPressed> tableUpBtn;
  engine::Ref<engine::Text> tablePriceText;
  engine::Ref<engine::Button> tableUpDisableBtn;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Image> timeProgress;
  engine::Ref<ButtonPressed> timeUpBtn;
  engine::Ref<engine::Text> timePriceText;
  engine::Ref<engine::Button> timeUpDisableBtn;

  // The cafeteria shown; none before Init.
  std::shared_ptr<CafeteriaData> userData;
  // Starts at -1 rather than 0, so the starting value cannot be mistaken for a price of zero.
  engine::BigInteger tablePrice{-1};
  engine::BigInteger timePrice{-1};
  // Seats the room has before any table is bought.
  int firstTableCount = 0;
  int tableFame = 0;
  int timeMaxLevel = -1;
  int timeFame = 0;

  void Init(std::shared_ptr<CafeteriaData> data);
  void RefreshTitle();
  void RefreshTable(int level);
  void RefreshTime(int level);
  void OnClickTableUp();
  void OnClickTimeUp();
  engine::Transform* GetSeatBtnTrans() const;
  engine::Transform* GetTimeBtnTrans() const;

 protected:
  void Awake() override;

  int RoomIdx() const override;
  std::vector<Stuff> Stuffs() const override;
  int NextLockObject() const override;
  GameNotificationSystem::NotificationCategory BadgeCategory() const override {
    return GameNotificationSystem::NotificationCategory::EnableCafeteriaObjectPurchase;
  }
  engine::BigInteger StuffPrice(int objIdx, int level) const override;
  int StuffHurdle(int objIdx, int level) const override;
  int StuffFame(int objIdx, int level) const override;
  engine::BigInteger StuffReward(int objIdx, int level) const override;
  int StuffMaxLevelRaw(int objIdx) const override;
  engine::BigInteger TotalReward() const override;
  // Const like the getters around it, so a new total has to be stored somewhere other than this
  // class's plain members, for example in the object behind userData.
  void RecalculateTotalReward() const override;
  std::string IconKey(int position, int level) const override;
  // Gives its texts back through name and desc; the bool is a separate answer, to be checked
  // before they are used.
  bool StuffTexts(int objIdx, int level, std::string& name, std::string& desc) const override;
  void OnChangeMoneyMore(const engine::BigInteger& money) override;
};

}  // namespace Kestrune
