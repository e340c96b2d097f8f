#include "seasonal/screens/ItemSeasonalPreview.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemSeasonalPreview);
ENGINE_DEFINE_FIELDS(ItemSeasonalPreview) {
  fields.Add("curFrameObj", &ItemSeasonalPreview::curFrameObj)
      .Add("levelText", &ItemSeasonalPreview::levelText)
      .Add("multipleText", &ItemSeasonalPreview::multipleText)
      .Add("lineObj", &ItemSeasonalPreview::lineObj);
}

void ItemSeasonalPreview::Set(int level, const engine::BigInteger& multiple, bool cur) {
  KrUtility::SetActiveCheck(curFrameObj, cur);
  const Localize* texts = Config::Localize();
  if (engine::Text* text = levelText.Get()) text->SetText(LocalizeExtension::GetFormat(texts, "str_lv", level));
  if (engine::Text* text = multipleText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_multiple", KrUtility::CalculateMoneyToShortString(multiple)));
  KrUtility::SetActiveCheck(lineObj, true);
}

void ItemSeasonalPreview::SetLast() { KrUtility::SetActiveCheck(lineObj, false); }

}  // namespace Kestrune
