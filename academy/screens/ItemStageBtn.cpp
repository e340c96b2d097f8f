/*
 * Sets up a stage button from the player's current stage and hands its taps to the owner's
 * callback; it also registers the fields of a data-only map component. Init reads CurStageIdx
 * once, so the lock and the mark follow a stage change only through another Init.
 */
#include "academy/screens/ItemStageBtn.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStageBtn);
ENGINE_DEFINE_FIELDS(ItemStageBtn) {
  fields.Add("changeBtn", &ItemStageBtn::changeBtn)
      .Add("iconImage", &ItemStageBtn::iconImage)
      .Add("selectedObj", &ItemStageBtn::selectedObj)
      .Add("reddotObj", &ItemStageBtn::reddotObj)
      .Add("lockObj", &ItemStageBtn::lockObj)
      .Add("setReddot", &ItemStageBtn::setReddot);
}

ENGINE_REGISTER_COMPONENT(WorldMapComponent);
ENGINE_DEFINE_FIELDS(WorldMapComponent) {
  fields.Add("Icon", &WorldMapComponent::Icon)
      .Add("StageIdx", &WorldMapComponent::StageIdx)
      .Add("ImageBtn", &WorldMapComponent::ImageBtn)
      .Add("ClearObj", &WorldMapComponent::ClearObj);
}

void ItemStageBtn::Awake() {
  engine::Ref<ItemStageBtn> self(this);
  if (engine::Button* button = changeBtn.Get())
    button->onClick().AddListener([self] {
      // The owner may assign onClick after Awake, since it is read at the tap; an unset one is
      // skipped.
      ItemStageBtn* b = self.Get();
      if (b && b->onClick) b->onClick();
    });
}

void ItemStageBtn::Init(int stage) {
  if (Config* config = Config::Instance())
    if (engine::Image* image = iconImage.Get())
      image->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format(ThumbnailFormat, stage)).get());
  GameRoot* root = GameRoot::GetInstance();
  const int cur = root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
  // With the player on stage 3, stage 4 is locked, stage 3 is marked and stage 2 is neither.
  // Without player data the current stage counts as 0, so stage 1 and up are locked.
  KrUtility::SetActiveCheck(lockObj.Get(), cur < stage);
  KrUtility::SetActiveCheck(selectedObj.Get(), cur == stage);
}

}  // namespace Kestrune
