#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace Kestrune {

class AdsButton;
class ButtonPressed;
class ChildObjectPicker;
class MarketingData;
class School_MarketingData;
class Student_Recruit;
class Student_RecruitData;
class ToastMessageMission;
class ToggleAnimController;

// The recruit point's popup: the recruit level and its raise, the students per minute with their bonus, and the
// campaigns (one runs at a time; the last toggle is the advertisement campaign).
class PopupRecruit : public UIBase {
  ENGINE_TYPE(PopupRecruit, UIBase)
  ENGINE_FIELDS(PopupRecruit)

 public:
  KR_UI_PATH(PopupRecruit);
  static constexpr const char* RunKey = "run";
  static constexpr const char* ActiveKey = "active";
  static constexpr const char* FreeKey = "str_free";
  static constexpr const char* StartKey = "str_start_marketing";
  static constexpr const char* CoolTimeKey = "str_marketing_cooltime";
  static constexpr const char* StartToastKey = "str_makreting_start_toast";
  static constexpr const char* PersonMinuteKey = "str_effciency_person_minute";
  // The tutorial spot the camera shows the arriving trio at.
  static constexpr int TrioCameraSpot = 2;

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Button> manageBtn;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Text> effectValueText;
  engine::Ref<engine::Image> effectEffIcon;
  std::vector<engine::Ref<engine::GameObject>> warningObjs;
  engine::Ref<engine::Button> ratioInfo;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Slider> levelSlider;
  engine::Ref<ButtonPressed> upBtn;
  engine::Ref<engine::Button> upDisableBtn;
  engine::Ref<engine::Text> upBtnText;
  engine::Ref<engine::GameObject> upBtnIconObj;
  std::vector<engine::Ref<engine::Toggle>> marketingToggleList;
  std::vector<engine::Ref<ToggleAnimController>> toggleAnimList;
  std::vector<engine::Ref<ChildObjectPicker>> toggleChildArr;
  std::vector<engine::Ref<engine::Text>> marketingCountList;
  engine::Ref<engine::Slider> timeSlider;
  engine::Ref<engine::Text> marketingNameText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> personText;
  engine::Ref<engine::Button> moneyMarketingBtn;
  engine::Ref<engine::Button> moneyDisableBtn;
  engine::Ref<engine::Text> moneyTitleText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Image> goodsImg;
  engine::Ref<AdsButton> adsMarketingBtn;
  engine::Ref<engine::GameObject> runMarketingObj;
  engine::Ref<engine::Transform> missionParent;
  engine::Ref<ToastMessageMission> missionUi;

  int selectBtnIdx = -1;
  const Student_Recruit* recruitTable = nullptr;
  const Student_RecruitData* curTd = nullptr;
  int maxLevel = 0;
  engine::BigInteger recruitPrice{0};
  engine::SubscriptionGroup dispose;
  engine::SubscriptionGroup marketingDispose;
  engine::SubscriptionGroup marketingResetDispose;
  std::vector<const School_MarketingData*> tdList;
  bool startMarketing = false;
  MarketingData* userData = nullptr;
  engine::BigInteger baseReward{0};

  engine::Transform* GetUpBtnTrans() const;
  // The campaign toggle at `index`; the last position gives the advertisement button.
  engine::Transform* GetMarketingBtnTrans(int index) const;

  void OnChangeLevel(int level);
  void UpBtnEnableCheck();
  void OnClickLvUp();
  void OnChangeRecruitValue();
  void InitMarketing(bool isRun);
  void OnChangeMarketing(int position, bool isOn);
  void OnChangeMarketingCount(int position, int count);
  void CheckMarketingBtn();
  // The money price of a campaign: `value` times the academy reward taken at enabling, less one percent.
  engine::BigInteger GetPrice(int value) const;
  void OnClickMoneyMarketingBtn();
  void OnClickAdsMarketingBtn();
  void OnClickManage();

  void OnShowBefore() override;
  void OnHideAfter() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowMission();
  void Release();
  const School_MarketingData* SelectedRow() const;
  bool IsRunning() const;
  // Shows the time to the daily reset; past it, resets the counts and prices the row again (true).
  bool TickReset();
  // Told once per opening for each kind of missing data.
  bool warnedRow_ = false;
  bool warnedMood_ = false;
};

}  // namespace Kestrune
