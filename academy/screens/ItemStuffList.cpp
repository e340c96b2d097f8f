/*
 * Shows one object of a room's list in one of three states: bought, next to buy, or locked. The
 * room's page drives it through `Unlock` and `Lock`, and a tap is passed on to `actionOnClick`.
 * The red dot's registration ends when the item is disabled, so it has to be bound again
 * afterwards.
 */
#include "academy/screens/ItemStuffList.h"

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIParticle.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStuffList);
// `actionOnClick` and `particle` are left out: the first comes from a `Set` overload, the second
// is looked up in `Awake`.
ENGINE_DEFINE_FIELDS(ItemStuffList) {
  fields.Add("doneObject", &ItemStuffList::doneObject)
      .Add("nextObject", &ItemStuffList::nextObject)
      .Add("lockObject", &ItemStuffList::lockObject)
      .Add("selectedObject", &ItemStuffList::selectedObject)
      .Add("iconImage", &ItemStuffList::iconImage)
      .Add("button", &ItemStuffList::button)
      .Add("openEffect", &ItemStuffList::openEffect)
      .Add("reddot", &ItemStuffList::reddot);
}

void ItemStuffList::Awake() {
  engine::Ref<ItemStuffList> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      if (ItemStuffList* item = self.Get()) item->OnClick();
    });
  if (engine::GameObject* effect = openEffect.Get()) particle = effect->GetComponentInChildren<engine::UIParticle>(true);
}

void ItemStuffList::OnDisable() {
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  // Hidden here so that the effect is not still showing when the item is enabled again.
  KrUtility::SetActiveCheck(openEffect, false);
}

void ItemStuffList::Set(const std::string& iconName) {
  engine::Image* image = iconImage.Get();
  Config* config = Config::Instance();
  if (!image || !config) return;
  // If the atlas has no such sprite, the image keeps the one it had.
  if (auto sprite = config->GetAtlasImg(IconAtlas, iconName)) image->SetSprite(sprite.get());
}

void ItemStuffList::Set(GameNotificationSystem::NotificationCategory category, int idx, int subidx) {
  GameNotificationRegister* dot = reddot.Get();
  if (!dot) return;
  // The item may already be bound to another entry, so that registration is dropped before the new
  // one is made.
  dot->RemoveRegist();
  dot->Init(category, idx, subidx, false);
}

void ItemStuffList::Unlock(bool isDone) {
  KrUtility::SetActiveCheck(doneObject, isDone);
  KrUtility::SetActiveCheck(nextObject, false);
  KrUtility::SetActiveCheck(lockObject, false);
  if (engine::Button* b = button.Get()) b->SetInteractable(true);
}

// `Lock(true)` shows the next mark and accepts taps; `Lock(false)` shows the lock and ignores
// them. The done mark is off in both cases, so at most one of the three marks shows.
void ItemStuffList::Lock(bool isNext) {
  KrUtility::SetActiveCheck(doneObject, false);
  KrUtility::SetActiveCheck(nextObject, isNext);
  KrUtility::SetActiveCheck(lockObject, !isNext);
  if (engine::Button* b = button.Get()) b->SetInteractable(isNext);
}

void ItemStuffList::Select(bool value) { KrUtility::SetActiveCheck(selectedObject, value); }

void ItemStuffList::ShowEffect(bool isUnlock) {
  // The object is switched on before its particles are started.
  KrUtility::SetActiveCheck(openEffect, isUnlock);
  if (engine::UIParticle* p = particle.Get()) p->Play();
}

void ItemStuffList::OnClick() {
  // Calling an empty `std::function` throws, so an item without an action ignores the tap.
  if (actionOnClick) actionOnClick();
}

}  // namespace Kestrune
