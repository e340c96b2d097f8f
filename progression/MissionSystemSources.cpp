// The progress sources of the stage missions: what each kind watches and how it turns the watched value into
// the slot's saved progress.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/tables/MissionKinds.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "progression/MissionSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

using engine::BigInteger;

namespace {

// Keeps a progress value between 0 and the goal. With a goal of 10, -3 becomes 0, 12 becomes 10
// and 7 stays 7. Clamping at the top does not hinder completion, because DoneIfReached accepts a
// value equal to the goal.
BigInteger Clamp(BigInteger value, const BigInteger& goal) {
  if (value.Sign() < 0) return BigInteger(0);
  if (value > goal) return goal;
  return value;
}

// Gives null both for an element past the end and for an empty entry, so callers test one pointer.
// The pointer is borrowed from the list, so whoever keeps it must also keep the list's owner
// alive.
const engine::ObservableValue<int>* LevelOf(const std::vector<std::shared_ptr<engine::ObservableValue<int>>>& levels,
                                            size_t element) {
  return element < levels.size() ? levels[element].get() : nullptr;
}

// Matches on the object's own Index, not on its position in the list, and skips empty entries. The
// return type is deduced from front() without running it, so an empty list simply gives null.
template <class List>
auto FindObject(const List& objects, int index) -> decltype(objects.front().get()) {
  for (const auto& object : objects)
    if (object && object->Index == index) return object.get();
  return nullptr;
}

}  // namespace

bool MissionSystem::IsUncountedMission(MissionType type) { return IsUncountedMissionType(static_cast<int>(type)); }

// Restarts the watching of one slot from nothing. AttachSource can complete the mission before it
// returns, so the old subscriptions and the IsClear flag have to be reset first. With an empty
// queue, no saved record or no stage, the slot stays reset and unwatched.
void MissionSystem::Subscribe(int index) {
  if (index < 0 || index >= kSlotCount) {
    engine::Log::Warning("Missions: Subscribe of slot {} ignored; slots are 0 to 2", index);
    return;
  }
  const auto slot = static_cast<size_t>(index);
  disposables[slot].Clear();
  IsClear[slot].SetValue(false);
  if (missionQueue[slot].empty() || slot >= userData.size() || !userData[slot]) return;
  StageData* stage = Stage();
  if (!stage) return;
  AttachSource(index, *missionQueue[slot].front(), *stage);
}

// Takes ownership of a subscription that has already been made. The argument is evaluated before
// this body runs, so the source's first callback may have finished the mission by now. Adding the
// subscription then would leave a live watch on a finished slot.
void MissionSystem::Hold(int index, engine::Subscription subscription) {
  // A watched value is delivered at once: a mission already done cleared the group before this source got in.
  if (IsClear[static_cast<size_t>(index)].Value()) {
    subscription.Dispose();
    return;
  }
  disposables[static_cast<size_t>(index)].Add(std::move(subscription));
}

// The single way from the sources to Clear. The flag test keeps a mission from being completed
// again when several watched values of the same slot report after it is done.
void MissionSystem::Done(int index) {
  if (!IsClear[static_cast<size_t>(index)].Value()) Clear(index);
}

// Writes straight into the slot's saved record, which must exist. Subscribe checks that before it
// attaches a source.
void MissionSystem::SetProgress(int index, const BigInteger& value) {
  userData[static_cast<size_t>(index)]->activeValue.SetValue(value);
}

const BigInteger& MissionSystem::Progress(int index) const {
  return userData[static_cast<size_t>(index)]->activeValue.Value();
}

// Compares the stored progress, not the watched value, so progress kept in the save counts as
// well. A goal of 0 is met by a progress of 0.
void MissionSystem::DoneIfReached(int index, const BigInteger& goal) {
  if (Progress(index) >= goal) Done(index);
}

// For values where progress is the present level and not a sum. With a goal of 5, level 3 stores 3
// and level 7 stores 5 and completes; a level that drops lowers the progress again.
void MissionSystem::ApplyLevel(int index, int value, const BigInteger& goal) {
  SetProgress(index, Clamp(BigInteger(value), goal));
  DoneIfReached(index, goal);
}

void MissionSystem::ApplyFlag(int index, bool value, const BigInteger& goal) {
  SetProgress(index, BigInteger(value ? 1 : 0));
  DoneIfReached(index, goal);
}

