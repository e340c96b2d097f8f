#pragma once

#include <array>
#include <memory>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class ClassData;
class ManagerData;

// The badge over a class room's manager: the silhouette of a manager not recruited yet, and a bubble that says
// the manager can level up, lacks potions, or shows the class's success rate while that is worth watching. A
// tap opens the manager's popup once managers are open.
class InGameManagerInfo : public InGameFloatingUI {
  ENGINE_TYPE(InGameManagerInfo, InGameFloatingUI)
  ENGINE_FIELDS(InGameManagerInfo)

 public:
  KR_FLOATING_UI_PATH(InGameManagerInfo);

  InGameManagerInfo();

  engine::Ref<engine::Button> btn;
  engine::Ref<engine::GameObject> silhouetteObj;
  engine::Ref<engine::GameObject> bubbleRoot;
  engine::Ref<engine::GameObject> levelUpArrowObj;
  engine::Ref<engine::GameObject> potionObj;
  engine::Ref<engine::GameObject> percentRoot;
  engine::Ref<engine::Text> percentText;
  engine::Ref<engine::Image> percentImage;
  std::shared_ptr<ManagerData> mData;
  std::shared_ptr<ClassData> cData;
  // Level, cards, potions and success rate.
  engine::SubscriptionGroup disposables;
  // The wait for managers to open.
  engine::SubscriptionGroup coDisposables;
  bool isContentOpen = false;
  // At or below this success rate the rate is shown when cards are short.
  int manager_successrate_notify = 0;
  // The image colours of the rate's tiers: good, middle, poor.
  static constexpr std::array<const char*, 3> bgColorKey{"TextColor_Rate_Positive", "SolidColor_Rate_Middle",
                                                         "SolidColor_Rate_Nagative"};
  // The tier cuts as the stage economy held them when the badge was made; the second takes no part.
  std::array<int, 3> colorCut{};

  // Follows `trans` (the manager figure) and watches the manager, the potions and the class.
  void Init(engine::Transform* trans, std::shared_ptr<ManagerData> managerData, std::shared_ptr<ClassData> classData);
  void CheckState();
  void OnClick();

  // The tier of a success rate against the cuts: 0 at or above the first, 2 at or below the third, else 1.
  static int RateTier(int rate, const std::array<int, 3>& cuts);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowParts(bool silhouette, bool bubble, bool arrow, bool potion, bool percent);
};

}  // namespace Kestrune
