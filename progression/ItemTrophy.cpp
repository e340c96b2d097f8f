#include "progression/ItemTrophy.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemTrophy);
ENGINE_DEFINE_FIELDS(ItemTrophy) { fields.Add("nameText", &ItemTrophy::nameText).Add("iconImage", &ItemTrophy::iconImage); }

namespace {
const Trophy_InfoData* Row(int idx) {
  const Tables* tables = Tables::Instance();
  const Trophy_Info* info = tables ? tables->GetTable<Trophy_Info>() : nullptr;
  return info ? info->GetData(idx) : nullptr;
}
}  // namespace

void ItemTrophy::Init(int idx) {
  index = idx;
  const Trophy_InfoData* row = Row(idx);
  if (!row) return;
  if (Config* config = Config::Instance())
    if (engine::Image* icon = iconImage.Get()) icon->SetSprite(config->GetAtlasImg("Trophy", row->icon()).get());
  RefreshText();
}

void ItemTrophy::RefreshText() {
  const Trophy_InfoData* row = Row(index);
  if (!row) return;
  if (engine::Text* t = nameText.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), row->name()));
}

}  // namespace Kestrune
