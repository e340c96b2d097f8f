#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrune {

// The phone's local notifications. None are shown on this build; the stand-in records what was asked of it.
class LocalNotification {
 public:
  // One scheduled notification.
  struct Scheduled {
    int id = 0;
    int64_t delaySeconds = 0;
    std::string title;
    std::string text;
    // The banner picture's file; empty for none.
    std::string picture;
  };

  // Cancels every scheduled notification.
  static void AllClearNotification();
  // How often everything was cancelled this run.
  static int ClearCount();
  // Schedules one notification `delaySeconds` from now; a delay below 1 second is dropped.
  static void CallNotification(int id, int64_t delaySeconds, std::string title, std::string text,
                               std::string picture = {});
  // What is scheduled now, in the order it was asked for.
  static const std::vector<Scheduled>& ScheduledList();
};

}  // namespace Kestrune