void MissionSystem::ApplyTime(int index, float curveTime, const BigInteger& goal, bool tolerant) {
  double time = curveTime;
  if (time < 0) {
    // A level the curve lacks keeps the time measured last (written back unchanged, so it cannot drift by
    // rounding); with nothing measured yet there is no time to judge, and a time of 0 would pass any goal.
    if (Progress(index).IsZero()) return;
    time = Progress(index).ToDouble() / 100.0;
  } else {
    // The stored number is cut to whole hundredths, but the test below uses the uncut seconds:
    // 2.505 is stored as 250 and still misses a strict goal of 250.
    SetProgress(index, BigInteger(static_cast<int64_t>(std::trunc(time * 100.0))));
  }
  const double limit = goal.ToDouble() / 100.0;
  if (time > -1 && (time <= limit || (tolerant && time <= limit + 0.05))) Done(index);
}

// Picks the value to watch for the mission's kind and wires it to the matching Apply method. The
// callbacks outlive this call, so they hold copies of index, goal and o instead of references to
// locals. Where the object a mission names is not found, most kinds return without a watch and
// leave the progress untouched.
void MissionSystem::AttachSource(int index, const Mission_DataData& row, StageData& stage) {
  const BigInteger goal = row.mission_goal();
  const int o = row.mission_object_index();
  const Neighbours n = Near();
  // This pointer is copied into the time callbacks, so they keep using the economy found at attach
  // time. Without one, their curves answer -1, which ApplyTime treats as no new measurement.
  StageSupportManager* economy = n.economy;

  auto level = [this, index, goal](const engine::ObservableValue<int>& value) {
    Hold(index, value.Subscribe([this, index, goal](const int& v) { ApplyLevel(index, v, goal); }));
  };
  auto flag = [this, index, goal](const engine::ObservableValue<bool>& value) {
    Hold(index, value.Subscribe([this, index, goal](const bool& v) { ApplyFlag(index, v, goal); }));
  };
  // Judged against a fixed goal of 1 in place of the row's goal: a level above 0 completes the
  // mission.
  auto objectFlag = [this, index](const engine::ObservableValue<int>& value) {
    Hold(index, value.Subscribe([this, index](const int& v) { ApplyFlag(index, v > 0, BigInteger(1)); }));
  };
  auto time = [this, index, goal](const engine::ObservableValue<int>& value, std::function<float(int)> curve,
                                  bool tolerant) {
    Hold(index, value.Subscribe([this, index, goal, curve = std::move(curve), tolerant](const int& v) {
      ApplyTime(index, curve ? curve(v) : -1.0f, goal, tolerant);
    }));
  };
  // Counts only rises of the value since the source was attached.
  auto rise = [this, index, goal](const auto& value) {
    // Starting from the present value makes the first delivery add nothing, while the saved
    // progress is still tested. With a goal of 100, 40 saved and a value of 500, a rise to 530
    // stores 70, a fall to 510 leaves 70, and a rise to 600 adds 90 and is clamped to 100. The
    // state is shared because the callback itself cannot modify its captures.
    auto last = std::make_shared<BigInteger>(value.Value());
    Hold(index, value.Subscribe([this, index, goal, last](const auto& v) {
      const BigInteger now(v);
      // last also follows falls, so an amount that is spent and then regained counts again as a
      // rise.
      if (now > *last) SetProgress(index, Clamp(Progress(index) + (now - *last), goal));
      *last = now;
      DoneIfReached(index, goal);
    }));
  };
  // A slot count that reaches o at once, else each added slot counts.
  auto slotCount = [this, index, goal, o](const std::shared_ptr<FacilityData>& facility) {
    if (!facility) return;
    // The slots already present are tested here against o, because the watch below reacts to
    // additions. Later additions are measured by the slot count against goal.
    if (facility->slotLevelProp.Count() >= o) {
      SetProgress(index, goal);
      Done(index);
      return;
    }
    // The facility is captured by shared pointer, which keeps the list that the callback counts
    // alive.
    Hold(index, facility->slotLevelProp.ObserveAdd().Subscribe(
                    [this, index, goal, facility](const engine::ListAddEvent<FacilityData::SlotLevel>&) {
                      ApplyLevel(index, facility->slotLevelProp.Count(), goal);
                    }));
  };
  // A class's level element, counted as 0 while the class is closed.
  auto classLevel = [this, index](const std::shared_ptr<ClassData>& cls, size_t element,
                                  std::function<void(int)> apply) {
    const engine::ObservableValue<int>* value = LevelOf(cls->levelProp, element);
    if (!value) return;
    // Either event recomputes from both values, so the order in which opening and level changes
    // arrive does not matter. cls is captured beside value because value only points into it.
    auto evaluate = [cls, value, apply = std::move(apply)] { apply(cls->isOpen.Value() ? value->Value() : 0); };
    Hold(index, value->Subscribe([evaluate](const int&) { evaluate(); }));
    Hold(index, cls->isOpen.Subscribe([evaluate](const bool&) { evaluate(); }));
  };
  auto applyLevel = [this, index, goal](int v) { ApplyLevel(index, v, goal); };

  const auto type = static_cast<MissionType>(row.mission_type());
  // These kinds get no watch and their saved progress is not even tested.
  if (IsUncountedMission(type)) return;
  switch (type) {
    case MissionType::GoldGet: rise(stage.Money); return;
    case MissionType::FameAchieve: level(stage.FamePoint); return;
    case MissionType::RecruitUpgrade: level(stage.RecruitLevel); return;
    case MissionType::AdmissionLevel: {
      // A slot below 1 names no slot: nothing to watch.
      if (o < 1) return DoneIfReached(index, goal);
      // The table numbers slots from 1 and the list from 0, so slot 3 is element 2.
      const auto& facility = stage.AdmissionData;
      if (facility && o - 1 < facility->slotLevelProp.Count() && facility->slotLevelProp[o - 1])
        level(*facility->slotLevelProp[o - 1]);
      return;
    }
    case MissionType::AdmissionAdd: slotCount(stage.AdmissionData); return;
    case MissionType::SortingHatLevel: {
      if (o < 1) return DoneIfReached(index, goal);
      const auto& facility = stage.SortingHatData;
      if (!facility) return;
      if (facility->slotLevelProp.Count() <= o - 1) {
        // The slot does not exist yet. Once an added index reaches it, the whole attach is run
        // again and then finds the slot: with o at 3 and two slots present, adding element 2
        // triggers it.
        Hold(index, facility->slotLevelProp.ObserveAdd().Subscribe(
                        [this, index, o](const engine::ListAddEvent<FacilityData::SlotLevel>& added) {
                          if (added.index >= o - 1) Subscribe(index);
                        }));
        return;
      }
      if (facility->slotLevelProp[o - 1]) level(*facility->slotLevelProp[o - 1]);
      return;
    }
    case MissionType::SortingHatAdd: slotCount(stage.SortingHatData); return;
    case MissionType::ClassLevel: {
      std::shared_ptr<ClassData> cls = stage.GetClassData(o);
      if (!cls) return;
      // While the class is closed, this kind writes no progress. ClassSeat and ClassTime differ:
      // they evaluate a closed class at once as level 0.
      if (cls->isOpen.Value()) return classLevel(cls, Config::ClassLevelIndexStep, applyLevel);
      // Waits for the class to open, then watches its level in place of the wait.
      Hold(index, cls->isOpen.Subscribe([this, index, cls, classLevel, applyLevel](const bool& open) {
        if (!open) return;
        disposables[static_cast<size_t>(index)].Clear();
        classLevel(cls, Config::ClassLevelIndexStep, applyLevel);
      }));
      return;
    }
    case MissionType::ClassSeat: {
      std::shared_ptr<ClassData> cls = stage.GetClassData(o);
      if (cls) classLevel(cls, Config::ClassLevelIndexSeat, applyLevel);
      return;
    }
    case MissionType::ClassTime: {
      std::shared_ptr<ClassData> cls = stage.GetClassData(o);
      if (!cls) return;
      // The level goes through the class's time curve. A closed class asks for the time of level
      // 0, and a negative answer keeps the time saved earlier.
      classLevel(cls, Config::ClassLevelIndexTime, [this, index, goal, economy, o](int v) {
        ApplyTime(index, economy ? economy->GetClassTimeValue(o, v) : -1.0f, goal, true);
      });
      return;
    }
    case MissionType::ClassOpen:
      if (std::shared_ptr<ClassData> cls = stage.GetClassData(o)) flag(cls->isOpen);
      return;
    case MissionType::SupervisorLevel:
      if (std::shared_ptr<SupervisorData> supervisor = stage.GetSupervisorData(o)) level(supervisor->level);
      return;
    case MissionType::HouseOpen:
      if (std::shared_ptr<HouseData> house = stage.GetHouseData(o)) flag(house->isOpen);
      return;
    case MissionType::HouseObjAllOpen:
    case MissionType::HouseObjAllLevel: {
      std::shared_ptr<HouseData> house = stage.GetHouseData(o);
      if (!house) return;
      const bool allLevel = row.mission_type() == static_cast<int>(MissionType::HouseObjAllLevel);
      // The delivered level is ignored and the house is counted afresh, so a change of one piece
      // judges the complete set. The house is captured to keep its pieces alive.
      auto evaluate = [this, index, goal, house, allLevel](const int&) {
        const auto& objects = house->objDatas;
        if (allLevel) {
          // Every piece at the goal's level; a house without furniture has nothing to reach.
          const bool all = !objects.empty() && std::all_of(objects.begin(), objects.end(), [&goal](const auto& obj) {
            return obj && BigInteger(obj->Level.Value()) >= goal;
          });
          // Progress is 0 or 1 here while the goal is a level. With a goal of 5, a progress of 1
          // would not pass DoneIfReached, so completion follows from the test itself.
          SetProgress(index, BigInteger(all ? 1 : 0));
          if (all) Done(index);
          return;
        }
        // A piece counts from level 1 up: levels 2, 0, 1 and 0 give a progress of 2.
        const auto bought = std::count_if(objects.begin(), objects.end(),
                                          [](const auto& obj) { return obj && obj->Level.Value() > 0; });
        SetProgress(index, BigInteger(static_cast<int64_t>(bought)));
        DoneIfReached(index, goal);
      };
      for (const auto& object : house->objDatas)
        if (object) Hold(index, object->Level.Subscribe(evaluate));
      return;
    }
    case MissionType::HouseBed:
      if (std::shared_ptr<HouseData> house = stage.GetHouseData(o)) level(house->bed);
      return;
    case MissionType::HouseTime:
      if (std::shared_ptr<HouseData> house = stage.GetHouseData(o))
        time(
            house->timeLevel, [economy, o](int l) { return economy ? economy->GetHouseTimeLevel(o, l) : -1.0f; },
            false);
      return;
    case MissionType::CafeteriaOpen:
      if (std::shared_ptr<CafeteriaData> cafeteria = stage.GetCafeteriaData(o)) flag(cafeteria->isOpen);
      return;
    case MissionType::CafeteriaObjOpen: {
      std::shared_ptr<CafeteriaData> cafeteria = stage.GetCafeteriaData();
      if (auto* object = cafeteria ? FindObject(cafeteria->objDatas, o) : nullptr) objectFlag(object->Level);
      return;
    }
    case MissionType::CafeteriaTable:
      if (std::shared_ptr<CafeteriaData> cafeteria = stage.GetCafeteriaData(o))
        Hold(index, cafeteria->tablelevel.Subscribe([this, index, goal](const int& v) {
          // Each table level is worth 2: with a goal of 8, level 3 stores 6 and level 5 gives 10,
          // stored as 8.
          SetProgress(index, Clamp(BigInteger(v) * 2, goal));
          DoneIfReached(index, goal);
        }));
      return;
    case MissionType::CafeteriaTime:
      if (std::shared_ptr<CafeteriaData> cafeteria = stage.GetCafeteriaData(o))
        time(
            cafeteria->timeLevel,
            [economy, o](int l) { return economy ? economy->GetCafeteriaTimeLevel(o, l) : -1.0f; }, false);
      return;
    case MissionType::PromoteTime:
      if (std::shared_ptr<PromoteData> promote = stage.GetPromoteData(o))
        if (const auto* value = LevelOf(promote->levelProp, 0))
          time(
              *value, [economy, o](int l) { return economy ? economy->GetPromoteTimeLevelValue(o, l) : -1.0f; }, false);
      return;
    case MissionType::PromotePerson:
      if (std::shared_ptr<PromoteData> promote = stage.GetPromoteData(o))
        if (const auto* value = LevelOf(promote->levelProp, 1)) level(*value);
      return;
    case MissionType::AdWatchCount:
      if (n.shop)
        Hold(index, n.shop->NoAds.Subscribe([this, index, goal](const bool& owned) {
          if (!owned) return;
          SetProgress(index, goal);
          Done(index);
        }));
      // Nothing in this case raises the count; it tests what is already saved. If NoAds has just
      // completed the slot, Done ignores this second call.
      DoneIfReached(index, goal);
      return;
    case MissionType::MarketingCount: {
      const auto& marketing = stage.MarketingData;
      // Counters are numbered from 1 in the table. When the counter exists, only its rises from
      // now on are added to the saved progress; otherwise the saved progress alone is judged.
      if (o >= 1 && marketing && static_cast<size_t>(o) <= marketing->countList.size() &&
          marketing->countList[static_cast<size_t>(o - 1)]) {
        rise(*marketing->countList[static_cast<size_t>(o - 1)]);
        return;
      }
      DoneIfReached(index, goal);
      return;
    }
    case MissionType::LibraryOpen:
      if (std::shared_ptr<LibraryData> library = stage.GetLibraryData(o)) flag(library->isOpen);
      return;
    case MissionType::LibraryObjOpen: {
      std::shared_ptr<LibraryData> library = stage.GetLibraryData();
      if (auto* object = library ? FindObject(library->objDatas, o) : nullptr) objectFlag(object->Level);
      return;
    }
    case MissionType::LibrarySeat:
      if (std::shared_ptr<LibraryData> library = stage.GetLibraryData(o)) level(library->seatlevel);
      return;
    case MissionType::LibraryTime:
      if (std::shared_ptr<LibraryData> library = stage.GetLibraryData(o))
        time(
            library->timeLevel, [economy, o](int l) { return economy ? economy->GetLibraryTimeLevel(o, l) : -1.0f; },
            true);
      return;
    case MissionType::StudentExp: {
      StudentLevelData* record = nullptr;
      if (n.students) {
        record = n.students->GetData(o);
      } else if (const auto* found = stage.StudentDataDict.TryGetValue(o)) {
        record = found->get();
      }
      if (record) return level(record->exp);
      using Added = engine::DictionaryAddEvent<int, std::shared_ptr<StudentLevelData>>;
      // Without a record there is no value to watch. When one is added under this key, the attach
      // starts over and takes the normal path.
      Hold(index, stage.StudentDataDict.ObserveAdd().Subscribe([this, index, o](const Added& added) {
        if (added.key == o) Subscribe(index);
      }));
      return;
    }
    case MissionType::StoreOpen:
      if (std::shared_ptr<StoreData> store = stage.GetStoreData(o)) flag(store->isOpen);
      return;
    case MissionType::StoreViewTime:
      if (std::shared_ptr<StoreData> store = stage.GetStoreData(o))
        time(
            store->viewLevel, [economy, o](int l) { return economy ? economy->GetStoreViewTimeLevel(o, l) : -1.0f; },
            true);
      return;
    case MissionType::StorePayLevel:
      if (std::shared_ptr<StoreData> store = stage.GetStoreData(o)) level(store->payLevel);
      return;
    case MissionType::PromoteFieldTime: {
      std::shared_ptr<PromoteData> promote = stage.GetPromoteData(o);
      const auto* value = promote ? LevelOf(promote->levelProp, 0) : nullptr;
      const Student_Promote* rows = n.tables ? n.tables->GetTable<Student_Promote>() : nullptr;
      if (!value || !rows) return;
      const Student_PromoteData* own = rows->GetData(promote->idx);
      // The row is needed for its group_target, which decides which steps form the lane.
      if (!own) {
        engine::Log::Warning("Missions: table Student_Promote has no row {} for a promotion-field time mission",
                             promote->idx);
        return;
      }
      // The lane's time is the sum of its steps' times.
      std::vector<int> lane;
      for (const auto& r : rows->DataList())
        if (r && r->group_target() == own->group_target()) lane.push_back(r->index());
      // The watched level is that of promote object o alone, and it is applied to each step of the
      // lane. Steps of 1.5, 2 and 0.5 seconds sum to 4 seconds, stored as 400. The indices are
      // copied into lane, so later callbacks do not go through the table rows again.
      time(
          *value,
          [economy, lane](int l) {
            if (!economy) return -1.0f;
            float sum = 0.0f;
            for (int step : lane) sum += economy->GetPromoteTimeLevelValue(step, l);
            return sum;
          },
          false);
      return;
    }
    // No value is watched for these kinds, so they finish here only when the saved progress
    // already meets the goal at the time of attaching.
    case MissionType::StudentPromote:
    case MissionType::BoxOpen:
    case MissionType::StudentPromoteField:
    default: DoneIfReached(index, goal); return;
  }
}

}  // namespace Kestrune
