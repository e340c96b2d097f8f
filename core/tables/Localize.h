#pragma once

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// One text key and its text per language. `en` also serves every language that the lookup gives no column of
// its own (see LocalizeExtension).
class LocalizeData {
  KR_TABLE_ROW(LocalizeData, (string, idx), (string, ko), (string, en), (string, ja), (string, es), (string, ptbr),
               (string, tw), (string, de), (string, ru), (string, th), (string, vi), (string, bg), (string, cn),
               (string, cs), (string, da), (string, nl), (string, et), (string, fi), (string, fr), (string, el),
               (string, hu), (string, id), (string, it), (string, lv), (string, lt), (string, no), (string, pl),
               (string, pt), (string, ro), (string, sk), (string, sl), (string, sv), (string, tr), (string, ua))
};
KR_TABLE(Localize, std::string)

}  // namespace Kestrune
