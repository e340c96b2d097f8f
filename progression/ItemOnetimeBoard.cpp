/*
 * Shows the levels of the one-time event as board pieces. Init compares a piece's index with the
 * user's level: passed pieces are cleared, the current one gets a bar, later ones wait in idle.
 * SetText then fills the bar from maxValue, which Init stores, so Init has to run first. Play and
 * OnRunAniEnd carry the piece through its animation.
 */
#include "progression/ItemOnetimeBoard.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "progression/OneTimeEventSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemOnetimeBoardPiece);
ENGINE_REGISTER_COMPONENT(ItemOnetimeBoard);
// OnRunAniEnd is registered under a string name, so renaming it means changing the string and its
// users too.
[[maybe_unused]] static const bool kRunEndRegistered = [] {
  engine::TypeRegistry::RegisterMethod<ItemOnetimeBoardPiece>("OnRunAniEnd", &ItemOnetimeBoardPiece::OnRunAniEnd);
  return true;
}();

ENGINE_DEFINE_FIELDS(ItemOnetimeBoardPiece) {
  fields.Add("anim", &ItemOnetimeBoardPiece::anim)
      .Add("progressBar", &ItemOnetimeBoardPiece::progressBar)
      .Add("valueText", &ItemOnetimeBoardPiece::valueText)
      .Add("catObjList", &ItemOnetimeBoardPiece::catObjList)
      .Add("scriptObj", &ItemOnetimeBoardPiece::scriptObj)
      .Add("scriptText", &ItemOnetimeBoardPiece::scriptText);
}

ENGINE_DEFINE_FIELDS(ItemOnetimeBoard) {
  fields.Add("pieceList", &ItemOnetimeBoard::pieceList).Add("charRoot", &ItemOnetimeBoard::charRoot);
}

void ItemOnetimeBoardPiece::Init(int index) {
  Index = index;
  GameRoot* root = GameRoot::GetInstance();
  OneTimeEventSystem* events = root ? &root->OneTimeEventSystem() : nullptr;
  if (!events) return;
  if (auto it = events->CurRewardDict.find(index); it != events->CurRewardDict.end() && it->second) {
    maxValue = it->second->mission_count();
    if (engine::Slider* bar = progressBar.Get()) bar->SetMaxValue(static_cast<float>(maxValue));
  }
  KrUtility::SetActiveCheck(scriptObj.Get(), false);
  const int level = events->CurUserData ? events->CurUserData->Level.Value() : 0;
  // A passed piece, such as index 2 at level 3, gets its animator switched off and its cats and
  // bar hidden.
  if (engine::Animator* animator = anim.Get()) {
    animator->SetEnabled(index >= level);
    if (index >= level) animator->Play("Idle", -1, 0);
  }
  // The key counts from 1 in two digits: Index 4 asks for str_event_onetime_bubble_05.
  if (index >= level)
    if (engine::Text* text = scriptText.Get())
      text->SetText(LocalizeExtension::GetString(
          Config::Localize(), engine::CompositeFormatter::Format("str_event_onetime_bubble_{0:00}", Index + 1)));
  for (const auto& cat : catObjList) KrUtility::SetActiveCheck(cat.Get(), index >= level);
  // The bar is switched on before SetText, which may hide it again when no points are missing.
  KrUtility::SetActiveCheck(progressBar.Get(), index == level);
  if (index == level && events->CurUserData) SetText(events->CurUserData->Point.Value());
}

// With maxValue 10 and 3 points fed, the bar stands at 7 and the text reads 7/10.
void ItemOnetimeBoardPiece::SetText(int fed) {
  const int remaining = maxValue - fed;
  if (engine::Slider* bar = progressBar.Get()) bar->SetValue(static_cast<float>(remaining));
  if (engine::Text* text = valueText.Get())
    text->SetText(engine::CompositeFormatter::Format("{0}/{1}", remaining, maxValue));
  if (remaining <= 0) KrUtility::SetActiveCheck(progressBar.Get(), false);
}

void ItemOnetimeBoardPiece::Play(const std::string& state) {
  if (engine::Animator* animator = anim.Get()) {
    // Init leaves the animator off for a passed piece, so it is switched on before a state plays.
    animator->SetEnabled(true);
    animator->Play(state, -1, 0);
  }
  if (state == "Run" || state == "Win") KrUtility::SetActiveCheck(scriptObj.Get(), true);
}

void ItemOnetimeBoardPiece::OnRunAniEnd() {
  for (const auto& cat : catObjList) KrUtility::SetActiveCheck(cat.Get(), false);
}

}  // namespace Kestrune
