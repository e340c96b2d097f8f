/*
 * Builds a set of badge entries, one list per category, and keeps their on flags in step with the
 * game. Create gathers the sources, rebuilds the lists while reusing old entries, subscribes to
 * game values and runs a first round of rules. Later a changed value calls UpdateNotification,
 * whose switch holds the rules that write the flags; widgets watch the entries and redraw. The
 * order inside Create matters: a subscription delivers its current value at once, so the entries
 * must exist before SubscribeNotification runs.
 */
#include "ui/GameNotificationSystem.h"

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/ObjectCurves.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/DailyAdsData.h"
#include "player/EndlessPackData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/ManagerData.h"
#include "player/MiniGameData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/PackageData.h"
#include "player/PiggyBankData.h"
#include "player/SeasonalStageData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/StudentLevelData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PassSystem.h"
#include "progression/PiggyBankSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"
#include "services/FreecashSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {
using Category = GameNotificationSystem::NotificationCategory;
using Type = GameNotificationSystem::NotificationType;

Category Cat(int value) { return static_cast<Category>(value); }

// Sets a flag (assigning the value it has notifies nobody); whether it changed.
bool SetFlag(const GameNotificationSystem::DataPtr& entry, bool on) {
  // A missing entry counts as unchanged, so callers can pass the result of GetData without a check
  // of their own.
  if (!entry) return false;
  // Compared before the write, since afterwards the old value is gone. The answer tells a caller
  // whether a summary badge needs a refresh.
  const bool changed = entry->on.Value() != on;
  entry->on.SetValue(on);
  return changed;
}

// Null when the hub has no tables, so a direct row lookup must be preceded by a check of the
// result.
template <class T>
const T* HubTable(const GameNotificationSystem::Sources& s) {
  return s.tables ? s.tables->GetTable<T>() : nullptr;
}

ContentsOpenSystem* Contents() { return GameSystems::Current().ContentsOpenSystem; }

std::shared_ptr<DailyAdsData> AdsRecord(Config::DailyAdsKeys key) {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->ShopSystem().GetDailyAdsData(key) : nullptr;
}

StageData* MainStage(UserDataSystem* user) {
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}
SeasonalStageData* SeasonalStage(UserDataSystem* user) {
  return user && user->HasSeasonalStage() ? user->seasonalData->StageData.get() : nullptr;
}

// An owned object of the stage below its last level whose next level the player can pay, money and fame.
template <class Row, class FacilityOf, class Holder, class Price, class Fame>
void ObjectRule(GameNotificationSystem& hub, Category category, const GameNotificationSystem::Sources& s,
                const std::vector<const Row*>& rows, FacilityOf facilityOf, Holder holderOf, Price price,
                Fame fame) {
  // Without a main stage the loop still runs and turns the entries off, rather than leaving old
  // flags lit.
  StageData* stage = MainStage(s.userData);
  for (const Row* row : rows) {
    if (!row) continue;
    const int facility = facilityOf(*row);
    // An entry is keyed by facility and object. A row that got no entry when the hub was built is
    // skipped.
    GameNotificationSystem::DataPtr entry = hub.GetData(category, facility, row->index());
    if (!entry) continue;
    // Starts off, so an object that is not owned, is at its last level or cannot be paid loses its
    // badge.
    bool on = false;
    if (auto holder = stage ? holderOf(*stage, facility) : nullptr) {
      for (const auto& object : holder->objDatas) {
        if (!object || object->Index != row->index()) continue;
        const int level = object->Level.Value();
        // The price is asked for the current level. With a max_level of 10, levels 1 to 9 can
        // light the badge, while 0 and 10 cannot.
        if (level >= 1 && level < row->max_level()) {
          const engine::BigInteger& cost = price(facility, object->Index, level);
          // A price the curve has not built (-1) is nothing to buy.
          on = cost >= engine::BigInteger(0) &&
               ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMoney, cost) &&
               ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdFamePoint,
                                         engine::BigInteger(fame(facility, object->Index, level)));
        }
        break;
      }
    }
    entry->on.SetValue(on);
  }
}

// The manager's next level: cards, potions, an open class, below the last level; with the stage flag only a
// manager of the current stage.
bool ManagerCanLevelUp(const GameNotificationSystem::Sources& s, int idx, bool stageFlag) {
  if (!s.managers || !s.userData) return false;
  auto found = s.managers->curStageManagerDict.find(idx);
  if (found == s.managers->curStageManagerDict.end() || !found->second) return false;
  const ManagerData& manager = *found->second;
  // The upgrade row is the one of the current level, so its cards and potions are the cost of
  // leaving that level.
  const Manager_UpgradeData* up = s.managers->GetManagerUpTd(idx, manager.level.Value());
  const Manager_InfoData* info = s.managers->GetManagerInfoTd(idx);
  StageData* stage = MainStage(s.userData);
  if (!up || !info || !stage) return false;
  std::shared_ptr<ClassData> room = stage->GetClassData(info->class_index());
  if (!room) return false;
  // Enough means at least the need: with need_card 10, 10 cards pass and 9 fail.
  if (manager.count.Value() < up->need_card() || manager.level.Value() >= info->max_level()) return false;
  // The flag is set for the sweep over all managers, not for the refresh of a single one.
  if (stageFlag && info->stage() != s.userData->mainData->CurStageIdx) return false;
  if (!room->isOpen.Value()) return false;
  return s.userData->Potion.Value() >= up->need_potion();
}

