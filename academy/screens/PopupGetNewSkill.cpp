/*
 * Shows one newly unlocked class skill. Init takes the skill's row, finds the name of the students
 * its class prepares through StudentNameKey, and fills in the icon, title and description; Awake
 * only wires the close button.
 */
#include "academy/screens/PopupGetNewSkill.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupGetNewSkill);
ENGINE_DEFINE_FIELDS(PopupGetNewSkill) {
  fields.Add("iconImage", &PopupGetNewSkill::iconImage)
      .Add("nameText", &PopupGetNewSkill::nameText)
      .Add("descText", &PopupGetNewSkill::descText)
      .Add("closeButton", &PopupGetNewSkill::closeButton);
}

void PopupGetNewSkill::Awake() {
  engine::Ref<PopupGetNewSkill> self(this);
  if (engine::Button* close = closeButton.Get())
    close->onClick().AddListener([self] {
      if (PopupGetNewSkill* popup = self.Get()) popup->Hide();
    });
  UIBase::Awake();
}

std::string PopupGetNewSkill::StudentNameKey(int classIdx) {
  const Tables* tables = Tables::Instance();
  if (!tables) return {};
  // promote_class_index is a list, so one row can serve several classes: a row with {2, 5} matches
  // classIdx 2 and 5 but not 3.
  auto prepares = [classIdx](const std::vector<int>& classes) {
    return std::find(classes.begin(), classes.end(), classIdx) != classes.end();
  };
  if (const Student_Category* categories = tables->GetTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row && prepares(row->promote_class_index())) return row->name();
  // Reached only when no category lists the class. Within either table the first matching row in
  // table order wins.
  if (const Student_Promote* lanes = tables->GetTable<Student_Promote>())
    for (const auto& row : lanes->DataList())
      if (row && prepares(row->promote_class_index())) return row->name();
  return {};
}

void PopupGetNewSkill::Init(const Class_SpecialData* td) {
  if (!td) return;
  const Localize* texts = Config::Localize();
  const std::string key = StudentNameKey(td->class_index());
  // An empty key skips the lookup, and the description is then formatted with an empty student
  // name.
  const std::string students = key.empty() ? std::string() : LocalizeExtension::GetString(texts, key);
  // The same sprite goes to each image in the list. Without a config or a matching sprite they
  // keep the picture they had.
  if (Config* config = Config::Instance())
    if (auto sprite = config->GetAtlasImg("icon_stage", td->icon()))
      for (const engine::Ref<engine::Image>& image : iconImage)
        if (engine::Image* i = image.Get()) i->SetSprite(sprite.get());
  // The skill's name is itself a text key, so it is localized first and then placed in the
  // localized title.
  if (engine::Text* t = nameText.Get())
    t->SetText(LocalizeExtension::GetFormat(texts, "str_get_special_popup_title",
                                            LocalizeExtension::GetString(texts, td->name())));
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetFormat(texts, "str_get_special_popup_desc", students, td->value()));
}

}  // namespace Kestrune
