#pragma once

#include <vector>

#include "core/ui/UIBase.h"

namespace Kestrune {

// A HUD's answer to popups: its side parts hide while popups cover the screen, and it can be lifted above the
// popups. The main HUDs implement it; the screen manager registers a page that does when it is shown.
class IScreenAction {
 public:
  virtual ~IScreenAction() = default;
  // The HUD parts this object answers for.
  virtual const std::vector<UIBase::HUDType>& HudType() const = 0;
  // The last value passed to ScreenAction.
  virtual bool IsScreenAction() const = 0;
  // true: show the HUD side parts; false: hide them while popups cover the screen.
  virtual void ScreenAction(bool value) = 0;
  virtual bool IsScreenTopOn() const = 0;
  // true: lift the HUD above the popups; false: put it back.
  virtual void ScreenTopOn(bool value) = 0;
};

}  // namespace Kestrune
