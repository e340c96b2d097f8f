#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemStudentReward;
class StudentLevelData;
class Student_CategoryData;
class Student_Upgrade_RewardData;

// One found student category: its pictures, where it is obtained, its exp bar and its level rewards, with arrows
// to the neighbouring found categories.
class PopupStudentInfo : public UIBase {
  ENGINE_TYPE(PopupStudentInfo, UIBase)
  ENGINE_FIELDS(PopupStudentInfo)

 public:
  KR_UI_PATH(PopupStudentInfo);
  static constexpr const char* IconFormat = "Icon_Avatar_Student_{0:00}_{1}";

  int Index = -1;
  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descText;
  std::vector<engine::Ref<engine::Image>> iconImageList;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Slider> expSlider;
  engine::Ref<engine::Text> expSliderText;
  engine::Ref<engine::GameObject> expSliderUpObj;
  std::vector<engine::Ref<ItemStudentReward>> rewardItemList;
  std::vector<const Student_Upgrade_RewardData*> rewardTdList;
  std::shared_ptr<StudentLevelData> userData;
  const Student_CategoryData* td = nullptr;
  int right = -1;
  int left = -1;
  engine::SubscriptionGroup disposable;
  bool isMaxLevel = false;

  void Init(const Student_CategoryData* tableData);
  void SetRightLeft();
  void OnChangeExp(int exp);
  void RefreshExpSlider();
  void OnClickRight();
  void OnClickLeft();

  // The text of where a category is obtained: its class, or its promotion exam.
  static std::string ObtainedText(const Student_CategoryData& row);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
