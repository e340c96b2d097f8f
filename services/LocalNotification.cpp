/*
 * Holds the notifications as a list in memory, in one static object that the methods reach through
 * State(). Init opens the gate: it sets the flag that scheduling and clearing test before they
 * touch the list. From then on each accepted CallNotification appends one entry with its due time
 * worked out, and AllClearNotification empties the list and counts the call.
 */
#include "services/LocalNotification.h"

#include <utility>

#include "services/KestruneNative.h"
#include "services/PhoneServices.h"

namespace Kestrune {

namespace {
struct NotificationState {
  bool init = false;
  bool permission = false;
  int permissionRequests = 0;
  int clears = 0;
  std::vector<LocalNotification::Scheduled> pending;
};
NotificationState& State() {
  static NotificationState state;
  return state;
}
}  // namespace

void LocalNotification::Init() {
  NotificationState& s = State();
  if (s.init) return;
  // Set before the rest runs, so a second Init returns early and neither asks nor logs again.
  s.init = true;
  ServiceCallLog().push_back("LocalNotification.Init");
  // The channel "Kestrune" (importance 3) is the system's; asking for the permission happens once a run.
  if (!s.permission) {
    ++s.permissionRequests;
    s.permission = StandInScript::Current().grantNotificationPermission;
  }
  KestruneNative::AndroidNotificationChannelCreate();
}

bool LocalNotification::IsInit() { return State().init; }

bool LocalNotification::HasPermission() { return State().permission; }

int LocalNotification::PermissionRequests() { return State().permissionRequests; }

void LocalNotification::AllClearNotification() {
  NotificationState& s = State();
  if (!s.init) return;
  ++s.clears;
  s.pending.clear();
}

int LocalNotification::ClearCount() { return State().clears; }

void LocalNotification::CallNotification(int pushID, double remainTime, std::string title, std::string context,
                                         std::string bigPicturePath) {
  NotificationState& s = State();
  if (remainTime < 1 || !s.init) return;
  Scheduled n;
  n.id = pushID;
  n.delaySeconds = remainTime;
  // Worked out once, here. An entry stays listed after this time has passed, until the list is
  // cleared.
  n.fireTime = engine::DateTime::Now().AddSeconds(remainTime);
  n.title = std::move(title);
  n.text = std::move(context);
  n.channel = kChannelId;
  if (!bigPicturePath.empty()) {
    n.bigPicture = true;
    // Copied rather than moved, because the text is still needed as the body.
    n.summary = n.text;
    n.picture = std::move(bigPicturePath);
  }
  s.pending.push_back(std::move(n));
}

const std::vector<LocalNotification::Scheduled>& LocalNotification::ScheduledList() { return State().pending; }

// Assigns into the static object, so a reference from ScheduledList stays valid and then shows an
// empty list.
void LocalNotification::ResetForTesting() { State() = NotificationState{}; }

}  // namespace Kestrune
