/*
 * Switches two optional parts of a list row: one call hides the connector, the other shows the
 * current-level marker. Nothing here switches them back, so a reused row keeps what an earlier
 * call set.
 */
#include "ui/ItemLevelPreview.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemLevelPreview);
ENGINE_DEFINE_FIELDS(ItemLevelPreview) {
  fields.Add("levelText", &ItemLevelPreview::levelText)
      .Add("infoText", &ItemLevelPreview::infoText)
      .Add("nextLine", &ItemLevelPreview::nextLine)
      .Add("curObj", &ItemLevelPreview::curObj);
}

void ItemLevelPreview::SetLast() { KrUtility::SetActiveCheck(nextLine, false); }
void ItemLevelPreview::SetCurrent() { KrUtility::SetActiveCheck(curObj, true); }

}  // namespace Kestrune
