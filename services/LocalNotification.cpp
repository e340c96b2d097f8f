#include "services/LocalNotification.h"

#include <utility>

namespace Kestrune {

namespace {
int gClears = 0;
std::vector<LocalNotification::Scheduled>& Pending() {
  static std::vector<LocalNotification::Scheduled> pending;
  return pending;
}
}  // namespace

void LocalNotification::AllClearNotification() {
  ++gClears;
  Pending().clear();
}

int LocalNotification::ClearCount() { return gClears; }

void LocalNotification::CallNotification(int id, int64_t delaySeconds, std::string title, std::string text,
                                         std::string picture) {
  if (delaySeconds < 1) return;
  Pending().push_back({id, delaySeconds, std::move(title), std::move(text), std::move(picture)});
}

const std::vector<LocalNotification::Scheduled>& LocalNotification::ScheduledList() { return Pending(); }

}  // namespace Kestrune
