#include "academy/screens/PopupManagerLegendaryInfo.h"

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerLegendaryInfo);
ENGINE_DEFINE_FIELDS(PopupManagerLegendaryInfo) {
  fields.Add("popupCloseBtn", &PopupManagerLegendaryInfo::popupCloseBtn)
      .Add("nameText", &PopupManagerLegendaryInfo::nameText)
      .Add("statText", &PopupManagerLegendaryInfo::statText);
}

void PopupManagerLegendaryInfo::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManagerLegendaryInfo> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManagerLegendaryInfo* popup = self.Get()) popup->Hide();
    });
}

void PopupManagerLegendaryInfo::Init(int idx) {
  index = idx;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  ManagerSystem& managers = root->ManagerSystem();
  const Legendary_Manager_InfoData* row = managers.GetLegendManagerInfoTd(idx);
  if (engine::Text* text = nameText.Get())
    text->SetText(row ? LocalizeExtension::GetString(Config::Localize(), row->name()) : std::string());
  if (engine::Text* text = statText.Get()) text->SetText(row ? managers.GetLegendStatName(row->stat_type(), 0) : std::string());
}

}  // namespace Kestrune
