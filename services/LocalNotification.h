#pragma once

namespace Kestrune {

// The phone's local notifications. None are shown on this build; the stand-in counts what was asked of it.
class LocalNotification {
 public:
  // Cancels every scheduled notification.
  static void AllClearNotification();
  // How often everything was cancelled this run.
  static int ClearCount();
};

}  // namespace Kestrune
