#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// The cards drawn for one manager grade, shown (never granted: they are granted before it opens), and an
// action once the popup has closed.
class PopupPassGetReward : public UIBase {
  ENGINE_TYPE(PopupPassGetReward, UIBase)
  ENGINE_FIELDS(PopupPassGetReward)

 public:
  KR_UI_PATH(PopupPassGetReward);

  // The cards of the template; their number is fixed.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  // The grade's icon.
  engine::Ref<engine::Image> iconImage;
  // Run after the popup has hidden, for this opening only.
  std::function<void()> afterAction;
  // The grade shown; -1 before Init.
  int grade = -1;

  // Shows as many of the cards as the template has card places.
  void Init(int cardGrade, const std::vector<Config::RewardInfo>& cards);

  void OnHideAfter() override;

 private:
  std::shared_ptr<engine::Sprite> icon_;
};

}  // namespace Kestrune
