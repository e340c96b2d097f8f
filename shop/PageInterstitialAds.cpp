/*
 * Once the page has shown, a coroutine waits, asks the advert plugin for an interstitial, hides
 * the page, plays and logs one unit of cash and runs the opener's callback last. The steps after
 * the hide use no member of the page, and that must stay so.
 */
#include "shop/PageInterstitialAds.h"

#include <utility>

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "services/PluginSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageInterstitialAds);
ENGINE_DEFINE_FIELDS(PageInterstitialAds) {}

void PageInterstitialAds::OnShowAfter() {
  UIBase::OnShowAfter();
  StartCoroutine(ShowRoutine());
}

engine::Routine PageInterstitialAds::ShowRoutine() {
  co_await engine::WaitForSeconds(kWaitSeconds);
  GameRoot* root = GameRoot::GetInstance();
  if (root && root->IsAnyLoadingActive()) co_await engine::WaitNextFrame();
  // Fetched again because the coroutine may have been suspended since the last call, and the old
  // pointer could be stale.
  root = GameRoot::GetInstance();
  if (root && root->PluginSystem().ADProp)
    root->PluginSystem().ADProp->ShowInterstitialAD(gameObject(), KrMaxProp::AdInterType::None);
  // Taken before the hide: the page may be released with it.
  std::function<void()> onDone = std::exchange(done, nullptr);
  Hide();
  const engine::BigInteger one(int64_t{1});
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, one,
                                  {.isCenterStart = true, .delayOnEnd = 0.5f, .reward = true});
  ProjectUtility::SendGetGemLogCheck(Config::TypeCurrency, Config::IdCash, one, Config::GemLogPlace::interstitial);
  // Runs at most once per Init, as the exchange left `done` empty.
  if (onDone) onDone();
}

}  // namespace Kestrune
