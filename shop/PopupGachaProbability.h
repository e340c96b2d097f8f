#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class Box_RatioData;
class ItemCardTotal;
class ItemGachaGrid;
class Seasonal_Box_RatioData;

// The odds of a box: for a main box one row per manager grade below legendary with each manager's weight, for
// a seasonal box its managers and the chance of each random line.
class PopupGachaProbability : public UIBase {
  ENGINE_TYPE(PopupGachaProbability, UIBase)
  ENGINE_FIELDS(PopupGachaProbability)

 public:
  KR_UI_PATH(PopupGachaProbability);

  engine::Ref<engine::GameObject> mainRoot;
  std::vector<engine::Ref<ItemGachaGrid>> gradeList;
  engine::Ref<engine::GameObject> seasonalRoot;
  std::vector<engine::Ref<ItemCardTotal>> managerSlotArr;
  engine::Ref<engine::GameObject> confirmItemSlot;
  std::vector<engine::Ref<engine::GameObject>> randomRootArr;
  std::vector<engine::Ref<engine::Image>> randomIconArr;
  std::vector<engine::Ref<engine::Text>> randomTextArr;

  void Init(const Box_RatioData& td);
  void Init(const Seasonal_Box_RatioData& td);
};

}  // namespace Kestrune