// The student's next level reward, in table order, is reached.
bool StudentRewardDue(const GameNotificationSystem::Sources& s, const StudentLevelData& student) {
  const auto* rewards = HubTable<Student_Upgrade_Reward>(s);
  if (!rewards) return false;
  // Just the number of rewards taken is used, so they are assumed to be taken in table order. With
  // 2 taken, the student's rows at positions 0 and 1 are passed over and the third is compared
  // with exp: a level of 30 is due at exp 30, not at 29.
  const int taken = student.rewardList.Count();
  int position = 0;
  for (const auto& row : rewards->DataList()) {
    if (row->student_index() != student.idx) continue;
    if (position == taken) return row->level() <= student.exp.Value();
    ++position;
  }
  return false;
}

bool StageMoveReady(const GameNotificationSystem::Sources& s) {
  const auto* stages = HubTable<Stage_Info>(s);
  StageData* stage = MainStage(s.userData);
  if (!stages || !stage) return false;
  // The next stage is the index plus one; at the last stage there is no such row, so the badge
  // stays off.
  const Stage_InfoData* next = stages->GetData(s.userData->mainData->CurStageIdx + 1);
  if (!next) return false;
  ABTestSystem* tests = GameSystems::Current().ABTestSystem;
  // Group 1 reads its own fame threshold. Without a test system the ordinary need_point applies.
  const bool groupB = tests && tests->CheckABTest(ABTestSystem::ABTest::abtest_stage, false) == 1;
  return stage->FamePoint.Value() >= (groupB ? next->need_point_AB() : next->need_point());
}

bool LegendCanLevelUp(const GameNotificationSystem::Sources& s) {
  if (!s.managers || !s.userData) return false;
  for (const auto& manager : s.managers->legendDataList) {
    // A legend with no cards is passed over. The remaining checks also skip to the next one, so a
    // single manager that meets them all is enough.
    if (!manager || manager->count.Value() <= 0) continue;
    const Legendary_Manager_InfoData* info = s.managers->GetLegendManagerInfoTd(manager->idx);
    if (!info || manager->level.Value() >= info->max_level()) continue;
    const Legendary_Manager_UpgradeData* up = s.managers->GetLegendManagerUpTd(manager->idx, manager->level.Value());
    if (!up || manager->count.Value() < up->need_card()) continue;
    if (s.userData->Potion.Value() >= up->need_potion()) return true;
  }
  return false;
}

// The record of the shop's free gem item: the first Shop_Data row paid with nothing that gives gems.
std::shared_ptr<DailyAdsData> FreeGemRecord(const GameNotificationSystem::Sources& s) {
  const auto* shop = HubTable<Shop_Data>(s);
  // Leaves before the warning below: without a table or a root it cannot be said that the row is
  // missing.
  if (!shop || !GameRoot::GetInstance()) return nullptr;
  for (const auto& row : shop->DataList()) {
    // The index of the shop row doubles as the key of its daily record.
    if (row->price_type() == 0 && row->reward_type() == Config::TypeCurrency && row->reward_index() == Config::IdCash)
      return AdsRecord(static_cast<Config::DailyAdsKeys>(row->index()));
  }
  // Static, so the log gets this once per run of the program and not at each refresh.
  static bool warned = false;
  if (!warned) {
    warned = true;
    engine::Log::Warning("GameNotificationSystem: Shop_Data has no free gem row; EnableFreeGem stays off");
  }
  return nullptr;
}

// The next step of a step package is free: its row exists and has no store product.
template <class Table>
bool NextStepFree(const GameNotificationSystem::Sources& s, int package) {
  auto record = s.shop ? s.shop->GetStepPackageData(package) : nullptr;
  const auto* table = HubTable<Table>(s);
  // With Step 2 the row looked at is 3. After the last step there is no row, and a missing row
  // does not count as free.
  const auto* row = record && table ? table->GetData(record->Step + 1) : nullptr;
  return row && row->product_id().empty();
}

bool AttendanceDayDue(const GameNotificationSystem::Sources& s) {
  if (!s.shop || !s.userData || !s.userData->ShopData) return false;
  const auto& att = s.userData->ShopData->attPackData;
  // The record has to exist, the pack to be bought, days to be left, and the next day's time to
  // have come, where an equal time counts.
  return att && s.shop->IsBuyPackage(ShopSystem::AttendanceFive) && att->rewardedStep < ShopSystem::AttPackageMaxDay &&
         att->nextDay <= TimeSystem::GetCurTime();
}

// What a seasonal facility or manager can do next; only equality matters.
enum class SeasonalState { Off, LevelUp, HasCard };

SeasonalState FacilityState(const GameNotificationSystem::Sources& s, int idx) {
  SeasonalStageData* stage = SeasonalStage(s.userData);
  auto facility = s.seasonal ? s.seasonal->GetFacilityData(idx) : nullptr;
  if (!stage || !facility) return SeasonalState::Off;
  const int upgrade = facility->upgradeProp.Value();
  const Seasonal_Facility_EnforceData* cur = s.seasonal->GetFacilityEnforceTd(facility->idx, upgrade);
  // At the last enforce level there is nothing more to do with cards.
  if (!cur || !s.seasonal->GetFacilityEnforceTd(facility->idx, upgrade + 1)) return SeasonalState::Off;
  const bool open = facility->isOpen.Value();
  // With need_card 5 and need_elixir 100 in an open facility, 5 cards and 100 material give
  // LevelUp, 5 cards and 80 material give HasCard, and 4 cards give Off. A need_elixir of -1 rules
  // out LevelUp but still allows HasCard.
  const bool cards = facility->cardProp.Value() >= cur->need_card();
  if (open && cur->need_elixir() != -1 && cards && stage->material.Value() >= engine::BigInteger(cur->need_elixir()))
    return SeasonalState::LevelUp;
  return open && cards ? SeasonalState::HasCard : SeasonalState::Off;
}

