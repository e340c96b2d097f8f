/*
 * Draws a manager card by finding the index in the seasonal, normal or legendary table and passing
 * the row's name, grade and icon to one shared drawing step. That step stores the name key and the
 * grade, which RefreshText and SetOpenState read later, so a manager has to be set before its open
 * state. Index 0 takes a path of its own without a table row.
 */
#include "ui/ItemCardManager.h"

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCardManager);
ENGINE_DEFINE_FIELDS(ItemCardManager) {
  fields.Add("icon", &ItemCardManager::icon)
      .Add("nameText", &ItemCardManager::nameText)
      .Add("countText", &ItemCardManager::countText)
      .Add("countParent", &ItemCardManager::countParent)
      .Add("frameImage", &ItemCardManager::frameImage)
      .Add("grade", &ItemCardManager::grade)
      .Add("nameKey", &ItemCardManager::nameKey);
}

namespace {

// Null without a Config, which callers pass on as a null sprite.
std::shared_ptr<engine::Sprite> AtlasImg(const std::string& atlas, const std::string& key) {
  Config* config = Config::Instance();
  return config ? config->GetAtlasImg(atlas, key) : nullptr;
}

// Looks a row up by its index in the table named as the template argument; null when the tables or
// that table are not there.
template <class Table>
auto* Row(int idx) {
  const Tables* tables = Tables::Instance();
  const Table* table = tables ? tables->GetTable<Table>() : nullptr;
  return table ? table->GetData(idx) : nullptr;
}

}  // namespace

std::string ItemCardManager::FrameKey(int grade) {
  // The grade is padded to two digits: 3 gives Common_Frame_Card_03 and 12 gives
  // Common_Frame_Card_12.
  return engine::CompositeFormatter::Format("Common_Frame_Card_{0:00}", grade);
}

void ItemCardManager::ShowCount(int count) {
  KrUtility::SetActiveCheck(countParent, count > 0);
  // Written even when the parent is hidden at 0 or less.
  if (engine::Text* text = countText.Get()) text->SetText(std::to_string(count));
}

void ItemCardManager::ShowRow(const std::string& name, int rowGrade, const std::string& atlas,
                              const std::string& iconKey) {
  // The key is kept, not the translated name, so that RefreshText can translate it again after a
  // language change.
  nameKey = name;
  grade = rowGrade;
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), nameKey));
  if (engine::Image* frame = frameImage.Get()) frame->SetSprite(AtlasImg("common", FrameKey(grade)).get());
  if (engine::Image* image = icon.Get()) image->SetSprite(AtlasImg(atlas, iconKey).get());
}

void ItemCardManager::Set(int index, int count) {
  engine::Text* name = nameText.Get();
  if (index == 0) {
    if (engine::Image* image = icon.Get())
      image->SetSprite(ProjectUtility::GetRewardIconImg(Config::RewardType::Manager, 0).get());
    KrUtility::SetActiveCheck(countParent, false);
    if (engine::Image* frame = frameImage.Get()) frame->SetSprite(AtlasImg("common", FrameKey(0)).get());
    if (name) name->SetText(std::to_string(count));
    // With a key left from an earlier manager, RefreshText would write that manager's name over
    // the count.
    nameKey.clear();
    return;
  }
  // Seasonal indexes are settled here and do not reach the two tables below.
  if (ManagerSystem::IsSeasonal(index)) {
    const Seasonal_Manager_InfoData* row = Row<Seasonal_Manager_Info>(index);
    if (!row) {
      if (name) name->SetText(kNoRow);
      return;
    }
    ShowCount(count);
    ShowRow(row->name(), row->grade(), "icon_stage", row->icon());
    return;
  }
  const Manager_InfoData* row = Row<Manager_Info>(index);
  const Legendary_Manager_InfoData* legend = Row<Legendary_Manager_Info>(index);
  if (!row && !legend) {
    if (name) name->SetText(kNoRow);
    return;
  }
  ShowCount(count);
  // An index found in both tables takes its name and grade from the normal row but its icon from
  // the legendary one. A row found only in the legendary table has the fixed legendary grade.
  const std::string& key = row ? row->name() : legend->name();
  const int rowGrade = row ? row->grade() : ManagerSystem::LegendGrade;
  if (legend)
    ShowRow(key, rowGrade, "icon", legend->icon());
  else
    ShowRow(key, rowGrade, "icon_stage", row->icon());
}

void ItemCardManager::SetOpenState(bool open) {
  Config* config = Config::Instance();
  // A null material takes the grey one off again; a closed card without a Config also gets null
  // and keeps its colours.
  if (engine::Image* image = icon.Get()) image->SetMaterial(open || !config ? nullptr : config->ImgGrayMat.Get());
  if (engine::Image* frame = frameImage.Get())
    frame->SetSprite(AtlasImg("common", open ? FrameKey(grade) : std::string("Common_Frame_Card_Discard")).get());
}

void ItemCardManager::RefreshText() {
  // Empty for a bundle, or before a manager row has been shown.
  if (nameKey.empty()) return;
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), nameKey));
}

}  // namespace Kestrune
