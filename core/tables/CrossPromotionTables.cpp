/*
 * Registers the CrossPromotionInfo table, whose rows are keyed by idx.
 */
#include "core/tables/CrossPromotionTables.h"

namespace Kestrune {

KR_REGISTER_TABLE(CrossPromotionInfo);

}  // namespace Kestrune
