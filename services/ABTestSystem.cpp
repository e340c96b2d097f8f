#include "services/ABTestSystem.h"

namespace Kestrune {

int ABTestSystem::CheckABTest(ABTest test, bool /*forceFind*/) const {
  auto it = activeABTests.find(test);
  return it == activeABTests.end() ? -1 : it->second;
}

}  // namespace Kestrune
