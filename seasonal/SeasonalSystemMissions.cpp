// The seasonal missions: three slots at a time, each watching part of the seasonal state or counting pushed
// progress, cleared at their goal and claimed from the HUD, after which the slot takes the theme's next row.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/PageSeasonalFacility.h"
#include "seasonal/PageSeasonalManager.h"
#include "seasonal/PageSeasonalShop.h"
#include "seasonal/SeasonalStage.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalMissionClear.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PageGacha.h"

namespace Kestrune {

namespace {

using Type = SeasonalSystem::SeasonalMissionType;

// Holds a counted value between 0 and the goal: with a goal of 40, 50 becomes 40 and -3 becomes 0.
engine::BigInteger Clamp(const engine::BigInteger& v, const engine::BigInteger& goal) {
  if (v < engine::BigInteger(0)) return engine::BigInteger(0);
  return v > goal ? goal : v;
}

}  // namespace

// Rebuilds the slot list from the saved records. It can run again, since it first drops the
// watches of the old list. Without a stage the list stays empty and isInit stays false.
void SeasonalSystem::InitMission() {
  // Stays false until the slots are subscribed, so a mission whose goal is already met while the
  // list is built is marked clear by ClearMission without opening its popup.
  isInit = false;
  for (auto& info : missionList)
    if (info) info->disposables.Clear();
  missionList.clear();
  table = tables_.GetTable<Seasonal_Mission_Data>();
  SeasonalStageData* stage = Stage();
  if (!stage) return;
  // Fewer than three records are thrown away as a set and three fresh ones made; their indexes are
  // handed out in the loop below.
  if (stage->missionData.size() <= 2) {
    stage->missionData.clear();
    for (int i = 0; i < 3; ++i) stage->missionData.push_back(std::make_shared<SeasonalMissionData>());
  }
  for (size_t slot = 0; slot < stage->missionData.size(); ++slot) {
    auto info = std::make_shared<SeasonalMissionInfo>();
    info->userData = stage->missionData[slot];
    // An index below 1 marks a record with no row yet. It is stored before the next slot asks, so
    // three such records receive 1, 2 and 3 and do not share a row.
    if (info->userData && info->userData->index.Value() < 1) info->userData->index.SetValue(NextMissionIndex());
    // The row has to be looked up before SubscribeMission, which reads td, and the info has to be
    // in missionList by then, because SubscribeMission and ClearMission find it by slot number.
    CheckNewMission(*info);
    missionList.push_back(info);
    SubscribeMission(static_cast<int>(slot));
  }
  isInit = true;
}

// Gives one past the highest index held by any slot, not one past the claimed slot's own. With
// slots at 4, 5 and 6, claiming the first gives it 7, and the next claim gives 8. Without records
// the result is 1.
int SeasonalSystem::NextMissionIndex() const {
  int top = 0;
  if (const SeasonalStageData* stage = Stage())
    for (const auto& record : stage->missionData)
      if (record) top = std::max(top, record->index.Value());
  return top + 1;
}

// Ties the info to the table row for its index in the current theme and brings the saved record in
// line with it. Past the last row td stays null, which SubscribeMission, GetReward and
// GetMissionTitle take as a slot without a mission.
void SeasonalSystem::CheckNewMission(SeasonalMissionInfo& info) {
  info.td = nullptr;
  if (!info.userData) return;
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  info.td = table ? table->GetData({info.userData->index.Value(), theme}) : nullptr;
  if (!info.td) {
    // Forgetting the type makes a row found later count as a new one, with its progress back at
    // zero.
    info.userData->type = -1;
    return;
  }
  // A record that already carries the row's type keeps its saved progress and start time, which is
  // how a half-done mission survives a rebuild of the list.
  if (info.userData->type != info.td->seasonal_mission_type()) {
    info.userData->type = info.td->seasonal_mission_type();
    info.userData->saveValue.SetValue(engine::BigInteger(0));
    info.userData->startTime = TimeSystem::GetCurTime();
  }
}

// Starts the watches that feed the slot's saveValue, in one of three ways: adding up gains from
// now on, copying a present level or total, or turning a flag into 0 or 1. A watch that reaches
// the goal calls ClearMission, which empties the group again.
void SeasonalSystem::SubscribeMission(int slot) {
  SeasonalMissionInfo* info = GetMissionInfo(slot);
  SeasonalStageData* stage = Stage();
  if (!info || !info->td || !info->userData || !stage) return;
  info->disposables.Clear();
  info->isClear.SetValue(false);
  // The callbacks hold the record and a copy of the goal, not the info, and reach the slot by
  // number through ClearMission, so they do not depend on the info pointer staying valid.
  std::shared_ptr<SeasonalMissionData> record = info->userData;
  const engine::BigInteger goal = info->td->mission_goal();
  auto check = [this, slot, record, goal] {
    if (record->saveValue.Value() >= goal) ClearMission(slot, false);
  };
  // For types whose progress is the present state: the new value replaces the old one, and
  // ClearMission trims an overshoot.
  auto set = [record, check](const engine::BigInteger& v) {
    record->saveValue.SetValue(v);
    check();
  };
  engine::SubscriptionGroup& group = info->disposables;
  const int object = info->td->seasonal_object_index();
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  // Rows of the theme for which there is no record are left out, so the list may be empty and a
  // total over it 0.
  auto themeFacilities = [this, theme] {
    std::vector<std::shared_ptr<SeasonalFacilityData>> list;
    if (const auto* infos = tables_.GetTable<Seasonal_Facility_Info>())
      for (size_t i = 0; i < infos->RowCount(); ++i)
        if (const auto* row = static_cast<const Seasonal_Facility_InfoData*>(infos->RowAt(i)); row && row->theme_index() == theme)
          if (auto data = GetFacilityData(row->index())) list.push_back(data);
    return list;
  };
  auto themeManagers = [this, theme] {
    std::vector<std::shared_ptr<ManagerData>> list;
    if (const auto* infos = tables_.GetTable<Seasonal_Manager_Info>())
      for (size_t i = 0; i < infos->RowCount(); ++i)
        if (const auto* row = static_cast<const Seasonal_Manager_InfoData*>(infos->RowAt(i)); row && row->theme_index() == theme)
          if (auto data = GetManagerData(row->index())) list.push_back(data);
    return list;
  };

  switch (static_cast<Type>(info->td->seasonal_mission_type())) {
    case Type::GetGold:
    case Type::GetMaterial:
    case Type::UseMaterial: {
      const Type type = static_cast<Type>(info->td->seasonal_mission_type());
      auto& watched = type == Type::GetGold ? stage->Money : stage->material;
      // The last seen balance sits behind a shared pointer so that the callback can move it
      // forward between calls.
      auto old = std::make_shared<engine::BigInteger>(watched.Value());
      watched
          .Subscribe([record, check, goal, old, type](const engine::BigInteger& v) {
            // Only the direction that suits the type counts. With progress 20, goal 40 and a
            // balance going from 100 to 130, GetGold computes 20 + 30 = 50 and stores 40; a later
            // drop to 90 just moves the baseline. UseMaterial works the other way round: 50 to 35
            // adds 15.
            if (type != Type::UseMaterial && v > *old)
              record->saveValue.SetValue(Clamp(record->saveValue.Value() + (v - *old), goal));
            if (type == Type::UseMaterial && v < *old)
              record->saveValue.SetValue(Clamp(record->saveValue.Value() + (*old - v), goal));
            *old = v;
            // Also runs on the first call made while subscribing, where the balance equals the
            // baseline and adds nothing. A record loaded with its goal already reached is marked
            // clear that way.
            check();
          })
          .AddTo(group);
      break;
    }
    case Type::FacilityLevelTarget: {
      auto facility = GetFacilityData(object);
      if (!facility) break;
      // A facility not yet open counts as level 0, whatever levelProp holds. Both watches read the
      // state through this function and ignore the value they are handed.
      auto level = [facility] {
        return engine::BigInteger(facility->isOpen.Value() ? facility->levelProp.Value() : 0);
      };
      // Skip(1) drops the value sent on subscribing. The first reading is taken by hand below,
      // once the watches are in the group, so that ClearMission can remove them if the goal is
      // already met.
      facility->levelProp.AsObservable().Skip(1).Subscribe([set, level](int) { set(level()); }).AddTo(group);
      if (!facility->isOpen.Value())
        facility->isOpen.AsObservable().Skip(1).Subscribe([set, level](bool) { set(level()); }).AddTo(group);
      set(level());
      break;
    }
    case Type::FacilityLevelAll: {
      auto list = themeFacilities();
      // Sums present levels, so those gained before the mission began count too: levels 10, 4 and
      // 0 give 14.
      auto sum = [list] {
        int64_t total = 0;
        for (const auto& f : list) total += f->levelProp.Value();
        return engine::BigInteger(total);
      };
      set(sum());
      for (const auto& f : list) f->levelProp.AsObservable().Skip(1).Subscribe([set, sum](int) { set(sum()); }).AddTo(group);
      break;
    }
    case Type::OpenFacilityTarget:
    case Type::AutoFacilityTarget: {
      auto facility = GetFacilityData(object);
      if (!facility) break;
      auto& watched = static_cast<Type>(info->td->seasonal_mission_type()) == Type::OpenFacilityTarget ? facility->isOpen
                                                                                                         : facility->isAuto;
      // A goal of 1 is met as soon as the flag is on, also when it is on already at the time of
      // subscribing.
      watched.Subscribe([set](bool on) { set(engine::BigInteger(on ? 1 : 0)); }).AddTo(group);
      break;
    }
    case Type::ManagerLevelTarget: {
      auto manager = GetManagerData(object);
      if (!manager) break;
      manager->level.Subscribe([set](int level) { set(engine::BigInteger(level)); }).AddTo(group);
      break;
    }
    case Type::ManagerLevelAny:
    case Type::ManagerCardAll:
    case Type::FacilityCardAll: {
      const Type type = static_cast<Type>(info->td->seasonal_mission_type());
      std::vector<const engine::ObservableValue<int>*> values;
      if (type == Type::FacilityCardAll) {
        for (const auto& f : themeFacilities()) values.push_back(&f->cardProp);
      } else {
        for (const auto& m : themeManagers()) values.push_back(type == Type::ManagerLevelAny ? &m->level : &m->count);
      }
      // The lists hold the records alive for as long as the watches run.
      auto keepF = themeFacilities();
      auto keepM = themeManagers();
      // The body does not use keepF and keepM; they are captured because the raw pointers in
      // values point into their records, and each watch carries its own copy of this function.
      auto sum = [values, keepF, keepM] {
        int64_t total = 0;
        for (const auto* v : values) total += v->Value();
        return total;
      };
      // One baseline is shared by the watches, so a change reported through one value is not
      // counted again through another. Cards at 5 and 3 give 8; two more give 10 and add 2;
      // spending four lowers the baseline to 6 and adds nothing; the next card adds 1.
      auto old = std::make_shared<int64_t>(sum());
      for (const auto* v : values)
        v->AsObservable()
            .Skip(1)
            .Subscribe([record, check, sum, old](int) {
              const int64_t now = sum();
              if (now > *old) {
                record->saveValue.SetValue(record->saveValue.Value() + engine::BigInteger(now - *old));
                check();
              }
              *old = now;
            })
            .AddTo(group);
      break;
    }
    case Type::GetMileStonePoint:
      stage->mileStoneMoney.Subscribe([set](const engine::BigInteger& money) { set(money); }).AddTo(group);
      break;
    // GachaTarget and FacilityUpgradeAll have no watch; UpdateMission writes their progress.
    default: break;
  }
}

// Marks a slot as finished, either from a watch at the goal or, with isForce, whatever the
// progress. Listeners of OnClearMission are told first, before the slot is checked or its value
// changed, so they may hear of a slot that holds no mission.
void SeasonalSystem::ClearMission(int slot, bool isForce) {
  OnClearMission.Emit(slot, isForce);
  SeasonalMissionInfo* info = GetMissionInfo(slot);
  if (!info || !info->td || !info->userData) return;
  const engine::BigInteger goal = info->td->mission_goal();
  if (isForce) info->userData->saveValue.SetValue(goal);
  if (info->userData->saveValue.Value() > goal) info->userData->saveValue.SetValue(goal);
  // Dropping the watches keeps a later fall of the watched state from taking the progress back
  // below the goal.
  info->disposables.Clear();
  // This test needs the old isClear, so the flag is set after it. A repeated call finds it true
  // and opens no second popup.
  if (!info->isClear.Value() && isInit)
    if (GameRoot* root = GameRoot::GetInstance()) {
      if (engine::AssetStore::Exists(UISystem::GetUIPath<PopupSeasonalMissionClear>()))
        root->UISystem().OpenUI<PopupSeasonalMissionClear>([](PopupSeasonalMissionClear* popup) { popup->InitMission(); });
    }
  info->isClear.SetValue(true);
}

// Takes progress pushed in by callers. It goes through the saved records and looks the rows up
// itself, so it needs the table that InitMission sets but not the slot list. If two slots hold
// matching rows, both advance.
void SeasonalSystem::UpdateMission(SeasonalMissionType type, const engine::BigInteger& count, int target) {
  SeasonalStageData* stage = Stage();
  if (!stage || !table) return;
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  for (const auto& record : stage->missionData) {
    if (!record) continue;
    const Seasonal_Mission_DataData* row = table->GetData({record->index.Value(), theme});
    if (!row || row->seasonal_mission_type() != static_cast<int>(type)) continue;
    // GachaTarget counts when the row's object is the given target; FacilityUpgradeAll ignores the
    // target. Other types are left alone even when they match. The sum is not clamped, which the
    // claim allows, since it asks for at least the goal.
    if (type == Type::GachaTarget && row->seasonal_object_index() == target)
      record->saveValue.SetValue(record->saveValue.Value() + count);
    else if (type == Type::FacilityUpgradeAll)
      record->saveValue.SetValue(record->saveValue.Value() + count);
  }
}

// Pays out the slot's mission and moves the slot on. The test is on the saved progress, not on
// isClear.
void SeasonalSystem::GetReward(int slot) {
  SeasonalMissionInfo* info = GetMissionInfo(slot);
  if (!info || !info->td || !info->userData) return;
  // The claim shows only at the goal, but a press can still come another way.
  if (info->userData->saveValue.Value() < info->td->mission_goal()) return;
  const Seasonal_Mission_DataData* row = info->td;
  UserDataSeasonal* data = userData();
  SeasonalStageData* stage = Stage();
  // Gathered before the slot advances, so the event carries the index of the mission just
  // finished. Missing data is sent as 0, or as -1 for the theme.
  std::vector<KrParameter> args{
      KrParameter("event_id", int64_t{data ? data->count : 0}),
      KrParameter("stage", int64_t{data ? data->themeIdx : -1}),
      KrParameter("main_stage", int64_t{userData_.mainData ? userData_.mainData->CurStageIdx : 0}),
      KrParameter("level", int64_t{row->index()}),
      KrParameter("section", int64_t{stage ? stage->mileStoneStep.Value() : 0}),
  };
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_season_mission_clear", std::move(args));
  GameRoot* root = GameRoot::GetInstance();
  if (row->mission_reward_type() == static_cast<int>(Config::RewardType::SeasonalBox)) {
    // Rolled and granted in this frame; the box page only shows the roll.
    if (!PageGacha::SetSeasonal(row->mission_reward_index(), row->mission_reward_value()))
      engine::Log::Warning("SeasonalSystem: mission {} rewards seasonal box {}, which has no row", row->index(),
                           row->mission_reward_index());
  } else {
    userData_.SetReward(row->mission_reward_type(), row->mission_reward_index(),
                        engine::BigInteger(row->mission_reward_value()), true);
  }
  if (root) root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::SMission);
  // The order matters: the index selects the row, CheckNewMission loads it, and SubscribeMission
  // reads it. If a watch finds the new goal already met, such as a facility that is open, the slot
  // clears at once, this time with its popup, as isInit is true.
  info->userData->index.SetValue(NextMissionIndex());
  CheckNewMission(*info);
  SubscribeMission(slot);
}

