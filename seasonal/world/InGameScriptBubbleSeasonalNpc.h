#pragma once

#include <string>
#include <vector>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The seasonal stage's speech bubble over its figures: one localized line with one of three tails. It follows
// the language while it is set up and active.
class InGameScriptBubbleSeasonalNpc : public InGameFloatingUI, public ILocalizeRefresh {
  ENGINE_TYPE(InGameScriptBubbleSeasonalNpc, InGameFloatingUI)
  ENGINE_FIELDS(InGameScriptBubbleSeasonalNpc)

 public:
  KR_FLOATING_UI_PATH(InGameScriptBubbleSeasonalNpc);

  enum class TailAlign { Left = 0, Center = 1, Right = 2 };

  engine::Ref<engine::Text> text;
  // Left, centre, right.
  std::vector<engine::Ref<engine::GameObject>> tail;
  std::string localKey;

  void Set(const std::string& key, TailAlign align);
  void RefreshText() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unregister();
  bool registered_ = false;
};

}  // namespace Kestrune
