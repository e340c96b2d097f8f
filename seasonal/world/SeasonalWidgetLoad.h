#pragma once

#include <string>
#include <utility>

#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "game/GameRoot.h"
#include "seasonal/world/SeasonalLoadJoin.h"

namespace Kestrune {

// Loads a new floating widget T for `owner` as one member of `join`; `apply(owner, widget)` runs when both are
// still there. A widget whose template is missing would hold the join open for good (the screen manager never
// answers for it): it is told with a warning naming its key and left out.
template <typename T, typename Owner, typename Apply>
void LoadSeasonalWidget(Owner* owner, SeasonalLoadJoin& join, Apply apply) {
  auto report = join.Member();
  GameRoot* root = GameRoot::GetInstance();
  const std::string key(T::FloatUIPath.Path());
  if (!root || !engine::AssetStore::Exists(key)) {
    if (root) engine::Log::Warning("{}: the widget \"{}\" cannot be loaded", owner->gameObject()->name(), key);
    report();
    return;
  }
  engine::Ref<Owner> self(owner);
  root->UISystem().LoadFloatingUI<T>(
      [self, report, apply = std::move(apply)](T* ui) {
        Owner* o = self.Get();
        if (!o) {
          if (ui) ui->Destroy();
        } else if (ui) {
          apply(o, ui);
        }
        report();
      },
      false, 1.0f);
}

}  // namespace Kestrune
