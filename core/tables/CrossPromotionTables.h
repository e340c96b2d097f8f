#pragma once

// The maker's other apps that the cross-promotion page recommends; this game is one of the rows.

#include <string>

#include "core/tables/Table.h"

namespace Kestrune {

// Key: idx.
class CrossPromotionInfoData {
  KR_TABLE_ROW(CrossPromotionInfoData, (int, idx), (string, name), (string, campaign_name), (int, active),
               (string, onelink), (string, onelink_id), (int, genre), (int, order), (int, pre_register),
               (string, scheme), (string, package_id), (string, icon), (string, img))
};
KR_TABLE(CrossPromotionInfo, int)

}  // namespace Kestrune
