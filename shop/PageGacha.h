#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The box opening page. A box is rolled and granted in the frame that paid for it, before the page loads, so a
// page that fails to load or a stop in between loses nothing; the page only shows that roll. So far it keeps
// the roll; the reveal comes with the box opening screens.
class PageGacha : public UIBase {
  ENGINE_TYPE(PageGacha, UIBase)

 public:
  KR_UI_PATH(PageGacha);

  // Rolls `count` boxes of Box_Ratio (or, seasonal, Seasonal_Box_Ratio) row `ratioId`, grants the roll and opens
  // the page to show it; false, with nothing rolled or opened, when the box has no row.
  static bool Open(int ratioId, int count, bool seasonal);
  // The roll of a box opened elsewhere: granted here, then shown like Open's.
  static bool Set(int boxIdx, int count) { return Open(boxIdx, count, false); }
  static bool SetSeasonal(int boxIdx, int count) { return Open(boxIdx, count, true); }

  int boxIdx = -1;
  int openCount = 0;
  bool isSeasonal = false;
  // What the roll granted.
  std::vector<Config::RewardInfo> rewardList;
};

}  // namespace Kestrune
