/*
 * Fills the popup's art for one theme and turns its closing into a scene change. The OK button
 * goes through Hide, which asks for the main scene while the seasonal mode is still running and
 * then hides the popup. OnEnable clears the guard, so each showing can leave once.
 */
#include "seasonal/screens/PopupSeasonalTimeOver.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalTimeOver);
ENGINE_DEFINE_FIELDS(PopupSeasonalTimeOver) {
  fields.Add("mainImg", &PopupSeasonalTimeOver::mainImg).Add("okBtn", &PopupSeasonalTimeOver::okBtn);
}

void PopupSeasonalTimeOver::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalTimeOver> self(this);
  if (engine::Button* button = okBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupSeasonalTimeOver* popup = self.Get()) popup->Hide();
    });
}

void PopupSeasonalTimeOver::OnEnable() {
  UIBase::OnEnable();
  leaving_ = false;
}

void PopupSeasonalTimeOver::Init(int theme) {
  themeIdx = theme;
  Config* config = Config::Instance();
  auto sprite = config ? config->GetAtlasImg(Atlas, engine::CompositeFormatter::Format(ImageFormat, theme)) : nullptr;
  // Theme 3 looks up "UI_Seasonal_Enter_3"; when nothing is found the image is switched off.
  KrUtility::SetActiveCheck(mainImg, sprite != nullptr);
  if (engine::Image* image = mainImg.Get(); image && sprite) image->SetSprite(sprite.get());
}

void PopupSeasonalTimeOver::Hide() {
  GameRoot* root = GameRoot::GetInstance();
  if (!leaving_ && root && root->CurGameType == GameType::Seasonal) {
    // Set before ChangeScene, so a Hide called during the change does not ask for another.
    leaving_ = true;
    root->ChangeScene(GameType::Main, {});
  }
  UIBase::Hide();
}

}  // namespace Kestrune
