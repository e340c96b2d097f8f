/*
 * Flies a group of currency sprites from one world point to another and has the HUD counter synced
 * when it lands. Set picks the group through the virtual GroupOf, then builds one sequence for the
 * journey and separate gather tweens for the sprites. Land and End are each guarded by a flag, so
 * they run once per flight whether the sequence or FinishFlight gets there first. Raising the
 * flight number cuts off the guarded steps of earlier flights.
 */
#include "ui/CurrencyEffect.h"

#include <algorithm>

#include "core/sound/SoundPlayer.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticle.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CurrencyEffect);
ENGINE_REGISTER_COMPONENT(CurrencyEffectSeasonal);
ENGINE_DEFINE_FIELDS(CurrencyEffect::CurrencyEffectInfo) {
  fields.Add("ID", &CurrencyEffect::CurrencyEffectInfo::ID).Add("Obj", &CurrencyEffect::CurrencyEffectInfo::Obj);
}
ENGINE_DEFINE_FIELDS(CurrencyEffect) {
  fields.Add("itemList", &CurrencyEffect::itemList)
      .Add("RewardCount", &CurrencyEffect::RewardCount)
      .Add("RewardAnim", &CurrencyEffect::RewardAnim);
}
ENGINE_DEFINE_FIELDS(CurrencyEffectSeasonal) {
  fields.Add("GemItem", &CurrencyEffectSeasonal::GemItem)
      .Add("MoneyItem", &CurrencyEffectSeasonal::MoneyItem)
      .Add("PotionItem", &CurrencyEffectSeasonal::PotionItem);
}

void CurrencyEffectSeasonal::HideGroups() {
  KrUtility::SetActiveCheck(GemItem, false);
  KrUtility::SetActiveCheck(MoneyItem, false);
  KrUtility::SetActiveCheck(PotionItem, false);
}

// GemItem answers to the Cash ID. An unlisted ID yields null, which Set treats as nothing to fly.
engine::GameObject* CurrencyEffectSeasonal::GroupOf(int currencyID) const {
  using Id = Config::CurrencyID;
  if (currencyID == Config::CurrencyIDInt(Id::Cash)) return GemItem.Get();
  if (currencyID == Config::CurrencyIDInt(Id::SeasonalMoney)) return MoneyItem.Get();
  if (currencyID == Config::CurrencyIDInt(Id::SeasonalMaterial)) return PotionItem.Get();
  return nullptr;
}

void CurrencyEffect::InitPos(engine::GameObject* targetObj) {
  if (!engine::IsAlive(targetObj)) return;
  engine::Transform* group = targetObj->transform();
  for (int i = 0; i < group->childCount(); ++i) {
    engine::Transform* child = group->GetChild(i);
    // The tween goes first; left running, it would move the child away from the origin again.
    engine::Tweens::KillTarget(child);
    child->SetLocalPosition({0, 0, 0});
  }
}

void CurrencyEffect::HideGroups() {
  for (auto& entry : itemList) KrUtility::SetActiveCheck(entry.Obj, false);
}

// An entry with an empty Obj is passed over, so a later entry with the same ID can still match.
engine::GameObject* CurrencyEffect::GroupOf(int currencyID) const {
  for (const auto& entry : itemList)
    if (entry.ID == currencyID && entry.Obj) return entry.Obj.Get();
  return nullptr;
}

void CurrencyEffect::KillFlight() {
  if (flight_) flight_.Kill();
  ReleaseGathers();
}

void CurrencyEffect::ReleaseGathers() {
  for (auto& t : gathers_)
    if (t) t.Kill();
  gathers_.clear();
}

void CurrencyEffect::Land() {
  if (landed_) return;
  landed_ = true;
  if (UserDataSystem* user = GameSystems::Current().UserData) user->SyncHUDCurrency(currency_);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(kLandSound);
}

void CurrencyEffect::End() {
  if (ended_) return;
  ended_ = true;
  // The callback is moved out before it runs, so it may call Set on this instance: ended_ is
  // already true and the onEnd_ stored by the new flight is not overwritten.
  auto action = std::move(onEnd_);
  onEnd_ = nullptr;
  if (action) action();
}

void CurrencyEffect::FinishFlight() {
  // Raised first, so no pending step of this flight passes its check. If the flight has landed but
  // not ended, Land returns at once and only End takes effect.
  ++flightNumber_;
  KillFlight();
  Land();
  End();
}

void CurrencyEffect::OnDisable() {
  // Returned while in the air (a force-collect): the player still sees the counter move, once.
  if (!ended_) FinishFlight();
}

void CurrencyEffect::OnDestroy() {
  // Stops the tweens only; neither Land nor End is called from here.
  KillFlight();
}

