#pragma once

// The starter pack's page opens at the first seasonal entry of a day and holds the entry queue until it is
// closed: play tests that enter the seasonal mode for something else close it, as a player does.

#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "seasonal/screens/PageSeasonalPackage.h"

namespace playtest {

// Closes the starter page once it has shown; true when it did.
inline bool CloseSeasonalStarterPage(Kestrune::UISystem& ui) {
  auto* page = ui.GetUI<Kestrune::PageSeasonalPackageStarter>();
  if (!page || !page->IsShowDone() || !page->gameObject()->activeInHierarchy()) return false;
  page->Hide();
  return true;
}

}  // namespace playtest
