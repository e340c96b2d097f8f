/*
 * Looks up label texts and keeps the shared list that a language change walks. Awake adds the
 * label and loads its text, RefreshAll repeats that lookup for the listed labels that still exist,
 * and OnDestroy takes the label out again.
 */
#include "core/ui/LocalizeString.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(LocalizeString);
ENGINE_DEFINE_FIELDS(LocalizeString) { fields.Add("keyLocalize", &LocalizeString::keyLocalize); }

// A function-local static is built on first use, so the list does not depend on the initialization
// order of other statics.
std::vector<engine::Ref<LocalizeString>>& LocalizeString::Registry() {
  static std::vector<engine::Ref<LocalizeString>> registry;
  return registry;
}

std::vector<LocalizeString*> LocalizeString::Registered() {
  std::vector<LocalizeString*> live;
  for (const auto& ref : Registry())
    if (LocalizeString* item = ref.Get()) live.push_back(item);
  return live;
}

void LocalizeString::RefreshAll() {
  // Over a snapshot: a refreshed label's text change may make or destroy others.
  for (LocalizeString* item : Registered()) {
    engine::Ref<LocalizeString> ref(item);
    if (LocalizeString* live = ref.Get()) live->RefreshText();
  }
}

void LocalizeString::ClearRegistry() { Registry().clear(); }

void LocalizeString::Awake() {
  auto& registry = Registry();
  // Joins once: a second entry for the same label would look its text up twice in each RefreshAll.
  if (std::none_of(registry.begin(), registry.end(), [this](const auto& ref) { return ref.Get() == this; }))
    registry.emplace_back(this);
  RefreshText();
}

void LocalizeString::OnDestroy() {
  auto& registry = Registry();
  // Also sweeps out references whose label is already gone, so dead entries do not pile up.
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [this](const engine::Ref<LocalizeString>& ref) { return !ref || ref.Get() == this; }),
                 registry.end());
}

void LocalizeString::RefreshText() {
  if (auto* text = GetComponent<engine::Text>())
    text->SetText(LocalizeExtension::GetString(Config::Localize(), keyLocalize));
}

void LocalizeString::SetText(const std::string& txt) {
  if (auto* text = GetComponent<engine::Text>()) text->SetText(txt);
}

}  // namespace Kestrune
