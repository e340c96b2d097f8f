#pragma once

#include <vector>

#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "ui/FullScreenUI.h"

namespace engine {
class GameObject;
class ScrollSnap;
class Toggle;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemManagerInfo;
class ItemManagerLegendaryInfo;

// The manager page: the current stage's managers on the first tab and, once they are open, the legendary
// managers on the second, one cell each. The cells are the template's first cell grown to the rows and reused
// on every show.
class PageManager : public FullScreenUI {
  ENGINE_TYPE(PageManager, FullScreenUI)
  ENGINE_FIELDS(PageManager)

 public:
  KR_UI_PATH(PageManager);

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::GameObject> toggleRoot;
  // 0 the managers, 1 the legendary managers.
  std::vector<engine::Ref<engine::Toggle>> toggleList;
  engine::Ref<engine::ScrollSnap> scrollSnap;
  std::vector<engine::Ref<ItemManagerInfo>> managerList;
  std::vector<engine::Ref<ItemManagerLegendaryInfo>> legendList;
  engine::SubscriptionGroup disposables;
  bool openLegend = false;

  void OnShowBefore() override;
  void ChangePage(bool on, int idx);
  void OnChangePage(int page);
  void OnClosePopupManagerInfo();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
};

}  // namespace Kestrune
