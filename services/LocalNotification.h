#pragma once

#include <string>
#include <vector>

#include "engine/base/DateTime.h"

namespace Kestrune {

// The phone's local notifications. None are shown on this build: the stand-in records what was scheduled.
class LocalNotification {
 public:
  // The channel every notification goes on.
  static constexpr const char* kChannelId = "Kestrune";
  // One scheduled notification.
  struct Scheduled {
    // The row it came from; not passed to the system, which numbers notifications itself.
    int id = 0;
    double delaySeconds = 0;
    std::string title;
    std::string text;
    // The banner picture's file; empty for a plain notification.
    std::string picture;
    // Device-clock local time it is due.
    engine::DateTime fireTime;
    // Big-picture style (with a picture): the text is also the summary.
    bool bigPicture = false;
    std::string summary;
    std::string channel;
  };

  // Registers the channel and asks for the permission, once per run.
  static void Init();
  static bool IsInit();
  // Whether the player granted the notification permission; how often it was asked.
  static bool HasPermission();
  static int PermissionRequests();
  // Cancels every scheduled and shown notification; nothing before Init.
  static void AllClearNotification();
  // How often everything was cancelled this run.
  static int ClearCount();
  // Schedules one notification `remainTime` seconds from the device's now; dropped below 1 second and before Init.
  static void CallNotification(int pushID, double remainTime, std::string title, std::string context,
                               std::string bigPicturePath = {});
  // What is scheduled now, in the order it was asked for.
  static const std::vector<Scheduled>& ScheduledList();

  // Tests: back to a run that has not called Init.
  static void ResetForTesting();
};

}  // namespace Kestrune
