#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Text;
}

namespace Kestrune {

class ItemPackageOnePlusSix;
class Oneplussix_Package;
class PopupToastmessageSimple;

// The 1+6 package (32): every step from the first, the claimed ones marked; a claim unlocks the next step with
// its effect. At the last step a toast says so and closing it closes the page.
class PagePackageOnePlusSix : public FullScreenUI {
  ENGINE_TYPE(PagePackageOnePlusSix, FullScreenUI)
  ENGINE_FIELDS(PagePackageOnePlusSix)

 public:
  KR_UI_PATH(PagePackageOnePlusSix);

  std::vector<engine::Ref<ItemPackageOnePlusSix>> itemList;
  engine::Ref<engine::Text> discountText;
  const Oneplussix_Package* table = nullptr;
  int location = -1;
  engine::Ref<PopupToastmessageSimple> completeToast;

  void Init(int openLocation);
  void OnRewardStart(int step);

 protected:
  void OnHideBefore() override;
  void OnHideAfter() override;
};

}  // namespace Kestrune
