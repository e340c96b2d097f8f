/*
 * Draws one marker of a step bar from the numbers its caller passes in. SetStep compares the
 * marker's step with the current one, and SetLast gives the end marker its number with both state
 * objects hidden.
 */
#include "minigames/screens/ItemMiniGameStepPoint.h"

#include <string>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemMiniGameStepPoint);
ENGINE_DEFINE_FIELDS(ItemMiniGameStepPoint) {
  fields.Add("hereObj", &ItemMiniGameStepPoint::hereObj)
      .Add("stepText", &ItemMiniGameStepPoint::stepText)
      .Add("doneObj", &ItemMiniGameStepPoint::doneObj);
}

// The cast is unchecked, so the marker must sit on an object whose transform is a RectTransform.
engine::RectTransform* ItemMiniGameStepPoint::Rt() { return static_cast<engine::RectTransform*>(transform()); }

void ItemMiniGameStepPoint::SetStep(int step, int curStep) {
  if (engine::Text* text = stepText.Get()) text->SetText(std::to_string(step));
  KrUtility::SetActiveCheck(hereObj, step == curStep);
  // With curStep 3, step 2 is done, step 3 shows hereObj, and step 4 shows neither.
  isDone = step < curStep;
  KrUtility::SetActiveCheck(doneObj, isDone);
}

void ItemMiniGameStepPoint::SetLast(int step) {
  if (engine::Text* text = stepText.Get()) text->SetText(std::to_string(step));
  KrUtility::SetActiveCheck(hereObj, false);
  KrUtility::SetActiveCheck(doneObj, false);
}

}  // namespace Kestrune
