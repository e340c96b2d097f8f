/*
 * Fills a panel with reward cards, plays the show state that matches their number and releases the
 * panel when that state ends. Both Init overloads store the end callback, fill the cards, sync the
 * HUD currency and finish in PlayShow, which starts WatchShow as a fallback for the animation's
 * event. The event, the watcher and OnDisable all lead to OnHide, where hidden_ lets only the
 * first of them through.
 */
#include "ui/GetRewardEffect.h"

#include <algorithm>

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GetRewardEffect);
[[maybe_unused]] static const bool kOnHideRegistered = [] {
  engine::TypeRegistry::RegisterMethod<GetRewardEffect>("OnHide", &GetRewardEffect::OnHide);
  return true;
}();
ENGINE_DEFINE_FIELDS(GetRewardEffect) {
  fields.Add("anim", &GetRewardEffect::anim)
      .Add("goodsImgArr", &GetRewardEffect::goodsImgArr)
      .Add("countText", &GetRewardEffect::countText);
}

// The number is clamped, so 0 cards give "Show_01", 3 give "Show_03" and 9 give "Show_06".
std::string GetRewardEffect::ShowState(int cards) {
  return engine::CompositeFormatter::Format("Show_{0:00}", std::clamp(cards, 1, kMaxCards));
}

std::string GetRewardEffect::CountLine(int type, int idx, const engine::BigInteger& amount) {
  if (type == Config::TypeCurrency && idx == Config::IdMoney) return "+" + KrUtility::CalculateMoneyToString(amount);
  return "+" + amount.ToString();
}

void GetRewardEffect::Init(engine::Vector3 position, const std::vector<int>& rewardType,
                           const std::vector<int>& rewardIdx, const std::vector<engine::BigInteger>& rewardCount,
                           std::function<void()> onEnd) {
  onEndEvent = std::move(onEnd);
  transform()->SetPosition(position);
  // Lists of unequal length are read up to the shortest: sizes 3, 3 and 2 give two rewards.
  const size_t n = std::min({rewardType.size(), rewardIdx.size(), rewardCount.size()});
  // Empty entries count here: a type list with one reward and one -1 has size 2, so the line stays
  // hidden although one card is filled. A lone manager reward gets no line either.
  const bool single = rewardType.size() == 1 && n == 1 && rewardType[0] != Config::TypeManager;
  KrUtility::SetActiveCheck(countText, single);
  if (single)
    if (engine::Text* text = countText.Get()) text->SetText(CountLine(rewardType[0], rewardIdx[0], rewardCount[0]));
  // Advances only for entries that are kept, so with the middle one of three empty, entries 0 and
  // 2 go to cards 0 and 1.
  int filled = 0;
  for (size_t i = 0; i < n && filled < static_cast<int>(goodsImgArr.size()); ++i) {
    if (rewardType[i] == -1) continue;
    if (ItemCardTotal* card = goodsImgArr[static_cast<size_t>(filled)].Get())
      card->Set(rewardType[i], rewardIdx[i], rewardCount[i]);
    ++filled;
  }
  if (UserDataSystem* user = GameSystems::Current().UserData) user->SyncHUDCurrency(-1);
  PlayShow(filled);
}

void GetRewardEffect::Init(engine::Vector3 position, const std::vector<Config::RewardInfo>& rewards,
                           std::function<void()> onEnd) {
  onEndEvent = std::move(onEnd);
  transform()->SetPosition(position);
  // Pointers into the caller's list, used only until Init returns. Here an entry with either its
  // type or its idx at -1 is left out before the single-reward test.
  std::vector<const Config::RewardInfo*> kept;
  for (const auto& r : rewards)
    if (r.type != -1 && r.idx != -1) kept.push_back(&r);
  KrUtility::SetActiveCheck(countText, kept.size() == 1);
  if (kept.size() == 1)
    if (engine::Text* text = countText.Get()) text->SetText(CountLine(kept[0]->type, kept[0]->idx, kept[0]->value));
  for (size_t k = 0; k < goodsImgArr.size(); ++k) {
    ItemCardTotal* card = goodsImgArr[k].Get();
    if (!card) continue;
    const bool shown = k < kept.size();
    KrUtility::SetActiveCheck(card, shown);
    if (shown) card->Set(*kept[k]);
  }
  if (UserDataSystem* user = GameSystems::Current().UserData) user->SyncHUDCurrency(-1);
  // Rewards beyond the card slots are not drawn, so the state follows the smaller number.
  PlayShow(static_cast<int>(std::min(kept.size(), goodsImgArr.size())));
}

void GetRewardEffect::PlayShow(int cards) {
  engine::Animator* animator = anim.Get();
  const std::string state = ShowState(cards);
  // No state could end the panel without an animator, so it ends at once and the end callback runs
  // before Init returns.
  if (!animator) {
    OnHide();
    return;
  }
  animator->Play(state, 0, 0.0f);
  StartCoroutine(WatchShow(engine::Ref<GetRewardEffect>(this), state));
}

engine::Routine GetRewardEffect::WatchShow(engine::Ref<GetRewardEffect> self, std::string state) {
  // The show's own event normally ends it; a state that ends without one ends it here.
  for (;;) {
    co_await engine::WaitNextFrame();
    GetRewardEffect* effect = self.Get();
    if (!effect || effect->hidden_) co_return;
    engine::Animator* animator = effect->anim.Get();
    // Leaving the state counts as the end as well as playing it through, so an interrupted show
    // still releases the panel.
    if (!animator || !animator->IsCurrentState(0, state) || animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1) {
      effect->OnHide();
      co_return;
    }
  }
}

void GetRewardEffect::OnHide() {
  if (hidden_) return;
  // Set before the callback and the release, because either may disable the panel and come back in
  // through OnDisable.
  hidden_ = true;
  auto action = std::move(onEndEvent);
  onEndEvent = nullptr;
  // The callback may destroy the panel, so this Ref is taken first and checked before the object
  // is touched again.
  engine::Ref<GetRewardEffect> self(this);
  if (action) action();
  if (self) engine::AssetStore::ReleaseOrDestroy(gameObject());
}

// A panel switched off in the middle of its show still runs its end callback.
void GetRewardEffect::OnDisable() { OnHide(); }

}  // namespace Kestrune
