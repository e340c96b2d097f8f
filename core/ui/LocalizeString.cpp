#include "core/ui/LocalizeString.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(LocalizeString);
ENGINE_DEFINE_FIELDS(LocalizeString) { fields.Add("key", &LocalizeString::key); }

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

void LocalizeString::ClearRegistry() { Registry().clear(); }

void LocalizeString::Awake() {
  Registry().emplace_back(this);
  RefreshText();
}

void LocalizeString::OnDestroy() {
  auto& registry = Registry();
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [this](const engine::Ref<LocalizeString>& ref) { return !ref || ref.Get() == this; }),
                 registry.end());
}

void LocalizeString::RefreshText() {
  if (key.empty()) return;
  if (auto* text = GetComponent<engine::Text>()) text->SetText(LocalizeExtension::GetString(Config::Localize(), key));
}

}  // namespace Kestrune
