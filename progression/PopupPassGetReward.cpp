/*
 * Shows a list of cards in a fixed set of places and runs a one-time action after hiding. Init
 * must be called to fill the places, and OnHideAfter hands control to afterAction.
 */
#include "progression/PopupPassGetReward.h"

#include <utility>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ProjectUtility.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPassGetReward);
ENGINE_DEFINE_FIELDS(PopupPassGetReward) {
  fields.Add("itemList", &PopupPassGetReward::itemList).Add("iconImage", &PopupPassGetReward::iconImage);
}

void PopupPassGetReward::Init(int cardGrade, const std::vector<Config::RewardInfo>& cards) {
  grade = cardGrade;
  if (engine::Image* image = iconImage.Get())
    if (auto sprite = ProjectUtility::GetRewardIconImg(Config::RewardType::ManagerGrade, cardGrade)) {
      // The image gets a bare pointer while icon_ holds the sprite. The image is switched first,
      // so it does not point at the old sprite when icon_ lets go of it.
      image->SetSprite(sprite.get());
      icon_ = std::move(sprite);
    }
  if (cards.size() > itemList.size())
    engine::Log::Warning("PopupPassGetReward: {} cards of grade {} have no place to show",
                         cards.size() - itemList.size(), cardGrade);
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    // With three cards and five places, places 0 to 2 are filled and 3 and 4 are hidden.
    const bool shown = i < cards.size();
    KrUtility::SetActiveCheck(card, shown);
    if (shown) card->Set(cards[i].type, cards[i].idx, cards[i].value);
  }
}

void PopupPassGetReward::OnHideAfter() {
  // The base step may release the popup, so the members are read only if this handle still finds
  // it.
  engine::Ref<PopupPassGetReward> self(this);
  UIBase::OnHideAfter();
  if (!self) return;
  // Moved out and cleared before the call, so an action that sets a new afterAction does not have
  // it wiped.
  std::function<void()> action = std::move(afterAction);
  afterAction = nullptr;
  if (action) action();
}

}  // namespace Kestrune
