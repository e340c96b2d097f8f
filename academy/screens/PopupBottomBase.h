#pragma once

#include <functional>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

// What every facility panel at the bottom of the screen shares. A tap on a room zooms the world camera in on it
// (remembering the zoom) and opens the room's panel; hiding the panel zooms back. While open the panel keeps
// its subscriptions in `disposables`; when its object goes inactive (the end of a hide) or is destroyed they
// are dropped, `actionOnInit` is forgotten and the HUD's mission guide for the panel's facility is turned off.
// A panel derives from it in place of UIBase and names its facility in its constructor.
class PopupBottomBase : public UIBase {
  ENGINE_TYPE(PopupBottomBase, UIBase)
  ENGINE_FIELDS(PopupBottomBase)

 public:
  // Subscriptions made while the panel is open.
  engine::SubscriptionGroup disposables;
  // Set by a mission short-cut before Init; Init runs it once the panel is filled (RunActionOnInit).
  std::function<void()> actionOnInit;

  // The camera goes back to the zoom remembered when the room was tapped.
  void OnHideBefore() override;

  Config::FacilityType MissionFacility() const { return missionFacility_; }

 protected:
  explicit PopupBottomBase(Config::FacilityType missionFacility = Config::FacilityType::None)
      : missionFacility_(missionFacility) {}

  // The HUD guide of a mission aimed at this panel's facility (`index` as the facility's missions count it).
  void MissionGuideOn(int index);
  // Turns the guide off again; panels whose guide is not a facility one replace it.
  virtual void MissionGuideOff();
  // The last step of Init for panels a short-cut may wait on.
  void RunActionOnInit();
  // More to drop when the panel goes inactive or is destroyed (row items' own groups); after the shared steps.
  virtual void OnPanelOff() {}

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PanelOff();

  Config::FacilityType missionFacility_;
};

}  // namespace Kestrune
