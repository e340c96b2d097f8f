#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/platform/WebRequest.h"
#include "engine/reactive/MainThreadTask.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;

// The offerwall link popup: the reward, a button that opens the service's link page outside the game and one
// that asks the service again. Back from the page, the popup asks whether the account is linked, answers with a
// toast and pays the reward once per player.
class PopupFreecash : public UIBase {
  ENGINE_TYPE(PopupFreecash, UIBase)
  ENGINE_FIELDS(PopupFreecash)

 public:
  KR_UI_PATH(PopupFreecash);

  // Seconds the refresh button rests after a press.
  static constexpr double kRefreshSeconds = 10.0;

  engine::Ref<ItemCardTotal> itemCardTotal;
  engine::Ref<engine::Button> freecashBtn;
  engine::Ref<engine::Button> refreshBtn;
  // Where the popup was opened from ("hud", "shop"), sent with its events.
  std::string place = "shop";

  void Init(const std::string& location);
  void OnClickFreecash();
  void OnClickRefresh();
  // Asks the service and shows its toast; a link to this player's account pays and hides the popup.
  engine::Task<std::string> GiveRewardIfLinked();
  void GrantReward();
  // The payment itself, once per player; `from` is the place its event names.
  static void GrantLinkReward(const std::string& from);
  // The toast a check answers with (the key), or empty when the answer is this player's link.
  static std::string ToastFor(engine::WebResult result, int code, bool isLinked, const std::string& linkedAccount,
                              const std::string& account);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void SendLog(const char* event, const std::string& from);

  engine::SubscriptionGroup disposables_;
};

}  // namespace Kestrune
