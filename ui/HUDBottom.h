#pragma once

#include <array>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "game/ContentsOpenSystem.h"

namespace engine {
class Button;
class Engine;
class Transform;
}  // namespace engine

namespace Kestrune {

class GameNotificationMultiRegister;
class HudBottomButton;
class HudBoxButton;
class HudMissionButton;
class UIBase;

// The bottom menu of the main HUD: five lockable buttons that open the academy's main pages (magic stones,
// missions, managers, the student collection, the shop), the box button and a close button. A locked button
// says why with the content's toast and plays its unlock animation when the content opens. The full-screen
// pages it opens are kept in a cache by category, so that opening one hides the others. Each enabling reads
// every unlock again; each disabling drops what it bound.
class HUDBottom : public engine::Behaviour {
  ENGINE_TYPE(HUDBottom, engine::Behaviour)
  ENGINE_FIELDS(HUDBottom)

 public:
  enum class Category { None = -1, MagicStone = 0, Mission = 1, Manager = 2, Collection = 3, Shop = 4, Count = 5 };
  static constexpr int kCategoryCount = static_cast<int>(Category::Count);

  engine::Ref<HudBottomButton> MagicStoneBtn;
  engine::Ref<GameNotificationMultiRegister> magicStoneRedDot;
  engine::Ref<HudMissionButton> MissionBtn;
  engine::Ref<HudBottomButton> ManagerBtn;
  engine::Ref<HudBottomButton> CollectionBtn;
  engine::Ref<HudBottomButton> ShopBtn;
  engine::Ref<HudBoxButton> boxBtn;
  engine::Ref<engine::Button> closeBtn;

  // The page cache, one slot per category. It outlives the HUD (a rebuilt HUD finds the pages the screen
  // manager keeps) and belongs to the running engine; a slot whose page is gone reads as empty.
  static std::vector<engine::Ref<UIBase>>& cashedUIList();

  void Binding();
  void Unbinding();
  // Hides every cached page.
  void Close();
  // Makes sure the cache has its five slots.
  static void CheckCashingUI();
  // Stores the page in the category's slot when that slot is empty.
  static void CheckCashingUI(Category category, UIBase* screen);
  // Hides the cached pages of the other categories.
  static void CloseOther(Category keep);
  // The manager button for potions, the magic-stone button for magic stones; the zero vector otherwise.
  engine::Vector3 GetCurrencyPos(int currency) const;
  engine::Transform* GetBtnTrans(Category category) const;
  // Plays the unlock animation of the magic-stone, collection or shop button.
  void PlayUnlockAni(Category category);

  void OnClickMagicStone();
  void OnClickMission();
  void OnClickManager();
  void OnClickCollection();
  void OnClickShop();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Waits in the category's group for the content to open, then unlocks the button and plays its animation.
  void WaitForUnlock(Category category, ContentsOpenIndex content, HudBottomButton* button, void (HUDBottom::*open)());
  HudBottomButton* ButtonOf(Category category) const;

  std::array<engine::SubscriptionGroup, kCategoryCount> disposables;
  // Bound once for the component's life: the magic-stone dot's badge record.
  bool redDotAdded_ = false;
};

}  // namespace Kestrune
