/*
 * Shows the amounts of the lucky-bead reward list on a set of counters, either at once or by
 * counting up. Set zeroes the counters, fills itemDict and copies the amounts in, while PlayTween
 * moves one counter from the amount it shows to the one in the list. itemDict holds pointers into
 * itemList, so itemList must not be resized unless Clear runs again afterwards. The relay finds
 * the group among its parents and passes on the calls that are registered by name.
 */
#include "minigames/screens/ItemCurrencyGroup.h"

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PageMiniGameLuckyBeed.h"
#include "player/MiniGameData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCurrencyGroup);
ENGINE_DEFINE_FIELDS(ItemCurrencyGroup::ItemCurrency) {
  fields.Add("Id", &ItemCurrencyGroup::ItemCurrency::Id)
      .Add("Obj", &ItemCurrencyGroup::ItemCurrency::Obj)
      .Add("Anim", &ItemCurrencyGroup::ItemCurrency::Anim)
      .Add("valueText", &ItemCurrencyGroup::ItemCurrency::valueText);
}
ENGINE_DEFINE_FIELDS(ItemCurrencyGroup) { fields.Add("itemList", &ItemCurrencyGroup::itemList); }

ENGINE_REGISTER_COMPONENT(ItemCurrencyGroupRelay);
ENGINE_DEFINE_FIELDS(ItemCurrencyGroupRelay) { fields.Add("arrIdx", &ItemCurrencyGroupRelay::arrIdx); }

// The lambda runs during static initialisation and its result is not needed; it exists to tie the
// two method names to the relay before they are looked up.
[[maybe_unused]] static const bool kCurrencyGroupEventsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<ItemCurrencyGroupRelay>("PlayTween", &ItemCurrencyGroupRelay::PlayTween);
  engine::TypeRegistry::RegisterMethod<ItemCurrencyGroupRelay>("ShowFailPopup",
                                                               &ItemCurrencyGroupRelay::ShowFailPopup);
  return true;
}();

namespace {

// Gives a pointer to the live list, not a copy, or null without a root or bead data; callers treat
// null as having nothing to show.
const std::vector<Config::RewardInfo>* Bank() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameLuckyBeedData* data = root ? root->MiniGameSystem().Luckybeeddata() : nullptr;
  return data ? &data->rewardList : nullptr;
}

}  // namespace

// ---- One counter

void ItemCurrencyGroup::ItemCurrency::Clear() { Set(engine::BigInteger(0)); }

void ItemCurrencyGroup::ItemCurrency::Set(const engine::BigInteger& value) {
  curValue = value;
  if (engine::Text* text = valueText.Get()) text->SetText(KrUtility::CalculateMoneyToShortString(value));
}

// ---- The group

void ItemCurrencyGroup::Set() {
  Clear();
  Refresh();
}

void ItemCurrencyGroup::Clear() {
  itemDict.clear();
  for (ItemCurrency& item : itemList) {
    // Stopped before the reset, or a running count would write its next step over the zero.
    item.count.Kill();
    item.Clear();
    // With two counters of the same currency the later one takes the entry. Until this has run,
    // Set(reward) and PlayAni find no counter.
    itemDict[item.Id] = &item;
  }
}

void ItemCurrencyGroup::Refresh() {
  // A counter whose currency is not in the list keeps its amount, which is why Set clears first.
  if (const std::vector<Config::RewardInfo>* bank = Bank())
    for (const Config::RewardInfo& reward : *bank) Set(reward);
}

void ItemCurrencyGroup::Set(const Config::RewardInfo& reward) {
  auto found = itemDict.find(static_cast<Config::CurrencyID>(reward.idx));
  if (found != itemDict.end() && found->second) found->second->Set(reward.value);
}

void ItemCurrencyGroup::PlayAni(int rewardIdx, const std::string& state) {
  auto found = itemDict.find(static_cast<Config::CurrencyID>(rewardIdx));
  if (found == itemDict.end() || !found->second) return;
  if (engine::Animator* anim = found->second->Anim.Get(); anim && anim->HasState(0, state)) anim->Play(state, -1, 0);
}

void ItemCurrencyGroup::PlayAni(const std::string& state) {
  for (auto& [id, item] : itemDict)
    if (engine::Animator* anim = item ? item->Anim.Get() : nullptr; anim && anim->HasState(0, state))
      anim->Play(state, -1, 0);
}

void ItemCurrencyGroup::PlayTween(int arrIdx) {
  if (arrIdx < 0 || arrIdx >= static_cast<int>(itemList.size())) return;
  ItemCurrency& item = itemList[static_cast<size_t>(arrIdx)];
  // A currency missing from the list counts to 0; if it is listed twice, the last entry gives the
  // target, as it does in Refresh.
  engine::BigInteger target(0);
  if (const std::vector<Config::RewardInfo>* bank = Bank())
    for (const Config::RewardInfo& reward : *bank)
      if (reward.idx == static_cast<int>(item.Id)) target = reward.value;
  // Two counts must not write to one counter. The new one starts from curValue, which follows each
  // step: a count from 100 to 500 stopped at 300 goes on from 300.
  item.count.Kill();
  engine::Ref<ItemCurrencyGroup> self(this);
  ItemCurrency* counter = &item;
  item.count = ProjectUtility::ToTweenBigint(0.2f, item.curValue, target, [self, counter](const engine::BigInteger& v) {
    // The counter is a bare pointer into the group's own list, so the group is tested before it is
    // used.
    if (self) counter->Set(v);
  });
  item.count.OnComplete([self] {
    // Rereads the list for all counters, so the final amount is the present one and not the target
    // taken when the count began.
    if (ItemCurrencyGroup* group = self.Get()) group->Refresh();
  });
}

void ItemCurrencyGroup::ShowFailPopup() {
  if (PageMiniGameLuckyBeed* page = gameObject()->GetComponentInParent<PageMiniGameLuckyBeed>(true))
    page->ShowFailPopup();
}

// Searches itemList, so it works before Clear has filled itemDict. During a count it returns the
// amount reached so far.
engine::BigInteger ItemCurrencyGroup::Shown(int currency) const {
  for (const ItemCurrency& item : itemList)
    if (static_cast<int>(item.Id) == currency) return item.curValue;
  return engine::BigInteger(-1);
}

void ItemCurrencyGroup::OnDisable() {
  for (ItemCurrency& item : itemList) item.count.Kill();
}

void ItemCurrencyGroup::OnDestroy() {
  for (ItemCurrency& item : itemList) item.count.Kill();
}

// ---- The relay

void ItemCurrencyGroupRelay::PlayTween() {
  if (ItemCurrencyGroup* group = gameObject()->GetComponentInParent<ItemCurrencyGroup>(true)) group->PlayTween(arrIdx);
}

void ItemCurrencyGroupRelay::ShowFailPopup() {
  if (ItemCurrencyGroup* group = gameObject()->GetComponentInParent<ItemCurrencyGroup>(true)) group->ShowFailPopup();
}

}  // namespace Kestrune
