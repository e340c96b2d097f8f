#pragma once

#include <optional>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "ui/FullScreenUI.h"

namespace engine {
class Button;
class GameObject;
class ScrollSnap;
class Text;
class Toggle;
}  // namespace engine

namespace Kestrune {

class ChildObjectPicker;
class HUDMaterial;
class ItemMagicStoneUse;
class ItemTrophy;
class ToggleAnimController;

// The magic stone page: the academy-wide abilities learned and raised with magic stones or gems, and on a second
// tab the trophies. Two toggles and a swipe move between the tabs and keep toggle, balance and page together.
class PageMagicStoneUse : public FullScreenUI, public ILocalizeRefresh {
  ENGINE_TYPE(PageMagicStoneUse, FullScreenUI)
  ENGINE_FIELDS(PageMagicStoneUse)

 public:
  KR_UI_PATH(PageMagicStoneUse);

  enum class ToggleTab { MagicStone = 0, Trophy = 1, Count = 2 };
  static constexpr const char* TrophyLockToastKey = "str_trophy_lock_require_toast";

  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::GameObject> magicStoneValueRoot;
  engine::Ref<engine::Text> magicStoneValueText;
  engine::Ref<engine::Button> magicStoneInfoBtn;
  std::vector<engine::Ref<ItemMagicStoneUse>> magicStoneItemList;
  engine::Ref<engine::GameObject> trophyValueRoot;
  engine::Ref<engine::Text> trophyValueText;
  std::vector<engine::Ref<ItemTrophy>> trophyItemList;
  engine::Ref<ChildObjectPicker> trophyLocker;
  std::vector<engine::Ref<engine::GameObject>> pageList;
  std::vector<engine::Ref<engine::Toggle>> tabToggleList;
  std::vector<engine::Ref<ToggleAnimController>> toggleAnimList;
  engine::Ref<engine::ScrollSnap> scrollSnap;
  engine::SubscriptionGroup disposables;

  bool isTrophyOpen() const;
  void Init();
  // Selects the tab once the page has been shown (at once when it already is).
  void Focus(ToggleTab tab);
  // Scrolls the ability list to the ability's row; with `finger`, points at its stone button.
  void Focus(int index, bool finger);
  void CheckReddot();
  void RefreshText() override;

  void OnChangeToggle(ToggleTab tab, bool isOn);
  void OnChangePage(int page);

  void OnShowBefore() override;
  void OnShowAfter() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void InitMagicStone();
  void InitTrophy();
  void Release();

  bool inLanguageList_ = false;
  std::optional<ToggleTab> focusTab_;
};

}  // namespace Kestrune
