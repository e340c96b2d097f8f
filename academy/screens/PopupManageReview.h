#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "player/FeedBackData.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemManageReview;
class RecycleScrollRect;
class Student_Feedback;

// The students' feedback review: the satisfaction ratio and its efficiency band, the two most pressing
// complaints (grouped by room, the largest group first) with a way to the room, and every saved feedback in a
// recycled list with a good/bad filter.
class PopupManageReview : public UIBase {
  ENGINE_TYPE(PopupManageReview, UIBase)
  ENGINE_FIELDS(PopupManageReview)

 public:
  KR_UI_PATH(PopupManageReview);

  enum class Filter { All = 0, Good = 1, Bad = 2 };
  static constexpr const char* kCellKey = "ItemManageFeedback";
  static constexpr float kDropDownDelay = 0.05f;

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Slider> ratioSlider;
  engine::Ref<engine::Text> ratioText;
  engine::Ref<engine::Text> descText;
  engine::Ref<engine::Image> catImage;
  engine::Ref<engine::GameObject> needObj;
  engine::Ref<engine::GameObject> perfectObj;
  std::vector<engine::Ref<ItemManageReview>> itemList;
  engine::Ref<RecycleScrollRect> scroll;
  engine::Ref<engine::Button> dropDownBtn;
  engine::Ref<engine::Animator> dropdownAnim;
  std::vector<engine::Ref<engine::Button>> filterBtnList;

  // The loaded cell template; none until it has loaded.
  engine::Ref<engine::GameObject> listPrefab;
  Filter filter = Filter::All;
  bool onDropdown = false;
  bool dropDownDelay = false;
  std::shared_ptr<FeedBackData> userData;
  const Student_Feedback* table = nullptr;
  // The feedbacks passing the filter, in save order.
  std::vector<SaveFeedBackData> dataList;
  engine::SubscriptionGroup dispose;

  void OnShowBefore() override;
  void OnHideAfter() override;
  void UpdateItemList();
  void SetListItem(int idx, engine::GameObject* obj);
  void SwitchDropDown();
  void OnClickFilter(int value);
  // The band, whether anything is needed, and the complaint cells.
  void SetNeed();
  // The feedbacks the complaint cells show: per room, the earliest of each group, the largest groups first
  // (equal sizes: the group saved first), at most two.
  static std::vector<SaveFeedBackData> PickComplaints(const std::vector<SaveFeedBackData>& saved);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowRatio(float ratio);
};

}  // namespace Kestrune
