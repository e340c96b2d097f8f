/*
 * Fills a result popup from what its callers pass in: one text line and a set of reward cards,
 * each under its own root that stays hidden until something is set. The effect setters end in
 * ShowEffect, and the SetReward overloads end in the one taking RewardInfo, which grows the card
 * list and fills it. Cards are pooled: CloseAllObj hides their root and forgets the rewards but
 * keeps the cards for the next opening.
 */
#include "shop/PopupPurchaseDone.h"

#include <algorithm>
#include <utility>

#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPurchaseDone);
ENGINE_DEFINE_FIELDS(PopupPurchaseDone) {
  fields.Add("effectRoot", &PopupPurchaseDone::effectRoot)
      .Add("effectText", &PopupPurchaseDone::effectText)
      .Add("rewardRoot", &PopupPurchaseDone::rewardRoot)
      .Add("itemList", &PopupPurchaseDone::itemList);
}

void PopupPurchaseDone::Awake() {
  UIBase::Awake();
  CloseAllObj();
}

void PopupPurchaseDone::CloseAllObj() {
  KrUtility::SetActiveCheck(effectRoot.Get(), false);
  KrUtility::SetActiveCheck(rewardRoot.Get(), false);
  rewardList.clear();
}

void PopupPurchaseDone::ShowEffect(const std::string& line) {
  KrUtility::SetActiveCheck(effectRoot.Get(), true);
  if (engine::Text* text = effectText.Get()) text->SetText(line);
}

void PopupPurchaseDone::SetOffline(int sec) {
  // Integer division: 5400 seconds show as 1 hour, 3599 as 0.
  ShowEffect(LocalizeExtension::GetFormat(Config::Localize(), "str_starter_package_add_offline_time", sec / 3600));
}

void PopupPurchaseDone::SetNoAds() { SetEffectKey("str_all_no_ads"); }

void PopupPurchaseDone::SetDouble() {
  const GameRoot* root = GameRoot::GetInstance();
  // With no game root the main-mode text is used.
  const bool seasonal = root && root->CurGameType == GameType::Seasonal;
  SetEffectKey(seasonal ? "str_seasonal_gold_package_add_popup" : "str_gold_double_package_add_popup");
}

void PopupPurchaseDone::SetEffectText(const std::string& text) { ShowEffect(text); }

void PopupPurchaseDone::SetEffectKey(const std::string& key) {
  ShowEffect(LocalizeExtension::GetString(Config::Localize(), key));
}

void PopupPurchaseDone::CheckListSize(int size) {
  ItemCardTotal* first = itemList.empty() ? nullptr : itemList.front().Get();
  while (first && static_cast<int>(itemList.size()) < size) {
    engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
    ItemCardTotal* card = copy ? copy->GetComponent<ItemCardTotal>() : nullptr;
    // Without this break, a copy lacking the card component would keep the loop going, since the
    // list would not grow.
    if (!card) break;
    itemList.emplace_back(card);
  }
}

void PopupPurchaseDone::SetReward(std::vector<Config::RewardInfo> rewards, bool /*sort*/) {
  rewardList = std::move(rewards);
  KrUtility::SetActiveCheck(rewardRoot.Get(), true);
  const int n = static_cast<int>(rewardList.size());
  CheckListSize(n);
  for (int i = 0; i < static_cast<int>(itemList.size()); ++i) {
    ItemCardTotal* card = itemList[static_cast<size_t>(i)].Get();
    if (!card) continue;
    // Activation comes before Set, because Set may hide the card again. With 2 rewards and 3
    // cards, cards 0 and 1 are filled and card 2 is hidden.
    KrUtility::SetActiveCheck(card, i < n);
    // A reward the cards cannot draw (type or index -1) hides its card.
    if (i < n) card->Set(rewardList[static_cast<size_t>(i)]);
  }
}

void PopupPurchaseDone::SetReward(const std::vector<int>& type, const std::vector<int>& idx,
                                  const std::vector<int>& value, bool sort) {
  std::vector<engine::BigInteger> amounts(value.begin(), value.end());
  SetReward(type, idx, amounts, sort);
}

void PopupPurchaseDone::SetReward(const std::vector<int>& type, const std::vector<int>& idx,
                                  const std::vector<engine::BigInteger>& value, bool sort) {
  std::vector<Config::RewardInfo> rewards;
  // The length of type decides: types {1, 2} with idx {5} and value {10, 20} give (1, 5, 10) and
  // (2, -1, 20). A missing amount becomes 0, and surplus idx or value entries are ignored.
  for (size_t i = 0; i < type.size(); ++i)
    rewards.emplace_back(type[i], i < idx.size() ? idx[i] : -1,
                         i < value.size() ? value[i] : engine::BigInteger(int64_t{0}));
  SetReward(std::move(rewards), sort);
}

}  // namespace Kestrune
