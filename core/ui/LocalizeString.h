#pragma once

#include <string>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A label that shows the localized text of `keyLocalize` on the Text of its object. Every instance that has
// run joins one list for the whole run, which a language change refreshes (a destroyed instance leaves it).
class LocalizeString : public engine::Behaviour, public ILocalizeRefresh {
  ENGINE_TYPE(LocalizeString, engine::Behaviour)
  ENGINE_FIELDS(LocalizeString)

 public:
  static constexpr const char* kDefaultKey = "str_error";

  std::string keyLocalize = kDefaultKey;

  // Reloads the text of `keyLocalize` in the current language.
  void RefreshText() override;
  // Shows `txt` as it is, without a lookup (until the next refresh).
  void SetText(const std::string& txt);

  // The registered instances that still exist, in registration order.
  static std::vector<LocalizeString*> Registered();
  // Refreshes every registered instance that still exists.
  static void RefreshAll();
  static void ClearRegistry();

 protected:
  void Awake() override;
  void OnDestroy() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  static std::vector<engine::Ref<LocalizeString>>& Registry();
};

}  // namespace Kestrune
