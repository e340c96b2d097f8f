/*
 * Turns a success percentage into one of three tiers and shows it as coloured text, a rate-down
 * mark and one indicator object. The owner loads the cut values with InitClass or InitPromote,
 * then calls ChangeValue for each new rate. Calling the other Init later switches the cuts, but
 * the display follows only at the next ChangeValue.
 */
#include "academy/screens/UISuccessRate.h"

#include "academy/economy/StageSupportManager.h"
#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(UISuccessRate);
ENGINE_DEFINE_FIELDS(UISuccessRate) {
  fields.Add("rateDownObj", &UISuccessRate::rateDownObj)
      .Add("valueText", &UISuccessRate::valueText)
      .Add("indicator", &UISuccessRate::indicator);
}

void UISuccessRate::InitClass() {
  colorCut = {StageSupportManager::class_success_color_01, StageSupportManager::class_success_color_02,
              StageSupportManager::class_success_color_03};
  hasCuts_ = true;
}

void UISuccessRate::InitPromote() {
  colorCut = {StageSupportManager::exam_success_color_01, StageSupportManager::exam_success_color_02,
              StageSupportManager::exam_success_color_03};
  hasCuts_ = true;
}

void UISuccessRate::ChangeValue(int value) {
  if (!hasCuts_) {
    engine::Log::Warning(
        "UISuccessRate: '{}' shows a rate before its cuts were set; it uses table Define, keys "
        "class_success_color_01 to class_success_color_03",
        gameObject()->name());
    // Without this the cuts would all be 0, and a rate of 0 or more would count as tier 0.
    InitClass();
  }
  // Relies on the first cut being above the third, and both are inclusive. With 80 first and 30
  // third, 80 is tier 0, 79 to 31 are tier 1 and 30 is tier 2.
  curTier = value >= colorCut[0] ? 0 : value <= colorCut[2] ? 2 : 1;
  if (engine::Text* text = valueText.Get()) {
    if (const Config* config = Config::Instance())
      text->SetColor(config->GetTextColor(textColorKey[static_cast<size_t>(curTier)]));
    text->SetText(engine::CompositeFormatter::Format("{0}%", value));
  }
  KrUtility::SetActiveCheck(rateDownObj, curTier > 0);
  for (size_t i = 0; i < indicator.size(); ++i)
    KrUtility::SetActiveCheck(indicator[i], static_cast<int>(i) == curTier);
}

}  // namespace Kestrune