void CurrencyEffect::Set(int currencyID, const engine::BigInteger& currencyCount, engine::Vector3 worldStartPos,
                         engine::Vector3 worldEndPos, std::function<void()> OnEnd, float delay, bool isShowText,
                         float delayOnEnd) {
  // A flight still running on this instance ends now, before the new one takes it over.
  if (!ended_) FinishFlight();
  // A flight that has ended may still have its return step pending; the new number keeps that step
  // from switching off the object under the new flight.
  ++flightNumber_;
  // An ended flight still waiting for its return holds its gathers: this flight makes its own.
  ReleaseGathers();
  HideGroups();
  engine::GameObject* group = GroupOf(currencyID);
  // The flags still say landed and ended here, so a later OnDisable finds no flight to finish.
  if (!group) {
    // Without a group nothing flies; a chain waiting on the end still goes on.
    OnForceCollect();
    if (OnEnd) OnEnd();
    return;
  }
  currency_ = currencyID;
  onEnd_ = std::move(OnEnd);
  landed_ = false;
  ended_ = false;
  group->transform()->SetPosition(worldStartPos);
  if (engine::Text* text = RewardCount.Get()) {
    text->transform()->SetPosition(worldStartPos);
    if (isShowText) {
      text->SetText(currencyID == Config::IdCash ? "+" + currencyCount.ToString()
                                                 : "+" + KrUtility::CalculateMoneyToString(currencyCount));
    }
  }
  engine::Ref<CurrencyEffect> self(this);
  const int flight = flightNumber_;
  // Steps get the instance only while it is alive and still on the flight that created them;
  // otherwise they get null.
  auto current = [self, flight]() -> CurrencyEffect* {
    CurrencyEffect* e = self.Get();
    return e && e->flightNumber_ == flight ? e : nullptr;
  };
  if (isShowText)
    if (engine::Animator* anim = RewardAnim.Get()) {
      if (delay <= 0)
        anim->Play("Show", 0, 0.0f);
      else
        StartCoroutine(PlayAfter(RewardAnim, delay));
    }

  // At most as many sprites as the group holds fly; a smaller gain shows that many, drawn at random.
  engine::Transform* groupTrans = group->transform();
  // The last child is left out: 11 children give 10 sprites. The max covers an empty group, which
  // would give -1.
  const int sprites = std::max(0, groupTrans->childCount() - 1);
  if (currencyCount >= sprites) {
    for (int i = 0; i < sprites; ++i) KrUtility::SetActiveCheck(groupTrans->GetChild(i)->gameObject(), true);
  } else {
    // A negative count shows none. Here shown is below sprites, so the draw always has a free
    // index left: with 3 of 10, repeated indexes are drawn again without counting.
    const int shown = static_cast<int>(currencyCount.ToInt64() < 0 ? 0 : currencyCount.ToInt64());
    std::vector<bool> pick(static_cast<size_t>(sprites), false);
    for (int n = 0; n < shown;) {
      const int i = engine::Random::Default().Range(0, sprites);
      if (!pick[static_cast<size_t>(i)]) pick[static_cast<size_t>(i)] = true, ++n;
    }
    for (int i = 0; i < sprites; ++i)
      KrUtility::SetActiveCheck(groupTrans->GetChild(i)->gameObject(), pick[static_cast<size_t>(i)]);
  }
  // Must come before the gather tweens are made below, since it kills every tween on the children.
  InitPos(group);

  engine::Ref<engine::GameObject> groupRef(group);
  flight_ = engine::Tweens::MakeSequence();
  flight_.AppendInterval(delay);
  flight_.AppendCallback([groupRef] {
    engine::GameObject* g = groupRef.Get();
    if (!g) return;
    KrUtility::SetActiveCheck(g, true);
    if (auto* particle = g->GetComponent<engine::UIParticle>()) particle->Play();
  });
  // The tween writes a world position, then the local z is flattened to 0 so the group stays in
  // its parent's plane.
  flight_.Append(engine::Tweens::To(
                     [groupRef] { return groupRef ? groupRef->transform()->position() : engine::Vector3{}; },
                     [groupRef](engine::Vector3 p) {
                       if (!groupRef) return;
                       engine::Transform* t = groupRef->transform();
                       t->SetPosition(p);
                       engine::Vector3 local = t->localPosition();
                       t->SetLocalPosition({local.x, local.y, 0});
                     },
                     worldEndPos, kFlyTime)
                     .SetEase(engine::Ease::InExpo));
  flight_.AppendCallback([current] {
    if (CurrencyEffect* e = current()) e->Land();
  });
  flight_.AppendInterval(delayOnEnd);
  flight_.AppendCallback([current] {
    if (CurrencyEffect* e = current()) e->End();
  });
  // With delay 0.5 and delayOnEnd 0.2, the landing comes at 2.1 s, the end at 2.3 s and the return
  // at 3.3 s.
  flight_.AppendInterval(1.0f);
  flight_.AppendCallback([current] {
    CurrencyEffect* e = current();
    if (!e) return;
    e->ReleaseGathers();
    // ended_ is already true, so an OnDisable caused by this finishes nothing a second time.
    KrUtility::SetActiveCheck(e->gameObject(), false);
    e->OnForceCollect();
  });

  // The sprites gather from their scattered starts on their own clock, whatever the delay.
  for (int i = 0; i < sprites; ++i) {
    // Each sprite starts within 50 local units of the origin on x and y. It waits 1.0 s and
    // gathers for 0.6 s, so with no delay it arrives just as the 1.6 s flight lands.
    engine::Transform* child = groupTrans->GetChild(i);
    engine::Random& random = engine::Random::Default();
    child->SetLocalPosition({random.Range(-kSpread, kSpread), random.Range(-kSpread, kSpread), 0});
    gathers_.push_back(engine::TweenLocalMove(child, {0, 0, 0}, kGatherTime)
                           .SetDelay(kGatherDelay)
                           .SetEase(engine::Ease::InQuart));
  }
}

// The animator is looked up again after the wait, because it may be destroyed in the meantime.
engine::Routine CurrencyEffect::PlayAfter(engine::Ref<engine::Animator> anim, float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (engine::Animator* a = anim.Get()) a->Play("Show", 0, 0.0f);
}

}  // namespace Kestrune
