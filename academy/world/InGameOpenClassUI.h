#pragma once

#include <functional>
#include <string>
#include <vector>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class Room_Open_BubbleData;

// The unlock bubble over a locked room or house: its name, then what opening it needs (first fame, then money,
// or nothing) and the open button. It stays inactive until the room it waits for is open (Room_Open_Bubble),
// watches fame and money to show the price in the colour of what the player can pay, and on a tap takes the
// money and hands over to the room, which opens itself and lets the bubble play its hide with the opening
// effect.
class InGameOpenClassUI : public InGameFloatingUI, public ILocalizeRefresh {
  ENGINE_TYPE(InGameOpenClassUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameOpenClassUI)

 public:
  KR_FLOATING_UI_PATH(InGameOpenClassUI);
  static constexpr const char* FreeKey = "str_free";
  static constexpr const char* OpenSound = "OpenFacility";
  static constexpr float OpenEffectSeconds = 1.5f;

  // Shown only while the room waited for is open.
  std::vector<engine::Ref<engine::GameObject>> activeObjs;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::GameObject> fameRoot;
  engine::Ref<engine::Text> fameValueText;
  engine::Ref<engine::GameObject> moneyRoot;
  engine::Ref<engine::Text> moneyValueText;
  engine::Ref<engine::GameObject> moneyIconObj;
  // Shown while the price can be paid; the red dot while it cannot.
  engine::Ref<engine::GameObject> openableObj;
  engine::Ref<engine::GameObject> reddotObj;
  engine::Ref<engine::Button> openBtn;
  // This room's row; null leaves the bubble inactive with no price and no open step.
  const Room_Open_BubbleData* td = nullptr;
  // The owner's open step, after the price is paid.
  std::function<void()> onOpenAction;
  // The owner's step after the hide.
  std::function<void()> onAniDone;
  std::string nameKey;
  // Fame needed (compared, not spent) and the price after the trophy discount.
  int needFame = 0;
  engine::BigInteger needMoney;
  engine::SubscriptionGroup disposable;

  // Sets the bubble up at `trans` for a closed room: `money` is the price before the discount.
  void Init(engine::Transform* trans, const Room_Open_BubbleData* row, const std::string& key, int fame,
            const engine::BigInteger& money, std::function<void()> open);
  // The name (and the free label) in the current language.
  void RefreshText() override;
  // What the bubble shows and watches now.
  void CheckState();
  // Whether the room waited for is open; false when the row names none.
  bool IsActive() const;
  // Plays the hide, then the opening effect and sound, then `onAniDone`.
  void StartHideAni(std::function<void()> aniDone);
  // The end event of the hide.
  void OnHideAniEnd();
  engine::GameObject* GetOpenBtnObj() const;
  // The name as RefreshText writes it.
  std::string GetNameText() const;
  // Drops the watchers.
  void Clear() { disposable.Clear(); }
  // The tap on the open button.
  void OnClickOpen();

  // The price after a discount of `percent`: price - price * percent / 100, truncated.
  static engine::BigInteger DiscountedPrice(const engine::BigInteger& price, int percent);
  // The Room_Open_Bubble row of a room; a missing one is logged once per room.
  static const Room_Open_BubbleData* FindTd(int type, int typeIndex);
  // Whether a room may be bought now: its row's prerequisite is open, or the row names none. Every owner's open
  // step and the bubble's price share it, so a price is never taken for a room that stays closed.
  static bool CanOpen(const Room_Open_BubbleData* row);
  static bool CanOpen(int type, int typeIndex) { return CanOpen(FindTd(type, typeIndex)); }
  // A tap on a room not yet bought shows this bubble's offer (the camera goes to it) only when it can be bought.
  static bool HasOffer(const InGameOpenClassUI* bubble);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetInactive();
  void LockWatch();
  void PriceDisplay(const engine::BigInteger& money);
};

}  // namespace Kestrune
