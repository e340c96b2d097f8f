#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class ScrollRect;
class Transform;
}  // namespace engine

namespace Kestrune {

class ItemStageUpgrade;

// The stage page: every stage of the game as a column of rows, stage 1 at the bottom, where the player moves on
// to the next stage once the current one has its fame. Rows are cloned from the layout's last row as the design
// rows ask and are never removed; every showing sets them all again.
class PageStageUpgrade : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PageStageUpgrade, UIBase)
  ENGINE_FIELDS(PageStageUpgrade)

 public:
  KR_UI_PATH(PageStageUpgrade);

  static constexpr float ScrollDelay = 0.05f;
  static constexpr float ScrollDuration = 0.6f;

  engine::Ref<engine::ScrollRect> scroll;
  std::vector<engine::Ref<ItemStageUpgrade>> itemStageUpgradeList;
  engine::Ref<engine::Transform> itemRoot;
  engine::Ref<engine::GameObject> blindObj;

  void OnShowBefore() override;
  void RefreshText() override;

  // Where the scroll tween ends (1 = top) for c rows with the player on stage s; one row further when the
  // next stage can be entered.
  static float ScrollTarget(int rowCount, int curStage, bool nextUnlocked);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void LeaveLanguageList();
  void MakeRows(int count);

  bool inLanguageList_ = false;
  engine::Tween scrollTween_;
};

}  // namespace Kestrune
