#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class AttendancePackageData;
class Attendance_5day_Package;
class Attendance_5day_PackageData;
class ItemPackageAttendance;
class Package_DataData;
class ShopSystem;
class Shop_DataData;

// The five-day attendance package: bought once, then one day's rewards claimed per daily period (from 09:00),
// five days in all. A claim grants its day at once, before the save; the purchase-done popup only shows it.
class PopupPackageAttendanceFive : public UIBase {
  ENGINE_TYPE(PopupPackageAttendanceFive, UIBase)
  ENGINE_FIELDS(PopupPackageAttendanceFive)

 public:
  KR_UI_PATH(PopupPackageAttendanceFive);

  static constexpr int PackageIdx = 34;

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Button> getBtn;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::GameObject> nextTimeRoot;
  engine::Ref<engine::Text> nextTimeText;
  std::vector<engine::Ref<ItemPackageAttendance>> itemList;
  engine::Ref<engine::GameObject> discountRoot;
  engine::Ref<engine::GameObject> doubleSaleRoot;
  engine::Ref<engine::Text> saleText1;
  engine::Ref<engine::Text> saleText2;

  const Shop_DataData* shopTd = nullptr;
  const Package_DataData* packTd = nullptr;
  const Attendance_5day_Package* attTable = nullptr;
  int location = 0;
  bool isBuy = false;

  // The offer screen of the package, opened by the shop for 34.
  static void RegisterScreen(ShopSystem& shop);

  void Init(int openLocation);
  void Refresh();
  // Claims day `idx` (0-based): refused, answering false, unless it is the next day and its time has come.
  bool OnClickItem(int idx);
  void OnClickBuy();

 protected:
  void Awake() override;
  void OnHideAfter() override;
  void OnDestroy() override;

 private:
  AttendancePackageData* UserData() const;
  void InitData();
  void RefreshTimer();
  void RefreshRedDots();
  engine::Routine TimerRoutine();
  // The row of day `day`; null, with a warning once per showing, when the table lacks it.
  const Attendance_5day_PackageData* DayRow(int day);

  bool dataDone_ = false;
  engine::RoutineHandle coTimer_;
  std::vector<int> warnedDays_;
};

}  // namespace Kestrune
