#pragma once

// Arriving at a stage offers packages by themselves (the 1+6 steps, the no-ads pack, the running theme, the
// five-day attendance pack), one after the other once the screen is quiet. Tests that play on at the new stage close them, as a player does,
// before they use the academy.

#include <functional>

#include "core/ui/UISystem.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "shop/PagePackageNoAds.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "shop/PagePackageOnePlusSix.h"
#include "shop/PagePackageTheme.h"

namespace playtest {

template <class Page>
inline void CloseIfShown(Kestrune::GameRoot& root) {
  Page* page = root.UISystem().GetUI<Page>();
  if (page && page->IsShowDone()) page->Hide();
}

// Steps `frames` frames through `step`, closing every offer page that shows meanwhile (and skipping the
// seasonal opening tutorial that the stage's first theme starts).
inline void CloseArrivalOffers(Kestrune::GameRoot& root, const std::function<void()>& step, int frames = 300) {
  for (int frame = 0; frame < frames; ++frame) {
    step();
    CloseIfShown<Kestrune::PagePackageOnePlusSix>(root);
    CloseIfShown<Kestrune::PagePackageNoAds>(root);
    CloseIfShown<Kestrune::PagePackageTheme>(root);
    CloseIfShown<Kestrune::PopupPackageAttendanceFive>(root);
    SkipSeasonalOpening(root);
  }
}

}  // namespace playtest
