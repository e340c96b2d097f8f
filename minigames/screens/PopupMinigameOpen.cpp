/*
 * Announces the running minigame with its title, description, colour, pictures and a live
 * countdown. Everything is filled in before the popup shows, from the system's current table row.
 * Once hidden, it sends the game's icon flying to the HUD's minigame button, and disabling or
 * destroying it ends the countdown subscription.
 */
#include "minigames/screens/PopupMinigameOpen.h"

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMinigameOpen);
ENGINE_DEFINE_FIELDS(PopupMinigameOpen) {
  fields.Add("titleText", &PopupMinigameOpen::titleText)
      .Add("descText", &PopupMinigameOpen::descText)
      .Add("bg", &PopupMinigameOpen::bg)
      .Add("icons", &PopupMinigameOpen::icons)
      .Add("timeText", &PopupMinigameOpen::timeText);
}

void PopupMinigameOpen::OnShowBefore() {
  UIBase::OnShowBefore();
  // Showing again without this would leave two countdown subscriptions writing the same label.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  MiniGameSystem* minigames = root ? &root->MiniGameSystem() : nullptr;
  // With no minigame running there is nothing to announce, so the popup closes itself; OnHideAfter
  // finds no row either and skips the icon flight.
  if (!minigames || !minigames->curTd) {
    Hide();
    return;
  }
  const Minigame_InfoData& row = *minigames->curTd;
  const Localize* texts = Config::Localize();
  if (engine::Text* text = titleText.Get()) text->SetText(LocalizeExtension::GetString(texts, row.name()));
  if (engine::Text* text = descText.Get()) text->SetText(LocalizeExtension::GetString(texts, row.desc()));
  if (engine::Image* image = bg.Get())
    if (Config* config = Config::Instance())
      image->SetColor(config->GetImageColor(engine::CompositeFormatter::Format(colorFormat, row.minigame_type())));
  // One sprite serves all the icons. They get only its raw pointer, so the member has to keep hold
  // of it.
  picture_ = minigames->GetSprite(row.bg_img());
  for (const auto& icon : icons)
    if (engine::Image* image = icon.Get()) image->SetSprite(picture_.get());
  engine::Ref<PopupMinigameOpen> self(this);
  minigames->remainTimeProp
      .Subscribe([self](int seconds) {
        if (PopupMinigameOpen* popup = self.Get())
          if (engine::Text* text = popup->timeText.Get())
            text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_minigame_start_popup");
}

void PopupMinigameOpen::OnHideAfter() {
  UIBase::OnHideAfter();
  GameRoot* root = GameRoot::GetInstance();
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  const Minigame_InfoData* row = root ? root->MiniGameSystem().curTd : nullptr;
  engine::Transform* target = hud ? hud->GetMiniGameBtnTrans() : nullptr;
  // The flight needs a HUD, its button and a running minigame; if one is missing the popup just
  // closes.
  if (!hud || !row || !target) return;
  // Starts at the close button, where the player most likely tapped, or at the popup's own
  // position when there is none.
  const engine::Vector3 from = closeBtn ? closeBtn->transform()->position() : transform()->position();
  engine::Ref<HUDTotal> hudRef(hud);
  ProjectUtility::IconGetEffect(
      from, target->position(), static_cast<int>(Config::AtlasType::Common), row->hud_icon(),
      [hudRef] {
        // The HUD is looked up again through the Ref, as it may be gone by the time the effect
        // calls back.
        if (HUDTotal* h = hudRef.Get()) h->CheckMiniGameBtn();
      },
      {}, true, "HudIcon", "Show", 0);
}

void PopupMinigameOpen::OnDisable() {
  disposables.Clear();
  UIBase::OnDisable();
}

void PopupMinigameOpen::OnDestroy() {
  disposables.Clear();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
