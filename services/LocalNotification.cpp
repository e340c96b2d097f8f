#include "services/LocalNotification.h"

namespace Kestrune {

namespace {
int gClears = 0;
}

void LocalNotification::AllClearNotification() { ++gClears; }

int LocalNotification::ClearCount() { return gClears; }

}  // namespace Kestrune
