/*
 * Draws one manager stat either as an open face with its current and next value or as a lock face
 * with the unlock level. Set picks the face from the value, remembers it in isClose and starts the
 * matching idle animation. OnEnable plays that animation again from isClose, because PlayState
 * drops a request while the animator is inactive.
 */
#include "academy/screens/ItemManagerAbilitySlot.h"

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManagerAbilitySlot);
ENGINE_DEFINE_FIELDS(ItemManagerAbilitySlot) {
  using S = ItemManagerAbilitySlot;
  fields.Add("openObj", &S::openObj)
      .Add("statIcon", &S::statIcon)
      .Add("statName", &S::statName)
      .Add("curValueText", &S::curValueText)
      .Add("nextValueText", &S::nextValueText)
      .Add("nextArrow", &S::nextArrow)
      .Add("lockObj", &S::lockObj)
      .Add("lockStatIcon", &S::lockStatIcon)
      .Add("lockStatName", &S::lockStatName)
      .Add("lockLevelText", &S::lockLevelText)
      .Add("anim", &S::anim);
}

namespace {

void PlayState(engine::Animator* animator, const char* state) {
  if (animator && animator->isActiveAndEnabled()) animator->Play(state, 0, 0.0f);
}

// Keys count from 1 with two digits: the stat with enum value 0 uses "Common_Icon_Ability01" and
// "str_manager_stat_01".
void SetStatFace(ManagerStat stat, engine::Image* icon, engine::Text* name) {
  const int number = static_cast<int>(stat) + 1;
  if (icon)
    if (Config* config = Config::Instance())
      icon->SetSprite(config->GetCommonImg(engine::CompositeFormatter::Format("Common_Icon_Ability{0:00}", number)).get());
  if (name)
    name->SetText(LocalizeExtension::GetString(Config::Localize(),
                                               engine::CompositeFormatter::Format("str_manager_stat_{0:00}", number)));
}

}  // namespace

std::string ItemManagerAbilitySlot::CurrentText(ManagerStat stat, int value) {
  switch (stat) {
    case ManagerStat::ClassSuccess:
      return engine::CompositeFormatter::Format("{0}%", value);
    case ManagerStat::AddSeat:
      return LocalizeExtension::GetFormat(Config::Localize(), "str_count", value);
    case ManagerStat::Sleep:
      return value == 1 ? "On" : "Off";
  }
  // Reached by a stat outside the three cases, which then shows an empty text.
  return {};
}

std::string ItemManagerAbilitySlot::NextText(ManagerStat stat, int nextValue) {
  // A next value below 1 means there is nothing to announce, and an on/off stat has no next step.
  if (nextValue < 1 || stat == ManagerStat::Sleep) return {};
  return CurrentText(stat, nextValue);
}

void ItemManagerAbilitySlot::Set(ManagerStat stat, int value, int nextValue, int limit) {
  // A value of 0 or less means the stat does not apply yet; this flag also drives OnEnable.
  isClose = value < 1;
  KrUtility::SetActiveCheck(lockObj.Get(), isClose);
  KrUtility::SetActiveCheck(openObj.Get(), !isClose);
  if (isClose) {
    SetStatFace(stat, lockStatIcon.Get(), lockStatName.Get());
    if (engine::Text* t = lockLevelText.Get())
      t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_manager_level_stat_unlock", limit));
    PlayState(anim.Get(), "Lock_Idle");
    // The open face is hidden by now, so its old texts can stay; the next open Set rewrites them.
    return;
  }
  PlayState(anim.Get(), "Idle");
  SetStatFace(stat, statIcon.Get(), statName.Get());
  // The sleep stat is on or off: it has no next value to show.
  if (stat == ManagerStat::Sleep) nextValue = -1;
  if (engine::Text* t = curValueText.Get()) t->SetText(CurrentText(stat, value));
  // A level that leaves the stat unchanged shows no preview: 20 to 20 hides the arrow and the next
  // value, 20 to 25 shows both.
  const bool showNext = nextValue >= 1 && nextValue != value;
  if (engine::Text* t = nextValueText.Get()) {
    KrUtility::SetActiveCheck(t->gameObject(), showNext);
    if (showNext) t->SetText(NextText(stat, nextValue));
  }
  KrUtility::SetActiveCheck(nextArrow.Get(), showNext);
}

void ItemManagerAbilitySlot::PlayUpgrade() { PlayState(anim.Get(), "Upgrade"); }

void ItemManagerAbilitySlot::OnEnable() {
  engine::Behaviour::OnEnable();
  PlayState(anim.Get(), isClose ? "Lock_Idle" : "Idle");
}

}  // namespace Kestrune
