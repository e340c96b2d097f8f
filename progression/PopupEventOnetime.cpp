// The one-time event's popups: the announcement, the end, the clear and the help.

#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PopupEventOnetimeClear.h"
#include "progression/PopupEventOnetimeEnd.h"
#include "progression/PopupEventOnetimeOpen.h"
#include "progression/PopupHelpinfoOnetime.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventOnetimeOpen);
ENGINE_REGISTER_COMPONENT(PopupEventOnetimeEnd);
ENGINE_REGISTER_COMPONENT(PopupEventOnetimeClear);
ENGINE_REGISTER_COMPONENT(PopupHelpinfoOnetime);

ENGINE_DEFINE_FIELDS(PopupEventOnetimeOpen) {
  fields.Add("titleText", &PopupEventOnetimeOpen::titleText).Add("timeText", &PopupEventOnetimeOpen::timeText);
}
ENGINE_DEFINE_FIELDS(PopupHelpinfoOnetime) {
  fields.Add("titleText", &PopupHelpinfoOnetime::titleText).Add("gatherText", &PopupHelpinfoOnetime::gatherText);
}

namespace {
// Also false while there is no game root, so callers treat that like any other mode.
bool InMainMode() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->CurGameType == GameType::Main;
}
}  // namespace

// ---------------------------------------------------------------- open

void PopupEventOnetimeOpen::OnEnable() {
  UIBase::OnEnable();
  // The announcement belongs to the main mode; enabled anywhere else, it hides itself at once.
  if (!InMainMode()) Hide();
}

void PopupEventOnetimeOpen::OnDisable() {
  // Stops the countdown updates while the popup is disabled; the next OnShowBefore subscribes
  // again.
  disposables_.Clear();
  UIBase::OnDisable();
}

void PopupEventOnetimeOpen::OnShowBefore() {
  UIBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  OneTimeEventSystem* events = root ? &root->OneTimeEventSystem() : nullptr;
  // Without a running event the title, the theme and the countdown are left as they were, and no
  // sound plays.
  if (!events || !events->CurEvent) return;
  // Kept in the popup because OnHideAfter needs the theme for the flying icon and does not ask for
  // the event again.
  themeIdx = events->CurEvent->theme_index();
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetString(Config::Localize(), events->CurEvent->name()));
  // Drops an earlier subscription first, so showing the popup twice without a disable in between
  // does not leave two countdowns writing the same text.
  disposables_.Clear();
  engine::Ref<PopupEventOnetimeOpen> self(this);
  events->RemindTimeProp.AsObservable()
      .Subscribe([self](const int& seconds) {
        if (PopupEventOnetimeOpen* popup = self.Get())
          if (engine::Text* text = popup->timeText.Get())
            text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables_);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("OneTimeStart");
}

void PopupEventOnetimeOpen::OnHideAfter() {
  // Everything needed from the popup is copied before the base call; the code after it works on
  // locals only and does not depend on the popup's state.
  const bool fly = iconFly;
  const int theme = themeIdx;
  // The icon starts at the close button, or at the popup's own position when it has none.
  engine::Transform* from = closeBtn ? closeBtn->transform() : transform();
  const engine::Vector3 start = from->position();
  UIBase::OnHideAfter();
  GameRoot* root = GameRoot::GetInstance();
  HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr;
  if (!hud) return;
  // Without a flight the HUD button is refreshed right away; with one, the refresh is left to the
  // callback passed to the effect.
  if (!fly) {
    hud->CheckOneTimeBtn();
    return;
  }
  engine::Transform* target = hud->GetOneTimeBtnTrans();
  // The theme is padded to two digits, so theme 3 picks "HUD_Icon_Onetime03" and theme 12
  // "HUD_Icon_Onetime12". If the HUD has no button transform, the start doubles as the target.
  ProjectUtility::IconGetEffect(
      start, target ? target->position() : start, 0 /* common icon */,
      engine::CompositeFormatter::Format("HUD_Icon_Onetime{0:D2}", theme),
      [] {
        // Looks up the root and the HUD again instead of capturing hud, which may no longer be
        // loaded when the callback runs.
        GameRoot* r = GameRoot::GetInstance();
        if (HUDTotal* h = r ? r->UISystem().GetUI<HUDTotal>() : nullptr) h->CheckOneTimeBtn();
      },
      {}, true, "HudIcon", "Show");
}

// ---------------------------------------------------------------- help

void PopupHelpinfoOnetime::OnEnable() {
  UIBase::OnEnable();
  // Registered here but removed only in OnDestroy, so the popup stays on the refresh list while it
  // is disabled.
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
  RefreshText();
}

void PopupHelpinfoOnetime::OnDestroy() {
  // The root can already be gone during shutdown, hence the check.
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  UIBase::OnDestroy();
}

void PopupHelpinfoOnetime::RefreshText() {
  GameRoot* root = GameRoot::GetInstance();
  OneTimeEventSystem* events = root ? &root->OneTimeEventSystem() : nullptr;
  const Localize* texts = Config::Localize();
  // Looked up by key on every refresh, so the name follows the current language. Without an event
  // it is empty and the title is formatted around nothing.
  const std::string name = events && events->CurEvent ? LocalizeExtension::GetString(texts, events->CurEvent->name()) : "";
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_onetime_info_popup_title", name));
  // Does not depend on the event: the currency name is itself a localized string, put into the
  // description's placeholder.
  if (engine::Text* text = gatherText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_onetime_info_popup_desc_1",
                                               LocalizeExtension::GetString(texts, "str_onetime_event_currency_name")));
}

}  // namespace Kestrune
