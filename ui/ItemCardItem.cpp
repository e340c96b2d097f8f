/*
 * Draws an icon and a count for a reward, or for a sprite and figure of the owner's. Set keeps the
 * reward and its amount so that RefreshText can build the count again through CountString, the one
 * place that chooses how an amount is written. The custom overloads switch that refresh off until
 * the next Set.
 */
#include "ui/ItemCardItem.h"

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCardItem);
ENGINE_DEFINE_FIELDS(ItemCardItem) {
  fields.Add("icon", &ItemCardItem::icon)
      .Add("countText", &ItemCardItem::countText)
      .Add("type", &ItemCardItem::type)
      .Add("idx", &ItemCardItem::idx);
}

namespace {

// Picks the currencies written in the short money form.
bool ShortFormCurrency(int idx) {
  using Id = Config::CurrencyID;
  return idx == Config::CurrencyIDInt(Id::Money) || idx == Config::CurrencyIDInt(Id::MagicStone) ||
         idx == Config::CurrencyIDInt(Id::SeasonalMaterial) || idx == Config::CurrencyIDInt(Id::SeasonalMoney);
}

}  // namespace

// Ignores the amount for the two time-valued item types: a time-travel row with value 30 and an
// academy reward of 100 gives 3000 in short form, whether the amount is 1 or 5.
std::string ItemCardItem::CountString(int rewardType, int rewardIdx, const engine::BigInteger& amount) {
  if (rewardType == Config::RewardTypeInt(Config::RewardType::Currency) && ShortFormCurrency(rewardIdx))
    return KrUtility::CalculateMoneyToShortString(amount);
  if (rewardType == Config::RewardTypeInt(Config::RewardType::Item)) {
    const Tables* tables = Tables::Instance();
    const Item_Data* items = tables ? tables->GetTable<Item_Data>() : nullptr;
    if (const Item_DataData* row = items ? items->GetData(rewardIdx) : nullptr) {
      // These items pay time: what they are worth follows the income, not the amount.
      if (row->type() == static_cast<int>(Config::ItemType::TimeTravel))
        return KrUtility::CalculateMoneyToShortString(ProjectUtility::GetAcademyReward() * row->value());
      if (row->type() == static_cast<int>(Config::ItemType::SeasonalMoney)) {
        const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
        // Without a seasonal system the rate is 0, so the item is written as worth 0.
        const engine::BigInteger perMinute = seasonal ? seasonal->GetOfflineReward() : engine::BigInteger(0);
        return KrUtility::CalculateMoneyToShortString(perMinute * row->value());
      }
    }
  }
  // Also reached by an item whose table or row is not found, which then shows its plain amount.
  return amount.ToString();
}

void ItemCardItem::Set(int rewardType, int rewardIdx, const engine::BigInteger& amount) {
  type = rewardType;
  idx = rewardIdx;
  amount_ = amount;
  refreshable_ = true;
  if (engine::Image* image = icon.Get()) image->SetSprite(ProjectUtility::GetRewardIconImg(rewardType, rewardIdx).get());
  if (engine::Text* text = countText.Get()) {
    // A custom item may have hidden the line, so it is switched on again; here even an amount of 0
    // shows.
    KrUtility::SetActiveCheck(text, true);
    text->SetText(CountString(rewardType, rewardIdx, amount));
  }
}

void ItemCardItem::RefreshText() {
  // For other reward types the text depends on the stored amount alone, so building it again would
  // change nothing.
  if (!refreshable_ || type != Config::RewardTypeInt(Config::RewardType::Item)) return;
  if (engine::Text* text = countText.Get()) text->SetText(CountString(type, idx, amount_));
}

void ItemCardItem::SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm) {
  // The owner's figure: nothing to refresh later.
  refreshable_ = false;
  if (engine::Image* image = icon.Get()) image->SetSprite(sprite);
  engine::Text* text = countText.Get();
  if (!text) return;
  const bool show = count > 0;
  KrUtility::SetActiveCheck(text, show);
  if (show) text->SetText(shortForm ? KrUtility::CalculateMoneyToShortString(count) : count.ToString());
}

void ItemCardItem::SetCustomItem(engine::Sprite* sprite, const std::string& text) {
  refreshable_ = false;
  if (engine::Image* image = icon.Get()) image->SetSprite(sprite);
  engine::Text* line = countText.Get();
  if (!line) return;
  // The text's own object is switched, which is why Set has to turn it back on.
  KrUtility::SetActiveCheck(line, !text.empty());
  if (!text.empty()) line->SetText(text);
}

// Reads the text even while its object is hidden, so after a custom item with a count of 0 it
// still gives the line written before.
std::string ItemCardItem::CountLine() const {
  const engine::Text* text = countText.Get();
  return text ? std::string(text->text()) : std::string();
}

}  // namespace Kestrune
