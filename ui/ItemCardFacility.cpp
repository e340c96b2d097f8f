/*
 * Fills a facility card with an icon and a count, either from a reward's type and index or from a
 * sprite the caller brings. Set also records the reward and looks up its table row for the running
 * theme. The two custom overloads change only the icon and the count text, and leave the recorded
 * reward and row as they were.
 */
#include "ui/ItemCardFacility.h"

#include "core/tables/SeasonalTables.h"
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

ENGINE_REGISTER_COMPONENT(ItemCardFacility);
ENGINE_DEFINE_FIELDS(ItemCardFacility) {
  fields.Add("icon", &ItemCardFacility::icon)
      .Add("countParent", &ItemCardFacility::countParent)
      .Add("countText", &ItemCardFacility::countText)
      .Add("type", &ItemCardFacility::type)
      .Add("idx", &ItemCardFacility::idx);
}

void ItemCardFacility::Set(int rewardType, int rewardIdx, const engine::BigInteger& amount) {
  type = rewardType;
  idx = rewardIdx;
  // Cleared first, so a reward set without a table, a seasonal system or a theme does not keep the
  // row of the reward before it.
  td = nullptr;
  const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  const Tables* tables = Tables::Instance();
  const Seasonal_Facility_Info* table = tables ? tables->GetTable<Seasonal_Facility_Info>() : nullptr;
  // The key is the pair of facility index and theme: the same index under another theme asks for
  // another row.
  if (table && seasonal && seasonal->ThemeTd) td = table->GetData({rewardIdx, seasonal->ThemeTd->theme()});
  if (engine::Image* image = icon.Get()) image->SetSprite(ProjectUtility::GetRewardIconImg(rewardType, rewardIdx).get());
  KrUtility::SetActiveCheck(countParent, amount > 0);
  if (engine::Text* text = countText.Get()) text->SetText(amount.ToString());
}

void ItemCardFacility::SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm) {
  if (engine::Image* image = icon.Get()) image->SetSprite(sprite);
  engine::Text* text = countText.Get();
  if (!text) return;
  const bool show = count > 0;
  KrUtility::SetActiveCheck(text, show);
  // A count of 0 or less leaves the old text in place, unseen.
  if (show) text->SetText(shortForm ? KrUtility::CalculateMoneyToShortString(count) : count.ToString());
}

void ItemCardFacility::SetCustomItem(engine::Sprite* sprite, const std::string& text) {
  if (engine::Image* image = icon.Get()) image->SetSprite(sprite);
  engine::Text* line = countText.Get();
  if (!line) return;
  KrUtility::SetActiveCheck(line, !text.empty());
  if (!text.empty()) line->SetText(text);
}

}  // namespace Kestrune
