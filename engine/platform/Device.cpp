/*
 * Answers questions about the machine from two cached optionals, one holding detected or injected
 * facts and the other a fixed network answer. The facts are read once from sysinfo, uname, /sys,
 * /proc and the environment, then served from memory, and the setters write into that same cache.
 * Reachability works differently: unless an answer was fixed, each call walks the interface list
 * again. The caches are function-local statics without a lock around their use.
 */
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace engine {

namespace {

std::optional<DeviceFacts>& Cached() {
  static std::optional<DeviceFacts> facts;
  return facts;
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

// A source that cannot be read does not stop detection. Its field keeps the default or takes a
// fallback, such as the uname machine name for the model.
DeviceFacts Detect() {
  DeviceFacts facts;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    // totalram counts units of mem_unit bytes, so it is widened before multiplying: 4194304 units
    // of 4096 bytes give 16384 MB.
    unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    facts.systemMemoryMB = static_cast<int>(bytes / (1024ull * 1024ull));
  }
  struct utsname name {};
  bool haveName = uname(&name) == 0;
  std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
  std::string model;
  if (product) std::getline(product, model);
  model = Trim(model);
  facts.deviceModel = !model.empty() ? model : haveName ? std::string(name.machine) : "unknown";
  facts.operatingSystem = haveName ? std::string(name.sysname) + " " + name.release : "unknown";
  std::ifstream cpuinfo("/proc/cpuinfo");
  // Stops at the first non-empty model name, since the file repeats the entry for each logical
  // processor.
  for (std::string line; facts.processorType.empty() && std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    if (const size_t colon = line.find(':'); colon != std::string::npos) facts.processorType = Trim(line.substr(colon + 1));
  }
  if (facts.processorType.empty()) facts.processorType = haveName ? std::string(name.machine) : "unknown";
  facts.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  std::string locale;
  // POSIX precedence: the first variable that is set and not empty wins. With none, locale stays
  // empty and becomes "en".
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  facts.localeCode = Device::LocaleCodeFromPosix(locale);
  return facts;
}

}  // namespace

// The reference points into the cache, so it must not be held across ResetFacts, which destroys
// the value.
const DeviceFacts& Device::Facts() {
  if (!Cached()) Cached() = Detect();
  return *Cached();
}

void Device::SetScreenSize(int width, int height) {
  // Fills the cache first, because dereferencing an empty optional is undefined. The other
  // detected facts are kept.
  Facts();
  Cached()->screenWidth = width;
  Cached()->screenHeight = height;
}

void Device::SetMousePresent(bool present) {
  Facts();
  Cached()->mousePresent = present;
}

void Device::SetFacts(DeviceFacts facts) { Cached() = std::move(facts); }

void Device::ResetFacts() { Cached().reset(); }

namespace {
std::optional<NetworkReachability>& FixedReachability() {
  static std::optional<NetworkReachability> fixed;
  return fixed;
}
}  // namespace

NetworkReachability Device::InternetReachability() {
  if (FixedReachability()) return *FixedReachability();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool reachable = false;
  for (const ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the null test must come before the
    // family is read below.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    const int family = a->ifa_addr->sa_family;
    // The list also has link-layer entries, and only IPv4 or IPv6 counts as reachable.
    reachable = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Device::SetInternetReachability(std::optional<NetworkReachability> reachability) {
  FixedReachability() = reachability;
}

std::string Device::LocaleCodeFromPosix(const std::string& name) {
  // Drops the encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR", then "pt" and "BR", and
  // returns "pt-BR".
  std::string base = name.substr(0, name.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "en";
  size_t sep = base.find_first_of("_-");
  std::string language = base.substr(0, sep);
  for (auto& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A name with no region, or with nothing after the separator as in "en_", gives the language
  // alone.
  if (sep == std::string::npos || sep + 1 >= base.size()) return language;
  std::string region = base.substr(sep + 1);
  for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return language + "-" + region;
}

}  // namespace engine
