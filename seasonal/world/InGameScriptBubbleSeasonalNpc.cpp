/*
 * Shows one localized line with a tail and keeps it in the current language. Set registers the
 * bubble for language refreshes, stores the key and redraws; RefreshText reads that stored key
 * again, and disabling or destroying the bubble takes the registration back.
 */
#include "seasonal/world/InGameScriptBubbleSeasonalNpc.h"

#include "academy/world/InGameTextUI.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameScriptBubbleSeasonalNpc);
ENGINE_DEFINE_FIELDS(InGameScriptBubbleSeasonalNpc) {
  fields.Add("text", &InGameScriptBubbleSeasonalNpc::text)
      .Add("tail", &InGameScriptBubbleSeasonalNpc::tail)
      .Add("localKey", &InGameScriptBubbleSeasonalNpc::localKey);
}

void InGameScriptBubbleSeasonalNpc::Set(const std::string& key, TailAlign align) {
  // The flag keeps repeated calls from registering twice. Without a game root it stays false, so
  // the next Set tries again.
  if (!registered_)
    if (GameRoot* root = GameRoot::GetInstance()) {
      root->UISystem().AddLocalizeRefresh(this);
      registered_ = true;
    }
  localKey = key;
  RefreshText();
  for (size_t i = 0; i < tail.size(); ++i)
    if (engine::GameObject* part = tail[i].Get()) part->SetActive(static_cast<int>(i) == static_cast<int>(align));
}

void InGameScriptBubbleSeasonalNpc::RefreshText() {
  if (!localKey.empty()) FloatingLabel::SetTextKey(text.Get(), localKey);
}

void InGameScriptBubbleSeasonalNpc::Unregister() {
  // Disable and destroy both come here; the second call finds the flag down and does nothing.
  if (!registered_) return;
  registered_ = false;
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
}

void InGameScriptBubbleSeasonalNpc::OnDisable() {
  Unregister();
  InGameFloatingUI::OnDisable();
}

void InGameScriptBubbleSeasonalNpc::OnDestroy() {
  Unregister();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
