/*
 * Draws a legendary manager's ability as a lock face, a single value pair, or, for Gem, a pair for
 * the time and a pair for the gems. Set compares the rows of the current and next level, switches
 * the matching roots and hands finished texts to the value components. It records the lock choice
 * in isClose, from which OnEnable restarts the idle animation that an inactive animator would have
 * missed.
 */
#include "academy/screens/ItemManagerLegendaryAbility.h"

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "ui/ValueTextComponent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManagerLegendaryAbility);
ENGINE_DEFINE_FIELDS(ItemManagerLegendaryAbility) {
  using A = ItemManagerLegendaryAbility;
  fields.Add("openObj", &A::openObj)
      .Add("statIcon", &A::statIcon)
      .Add("statName", &A::statName)
      .Add("singleValueRoot", &A::singleValueRoot)
      .Add("singleValueComp", &A::singleValueComp)
      .Add("autoValueRoot", &A::autoValueRoot)
      .Add("autoTimeComp", &A::autoTimeComp)
      .Add("autoValueComp", &A::autoValueComp)
      .Add("lockObj", &A::lockObj)
      .Add("lockStatIcon", &A::lockStatIcon)
      .Add("lockStatName", &A::lockStatName)
      .Add("anim", &A::anim);
}

namespace {

void PlayState(engine::Animator* animator, const char* state) {
  if (animator && animator->isActiveAndEnabled()) animator->Play(state, 0, 0.0f);
}

// The stat number goes into the key unshifted, unlike the regular manager's slot, which adds 1:
// stat 4 uses "Icon_ManagerAbility_04".
void SetFace(int stat, engine::Image* icon, engine::Text* name) {
  if (icon)
    if (Config* config = Config::Instance())
      icon->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format("Icon_ManagerAbility_{0:00}", stat)).get());
  GameRoot* root = GameRoot::GetInstance();
  if (name && root) name->SetText(root->ManagerSystem().GetLegendStatName(stat, 0));
}

std::string Short(int seconds) { return ProjectUtility::GetTimeStringFormattingShort(seconds, true, true); }

}  // namespace

// OfflineTime is stored in seconds and shown in whole minutes, with the rest dropped: 5400 and
// 5430 both show 90. Stats without a case of their own are percentages.
std::string ItemManagerLegendaryAbility::ValueText(LegendManagerStat stat, int statValue) {
  switch (stat) {
    case LegendManagerStat::MagicTreeAuto:
      return LocalizeExtension::GetFormat(Config::Localize(), "str_num", statValue);
    case LegendManagerStat::OfflineTime:
      return LocalizeExtension::GetFormat(Config::Localize(), "str_plus_minute", statValue / 60);
    default:
      return engine::CompositeFormatter::Format("{0}%", statValue);
  }
}

void ItemManagerLegendaryAbility::Set(LegendManagerStat stat, const Legendary_Manager_UpgradeData* curTd,
                                      const Legendary_Manager_UpgradeData* nextTd) {
  // No current row counts as 0 and leads to the lock face. Past the early return below, curTd is
  // therefore not null and can be read directly.
  const int value = curTd ? curTd->stat_value() : 0;
  isClose = value < 1;
  KrUtility::SetActiveCheck(lockObj.Get(), isClose);
  KrUtility::SetActiveCheck(openObj.Get(), !isClose);
  const int number = static_cast<int>(stat);
  if (isClose) {
    SetFace(number, lockStatIcon.Get(), lockStatName.Get());
    PlayState(anim.Get(), "Lock_Idle");
    return;
  }
  PlayState(anim.Get(), "Idle");
  SetFace(number, statIcon.Get(), statName.Get());
  // At the maximum there is no next row; 0 then leads to an empty next text in the value
  // components.
  const int next = nextTd ? nextTd->stat_value() : 0;
  const bool gem = stat == LegendManagerStat::Gem;
  KrUtility::SetActiveCheck(singleValueRoot.Get(), !gem);
  KrUtility::SetActiveCheck(autoValueRoot.Get(), gem);
  if (gem) {
    // For Gem the first value is a time in seconds and the second the number of gems.
    if (ValueTextComponent* time = autoTimeComp.Get()) time->Set(Short(value), next >= 1 ? Short(next) : "", next);
    const int gems = curTd->stat_value_2();
    // The gem count has its own next value, so a level that changes only one of the two still
    // gives each pair its own numbers.
    const int nextGems = nextTd ? nextTd->stat_value_2() : 0;
    if (ValueTextComponent* v = autoValueComp.Get())
      v->Set(LocalizeExtension::GetFormat(Config::Localize(), "str_count", gems),
             nextGems >= 1 ? LocalizeExtension::GetFormat(Config::Localize(), "str_count", nextGems) : "", nextGems);
    return;
  }
  if (ValueTextComponent* v = singleValueComp.Get())
    v->Set(ValueText(stat, value), next >= 1 ? ValueText(stat, next) : "", next);
}

void ItemManagerLegendaryAbility::PlayUpgrade() { PlayState(anim.Get(), "Upgrade"); }

// Set may have run while the object was inactive, when PlayState does nothing; the idle animation
// is started here instead.
void ItemManagerLegendaryAbility::OnEnable() {
  engine::Behaviour::OnEnable();
  PlayState(anim.Get(), isClose ? "Lock_Idle" : "Idle");
}

}  // namespace Kestrune