// Gives null for a number outside the list. The info belongs to missionList, so the pointer should
// not be kept past the next InitMission.
SeasonalSystem::SeasonalMissionInfo* SeasonalSystem::GetMissionInfo(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= missionList.size()) return nullptr;
  return missionList[static_cast<size_t>(slot)].get();
}

std::string SeasonalSystem::GetMissionTitle(int slot) const {
  const SeasonalMissionInfo* info = GetMissionInfo(slot);
  if (!info || !info->td) return {};
  const auto* types = tables_.GetTable<Seasonal_Mission_Type>();
  const Seasonal_Mission_TypeData* type = types ? types->GetData(info->td->seasonal_mission_type()) : nullptr;
  if (!type) return {};
  const Localize* texts = Config::Localize();
  const int theme = ThemeTd ? ThemeTd->theme() : -1;
  // The groups differ in what fills the text: nothing, the facility's name, the manager's name
  // with the goal, a single space, or the shortened goal. A new type needs a case here or its
  // title stays empty.
  switch (type->index()) {
    case 1: case 2: case 3: case 5: case 9: case 10: case 11: case 14:
      return LocalizeExtension::GetString(texts, type->desc());
    case 4: case 6: case 7: {
      const Seasonal_Facility_InfoData* facility = GetFacilityTd(info->td->seasonal_object_index());
      if (!facility) return {};
      return LocalizeExtension::GetFormat(texts, type->desc(), LocalizeExtension::GetString(texts, facility->name()));
    }
    case 8: {
      const auto* managers = tables_.GetTable<Seasonal_Manager_Info>();
      const Seasonal_Manager_InfoData* manager = managers ? managers->GetData(info->td->seasonal_object_index()) : nullptr;
      if (!manager) return {};
      return LocalizeExtension::GetFormat(texts, type->desc(), LocalizeExtension::GetString(texts, manager->name()),
                                          info->td->mission_goal().ToString());
    }
    case 12: return LocalizeExtension::GetFormat(texts, type->desc(), std::string(" "));
    case 13:
      return LocalizeExtension::GetFormat(texts, type->desc(), KrUtility::CalculateMoneyToShortString(info->td->mission_goal()));
    default: (void)theme; return {};
  }
}

