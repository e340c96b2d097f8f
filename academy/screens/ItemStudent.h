#pragma once

#include <memory>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class GameNotificationMultiRegister;
class StudentLevelData;
class Student_CategoryData;

// One student category of the collection page: locked until it is found, then its exp bar toward the next reward
// threshold, or its complete mark once every level reward is claimed.
class ItemStudent : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(ItemStudent, engine::Behaviour)
  ENGINE_FIELDS(ItemStudent)

 public:
  static constexpr const char* IconFormat = "Icon_Avatar_Student_00_{0}";

  int Index = -1;
  bool IsComplete = false;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Slider> expSlider;
  engine::Ref<engine::Text> expSliderText;
  engine::Ref<engine::GameObject> completeObj;
  engine::Ref<GameNotificationMultiRegister> reddot;
  engine::Ref<engine::GameObject> openObj;
  engine::Ref<engine::GameObject> lockObj;
  std::shared_ptr<StudentLevelData> userData;
  const Student_CategoryData* td = nullptr;
  engine::SubscriptionGroup disposable;
  engine::SubscriptionGroup openDispose;

  void Set(const Student_CategoryData& tableData);
  void InitOpen();
  void OnChangeExp(int exp);
  void RefreshExpSlider();
  void OnChangeReward(int count);
  void OnClickBtn();
  void RefreshText() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void Release();
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
