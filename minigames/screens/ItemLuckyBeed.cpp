/*
 * Shows one bead of the lucky-bead board and reports to its page: a tap goes to SelectBeed, and
 * the methods registered by name go to OnBeedEvent. Init has to come first, since without ui these
 * reports are dropped. Set gives the bead its content, after which Open and SetContinue choose
 * what to do by isOpened, which these methods lower in Set and never raise.
 */
#include "minigames/screens/ItemLuckyBeed.h"

#include <fmt/format.h>

#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PageMiniGameLuckyBeed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemLuckyBeed);
ENGINE_DEFINE_FIELDS(ItemLuckyBeed) {
  fields.Add("anim", &ItemLuckyBeed::anim)
      .Add("iconImage", &ItemLuckyBeed::iconImage)
      .Add("valueText", &ItemLuckyBeed::valueText)
      .Add("button", &ItemLuckyBeed::button)
      .Add("atlasName", &ItemLuckyBeed::atlasName)
      .Add("failIconName", &ItemLuckyBeed::failIconName);
}

// Ties the four names to their methods during static initialisation; a caller that goes by name
// depends on the exact strings.
[[maybe_unused]] static const bool kLuckyBeedEventsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<ItemLuckyBeed>("ShowEffect", &ItemLuckyBeed::ShowEffect);
  engine::TypeRegistry::RegisterMethod<ItemLuckyBeed>("OpenAll", &ItemLuckyBeed::OpenAll);
  engine::TypeRegistry::RegisterMethod<ItemLuckyBeed>("ShowFail", &ItemLuckyBeed::ShowFail);
  engine::TypeRegistry::RegisterMethod<ItemLuckyBeed>("Refresh", &ItemLuckyBeed::Refresh);
  return true;
}();

void ItemLuckyBeed::Awake() {
  engine::Ref<ItemLuckyBeed> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      if (ItemLuckyBeed* bead = self.Get()) bead->Select();
    });
}

void ItemLuckyBeed::Init(PageMiniGameLuckyBeed* page, int index) {
  ui = page;
  idx = index;
}

void ItemLuckyBeed::Set(bool fail, const Config::RewardInfo& value, int percent) {
  reward = value;
  isFail = fail;
  failPercent = percent;
  isOpened = false;
  if (engine::Image* icon = iconImage.Get()) {
    Config* config = Config::Instance();
    // A bead with currency 3 uses Lucky_Beed_Currency3, while a failing bead uses its own icon
    // name and shows no amount.
    const std::string name = fail ? failIconName : fmt::format("Lucky_Beed_Currency{}", value.idx);
    sprite_ = config ? config->GetAtlasImg(atlasName, name) : nullptr;
    icon->SetSprite(sprite_.get());
  }
  if (engine::Text* text = valueText.Get())
    text->SetText(fail ? std::string() : KrUtility::CalculateMoneyToShortString(value.value));
}

void ItemLuckyBeed::PlayAni(const std::string& state) {
  // Recorded even when the animator is missing or has no such state, so state_ tells what was
  // asked for, not what is playing.
  state_ = state;
  if (engine::Animator* animator = anim.Get(); animator && animator->HasState(0, state)) animator->Play(state, -1, 0);
}

float ItemLuckyBeed::GetAniTime() const {
  const engine::Animator* animator = anim.Get();
  // The length is that of the state the animator reports on layer 0, or 0 without an animator, so
  // a wait based on it ends at once.
  return animator ? animator->GetCurrentAnimatorStateInfo(0).length : 0.0f;
}

void ItemLuckyBeed::Select() {
  if (ui) ui->SelectBeed(idx);
}

// Prepares the bead for another pick after a fail. An opened bead is only locked; an unopened one
// loses its fail mark and chance and can be tapped again, while its icon and text stay as Set left
// them.
void ItemLuckyBeed::SetContinue() {
  if (isOpened) {
    Interactable(false);
    return;
  }
  failPercent = 0;
  isFail = false;
  Interactable(true);
  PlayAni("Idle");
}

void ItemLuckyBeed::Interactable(bool value) {
  if (engine::Button* b = button.Get()) b->SetInteractable(value);
}

bool ItemLuckyBeed::IsInteractable() const { return button && button->interactable(); }

void ItemLuckyBeed::Open(bool isSuccess) {
  // An unopened bead plays Reward or RewardFail. One already opened goes to FailIdle on a success
  // and is left alone on a fail.
  if (!isOpened)
    PlayAni(isSuccess ? "Reward" : "RewardFail");
  else if (isSuccess)
    PlayAni("FailIdle");
}

// This method and the three after it differ only in the event they send; idx tells the page which
// bead it came from. A further event needs its name registered above as well.
void ItemLuckyBeed::ShowEffect() {
  if (ui) ui->OnBeedEvent(idx, PageMiniGameLuckyBeed::BeedEvent::ShowEffect);
}

void ItemLuckyBeed::OpenAll() {
  if (ui) ui->OnBeedEvent(idx, PageMiniGameLuckyBeed::BeedEvent::OpenAll);
}

void ItemLuckyBeed::ShowFail() {
  if (ui) ui->OnBeedEvent(idx, PageMiniGameLuckyBeed::BeedEvent::ShowFail);
}

void ItemLuckyBeed::Refresh() {
  if (ui) ui->OnBeedEvent(idx, PageMiniGameLuckyBeed::BeedEvent::Refresh);
}

}  // namespace Kestrune