SeasonalState ManagerState(const GameNotificationSystem::Sources& s, int idx) {
  SeasonalStageData* stage = SeasonalStage(s.userData);
  auto manager = s.seasonal ? s.seasonal->GetManagerData(idx) : nullptr;
  if (!stage || !manager) return SeasonalState::Off;
  const int level = manager->level.Value();
  // The cost when the table has no row at level 0: one card and no material. Above level 0 a
  // missing row means Off.
  int needCard = 1;
  int needMaterial = 0;
  const auto* upgrades = HubTable<Seasonal_Manager_Upgrade>(s);
  if (const auto* up = upgrades ? upgrades->GetData({level, manager->idx}) : nullptr) {
    needCard = up->need_card();
    needMaterial = up->need_elixir();
  } else if (level > 0) {
    return SeasonalState::Off;
  }
  const auto* infos = HubTable<Seasonal_Manager_Info>(s);
  const Seasonal_Manager_InfoData* info = infos ? infos->GetData(manager->idx) : nullptr;
  if (!info || level >= info->max_level()) return SeasonalState::Off;
  bool locked = false;
  // An index of -1 ties the manager to no facility, so nothing can lock it. Otherwise the facility
  // has to exist and be open.
  if (info->facility_index() != -1) {
    auto facility = s.seasonal->GetFacilityData(info->facility_index());
    if (!facility) return SeasonalState::Off;
    locked = !facility->isOpen.Value();
  }
  const bool cards = manager->count.Value() >= needCard;
  // LevelUp is tested first, as its conditions include those of HasCard. Too little material, or a
  // cost of -1, drops the result to HasCard.
  if (needMaterial != -1 && cards && !locked && stage->material.Value() >= engine::BigInteger(needMaterial))
    return SeasonalState::LevelUp;
  return !locked && cards ? SeasonalState::HasCard : SeasonalState::Off;
}

bool FreecashClickedToday(const GameNotificationSystem::Sources& s) {
  return s.userData && s.userData->GetRecordCount(Config::RecordCountKeys::DailyFreecashUIClickCount) >= 1;
}
}  // namespace

void GameNotificationSystem::Create() {
  Sources sources;
  // The root offers more than the plain system list in the other branch, which does not set the
  // tables, trophies, magic stones, shop, pass or freecash. Rules that find such a source null end
  // off or leave the flag alone.
  if (GameRoot* root = GameRoot::GetInstance()) {
    sources.tables = &root->Tables();
    sources.userData = &root->UserData();
    sources.managers = &root->ManagerSystem();
    sources.trophies = &root->TrophySystem();
    sources.magicStones = &root->MagicStoneSystem();
    sources.missions = &root->MissionSystem();
    sources.shop = &root->ShopSystem();
    sources.piggyBank = &root->PiggyBankSystem();
    sources.pass = &root->PassSystem();
    sources.oneTimeEvent = &root->OneTimeEventSystem();
    sources.seasonal = &root->SeasonalSystem();
    sources.freecash = &root->FreecashSystem();
    sources.gameType = root->CurGameType;
    // The object rows of the stage the economy last built, as its curves keep them.
    const Kestrune::Tables* tables = &root->Tables();
    // The callback keeps the address of the tables, so they must outlive the hub's sources. It is
    // asked when the entries are built, and each pair it returns is facility, then object.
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
    sources.missions = systems.MissionSystem;
    sources.piggyBank = systems.PiggyBankSystem;
    sources.oneTimeEvent = systems.OneTimeEventSystem;
    sources.seasonal = systems.SeasonalSystem;
    sources.gameType = systems.CurGameType;
  }
  // A row source from an earlier Create stays in use across a rebuild and replaces the one just
  // made.
  if (sources_.stageObjects) sources.stageObjects = sources_.stageObjects;
  Create(sources);
}

GameNotificationSystem::DataList& GameNotificationSystem::ListOf(NotificationCategory category) {
  // Dereferences without a check, so it may be called just for categories whose list Create has
  // already added.
  return **notifications.TryGetValue(category);
}

