#include "shop/InterstitialSystem.h"

#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

// No-ads owned or any store product bought: interstitials stay off.
bool Bought() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  return root->ShopSystem().NoAds.Value() || !root->UserData().BuyInappIds.Empty();
}

}  // namespace

void InterstitialSystem::SubscribeNoAds() {
  // `run` only ever goes down, and nothing raises it in this build; every call of SetRun re-reads the state.
  if (Bought()) run = false;
}

void InterstitialSystem::SetRun(bool value) {
  ++setRunCalls;
  run = Bought() ? false : value;
}

}  // namespace Kestrune
