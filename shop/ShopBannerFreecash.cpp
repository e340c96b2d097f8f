/*
 * Shows or hides the freecash banners by asking ProjectUtility whether the reward can be received.
 * Both components subscribe to the link checks in Awake and stay subscribed until OnDestroy, so a
 * banner that hid itself can still come back. The answer's own value is ignored: it is merely the
 * signal to run UpdateUI, which asks again.
 */
#include "shop/ShopBannerFreecash.h"

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "services/FreecashSystem.h"
#include "services/PopupFreecash.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ShopBannerFreecash);
ENGINE_DEFINE_FIELDS(ShopBannerFreecash) {
  fields.Add("freecashBtn", &ShopBannerFreecash::freecashBtn).Add("itemCardTotal", &ShopBannerFreecash::itemCardTotal);
}
ENGINE_REGISTER_COMPONENT(ShopContentsCurrencyOfferwallOrFreecash);
ENGINE_DEFINE_FIELDS(ShopContentsCurrencyOfferwallOrFreecash) {
  fields.Add("offerwallObj", &ShopContentsCurrencyOfferwallOrFreecash::offerwallObj)
      .Add("freecashObj", &ShopContentsCurrencyOfferwallOrFreecash::freecashObj);
}

namespace {

// The link checks' answers, the last of each frame, run `update`.
template <class T>
void FollowLinkResults(T* self, engine::SubscriptionGroup& group) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The callback holds a Ref, not the raw pointer, so an answer that arrives after the component
  // is gone does nothing.
  engine::Ref<T> ref(self);
  engine::FrameTimers::ThrottleFrame(root->FreecashSystem().OnRecvIsLinkedResObservable())
      .Subscribe([ref](const bool&) {
        if (T* banner = ref.Get()) banner->UpdateUI();
      })
      .AddTo(group);
}

}  // namespace

void ShopBannerFreecash::Awake() {
  engine::Ref<ShopBannerFreecash> self(this);
  if (engine::Button* b = freecashBtn.Get())
    b->onClick().AddListener([self] {
      if (ShopBannerFreecash* banner = self.Get()) banner->OnClickFreecash();
    });
  // The amount on the card is set once here; UpdateUI changes visibility and leaves the card
  // alone.
  if (ItemCardTotal* card = itemCardTotal.Get())
    card->Set(Config::TypeCurrency, Config::IdCash, engine::BigInteger(ProjectUtility::GetFreecashRewardCount()));
  FollowLinkResults(this, dispose_);
}

// Switches its own game object, so hiding takes the button and the card with it.
void ShopBannerFreecash::UpdateUI() { KrUtility::SetActiveCheck(gameObject(), ProjectUtility::IsReceivableFreecashReward()); }

void ShopBannerFreecash::OnClickFreecash() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupFreecash>([](PopupFreecash* popup) { popup->Init("shop"); });
}

void ShopContentsCurrencyOfferwallOrFreecash::Awake() { FollowLinkResults(this, dispose_); }

// Runs on each enable as well as on link answers, so the state is fresh whenever the tab's block
// is shown again.
void ShopContentsCurrencyOfferwallOrFreecash::UpdateUI() {
  KrUtility::SetActiveCheck(offerwallObj.Get(), false);
  KrUtility::SetActiveCheck(freecashObj.Get(), ProjectUtility::IsReceivableFreecashReward());
}

}  // namespace Kestrune
