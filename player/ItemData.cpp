/*
 * Clamps a stack before publishing it: 3 with -5 gives 0.
 */
#include "player/ItemData.h"

#include <algorithm>

#include "player/SaturatingInt.h"

namespace Kestrune {

void ItemData::AddCount(int cnt) { CountProperty.SetValue(std::max(0, SaturatingAdd(CountProperty.Value(), cnt))); }

}  // namespace Kestrune
