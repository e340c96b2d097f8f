#pragma once

#include <optional>

#include <string>

namespace engine {

// How the device reaches the internet, as a phone reports it.
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct DeviceFacts {
  int systemMemoryMB = 0;       // installed memory in megabytes
  std::string deviceModel;      // the machine's product name, or its architecture when none is known
  std::string operatingSystem;  // e.g. "Linux 6.1.0-18-amd64"
  std::string localeCode;       // language, and region when known: "en", "ko-KR", "pt-BR"
  int screenWidth = 1080;       // pixels; the renderer reports the real size
  int screenHeight = 1920;
  // A pointing device is attached (a desktop with a window); a phone has none.
  bool mousePresent = false;
  std::string processorType;  // the processor's model text, or the architecture when none is known
  int processorCount = 0;     // logical processors
  std::string deviceType = "Desktop";  // the kind of device: "Handheld" on a phone
};

// What the game may ask about the machine it runs on. The facts are read from the system on first use; tests
// replace them with SetFacts. Main thread only.
class Device {
 public:
  static const DeviceFacts& Facts();
  static int SystemMemoryMB() { return Facts().systemMemoryMB; }
  static const std::string& DeviceModel() { return Facts().deviceModel; }
  static const std::string& OperatingSystem() { return Facts().operatingSystem; }
  static const std::string& LocaleCode() { return Facts().localeCode; }
  static const std::string& ProcessorType() { return Facts().processorType; }
  static int ProcessorCount() { return Facts().processorCount; }
  static const std::string& DeviceType() { return Facts().deviceType; }
  static int ScreenWidth() { return Facts().screenWidth; }
  static int ScreenHeight() { return Facts().screenHeight; }

  static bool MousePresent() { return Facts().mousePresent; }

  static void SetScreenSize(int width, int height);
  // The platform says whether a pointing device is attached (the window opening does).
  static void SetMousePresent(bool present);
  static void SetFacts(DeviceFacts facts);
  // Reads the system's facts again (after SetFacts in a test).
  static void ResetFacts();

  // Whether the network can be reached now: on a desktop, whether an interface other than loopback is up with
  // an address (a local-area network). Asked anew on each call; tests set a fixed answer.
  static NetworkReachability InternetReachability();
  // A fixed answer for InternetReachability; none goes back to asking the system.
  static void SetInternetReachability(std::optional<NetworkReachability> reachability);

  // The locale code for a POSIX locale name such as "pt_BR.UTF-8" ("C" and "POSIX" read as English).
  static std::string LocaleCodeFromPosix(const std::string& name);
};

}  // namespace engine
