/*
 * Logs rejected list indexes: Insert at 4 into three items reports index 4, count 3.
 */
#include "engine/reactive/ObservableList.h"

#include "engine/base/Log.h"

namespace engine::detail {

void ReportBadListIndex(const char* operation, int index, int count) {
  Log::Exception("ObservableList.{}: index {} out of range (count {})", operation, index, count);
}

}  // namespace engine::detail