// Leads the player to a place where the mission can be advanced. A type row with shortcut 0 leads
// nowhere, and neither do types without a case below, such as GetGold.
void SeasonalSystem::ShortCut(const SeasonalMissionInfo* missionInfo) {
  if (!missionInfo || !missionInfo->td) return;
  const auto* types = tables_.GetTable<Seasonal_Mission_Type>();
  const Seasonal_Mission_TypeData* typeRow = types ? types->GetData(missionInfo->td->seasonal_mission_type()) : nullptr;
  if (!typeRow || typeRow->shortcut() == 0) return;
  const int object = missionInfo->td->seasonal_object_index();
  auto facility = [this](int idx) -> ISeasonalFacility* { return stage_ ? stage_->GetFacility(idx) : nullptr; };
  // The pages go through the HUD's menu so that they share its page cache; without the HUD they open alone.
  GameRoot* root = GameRoot::GetInstance();
  HUDSeasonalTotal* hud = root ? root->UISystem().GetUI<HUDSeasonalTotal>() : nullptr;
  HUDSeasonalBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
  switch (static_cast<Type>(missionInfo->td->seasonal_mission_type())) {
    case Type::FacilityLevelTarget:
    case Type::OpenFacilityTarget:
      if (ISeasonalFacility* f = facility(object)) f->OnClickShortCut();
      break;
    case Type::FacilityLevelAll: {
      const SeasonalStageData* stage = Stage();
      if (!stage) break;
      // A copy is sorted, because the package code reads stage->facilityData by position and its
      // order must not change.
      std::vector<std::shared_ptr<SeasonalFacilityData>> records;
      for (const auto& record : stage->facilityData)
        if (record) records.push_back(record);
      std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->idx > b->idx; });
      // Picks the open facility with the highest idx and stops there: of 1, 2 and 3 with 3 still
      // closed, 2 is used.
      for (const auto& record : records)
        if (record->isOpen.Value()) {
          if (ISeasonalFacility* f = facility(record->idx)) f->OnClickShortCut();
          break;
        }
      break;
    }
    case Type::AutoFacilityTarget:
      if (ISeasonalFacility* f = facility(object)) f->OnClickManager();
      break;
    case Type::ManagerLevelTarget: {
      const auto* managers = tables_.GetTable<Seasonal_Manager_Info>();
      // The mission names a manager, so the facility to open is taken from the manager's row.
      const Seasonal_Manager_InfoData* manager = managers ? managers->GetData(object) : nullptr;
      if (manager)
        if (ISeasonalFacility* f = facility(manager->facility_index())) f->OnClickManager();
      break;
    }
    case Type::ManagerLevelAny:
      if (bottom) bottom->OnClickManager();
      else if (root) root->UISystem().OpenUI<PageSeasonalManager>();
      break;
    case Type::ManagerCardAll:
    case Type::FacilityCardAll:
    case Type::GachaTarget:
      if (bottom) {
        bottom->OpenShop(PageSeasonalShop::ShopContentsType::Currency, -1);
      } else if (root) {
        root->UISystem().OpenUI<PageSeasonalShop>(
            [](PageSeasonalShop* page) { page->SetFocus(PageSeasonalShop::ShopContentsType::Currency); });
      }
      break;
    case Type::FacilityUpgradeAll:
      if (bottom) bottom->OnClickFacility();
      else if (root) root->UISystem().OpenUI<PageSeasonalFacility>();
      break;
    default: break;
  }
}

// Tests the raw type number, so a change of numbering has to be carried over here as well as to
// the cases in GetMissionTitle.
bool SeasonalSystem::IsKMBTMission(int missionType) {
  return missionType == 1 || missionType == 2 || missionType == 3 || missionType == 13;
}

}  // namespace Kestrune
