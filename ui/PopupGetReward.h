#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

class ItemCardTotal;

// Shows a list of rewards and grants it as it is filled, each with the gem log of its place.
class PopupGetReward : public UIBase {
  ENGINE_TYPE(PopupGetReward, UIBase)
  ENGINE_FIELDS(PopupGetReward)

 public:
  KR_UI_PATH(PopupGetReward);

  // The cards of the template; the first is copied when they run short.
  std::vector<engine::Ref<ItemCardTotal>> itemList;
  std::vector<Config::RewardInfo> rewardList;
  Config::GemLogPlace place = Config::GemLogPlace::none;

  // Shows and grants every reward; an empty list, or a popup without cards, shows and grants nothing.
  void Set(const std::vector<Config::RewardInfo>& rewards, Config::GemLogPlace logPlace);
  // Shows rewards already granted elsewhere (a board's level rewards): nothing is granted or logged again.
  void ShowOnly(const std::vector<Config::RewardInfo>& rewards);
  using UIBase::Show;

  // Grants each reward with the HUD refreshed and its gem log; a refused grant is logged and the rest go on.
  // How many were granted.
  static int GrantAll(const std::vector<Config::RewardInfo>& rewards, Config::GemLogPlace logPlace,
                      const char* who);
};

}  // namespace Kestrune
