#include "ui/GameNotificationSystem.h"

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/ObjectCurves.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"

namespace Kestrune {

namespace {
using Category = GameNotificationSystem::NotificationCategory;
using Type = GameNotificationSystem::NotificationType;

Category Cat(int value) { return static_cast<Category>(value); }

StageData* MainStage(UserDataSystem* user) {
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}
SeasonalStageData* SeasonalStage(UserDataSystem* user) {
  return user && user->HasSeasonalStage() ? user->seasonalData->StageData.get() : nullptr;
}
}  // namespace

void GameNotificationSystem::Create() {
  Sources sources;
  if (GameRoot* root = GameRoot::GetInstance()) {
    sources.tables = &root->Tables();
    sources.userData = &root->UserData();
    sources.managers = &root->ManagerSystem();
    sources.trophies = &root->TrophySystem();
    sources.magicStones = &root->MagicStoneSystem();
    sources.gameType = root->CurGameType;
    // The object rows of the stage the economy last built, as its curves keep them.
    const Kestrune::Tables* tables = &root->Tables();
    sources.stageObjects = [tables](NotificationCategory category) {
      std::vector<std::pair<int, int>> rows;
      auto add = [&rows](const auto& list, auto facilityOf) {
        rows.reserve(list.size());
        for (const auto* row : list)
          if (row) rows.emplace_back(facilityOf(*row), row->index());
      };
      switch (category) {
        case NotificationCategory::EnableHouseObjectPurchase:
          add(House_UpgradeExtension::GetCurStageDataList(tables->GetTable<House_Upgrade>()),
              [](const House_UpgradeData& r) { return r.house_index(); });
          break;
        case NotificationCategory::EnableCafeteriaObjectPurchase:
          add(Cafeteria_UpgradeExtension::GetCurStageDataList(tables->GetTable<Cafeteria_Upgrade>()),
              [](const Cafeteria_UpgradeData& r) { return r.cafeteria_index(); });
          break;
        case NotificationCategory::EnableLibraryObjectPurchase:
          add(Library_UpgradeExtension::GetCurStageDataList(tables->GetTable<Library_Upgrade>()),
              [](const Library_UpgradeData& r) { return r.library_index(); });
          break;
        case NotificationCategory::EnableStoreObjectPurchase:
          add(Store_UpgradeExtension::GetCurStageDataList(tables->GetTable<Store_Upgrade>()),
              [](const Store_UpgradeData& r) { return r.store_index(); });
          break;
        default:
          break;
      }
      return rows;
    };
  } else {
    GameSystems& systems = GameSystems::Current();
    sources.userData = systems.UserData;
    sources.managers = systems.ManagerSystem;
    sources.gameType = systems.CurGameType;
  }
  if (sources_.stageObjects) sources.stageObjects = sources_.stageObjects;
  Create(sources);
}

GameNotificationSystem::DataList& GameNotificationSystem::ListOf(NotificationCategory category) {
  return **notifications.TryGetValue(category);
}

GameNotificationSystem::DataPtr GameNotificationSystem::MakeEntry(NotificationType type, NotificationCategory category,
                                                                  int targetIdx, int targetSubIdx) {
  // An entry the new set holds again stays the same object, so the widgets bound to it keep following it.
  if (auto it = previous_.find({static_cast<int>(category), targetIdx, targetSubIdx}); it != previous_.end()) {
    DataPtr entry = std::move(it->second);
    previous_.erase(it);
    entry->type = type;
    entry->on.SetValue(false);
    entry->onCount.SetValue(0);
    return entry;
  }
  auto entry = std::make_shared<NotificationData>();
  entry->type = type;
  entry->category = category;
  entry->targetIdx = targetIdx;
  entry->targetSubIdx = targetSubIdx;
  return entry;
}

void GameNotificationSystem::Append(NotificationCategory category, int targetIdx, int targetSubIdx) {
  ListOf(category).push_back(MakeEntry(Type::Passive, category, targetIdx, targetSubIdx));
}

void GameNotificationSystem::Create(const Sources& sources) {
  sources_ = sources;
  // Keep the old entries aside: the ones the new set holds again are reused, the rest go when this returns.
  previous_.clear();
  for (const auto& [category, list] : notifications)
    for (const auto& entry : *list)
      if (entry)
        previous_.try_emplace({static_cast<int>(entry->category), entry->targetIdx, entry->targetSubIdx}, entry);
  notifications.Clear();
  disposables.Clear();

  const GameType gameType = sources.gameType;
  for (int c = FirstCategory; c <= LastCategory; ++c) {
    auto list = std::make_shared<DataList>();
    list->push_back(MakeEntry(Type::Once, Cat(c), -1, -1));
    notifications.Add(Cat(c), std::move(list));
  }

  if (sources.managers)
    for (const auto& [idx, manager] : sources.managers->curStageManagerDict)
      Append(Category::ManagerLevelUpEach, -1, manager ? manager->idx : idx);

  if (StageData* stage = MainStage(sources.userData))
    for (const auto& [idx, student] : stage->StudentDataDict)
      Append(Category::StudentLevelRewardEach, -1, student ? student->idx : idx);

  if (sources.stageObjects) {
    for (Category c : {Category::EnableHouseObjectPurchase, Category::EnableCafeteriaObjectPurchase,
                       Category::EnableLibraryObjectPurchase, Category::EnableStoreObjectPurchase})
      for (const auto& [facility, object] : sources.stageObjects(c)) Append(c, facility, object);
  }

  for (int slot = 0; slot <= 3; ++slot) Append(Category::ClearMission, slot, -1);

  if (const auto* rewards = sources.tables ? sources.tables->GetTable<Onetime_Event_Reward>() : nullptr) {
    ListOf(Category::GetOneTimeReward).clear();
    for (const auto& row : rewards->DataList())
      if (row->level() != 0) Append(Category::GetOneTimeReward, row->level(), -1);
  } else if (sources.tables) {
    engine::Log::Warning(
        "GameNotificationSystem: table Onetime_Event_Reward "
        "is missing; GetOneTimeReward keeps "
        "its default entry only");
  }

  if (sources.trophies) {
    for (const auto& [idx, achieve] : sources.trophies->AchieveDict) {
      Append(Category::AchieveTrophy, -1, idx);
      Append(Category::TrophyLevelUpEach, -1, idx);
    }
  }

  if (SeasonalStageData* seasonal = SeasonalStage(sources.userData)) {
    ListOf(Category::SFacilityLevel).clear();
    for (const auto& facility : seasonal->facilityData)
      if (facility) Append(Category::SFacilityLevel, facility->idx, -1);
    ListOf(Category::SManagerLevelUpEach).clear();
    ListOf(Category::SManagerHasCardEach).clear();
    for (const auto& manager : seasonal->managerList) {
      if (!manager) continue;
      Append(Category::SManagerLevelUpEach, -1, manager->idx);
      Append(Category::SManagerHasCardEach, -1, manager->idx);
    }
    ListOf(Category::SFacilityUpgrade).clear();
    ListOf(Category::SFacilityHasCardEach).clear();
    for (const auto& facility : seasonal->facilityData) {
      if (!facility) continue;
      Append(Category::SFacilityUpgrade, -1, facility->idx);
      Append(Category::SFacilityHasCardEach, -1, facility->idx);
    }
  }
  // Whatever was not taken again is dropped now, before the refreshes light anything.
  previous_.clear();

  SubscribeNotification(gameType);

  for (int c : {2, 8, 9, 26, 11, 14, 15, 16, 17, 18, 35, 19, 22, 24, 25, 41, 28, 36, 37, 43, 47, 48})
    UpdateNotification(Cat(c), -1);
  if (gameType == GameType::Seasonal)
    for (int c : {29, 30, 31, 32}) UpdateNotification(Cat(c), -1);
}

template <class T>
void GameNotificationSystem::Trigger(const engine::ObservableValue<T>& value, std::function<void()> refresh) {
  disposables.Add(value.Subscribe([refresh = std::move(refresh)](const T&) { refresh(); }));
}

void GameNotificationSystem::SubscribeNotification(GameType gameType) {
  disposables.Clear();
  auto refresh = [this](Category c, int subIdx) { return [this, c, subIdx] { UpdateNotification(c, subIdx); }; };
  UserDataSystem* user = sources_.userData;

  if (gameType == GameType::Main || gameType == GameType::None) {
    if (user) {
      Trigger(user->Potion, [this] {
        UpdateNotification(Category::ManagerLevelUpEach, -1);
        UpdateNotification(Category::LegendManagerLevelUpAll, -1);
      });
      Trigger(user->Cash, refresh(Category::EnableMagicStoneAbilityUpgrade, -1));
      Trigger(user->MagicStone, refresh(Category::EnableMagicStoneAbilityUpgrade, -1));
    }
    if (sources_.managers) {
      for (const auto& [idx, manager] : sources_.managers->curStageManagerDict)
        if (manager) Trigger(manager->count, refresh(Category::ManagerLevelUpEach, manager->idx));
      for (const auto& manager : sources_.managers->legendDataList)
        if (manager) Trigger(manager->count, refresh(Category::LegendManagerLevelUpAll, manager->idx));
    }
    if (StageData* stage = MainStage(user))
      for (const auto& [idx, student] : stage->StudentDataDict)
        if (student) Trigger(student->exp, refresh(Category::StudentLevelRewardEach, student->idx));
    if (user) {
      for (const auto& [idx, trophy] : user->Trophydatas) {
        if (!trophy) continue;
        Trigger(user->Trophymat, refresh(Category::TrophyLevelUpEach, trophy->Idx));
        Trigger(trophy->Level, refresh(Category::TrophyLevelUpEach, trophy->Idx));
      }
    }
  } else if (gameType == GameType::Seasonal) {
    if (SeasonalStageData* seasonal = SeasonalStage(user)) {
      Trigger(seasonal->Money, refresh(Category::SFacilityLevel, -1));
      Trigger(seasonal->material, [this] {
        UpdateNotification(Category::SManagerLevelUpEach, -1);
        UpdateNotification(Category::SFacilityUpgrade, -1);
      });
      for (const auto& manager : seasonal->managerList)
        if (manager) Trigger(manager->count, refresh(Category::SManagerLevelUpEach, manager->idx));
      for (const auto& facility : seasonal->facilityData)
        if (facility) Trigger(facility->cardProp, refresh(Category::SFacilityUpgrade, facility->idx));
    }
  }

  if (sources_.trophies)
    for (const auto& [idx, achieve] : sources_.trophies->AchieveDict)
      if (achieve) Trigger(achieve->IsClear, refresh(Category::AchieveTrophy, idx));
}

void GameNotificationSystem::UpdateNotification(NotificationCategory category, int subIdx) {
  OnUpdateNotification.Emit(category, subIdx);
  if (!IsCategory(static_cast<int>(category))) return;
  // The magic-stone page and this badge ask the same question, so they never disagree.
  if (category == Category::EnableMagicStoneAbilityUpgrade) {
    const auto* list = notifications.TryGetValue(category);
    if (!list || !*list) return;
    const bool on = sources_.magicStones && sources_.magicStones->IsReddotOn();
    for (const auto& entry : **list)
      if (entry) entry->on.SetValue(on);
    return;
  }
  // The rules that light the other categories come with the badge rules; until then a refresh changes no flag.
}

GameNotificationSystem::DataPtr GameNotificationSystem::GetData(NotificationCategory category, int targetIdx,
                                                                int targetSubIdx) const {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return nullptr;
  for (const auto& entry : **list)
    if (entry && entry->targetIdx == targetIdx && entry->targetSubIdx == targetSubIdx) return entry;
  return nullptr;
}

bool GameNotificationSystem::IsAnyNotiOn(NotificationCategory category) const {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return false;
  for (const auto& entry : **list)
    if (entry && entry->on.Value()) return true;
  return false;
}

void GameNotificationSystem::AddStudentNoti(const StudentLevelData& data) {
  const auto* list = notifications.TryGetValue(Category::StudentLevelRewardEach);
  if (!list || !*list) return;
  for (const auto& entry : **list)
    if (entry && entry->targetSubIdx == data.idx) return;
  auto entry = std::make_shared<NotificationData>();
  entry->type = Type::Passive;
  entry->category = Category::StudentLevelRewardEach;
  entry->targetSubIdx = data.idx;
  (*list)->push_back(std::move(entry));
  Trigger(data.exp, [this, idx = data.idx] { UpdateNotification(Category::StudentLevelRewardEach, idx); });
}

void GameNotificationSystem::ChangeOnceNotification(NotificationCategory category, bool value, int targetIdx) {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return;
  for (const auto& entry : **list) {
    if (entry && entry->targetIdx == targetIdx) {
      entry->on.SetValue(value);
      return;
    }
  }
}

}  // namespace Kestrune
