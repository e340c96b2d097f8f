#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class ManagerData;
class SeasonalFacilityData;
class Seasonal_Facility_EnforceData;
class Seasonal_Facility_InfoData;
class Seasonal_ThemeData;
class Tables;
class UserDataSystem;

// The seasonal event. So far only the lookups the player data needs: the running theme, the records of the
// event's stage, surplus cards and their gem price.
class SeasonalSystem {
 public:
  // Both must outlive the system.
  SeasonalSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}

  // The theme row of the running event; null outside one. Set when an event starts, cleared when it ends.
  const Seasonal_ThemeData* ThemeTd = nullptr;
  // The seasonal mode has been entered and set up.
  bool InitEnter = false;
  // A seasonal level-up presentation is playing; the root's quiet-screen queue waits for it.
  bool IsPlayingLevelUpAni = false;
  // Whole seconds to the running event's end, which the event's tick counts; the HUD's seasonal time follows it.
  engine::ObservableValue<int> remainTimeProp{0};

  // A finished theme's reward is still to be taken: the player's last theme is set.
  bool HasLastReward() const;
  // The push notification of a seasonal day: never one in this game (time -1, no title, theme -1).
  void GetPushData(int day, int& time, std::string& title, int& themeIdx) const;

  // The one-second tick: the event's remaining time (also run in the main mode), then the seasonal mode's own
  // step. Both come with the event; until then there is nothing to count.
  void UpdateRemainTime() {}
  void UpdateOneSecond() {}
  // Shows the seasonal offline reward, or adds the new absence to the one showing, and then runs `onClose` when
  // it closes: true. False when there is nothing to show, which is always the case until the event's offline
  // reward is built.
  bool CheckOfflineReward(const std::function<void()>& onClose, bool onPause);

  // The facility and manager records of that index in the seasonal stage record; null when there is none.
  std::shared_ptr<SeasonalFacilityData> GetFacilityData(int idx) const;
  std::shared_ptr<ManagerData> GetManagerData(int idx) const;
  // The facility an automation pack (18 to 22) belongs to: the one at list position package - 17 of the seasonal
  // stage record; null for other packages or without it.
  std::shared_ptr<SeasonalFacilityData> GetFacilityDataByPackage(int package) const;
  // The Seasonal_Facility_Enforce row of (enforce level `upgrade`, facility `fid`); null when there is none.
  const Seasonal_Facility_EnforceData* GetFacilityEnforceTd(int fid, int upgrade) const;
  // The Seasonal_Facility_Info row of the facility in the running theme; null outside an event or without one.
  const Seasonal_Facility_InfoData* GetFacilityTd(int fid) const;
  // The level-up price curve by facility and level, which the event builds from Seasonal_Facility_Upgrade when
  // the seasonal mode is entered.
  std::map<int, std::map<int, engine::BigInteger>> facilityPrice;
  // The price of the facility's level-up from `level`; 1 when the curve has no entry.
  engine::BigInteger GetFacilityPrice(int idx, int level) const;
  // The cards a seasonal manager would hold beyond what its maximum level needs after `get` more (not below
  // 0); -1 without a record. A manager at level 0 is counted from level 1: its first card opens it.
  int GetOverCardCount(int idx, int get) const;
  // The same for a facility: the cards beyond what its upgrades still need (Seasonal_Facility_Enforce from its
  // upgrade level) after `get` more, not below 0; -1 without a record.
  int GetOverFacilityCount(int idx, int get) const;
  // Gems per surplus card: the Define "seasonal_manager_gem_refund_" plus the manager's grade in two digits,
  // cut to an int.
  int GetManagerOverGemPrice(int idx) const;
  // Seasonal money earned per minute by the automated facilities. Nothing is automated yet, so 0.
  engine::BigInteger GetOfflineReward() const;

  // The rewards a seasonal package grants (with a facility, the pair package's of that facility). They come
  // with the event's packages; until then none.
  std::vector<Config::RewardInfo> GetPackageRewardList(int /*packageIdx*/) const { return {}; }
  std::vector<Config::RewardInfo> GetPackageRewardList(int /*packageIdx*/, int /*facilityIdx*/) const { return {}; }
  // After double revenue is bought: the facilities' shown rewards and the gold supply's reward are worked out
  // again. Both come with the event's facilities.
  void RefreshFacilityReward() {}
  void CalculateGoldSupplyReward() {}

  // At the daily reset, with a seasonal stage record: the gold supply's daily count and wait go back to 0.
  // (The seasonal tick that follows and the daily seasonal packages come with the event.)
  void DailyReset();
  // At the daily reset: the event's no-ads offer may open again.
  void ResetSeasonalNoAds();
  // The event's schedule comes with the seasonal event; nothing to set up yet.
  void Init() {}
  // Before the seasonal scene is loaded: sets up the running event's stage record (with the event's work).
  void EnterSeasonal() {}
  // When the seasonal mode is left.
  void ClearSystem() {}

 private:
  const Tables& tables_;
  UserDataSystem& userData_;
};

}  // namespace Kestrune
