#pragma once

#include <string>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A text that shows the localized string of `key` on the Text of its object. Every live instance is in one
// registry, which a language change refreshes; the registry is emptied when a mode scene is destroyed.
class LocalizeString : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(LocalizeString, engine::Behaviour)
  ENGINE_FIELDS(LocalizeString)

 public:
  std::string key;

  // Reloads the text of `key` in the current language.
  void RefreshText() override;

  // The registered instances that still exist, in registration order.
  static std::vector<LocalizeString*> Registered();
  static void ClearRegistry();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  static std::vector<engine::Ref<LocalizeString>>& Registry();
};

}  // namespace Kestrune
