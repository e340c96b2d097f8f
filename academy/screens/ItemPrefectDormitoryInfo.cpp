/*
 * Fills one house row from a live house and lets a tap on its shortcut move the camera there. Set
 * keeps the house in a Ref and decides between the locked and the open look; OnClickShortcut later
 * reads that same Ref, so it acts on the house of the latest Set. The row subscribes to nothing: a
 * house that opens or earns more shows here only after another Set.
 */
#include "academy/screens/ItemPrefectDormitoryInfo.h"

#include "academy/screens/PopupBottomPrefect.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPrefectDormitoryInfo);
ENGINE_DEFINE_FIELDS(ItemPrefectDormitoryInfo) {
  fields.Add("lockObject", &ItemPrefectDormitoryInfo::lockObject)
      .Add("nameText", &ItemPrefectDormitoryInfo::nameText)
      .Add("valueText", &ItemPrefectDormitoryInfo::valueText)
      .Add("shortcutBtn", &ItemPrefectDormitoryInfo::shortcutBtn);
}

// The bubble type of a house in the unlock rules.
static constexpr int kHouseBubbleType = 2;

void ItemPrefectDormitoryInfo::Awake() {
  engine::Ref<ItemPrefectDormitoryInfo> self(this);
  if (engine::Button* b = shortcutBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPrefectDormitoryInfo* item = self.Get()) item->OnClickShortcut();
    });
}

// A null target still replaces the old house, so the shortcut does nothing from then on, while the
// texts and objects stay as they were.
void ItemPrefectDormitoryInfo::Set(InGameHouse* target) {
  house = engine::Ref<InGameHouse>(target);
  if (!target) return;
  const bool open = target->IsOpen.Value();
  KrUtility::SetActiveCheck(lockObject, !open);
  KrUtility::SetActiveCheck(shortcutBtn, !open && ProjectUtility::IsBubbleUnLock(kHouseBubbleType, target->Index));
  // A closed house needs no table row: name and income are written for an open one only.
  if (!open) return;
  const Tables* tables = Tables::Instance();
  const House_Info* info = tables ? tables->GetTable<House_Info>() : nullptr;
  const House_InfoData* row = info ? info->GetData(target->Index) : nullptr;
  // A missing table row gives an empty name, and the income line is still formatted around it.
  const std::string name = row ? LocalizeExtension::GetString(Config::Localize(), row->name()) : std::string();
  if (engine::Text* text = nameText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_house_income", name));
  if (engine::Text* text = valueText.Get()) text->SetText(KrUtility::CalculateMoneyToShortString(target->GetReward()));
}

void ItemPrefectDormitoryInfo::OnClickShortcut() {
  const InGameHouse* target = house.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!target || !root) return;
  InGameMode* mode = root->InGameSystem().CurInGame.Get();
  // The view moves only when mode, camera and focus point all exist; the panel below is closed
  // either way.
  if (PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr)
    if (const engine::Transform* focus = target->GetFocusTrans())
      camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  root->UISystem().CloseUI<PopupBottomPrefect>();
}

}  // namespace Kestrune
