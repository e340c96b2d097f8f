#pragma once

// The player-data service with the systems it reaches, registered for the life of the object: design tables
// built row by row, the manager, seasonal and one-time-event lookups, the badge hub, and one call log that
// records, in order, the analytics events sent, the badge refreshes and (when asked) the gem count's changes.

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/Random.h"
#include "engine/reactive/Subscription.h"
#include "game/GameSystems.h"
#include "player/PlayerTestSupport.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/GameNotificationSystem.h"

namespace playertest {

class PlayerDataWorld {
 public:
  PlayerDataWorld() {
    Kestrune::GameSystems& systems = Kestrune::GameSystems::Current();
    systems = Kestrune::GameSystems{};
    systems.UserData = &user;
    systems.ManagerSystem = &managers;
    systems.SeasonalSystem = &seasonal;
    systems.OneTimeEventSystem = &oneTime;
    systems.GameNotification = &badges;
    systems.CurGameType = Kestrune::GameType::Main;
    Kestrune::Tables::s_Instance = &tables;
    engine::Random::Default().Seed(7);
    analytics_ = Kestrune::KrAnalyticsProp::Listeners().Connect([this](const Kestrune::KrAnalyticsEvent& e) {
      std::string line = "event " + e.eventName;
      for (const auto& p : e.parameters)
        line += " " + p._key + "=" + (!p._strvalue.empty() ? p._strvalue : std::to_string(p._value));
      calls.push_back(line);
    });
    badges.OnUpdateNotification.Connect([this](Kestrune::GameNotificationSystem::NotificationCategory c, int i) {
      calls.push_back("badge " + std::to_string(static_cast<int>(c)) + " " + std::to_string(i));
    });
  }
  ~PlayerDataWorld() {
    Kestrune::KrAnalyticsProp::Listeners().Disconnect(analytics_);
    Kestrune::Tables::s_Instance.Reset();
    Kestrune::GameSystems::Current() = Kestrune::GameSystems{};
  }
  PlayerDataWorld(const PlayerDataWorld&) = delete;
  PlayerDataWorld& operator=(const PlayerDataWorld&) = delete;

  // Records each change of the gem count in the call log as "cash N".
  void LogCash() {
    cashLog_ = user.Cash.Subscribe([this](int v) {
      if (logging_) calls.push_back("cash " + std::to_string(v));
    });
    logging_ = true;
  }

  // A main stage record for stage `stage`, current, with that fame.
  void MainStage(int stage, int fame = 0) {
    user.mainData->CurStageIdx = stage;
    user.mainData->StageData->StageIdx = stage;
    user.mainData->StageData->FamePoint.SetValue(fame);
  }
  // A seasonal stage record, and the running theme row when `theme` is given.
  Kestrune::SeasonalStageData& SeasonalStage() {
    if (!user.seasonalData->StageData) user.seasonalData->StageData = std::make_shared<Kestrune::SeasonalStageData>();
    return *user.seasonalData->StageData;
  }

  void Define(const std::string& key, int value) {
    auto& r = AddRow<Kestrune::Define>(tables, key);
    r.set_index(key);
    r.set_ratio(1);
    r.set_value(value);
  }
  Kestrune::Manager_InfoData& Manager(int index, int grade, int stage, int classIndex) {
    auto& r = AddRow<Kestrune::Manager_Info>(tables, std::to_string(index));
    r.set_index(index);
    // A saved level above the maximum counts as the maximum; every level the tests use is below this one.
    r.set_max_level(10);
    r.set_grade(grade);
    r.set_stage(stage);
    r.set_class_index(classIndex);
    return r;
  }
  void ManagerUpgrade(int index, int level, int needCard, int needPotion = 0) {
    auto& r = AddRow<Kestrune::Manager_Upgrade>(tables, std::to_string(level), std::to_string(index));
    r.set_level(level);
    r.set_manager_index(index);
    r.set_need_card(needCard);
    r.set_need_potion(needPotion);
  }
  void SeasonalManager(int index, int theme, int grade, int facility) {
    auto& r = AddRow<Kestrune::Seasonal_Manager_Info>(tables, std::to_string(index));
    r.set_index(index);
    r.set_theme_index(theme);
    r.set_grade(grade);
    r.set_facility_index(facility);
  }
  void SeasonalManagerUpgrade(int index, int level, int needCard) {
    auto& r = AddRow<Kestrune::Seasonal_Manager_Upgrade>(tables, std::to_string(level), std::to_string(index));
    r.set_level(level);
    r.set_manager_index(index);
    r.set_need_card(needCard);
  }
  void SeasonalFacility(int index, int theme) {
    auto& r = AddRow<Kestrune::Seasonal_Facility_Info>(tables, std::to_string(index), std::to_string(theme));
    r.set_index(index);
    r.set_theme_index(theme);
  }
  Kestrune::Seasonal_ThemeData& Theme(int theme, int startGold) {
    auto& r = AddRow<Kestrune::Seasonal_Theme>(tables, std::to_string(theme));
    r.set_theme(theme);
    r.set_start_gold(startGold);
    return r;
  }
  void Item(int index, int type, int value) {
    auto& r = AddRow<Kestrune::Item_Data>(tables, std::to_string(index));
    r.set_index(index);
    r.set_type(type);
    r.set_value(value);
  }
  void Box(int boxIndex, int boxType, int stage) {
    auto& r = AddRow<Kestrune::Box_Ratio>(tables, std::to_string(boxIndex));
    r.set_box_index(boxIndex);
    r.set_box_type(boxType);
    r.set_stage(stage);
  }

  // A main manager record the player holds.
  std::shared_ptr<Kestrune::ManagerData> OwnManager(int idx, int level, int count) {
    auto m = std::make_shared<Kestrune::ManagerData>(idx);
    m->level.SetValue(level);
    m->count.SetValue(count);
    user.mainData->ManagerList.push_back(m);
    return m;
  }

  Kestrune::Tables tables;
  Kestrune::UserDataSystem user;
  Kestrune::ManagerSystem managers{tables, user};
  Kestrune::SeasonalSystem seasonal{tables, user};
  Kestrune::OneTimeEventSystem oneTime;
  Kestrune::GameNotificationSystem badges;
  std::vector<std::string> calls;

 private:
  int analytics_ = 0;
  bool logging_ = false;
  engine::Subscription cashLog_;
};

}  // namespace playertest