GameNotificationSystem::DataPtr GameNotificationSystem::MakeEntry(NotificationType type, NotificationCategory category,
                                                                  int targetIdx, int targetSubIdx) {
  // An entry the new set holds again stays the same object, so the widgets bound to it keep following it.
  if (auto it = previous_.find({static_cast<int>(category), targetIdx, targetSubIdx}); it != previous_.end()) {
    // Taken out of previous_, so a second request for the same key in one build gets an object of
    // its own. The flag and count are reset on the shared object, and widgets that watch it see
    // them go off.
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
  // There is no check for duplicates: calling this twice with the same targets adds two entries,
  // and GetData finds the first.
  ListOf(category).push_back(MakeEntry(Type::Passive, category, targetIdx, targetSubIdx));
}

void GameNotificationSystem::Create(const Sources& sources) {
  // Copied first, because the rules and triggers read sources_ and not the parameter.
  sources_ = sources;
  // Keep the old entries aside: the ones the new set holds again are reused, the rest go when this returns.
  previous_.clear();
  // Keyed by category and both targets. try_emplace keeps the first of two entries with equal
  // keys, the one GetData would have returned.
  for (const auto& [category, list] : notifications)
    for (const auto& entry : *list)
      if (entry)
        previous_.try_emplace({static_cast<int>(entry->category), entry->targetIdx, entry->targetSubIdx}, entry);
  notifications.Clear();
  // The old triggers go before the lists are rebuilt, so that a value change cannot run a rule on
  // a half-built set.
  disposables.Clear();
  // The Freecash rule keeps its two subscriptions outside disposables, so they are dropped by
  // hand, and the waiting flag falls with them.
  freecashAnswers_.Dispose();
  freecashPending_.Dispose();
  freecashWaiting_ = false;

  const GameType gameType = sources.gameType;
  // Gives each category in the range a list, which the ListOf calls below rely on. The entry with
  // both targets at -1 goes in before the list is added, so a widget that waits for the category
  // finds it at once.
  for (int c = FirstCategory; c <= LastCategory; ++c) {
    auto list = std::make_shared<DataList>();
    list->push_back(MakeEntry(Type::Once, Cat(c), -1, -1));
    notifications.Add(Cat(c), std::move(list));
  }

  // The sub target carries the manager's own index, with the dictionary key standing in for a null
  // record.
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

  // Slots 0 to 2 stand for the mission queues and 3 for the content mission, as the ClearMission
  // rule reads them.
  for (int slot = 0; slot <= 3; ++slot) Append(Category::ClearMission, slot, -1);

  if (const auto* rewards = sources.tables ? sources.tables->GetTable<Onetime_Event_Reward>() : nullptr) {
    // The default entry is taken out, so (-1, -1) is not found in this category afterwards. Rows
    // of level 0 get no entry.
    ListOf(Category::GetOneTimeReward).clear();
    for (const auto& row : rewards->DataList())
      if (row->level() != 0) Append(Category::GetOneTimeReward, row->level(), -1);
  } else if (sources.tables) {
    engine::Log::Warning(
        "GameNotificationSystem: table Onetime_Event_Reward "
        "is missing; GetOneTimeReward keeps "
        "its default entry only");
  }

  // Two badges per trophy, one for the achievement and one for its level. The default entries of
  // both categories stay in front of them.
  if (sources.trophies) {
    for (const auto& [idx, achieve] : sources.trophies->AchieveDict) {
      Append(Category::AchieveTrophy, -1, idx);
      Append(Category::TrophyLevelUpEach, -1, idx);
    }
  }

  // These lists also lose their default entry, but just when seasonal data exists. Without it the
  // default stays and no facility or manager entry is added.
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

  // From here on rules run: subscribing delivers the present values, so entries can already light
  // during this call.
  SubscribeNotification(gameType);

  // The numbers are category values, so renumbering the enum changes which rules run here. Their
  // order is the order of the refreshes and of the OnUpdateNotification events. The -1 stands for
  // the whole category or its default entry.
  for (int c : {2, 8, 9, 26, 11, 14, 15, 16, 17, 18, 35, 19, 22, 24, 25, 41, 28, 36, 37, 43, 47, 48})
    UpdateNotification(Cat(c), -1);
  if (gameType == GameType::Seasonal)
    for (int c : {29, 30, 31, 32}) UpdateNotification(Cat(c), -1);
}

// Runs refresh at once with the current value and again at later changes. The value itself is
// ignored, as the rules read the sources afresh. The subscription ends when disposables is
// cleared.
template <class T>
void GameNotificationSystem::Trigger(const engine::ObservableValue<T>& value, std::function<void()> refresh) {
  disposables.Add(value.Subscribe([refresh = std::move(refresh)](const T&) { refresh(); }));
}

void GameNotificationSystem::SubscribeNotification(GameType gameType) {
  disposables.Clear();
  // The category and index are copied into the returned callback, which outlives this function;
  // the hub must stay valid until disposables is cleared.
  auto refresh = [this](Category c, int subIdx) { return [this, c, subIdx] { UpdateNotification(c, subIdx); }; };
  UserDataSystem* user = sources_.userData;

  if (gameType == GameType::Main || gameType == GameType::None) {
    if (user) {
      // Potions enter the cost of both manager kinds, so one trigger refreshes both categories.
      // The lambda is written out because refresh covers a single category.
      Trigger(user->Potion, [this] {
        UpdateNotification(Category::ManagerLevelUpEach, -1);
        UpdateNotification(Category::LegendManagerLevelUpAll, -1);
      });
      Trigger(user->Cash, refresh(Category::EnableMagicStoneAbilityUpgrade, -1));
      Trigger(user->MagicStone, refresh(Category::EnableMagicStoneAbilityUpgrade, -1));
    }
    if (sources_.managers) {
      // A changed card count concerns one manager, so its index is passed and the rest are not
      // recomputed.
      for (const auto& [idx, manager] : sources_.managers->curStageManagerDict)
        if (manager) Trigger(manager->count, refresh(Category::ManagerLevelUpEach, manager->idx));
      for (const auto& manager : sources_.managers->legendDataList)
        if (manager) Trigger(manager->count, refresh(Category::LegendManagerLevelUpAll, manager->idx));
    }
    if (StageData* stage = MainStage(user))
      for (const auto& [idx, student] : stage->StudentDataDict)
        if (student) Trigger(student->exp, refresh(Category::StudentLevelRewardEach, student->idx));
    if (user) {
      // The trophy rule works on one index per call, so the shared Trophymat gets a trigger for
      // each trophy and not one call with -1.
      for (const auto& [idx, trophy] : user->Trophydatas) {
        if (!trophy) continue;
        Trigger(user->Trophymat, refresh(Category::TrophyLevelUpEach, trophy->Idx));
        Trigger(trophy->Level, refresh(Category::TrophyLevelUpEach, trophy->Idx));
      }
    }
  } else if (gameType == GameType::Seasonal) {
    if (SeasonalStageData* seasonal = SeasonalStage(user)) {
      Trigger(seasonal->Money, refresh(Category::SFacilityLevel, -1));
      // Material is part of both costs. The two rules also set the HasCard categories, which
      // therefore need no trigger of their own.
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
  // Sent before the category is checked and before the rule runs, so a listener that reads the
  // flag here sees the value from before the refresh.
  OnUpdateNotification.Emit(category, subIdx);
  if (!IsCategory(static_cast<int>(category))) return;
  const Sources& s = sources_;
  switch (category) {
    // The four object cases share ObjectRule and differ in table, facility lookup and cost
    // functions. They ignore subIdx and recheck the stage's rows. The lambdas may hold s by
    // reference because ObjectRule calls them before it returns.
    case Category::EnableHouseObjectPurchase:
      ObjectRule(*this, category, s, House_UpgradeExtension::GetCurStageDataList(HubTable<House_Upgrade>(s)),
                 [](const House_UpgradeData& r) { return r.house_index(); },
                 [](StageData& st, int f) { return st.GetHouseData(f); },
                 [&s](int f, int o, int l) {
                   return House_UpgradeExtension::GetObjPriceLevel(HubTable<House_Upgrade>(s), f, o, l);
                 },
                 [&s](int f, int o, int l) {
                   return House_UpgradeExtension::GetObjHurdleFameLevel(HubTable<House_Upgrade>(s), f, o, l);
                 });
      return;
    case Category::EnableCafeteriaObjectPurchase:
      ObjectRule(*this, category, s,
                 Cafeteria_UpgradeExtension::GetCurStageDataList(HubTable<Cafeteria_Upgrade>(s)),
                 [](const Cafeteria_UpgradeData& r) { return r.cafeteria_index(); },
                 [](StageData& st, int f) { return st.GetCafeteriaData(f); },
                 [&s](int f, int o, int l) {
                   return Cafeteria_UpgradeExtension::GetObjPriceLevel(HubTable<Cafeteria_Upgrade>(s), f, o, l);
                 },
                 [&s](int f, int o, int l) {
                   return Cafeteria_UpgradeExtension::GetObjHurdleFameLevel(HubTable<Cafeteria_Upgrade>(s), f, o, l);
                 });
      return;
    case Category::EnableLibraryObjectPurchase:
      ObjectRule(*this, category, s, Library_UpgradeExtension::GetCurStageDataList(HubTable<Library_Upgrade>(s)),
                 [](const Library_UpgradeData& r) { return r.library_index(); },
                 [](StageData& st, int f) { return st.GetLibraryData(f); },
                 [&s](int f, int o, int l) {
                   return Library_UpgradeExtension::GetObjPriceLevel(HubTable<Library_Upgrade>(s), f, o, l);
                 },
                 [&s](int f, int o, int l) {
                   return Library_UpgradeExtension::GetObjHurdleFameLevel(HubTable<Library_Upgrade>(s), f, o, l);
                 });
      return;
    case Category::EnableStoreObjectPurchase:
      ObjectRule(*this, category, s, Store_UpgradeExtension::GetCurStageDataList(HubTable<Store_Upgrade>(s)),
                 [](const Store_UpgradeData& r) { return r.store_index(); },
                 [](StageData& st, int f) { return st.GetStoreData(f); },
                 [&s](int f, int o, int l) {
                   return Store_UpgradeExtension::GetObjPriceLevel(HubTable<Store_Upgrade>(s), f, o, l);
                 },
                 [&s](int f, int o, int l) {
                   return Store_UpgradeExtension::GetObjHurdleFameLevel(HubTable<Store_Upgrade>(s), f, o, l);
                 });
      return;
    case Category::ManagerLevelUpEach: {
      // The |= below evaluates its right side even when changed is already true, so SetFlag
      // reaches each manager. A short-circuit || would stop at the first change.
      bool changed = false;
      if (subIdx == -1) {
        if (s.managers)
          for (const auto& [idx, manager] : s.managers->curStageManagerDict)
            changed |= SetFlag(GetData(category, -1, idx), ManagerCanLevelUp(s, idx, true));
      } else if (DataPtr entry = GetData(category, -1, subIdx)) {
        changed = SetFlag(entry, ManagerCanLevelUp(s, subIdx, false));
      }
      // The summary is recomputed on a change alone, which saves a scan of the list when the flags
      // stay as they were.
      if (changed) UpdateNotification(Category::ManagerLevelUpAll, -1);
      return;
    }
    case Category::ManagerLevelUpAll:
      SetFlag(GetData(category, -1, -1), IsAnyNotiOn(Category::ManagerLevelUpEach));
      return;
    case Category::StudentLevelRewardEach: {
      StageData* stage = MainStage(s.userData);
      if (!stage) return;
      bool changed = false;
      if (subIdx == -1) {
        for (const auto& [idx, student] : stage->StudentDataDict)
          if (student) changed |= SetFlag(GetData(category, -1, student->idx), StudentRewardDue(s, *student));
      } else {
        DataPtr entry = GetData(category, -1, subIdx);
        const auto* student = stage->StudentDataDict.TryGetValue(subIdx);
        if (!entry || !student || !*student) return;
        changed = SetFlag(entry, StudentRewardDue(s, **student));
      }
      if (changed) UpdateNotification(Category::StudentLevelRewardAll, -1);
      return;
    }
    case Category::StudentLevelRewardAll:
      SetFlag(GetData(category, -1, -1), IsAnyNotiOn(Category::StudentLevelRewardEach));
      return;
    case Category::EnableMagicStoneAbilityUpgrade: {
      // Off first: a badge that stays lit is seen to go off and on again. The magic-stone page asks the same
      // question, so the two never disagree.
      DataPtr entry = GetData(category, -1, -1);
      if (!entry) return;
      entry->on.SetValue(false);
      entry->on.SetValue(s.magicStones && s.magicStones->IsReddotOn());
      return;
    }
    case Category::EnableStageMove:
      SetFlag(GetData(category, -1, -1), StageMoveReady(s));
      return;
    case Category::LegendManagerOpen:
      // Lit while the record count is still 0. Without user data the flag is off.
      SetFlag(GetData(category, -1, -1),
              s.userData && s.userData->GetRecordCount(Config::RecordCountKeys::OpenLegendManager) == 0);
      return;
    case Category::LegendManagerLevelUpAll:
      SetFlag(GetData(category, -1, -1), LegendCanLevelUp(s));
      return;
    case Category::ManagerOpen: {
      ContentsOpenSystem* contents = Contents();
      SetFlag(GetData(category, -1, -1), contents && contents->IsOpen(ContentsOpenIndex::Manager) && s.userData &&
                                             s.userData->GetRecordCount(Config::RecordCountKeys::OpenManager) == 0);
      return;
    }
    case Category::AchieveTrophy: {
      DataPtr entry = GetData(category, -1, subIdx);
      ContentsOpenSystem* contents = Contents();
      // While the trophy content is closed the flag is left untouched.
      if (!entry || !s.trophies || !contents || !contents->IsOpen(ContentsOpenIndex::Trophy)) return;
      auto it = s.trophies->AchieveDict.find(subIdx);
      if (it == s.trophies->AchieveDict.end() || !it->second) return;
      const auto& achieve = *it->second;
      // Clear but with a level below 1: once the trophy has level 1, a refresh turns the badge
      // off.
      SetFlag(entry, achieve.IsClear.Value() && achieve.userData && achieve.userData->Level.Value() < 1);
      return;
    }
    case Category::TrophyLevelUpEach: {
      DataPtr entry = GetData(category, -1, subIdx);
      if (!entry || !s.trophies) return;
      auto it = s.trophies->AchieveDict.find(subIdx);
      if (it == s.trophies->AchieveDict.end() || !it->second) return;
      const auto& trophy = it->second->userData;
      const auto* upgrades = HubTable<Trophy_Upgrade>(s);
      const Trophy_UpgradeData* row =
          trophy && upgrades ? upgrades->GetData({trophy->Level.Value(), trophy->Idx}) : nullptr;
      // The row for the current level and trophy gives the cost. A cost below 1 keeps the badge
      // off whatever Trophymat holds; with a cost of 3, having 3 is enough.
      SetFlag(entry, row && s.userData && row->need_item_cost() >= 1 &&
                         s.userData->Trophymat.Value() >= row->need_item_cost());
      return;
    }
    case Category::EnableFreeBox: {
      auto box = AdsRecord(Config::DailyAdsKeys::MainShopFreeBox);
      ContentsOpenSystem* contents = Contents();
      // EnableAdsBox reads the same record. This rule needs a free count of at least 1, that one
      // needs IsFreeCount to be false, and of the two just this one asks for open content.
      SetFlag(GetData(category, -1, -1), box && box->freeCount.Value() >= 1 && box->IsEnable() && contents &&
                                             contents->IsOpen(ContentsOpenIndex::Box_01));
      return;
    }
    case Category::EnableAdsBox: {
      auto box = AdsRecord(Config::DailyAdsKeys::MainShopFreeBox);
      SetFlag(GetData(category, -1, -1), box && !box->IsFreeCount() && box->IsEnable());
      return;
    }
    case Category::EnableAdsGem: {
      auto gem = AdsRecord(Config::DailyAdsKeys::MainShopAdsGem);
      ContentsOpenSystem* contents = Contents();
      SetFlag(GetData(category, -1, -1),
              gem && gem->IsEnable() && contents && contents->IsOpen(ContentsOpenIndex::Shop));
      return;
    }
    case Category::EnableFreeGem: {
      auto gem = FreeGemRecord(s);
      ContentsOpenSystem* contents = Contents();
      SetFlag(GetData(category, -1, -1), gem && gem->IsFreeCount() && gem->IsEnable() && contents &&
                                             contents->IsOpen(ContentsOpenIndex::Shop));
      return;
    }
    case Category::ClearMinigameMission: {
      DataPtr entry = GetData(category, -1, -1);
      if (!entry || !s.userData || !s.userData->Minigamedata || s.userData->Minigamedata->Missiondatalist.empty())
        return;
      int due = 0;
      for (const auto& mission : s.userData->Minigamedata->Missiondatalist)
        if (mission && mission->isComplete.Value() && !mission->Isrewarded.Value()) ++due;
      // The count is set before the flag, so a widget woken by the flag already reads the new
      // number. Of 3 completed missions with 1 rewarded, 2 are due.
      entry->onCount.SetValue(due);
      entry->on.SetValue(due > 0);
      return;
    }
    case Category::MiniGameTicketAds: {
      MiniGameSystem* minigames = GameSystems::Current().MiniGameSystem;
      const auto* shop = HubTable<Shop_Data>(s);
      const Shop_DataData* row = nullptr;
      // The shop row has to exist for the badge to light, even though just its index is used, as
      // the key of the daily record.
      if (minigames && minigames->curTd && shop)
        for (const auto& candidate : shop->DataList())
          if (candidate->index() == minigames->curTd->ad_id()) {
            row = candidate.get();
            break;
          }
      auto record = row ? AdsRecord(static_cast<Config::DailyAdsKeys>(row->index())) : nullptr;
      SetFlag(GetData(category, -1, -1), record && record->IsEnable());
      return;
    }
    case Category::EnableMiniGameEndless: {
      const auto& minigame = s.userData ? s.userData->Minigamedata : nullptr;
      const auto* packs = HubTable<Endless_Package>(s);
      // The row is that of the current Step, not the one after it as in NextStepFree, and belongs
      // to the current Curtype. An empty product_id again means free.
      const Endless_PackageData* row =
          minigame && minigame->Endlessdata && packs ? packs->GetData({minigame->Endlessdata->Step, minigame->Curtype})
                                                     : nullptr;
      SetFlag(GetData(category, -1, -1), row && row->product_id().empty());
      return;
    }
    case Category::ClearMission:
      // A hub built without the missions leaves their flags to whoever set them.
      if (!s.missions) return;
      for (int slot = 0; slot <= 3; ++slot) {
        // The slot entries were made with a sub target of -1, so this finds them when subIdx is
        // -1.
        DataPtr entry = GetData(category, slot, subIdx);
        if (!entry) continue;
        if (slot == 3) {
          const auto& content = s.missions->conMission;
          SetFlag(entry, content && content->td && content->isClear.Value());
        } else {
          // A clear flag counts just while the slot's queue holds a mission, so a refresh with an
          // empty queue turns the badge off.
          SetFlag(entry, !s.missions->missionQueue[static_cast<size_t>(slot)].empty() &&
                             s.missions->IsClear[static_cast<size_t>(slot)].Value());
        }
      }
      return;
    case Category::PiggyBankFull: {
      ContentsOpenSystem* contents = Contents();
      if (!contents || !contents->IsOpen(ContentsOpenIndex::PiggyBank)) return;
      SetFlag(GetData(category, -1, -1), s.piggyBank && s.piggyBank->IsBuyable());
      return;
    }
    case Category::EnablePassReward:
      SetFlag(GetData(category, -1, -1), s.pass && s.pass->HasReward());
      return;
    case Category::EnableAttPackReward:
      SetFlag(GetData(category, -1, -1), AttendanceDayDue(s));
      return;
    case Category::EnableOnePlusSix:
      SetFlag(GetData(category, -1, -1), NextStepFree<Oneplussix_Package>(s, ShopSystem::OnePlusSixPack));
      return;
    case Category::EnableStep:
      SetFlag(GetData(category, -1, -1), NextStepFree<Step_Package>(s, ShopSystem::IAAStepPackOne));
      return;
    case Category::EnableThemePack: {
      auto theme = s.shop ? s.shop->GetThemePackageData() : nullptr;
      const auto* table = HubTable<Theme_Package>(s);
      // Keyed by theme and step: at Step 1 the row for step 2 is looked up. No row means no badge.
      const Theme_PackageData* row = theme && table ? table->GetData({theme->Index, theme->Step + 1}) : nullptr;
      SetFlag(GetData(category, -1, -1), row && row->product_id().empty());
      return;
    }
    case Category::GetOneTimeReward: {
      const auto* list = notifications.TryGetValue(category);
      if (!list || !*list) return;
      if (!s.oneTimeEvent || !s.oneTimeEvent->IsEnableEnter()) {
        // When the event cannot be entered the rewards go dark, and CurUserData is not read.
        for (const auto& entry : **list) SetFlag(entry, false);
        return;
      }
      const OneTimeEventSaveData& user = *s.oneTimeEvent->CurUserData;
      const std::vector<bool>& steps = user.GetStepReward;
      // Starts at 1 because a step looks at the one before it. With steps {true, true, false,
      // false} and a level of 3, entry 2 lights; entry 3 waits, as steps[2] is still false. Levels
      // without an entry are ignored by SetFlag.
      for (size_t i = 1; i < steps.size(); ++i) {
        const int level = static_cast<int>(i);
        SetFlag(GetData(category, level, -1), !steps[i] && user.Level.Value() >= level && steps[i - 1]);
      }
      return;
    }
    case Category::EnableOneTimeReward:
      SetFlag(GetData(category, -1, -1), s.oneTimeEvent && s.oneTimeEvent->IsEnableReward());
      return;
    case Category::Freecash: {
      DataPtr entry = GetData(category, -1, -1);
      if (!entry) return;
      // One subscription, replaced at each refresh. Answers within a frame count once, read a frame later: the
      // answer's own handler sets the link record in the frame the answer arrives.
      freecashPending_.Dispose();
      // The flag has to fall together with the timer: if it stayed set, the handler below would
      // ignore later answers.
      freecashWaiting_ = false;
      freecashAnswers_.Dispose();
      if (s.freecash) {
        freecashAnswers_ = s.freecash->OnRecvIsLinkedResObservable().Subscribe([this](const bool&) {
          if (freecashWaiting_) return;
          freecashWaiting_ = true;
          freecashPending_ = engine::FrameTimers::NextFrame().Subscribe([this](const engine::Unit&) {
            freecashWaiting_ = false;
            SetFlag(GetData(Category::Freecash, -1, -1), !FreecashClickedToday(sources_));
          });
        });
      }
      SetFlag(entry, !FreecashClickedToday(s));
      return;
    }
    case Category::SFacilityLevel: {
      const auto* list = notifications.TryGetValue(category);
      SeasonalStageData* stage = SeasonalStage(s.userData);
      if (!list || !*list || !stage || !s.seasonal) return;
      for (const auto& entry : **list) {
        auto facility = entry ? s.seasonal->GetFacilityData(entry->targetIdx) : nullptr;
        if (!facility) continue;
        engine::BigInteger price;
        // An open facility is priced at its current level, a closed one at the gold that unlocks
        // it. Having exactly the price is enough.
        if (facility->isOpen.Value()) {
          price = s.seasonal->GetFacilityPrice(facility->idx, facility->levelProp.Value());
        } else if (const Seasonal_Facility_InfoData* td = s.seasonal->GetFacilityTd(facility->idx)) {
          price = td->facility_unlock_gold();
        } else {
          // No row to price the opening: nothing to buy.
          SetFlag(entry, false);
          continue;
        }
        SetFlag(entry, stage->Money.Value() >= price);
      }
      return;
    }
    case Category::SEnableFreeAdsBox: {
      // The game type is read live here, not from the sources taken when the hub was built.
      const bool seasonal = GameSystems::Current().CurGameType == GameType::Seasonal && SeasonalStage(s.userData);
      auto box = seasonal ? AdsRecord(Config::DailyAdsKeys::SeasonalShopFreeBox) : nullptr;
      SetFlag(GetData(category, -1, -1), box && box->IsFreeCount() && box->IsEnable());
      return;
    }
    case Category::SFacilityUpgrade: {
      // Writes a pair of flags from one state, so it lights at most one of the two. A facility
      // that goes from LevelUp to HasCard turns the first off and the second on in the same call.
      auto one = [&](int idx) {
        DataPtr upgrade = GetData(category, -1, idx);
        if (!upgrade) return;
        const SeasonalState state = FacilityState(s, idx);
        SetFlag(upgrade, state == SeasonalState::LevelUp);
        SetFlag(GetData(Category::SFacilityHasCardEach, -1, idx), state == SeasonalState::HasCard);
      };
      if (subIdx != -1) {
        one(subIdx);
      } else if (SeasonalStageData* stage = SeasonalStage(s.userData)) {
        for (const auto& facility : stage->facilityData)
          if (facility) one(facility->idx);
      }
      return;
    }
    case Category::SManagerLevelUpEach: {
      auto one = [&](int idx) {
        DataPtr levelUp = GetData(category, -1, idx);
        if (!levelUp) return;
        const SeasonalState state = ManagerState(s, idx);
        SetFlag(levelUp, state == SeasonalState::LevelUp);
        SetFlag(GetData(Category::SManagerHasCardEach, -1, idx), state == SeasonalState::HasCard);
      };
      if (subIdx != -1) {
        one(subIdx);
      } else if (SeasonalStageData* stage = SeasonalStage(s.userData)) {
        for (const auto& manager : stage->managerList)
          if (manager) one(manager->idx);
      }
      return;
    }
    default:
      // The members without a rule never light.
      return;
  }
}

GameNotificationSystem::DataPtr GameNotificationSystem::GetData(NotificationCategory category, int targetIdx,
                                                                int targetSubIdx) const {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return nullptr;
  // A linear search for an exact match: -1 is compared like any other number and does not stand
  // for all. The pair (-1, -1) finds the category's default entry where that was kept.
  for (const auto& entry : **list)
    if (entry && entry->targetIdx == targetIdx && entry->targetSubIdx == targetSubIdx) return entry;
  return nullptr;
}

bool GameNotificationSystem::IsAnyNotiOn(NotificationCategory category) const {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return false;
  // The default entry counts too, so a flag set there makes the category lit.
  for (const auto& entry : **list)
    if (entry && entry->on.Value()) return true;
  return false;
}

void GameNotificationSystem::AddStudentNoti(const StudentLevelData& data) {
  const auto* list = notifications.TryGetValue(Category::StudentLevelRewardEach);
  if (!list || !*list) return;
  // A student already listed is left alone, which also prevents a second trigger on the same exp.
  for (const auto& entry : **list)
    if (entry && entry->targetSubIdx == data.idx) return;
  auto entry = std::make_shared<NotificationData>();
  entry->type = Type::Passive;
  entry->category = Category::StudentLevelRewardEach;
  entry->targetSubIdx = data.idx;
  (*list)->push_back(std::move(entry));
  // Comes after the push, since the trigger runs the rule at once and the rule needs the entry.
  // The list was extended in place, so the map reports no added category.
  Trigger(data.exp, [this, idx = data.idx] { UpdateNotification(Category::StudentLevelRewardEach, idx); });
}

void GameNotificationSystem::ChangeOnceNotification(NotificationCategory category, bool value, int targetIdx) {
  const auto* list = notifications.TryGetValue(category);
  if (!list || !*list) return;
  for (const auto& entry : **list) {
    // Matches on the main target alone and stops at the first hit. With -1 in a category that kept
    // its default entry this is that entry, as it was put in first.
    if (entry && entry->targetIdx == targetIdx) {
      entry->on.SetValue(value);
      return;
    }
  }
}

}  // namespace Kestrune
