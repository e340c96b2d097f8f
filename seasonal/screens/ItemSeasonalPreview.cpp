/*
 * Fills one row of the upgrade preview from the values its caller passes in. Nothing is
 * subscribed, so a changed level or multiplier shows after another Set.
 */
#include "seasonal/screens/ItemSeasonalPreview.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "seasonal/screens/SeasonalScreenUtil.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(ItemSeasonalPreview);
ENGINE_DEFINE_FIELDS(ItemSeasonalPreview) {
  fields.Add("curFrameObj", &ItemSeasonalPreview::curFrameObj)
      .Add("levelText", &ItemSeasonalPreview::levelText)
      .Add("multipleText", &ItemSeasonalPreview::multipleText)
      .Add("lineObj", &ItemSeasonalPreview::lineObj);
}

void ItemSeasonalPreview::Set(int level, const engine::BigInteger& multiple, bool cur) {
  KrUtility::SetActiveCheck(curFrameObj, cur);
  SetText(levelText, Fmt("str_lv", level));
  SetText(multipleText, Fmt("str_multiple", KrUtility::CalculateMoneyToShortString(multiple)));
  // Turns the line back on because a reused row may have had it hidden; SetLast must therefore
  // come after Set.
  KrUtility::SetActiveCheck(lineObj, true);
}

void ItemSeasonalPreview::SetLast() { KrUtility::SetActiveCheck(lineObj, false); }

}  // namespace Kestrune
