#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "ui/FullScreenUI.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemStudent;

// The student collection page: the current stage's student categories, found or locked, and the stage's complete
// mark once every category is found and every level reward claimed. Items are made once and reused.
class PageStudent : public FullScreenUI, public ILocalizeRefresh {
  ENGINE_TYPE(PageStudent, FullScreenUI)
  ENGINE_FIELDS(PageStudent)

 public:
  KR_UI_PATH(PageStudent);

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Image> stageIcon;
  engine::Ref<engine::Text> stageText;
  std::vector<engine::Ref<ItemStudent>> studentList;
  engine::Ref<engine::GameObject> completeObj;
  engine::SubscriptionGroup disposables;
  int openedStage = -1;

  void OnShowBefore() override;
  void Refresh(int stage);
  void RefreshText() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  bool inLanguageList_ = false;
  engine::SubscriptionGroup completeDispose_;
};

}  // namespace Kestrune
