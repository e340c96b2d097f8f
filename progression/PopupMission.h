#pragma once

#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Kestrune {

class HUDMaterial;
class ItemContentMission;
class ItemMission;

// The stage missions popup, opened from the HUD's bottom menu: the currency bar, one row per mission slot, the
// content-mission row and the all-clear mark.
class PopupMission : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupMission, UIBase)
  ENGINE_FIELDS(PopupMission)

 public:
  KR_UI_PATH(PopupMission);
  // A slot that opens while the popup is shown unfolds in this time.
  static constexpr float kUnfoldSeconds = 0.3f;

  engine::Ref<HUDMaterial> hudMaterial;
  // One row per slot, in slot order.
  std::vector<engine::Ref<ItemMission>> itemList;
  engine::Ref<ItemContentMission> contentMission;
  engine::Ref<engine::GameObject> allClear;

  void RefreshText() override;

 protected:
  void Awake() override;
  void OnShowBefore() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();

  engine::SubscriptionGroup disposables;
  std::vector<engine::Tween> unfolds_;
  bool inLanguageList_ = false;
};

}  // namespace Kestrune
