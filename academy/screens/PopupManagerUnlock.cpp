#include "academy/screens/PopupManagerUnlock.h"

#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameManager.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerUnlock);
ENGINE_DEFINE_FIELDS(PopupManagerUnlock) {
  fields.Add("popupCloseBtn", &PopupManagerUnlock::popupCloseBtn).Add("nameText", &PopupManagerUnlock::nameText);
}

void PopupManagerUnlock::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManagerUnlock> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManagerUnlock* popup = self.Get()) popup->Hide();
    });
}

void PopupManagerUnlock::Init(int idx, int gradeValue, const std::string& key, InGameManager* figure) {
  index = idx;
  grade = gradeValue;
  nameKey = key;
  manager = figure;
  appearDone = false;
  if (engine::Text* text = nameText.Get()) text->SetText(LocalizeExtension::GetString(Config::Localize(), nameKey));
  PlayManagerAni();
}

void PopupManagerUnlock::PlayManagerAni() {
  InGameManager* figure = manager.Get();
  if (!figure) return;
  engine::Ref<PopupManagerUnlock> self(this);
  figure->PlayUnlockAni([self] {
    if (PopupManagerUnlock* popup = self.Get()) popup->appearDone = true;
  });
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(AppearSound);
}

void PopupManagerUnlock::Show() {
  if (GameRoot* root = GameRoot::GetInstance()) root->SuddenEventSystem().IsPlayManagerUnlock = true;
  UIBase::Show();
}

void PopupManagerUnlock::Hide() {
  if (GameRoot* root = GameRoot::GetInstance()) root->SuddenEventSystem().IsPlayManagerUnlock = false;
  UIBase::Hide();
}

}  // namespace Kestrune
