/*
 * Writes caller-formatted strings into a current/next value display, reaching its texts and arrow
 * through references registered as fields.
 */
#include "ui/ValueTextComponent.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ValueTextComponent);
ENGINE_DEFINE_FIELDS(ValueTextComponent) {
  fields.Add("curValue", &ValueTextComponent::curValue)
      .Add("nextValue", &ValueTextComponent::nextValue)
      .Add("nextArrow", &ValueTextComponent::nextArrow);
}

void ValueTextComponent::Set(const std::string& curString, const std::string& nextString, int nextInt) {
  if (engine::Text* cur = curValue.Get()) cur->SetText(curString);
  // Only the number decides visibility: 0 or -1 hides the next value even when nextString has
  // text.
  const bool next = nextInt > 0;
  if (engine::Text* text = nextValue.Get()) {
    KrUtility::SetActiveCheck(text->gameObject(), next);
    if (next) text->SetText(nextString);
  }
  // Kept outside the null check so the arrow follows nextInt even when nextValue is unset.
  KrUtility::SetActiveCheck(nextArrow, next);
}

}  // namespace Kestrune
