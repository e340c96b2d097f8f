/*
 * Fills one step entry of the class popup from a `Class_StepData` row and the values its caller
 * worked out. `Set` does it in one pass and can be repeated with another row. Fame, success and
 * promotion are optional parts, shown for a value above 0 and hidden otherwise.
 */
#include "academy/screens/ItemClassInfo.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemClassInfo);
ENGINE_DEFINE_FIELDS(ItemClassInfo) {
  fields.Add("lockObj", &ItemClassInfo::lockObj)
      .Add("stepIconImg", &ItemClassInfo::stepIconImg)
      .Add("stepLevelText", &ItemClassInfo::stepLevelText)
      .Add("stepNameText", &ItemClassInfo::stepNameText)
      .Add("moneyText", &ItemClassInfo::moneyText)
      .Add("successObj", &ItemClassInfo::successObj)
      .Add("successText", &ItemClassInfo::successText)
      .Add("promoteObj", &ItemClassInfo::promoteObj)
      .Add("promoteText", &ItemClassInfo::promoteText)
      .Add("fameObj", &ItemClassInfo::fameObj)
      .Add("fameText", &ItemClassInfo::fameText);
}

namespace {
// A text that is not assigned is skipped, so a layout may leave some out.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}
}  // namespace

void ItemClassInfo::Set(const Class_StepData* _td, int failPercent, int promoteValue, bool isLock) {
  // The row is kept as a plain pointer and not owned. With null the widgets keep their former
  // content.
  td = _td;
  if (!td) return;
  const Localize* texts = Config::Localize();
  SetText(stepNameText, LocalizeExtension::GetString(texts, td->step_name()));
  if (engine::Image* image = stepIconImg.Get())
    if (Config* config = Config::Instance())
      if (auto sprite = config->GetAtlasImg("icon_stage", td->icon())) image->SetSprite(sprite.get());
  SetText(stepLevelText, LocalizeExtension::GetFormat(texts, "str_lv", td->step_level()));
  KrUtility::SetActiveCheck(lockObj, isLock);
  // The text is written just when its object shows; a hidden one may still hold the value of an
  // earlier row.
  KrUtility::SetActiveCheck(fameObj, td->get_point() > 0);
  if (td->get_point() > 0) SetText(fameText, engine::CompositeFormatter::Format("{0}", td->get_point()));
  SetText(moneyText, KrUtility::CalculateMoneyToShortString(engine::BigInteger(td->plus_earn_gold())));
  // `failPercent` comes in as a positive number and gets its minus sign here: 5 reads "-5%".
  KrUtility::SetActiveCheck(successObj, failPercent > 0);
  if (failPercent > 0) SetText(successText, engine::CompositeFormatter::Format("-{0}%", failPercent));
  KrUtility::SetActiveCheck(promoteObj, promoteValue > 0);
  if (promoteValue > 0) SetText(promoteText, engine::CompositeFormatter::Format("{0}%", promoteValue));
}

}  // namespace Kestrune
