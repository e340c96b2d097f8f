#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Behaviour;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemPackageStep;
class PopupToastmessageSimple;
class Step_Package;

// The step package (30, also opened as 31): the steps not claimed yet, the next one first. After a claim the
// first cell shrinks away and the others slide up one place, while the page takes no touches and the back key
// cannot close it; after every second claim the cells are laid out again. At the last step a toast says so
// and closing it closes the page.
class PagePackageStep : public FullScreenUI {
  ENGINE_TYPE(PagePackageStep, FullScreenUI)
  ENGINE_FIELDS(PagePackageStep)

 public:
  KR_UI_PATH(PagePackageStep);

  std::vector<engine::Ref<ItemPackageStep>> itemList;
  engine::Ref<engine::Behaviour> grid;
  engine::Ref<engine::Behaviour> fitter;
  engine::Ref<engine::GameObject> touchBlock;
  engine::Ref<engine::Text> discountText;
  const Step_Package* table = nullptr;
  int activeCount = 0;
  int location = -1;
  engine::Ref<PopupToastmessageSimple> completeToast;
  // How many times the cells were laid out again after a claim (for the tests).
  int relayCount = 0;

  void Init(int openLocation);
  void OnRewardStart(int step);
  void OnRewardEnd();

 protected:
  void OnShowBefore() override;
  void OnShowAfter() override;
  void OnHideBefore() override;
  void OnHideAfter() override;

 private:
  void FreezeLayout();
  void OnSequenceEnd();
  void CheckComplete();
  engine::Routine Relayout();
};

}  // namespace Kestrune
