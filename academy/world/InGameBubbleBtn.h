#pragma once

#include <functional>
#include <string>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace Kestrune {

// The tappable bubble over a map point: the management desk, the recruit point, the promotion guide and the
// store. The owner sets what a tap does. Over the recruit point it follows the marketing campaigns: the
// campaign's icon with a fill counting its time down while one runs, else the recruit icon with the mood face
// of the students' feedback.
class InGameBubbleBtn : public InGameFloatingUI {
  ENGINE_TYPE(InGameBubbleBtn, InGameFloatingUI)
  ENGINE_FIELDS(InGameBubbleBtn)

 public:
  KR_FLOATING_UI_PATH(InGameBubbleBtn);

  static constexpr const char* ManageIcon = "Dynamic_Icon_Manage";
  static constexpr const char* PromoteGuideIcon = "Dynamic_Icon_ExclamationMark";
  static constexpr const char* StoreIcon = "Common_Icon_Tuition";
  static constexpr const char* MarketingIconFormat = "Dynamic_Icon_Marketing{0:00}";
  static constexpr const char* GoodFace = "Common_Icon_Emoji_Good";
  static constexpr const char* AngryFace = "Common_Icon_Emoji_Angry";
  static constexpr const char* DizzyFace = "Common_Icon_Emoji_Dizzy";

  float manageScale = 1;
  float promoteGuideScale = 1;
  float recruitScale = 1;
  float storeScale = 1;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Image> icon;
  // Radial: the share of the running campaign still to go.
  engine::Ref<engine::Image> fillImage;
  // The recruit point's mood face.
  engine::Ref<engine::Image> minusIcon;
  engine::Ref<engine::GameObject> specialStudentObj;
  // The owner's tap step; a tap without one does nothing.
  std::function<void()> clickAction;
  // The running campaign's countdown.
  engine::SubscriptionGroup disposables;
  // The icon the recruit point goes back to when a campaign ends.
  std::string originIconName = "Dynamic_Icon_Recruit";
  // Seconds of the running campaign.
  float marketingDuration = 0;

  void Init(engine::Transform* parent) override;
  void InitManage(engine::Transform* parent);
  void InitPromoteGuide(engine::Transform* parent);
  void InitStore(engine::Transform* parent);
  // Watches the marketing campaigns and the students' mood for as long as the bubble lives.
  void InitRecruit(engine::Transform* parent);
  // The recruit icon (no campaign) or the campaign's icon and countdown.
  void OnChangeMarketing(bool on);

  // The mood face for the added efficiency `value` between the table's lowest (`bad`) and highest (`good`).
  static const char* MoodFace(float value, float good, float bad);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetIcon(const std::string& atlas, const std::string& key);
  void SetScale(float scale);
  void SetFill(float value);
  // The campaign and mood watches of InitRecruit.
  engine::SubscriptionGroup recruitDisposables_;
};

}  // namespace Kestrune
