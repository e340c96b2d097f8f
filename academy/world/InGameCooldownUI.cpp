/*
 * Passes text and colour changes on to the shared FloatingLabel helpers and ties the visibility of
 * rootObj to the tutorial flag. The flag is watched from Awake until OnDestroy, independently of
 * the setters, so a label can be given new text while it is hidden.
 */
#include "academy/world/InGameCooldownUI.h"

#include "academy/world/InGameTextUI.h"
#include "engine/ui/Text.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameCooldownUI);
ENGINE_DEFINE_FIELDS(InGameCooldownUI) {
  fields.Add("text", &InGameCooldownUI::text)
      .Add("rootObj", &InGameCooldownUI::rootObj)
      .Add("seasonalSupplyScale", &InGameCooldownUI::seasonalSupplyScale);
}

// Without a GameRoot no watch is made, and rootObj keeps the active state it came with.
void InGameCooldownUI::Awake() {
  InGameFloatingUI::Awake();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->TutorialSystem()
      .isRunTutorial.Subscribe([this](const bool& running) { KrUtility::SetActiveCheck(rootObj, !running); })
      .AddTo(disposables_);
}

// The tutorial callback captures a bare `this`, so the watch ends before the base class is torn
// down.
void InGameCooldownUI::OnDestroy() {
  disposables_.Dispose();
  InGameFloatingUI::OnDestroy();
}

void InGameCooldownUI::SetText(const std::string& value) { FloatingLabel::SetText(text.Get(), value); }
void InGameCooldownUI::SetTextKey(const std::string& key) { FloatingLabel::SetTextKey(text.Get(), key); }
void InGameCooldownUI::SetTextColor(engine::Color color) { FloatingLabel::SetTextColor(text.Get(), color); }
void InGameCooldownUI::SetTextColor(const std::string& colorKey) {
  FloatingLabel::SetTextColor(text.Get(), colorKey);
}

void InGameCooldownUI::InitSeasonalSupply() {
  transform()->SetLocalScale(engine::Vector3(seasonalSupplyScale, seasonalSupplyScale, 1));
}

}  // namespace Kestrune
