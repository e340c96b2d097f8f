/*
 * Presents one trophy as a toast and decides at hiding whether its icon flies to the HUD. Show
 * sets iconName and resets clickBtn, and OnHideBefore reads both. A press on the shortcut sets
 * clickBtn, opens the trophy tab and hides the toast. OnHideAfter finally passes control to the
 * callback stored in OnUIHide.
 */
#include "progression/PopupToastmessageTrophy.h"

#include "academy/screens/PageMagicStoneUse.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessageTrophy);
ENGINE_DEFINE_FIELDS(PopupToastmessageTrophy) {
  fields.Add("icon", &PopupToastmessageTrophy::icon)
      .Add("nameText", &PopupToastmessageTrophy::nameText)
      .Add("shortcutBtn", &PopupToastmessageTrophy::shortcutBtn)
      .Add("iconStartTrans", &PopupToastmessageTrophy::iconStartTrans);
}

void PopupToastmessageTrophy::Awake() {
  UIBase::Awake();
  // The listener reaches the toast through a checked handle, so a press after the toast is gone
  // does nothing.
  engine::Ref<PopupToastmessageTrophy> self(this);
  if (engine::Button* button = shortcutBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupToastmessageTrophy* toast = self.Get()) toast->OnClickShortcut();
    });
}

void PopupToastmessageTrophy::Show(int idx) {
  // Without this reset, a shortcut taken on an earlier showing of the same toast would suppress
  // the flight this time.
  clickBtn = false;
  GameRoot* root = GameRoot::GetInstance();
  const Trophy_Info* info = root ? root->Tables().GetTable<Trophy_Info>() : nullptr;
  const Trophy_InfoData* row = info ? info->GetData(idx) : nullptr;
  if (!row) {
    engine::Log::Warning("PopupToastmessageTrophy: Trophy_Info has no row {}; the toast shows nothing", idx);
    // An empty name is what tells OnHideBefore to skip the flight; a name left from the previous
    // trophy would send the wrong icon.
    iconName.clear();
    return;
  }
  iconName = row->icon();
  Config* config = Config::Instance();
  if (engine::Image* image = icon.Get()) image->SetSprite(config ? config->GetAtlasImg("Trophy", iconName).get() : nullptr);
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), row->name()));
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_achieve_clear");
}

void PopupToastmessageTrophy::OnClickShortcut() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Has to be set before Hide, because OnHideBefore reads it.
  clickBtn = true;
  root->UISystem().OpenUI<PageMagicStoneUse>(
      [](PageMagicStoneUse* page) { page->Focus(PageMagicStoneUse::ToggleTab::Trophy); });
  Hide();
}

void PopupToastmessageTrophy::OnHideBefore() {
  UIBase::OnHideBefore();
  if (clickBtn || iconName.empty()) return;
  GameRoot* root = GameRoot::GetInstance();
  // Each step passes a null on to the next, so a missing root, HUD, bottom bar or button ends as a
  // null target and no flight.
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  engine::Transform* to = bottom ? bottom->GetBtnTrans(HUDBottom::Category::MagicStone) : nullptr;
  // Without a start point in the template, the icon leaves from the toast's own position.
  engine::Transform* from = iconStartTrans ? iconStartTrans.Get() : transform();
  if (!to) return;
  ProjectUtility::IconGetEffect(from->position(), to->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
                                iconName, {}, {}, false, {}, "Show", 0);
}

void PopupToastmessageTrophy::OnHideAfter() {
  // The base step may release the toast, and OnUIHide is a member, so it is read only if the toast
  // still exists.
  engine::Ref<PopupToastmessageTrophy> self(this);
  UIBase::OnHideAfter();
  if (!self) return;
  // Invoked from a local, so the running callback does not depend on the toast outliving it.
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
}

}  // namespace Kestrune
