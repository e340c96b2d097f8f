#pragma once

namespace Kestrune {

// Something that shows localized text and re-reads it after a language change; registered with the screen
// manager (UISystem::AddLocalizeRefresh).
class ILocalizeRefresh {
 public:
  virtual ~ILocalizeRefresh() = default;
  virtual void RefreshText() = 0;
};

}  // namespace Kestrune
