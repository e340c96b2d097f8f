// Weighted picks and the rolls of the main and seasonal card boxes.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"

namespace Kestrune {

namespace {

using engine::BigInteger;
using RewardType = Config::RewardType;
using Rewards = std::vector<Config::RewardInfo>;

engine::Random& Rng() { return engine::Random::Default(); }

// Null when the tables or this table are not there; the callers test for it and treat it as a
// table without rows.
template <class T>
const T* TableOf() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<T>() : nullptr;
}

// A uniform pick of the list; the list must not be empty.
int Pick(const std::vector<int>& list) { return list[static_cast<size_t>(Rng().Range(0, static_cast<int>(list.size())))]; }

const SeasonalSystem* Seasonal() { return GameSystems::Current().SeasonalSystem; }

// -1 without a season or a loaded theme; the pools below compare rows with this value, so they
// stay empty unless a row itself carries -1.
int CurrentTheme() {
  const SeasonalSystem* seasonal = Seasonal();
  return seasonal && seasonal->ThemeTd ? seasonal->ThemeTd->theme() : -1;
}

// A facility without a record counts as closed.
bool FacilityOpen(int idx) {
  const SeasonalSystem* seasonal = Seasonal();
  const auto facility = seasonal ? seasonal->GetFacilityData(idx) : nullptr;
  return facility && facility->isOpen.Value();
}

// One more card of it would still be used: below 1 surplus (-1 without a record).
bool ManagerCardUseful(int idx) {
  const SeasonalSystem* seasonal = Seasonal();
  return seasonal && seasonal->GetOverCardCount(idx, 1) < 1;
}

bool FacilityCardUseful(int idx) {
  const SeasonalSystem* seasonal = Seasonal();
  return seasonal && seasonal->GetOverFacilityCount(idx, 1) < 1;
}

// The facility a seasonal manager works at is reachable (a manager without one always is).
bool ManagerFacilityReachable(const Seasonal_Manager_InfoData& row) {
  // The next facility in line counts as reachable: a manager of facility 3 qualifies as soon as
  // facility 2 is open.
  return row.facility_index() < 1 || FacilityOpen(row.facility_index()) || FacilityOpen(row.facility_index() - 1);
}

// n uniformly from min to max inclusive; the minimum when the range is empty.
int DrawCount(int min, int max) {
  if (max < min) return min;
  // The upper bound of Range is exclusive, hence the max + 1 below. At the int limit that addition
  // would overflow, so the bound is passed unchanged and the limit itself is not drawn.
  if (max == std::numeric_limits<int>::max()) return Rng().Range(min, max);
  return Rng().Range(min, max + 1);
}

Rewards ToRewards(const Config::RewardInfoList& list) { return list.ToList(); }

}  // namespace

// Returns a position in randomList, not a weight. It also returns 0 for an empty list or one
// without a positive weight, so a caller must check the position against its own list before using
// it.
int ProjectUtility::GetRandomIndex(const std::vector<int>& randomList) {
  std::vector<std::pair<int, int64_t>> weights;
  weights.reserve(randomList.size());
  int64_t sum = 0;
  for (size_t i = 0; i < randomList.size(); ++i) {
    // A negative weight counts as 0 but keeps its entry, so the positions still match the caller's
    // list.
    const int64_t weight = std::max(randomList[i], 0);
    weights.emplace_back(static_cast<int>(i), weight);
    sum += weight;
  }
  if (sum <= 0) return 0;
  // The roll below needs sum + 1 to fit an int.
  if (sum >= std::numeric_limits<int>::max()) {
    engine::Log::Warning("GetRandomIndex: the weights add up to {}, past the int range; position 0 is taken", sum);
    return 0;
  }
  // The walk goes from the lightest weight up, subtracting each one passed. For {50, 0, 30, 20}
  // the order is 0, 20, 30, 50; a roll of 35 passes 0, then 20 (leaving 15), and stops at 30,
  // which is position 2. The stable sort keeps equal weights in list order, so a given roll maps
  // to one fixed position.
  std::stable_sort(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // Rolling from 1 rather than 0 keeps entries of weight 0 from being picked.
  int64_t r = Rng().Range(1, static_cast<int>(sum) + 1);
  for (const auto& [position, weight] : weights) {
    if (weight >= r) return position;
    r -= weight;
  }
  // The roll never exceeds the sum, so the loop has returned by now; this only completes the
  // function's paths.
  return 0;
}

// The order matters: GetGachaReward uses a drawn position as an index into the box stage's
// managers in table order. Test group 1 changes only the last four weights; the first four are
// shared.
std::vector<int> ProjectUtility::GetGachaWeights(const Box_RatioData& box) {
  const ABTestSystem* abTest = GameSystems::Current().ABTestSystem;
  const bool groupB = abTest && abTest->CheckABTest(ABTestSystem::ABTest::abtest_gem01, false) == 1;
  return {
      box.manager01_ratio(),
      box.manager02_ratio(),
      box.manager03_ratio(),
      box.manager04_ratio(),
      groupB ? box.manager05_ratio_AB() : box.manager05_ratio(),
      groupB ? box.manager06_ratio_AB() : box.manager06_ratio(),
      groupB ? box.manager07_ratio_AB() : box.manager07_ratio(),
      groupB ? box.manager08_ratio_AB() : box.manager08_ratio(),
  };
}

Rewards ProjectUtility::GetGachaReward(int boxIdx, int openCount) {
  Config::RewardInfoList list;
  const Box_Ratio* boxes = TableOf<Box_Ratio>();
  const Box_RatioData* box = boxes ? boxes->GetData(boxIdx) : nullptr;
  if (!box) {
    engine::Log::Warning("GetGachaReward: Box_Ratio has no row {}", boxIdx);
    return {};
  }
  const std::vector<int> weights = GetGachaWeights(*box);
  std::vector<int> candidates;
  if (const Manager_Info* managers = TableOf<Manager_Info>())
    for (const auto& row : managers->DataList())
      if (row->stage() == box->stage()) candidates.push_back(row->index());
  int missed = 0;
  for (int draw = 0; draw < openCount; ++draw) {
    const int position = GetRandomIndex(weights);
    // There are eight weights whatever the number of managers on the stage. With five managers, a
    // drawn position 6 has no counterpart; that draw is lost, not repeated.
    if (position >= static_cast<int>(candidates.size())) {
      ++missed;
      continue;
    }
    // One draw picks one manager and adds confirmed_card cards of it: three openings of a box with
    // 10 confirmed cards make three additions of 10, possibly for the same manager.
    list.Add(Config::TypeManager, candidates[static_cast<size_t>(position)], BigInteger(int64_t{box->confirmed_card()}));
  }
  if (missed > 0)
    engine::Log::Warning("GetGachaReward: box {} has no manager of stage {} at a drawn position; {} draws add nothing",
                         boxIdx, box->stage(), missed);
  return ToRewards(list);
}

namespace {

// The candidates of a grade: the legendary managers of every stage, or the academy managers of that grade and
// stage.
std::vector<int> ManagersOfGrade(int grade, int stage) {
  std::vector<int> candidates;
  // The legendary grade reads its own table and ignores the stage argument.
  if (grade == ManagerSystem::LegendGrade) {
    if (const Legendary_Manager_Info* legend = TableOf<Legendary_Manager_Info>())
      for (const auto& row : legend->DataList()) candidates.push_back(row->index());
    return candidates;
  }
  if (const Manager_Info* managers = TableOf<Manager_Info>())
    for (const auto& row : managers->DataList())
      if (row->grade() == grade && row->stage() == stage) candidates.push_back(row->index());
  return candidates;
}

}  // namespace

// Returns -1 when the grade has no manager on that stage, so the result needs a check before it is
// used as an index.
int ProjectUtility::GetRandomManagerByGrade(int grade, int stage) {
  const std::vector<int> candidates = ManagersOfGrade(grade, stage);
  return candidates.empty() ? -1 : Pick(candidates);
}

Rewards ProjectUtility::GetRandomManagerRewardByGrade(int grade, int count, int stage) {
  // A legendary pick does not depend on the stage, so it is reset and shows as -1 in the warning.
  // For other grades a negative stage stands for the player's current one, and stays -1 if no user
  // data is loaded.
  if (grade == ManagerSystem::LegendGrade) {
    stage = -1;
  } else if (stage < 0) {
    const UserDataSystem* user = GameSystems::Current().UserData;
    stage = user && user->mainData ? user->mainData->CurStageIdx : -1;
  }
  const std::vector<int> candidates = ManagersOfGrade(grade, stage);
  if (candidates.empty()) {
    if (count > 0) engine::Log::Warning("GetRandomManagerRewardByGrade: no manager of grade {} on stage {}", grade, stage);
    return {};
  }
  Config::RewardInfoList list;
  // The draws are independent and the pool does not shrink, so the same manager can come up
  // several times. A count of 0 or less gives an empty list.
  for (int i = 0; i < count; ++i) list.Add(Config::TypeManager, Pick(candidates), BigInteger(1));
  return ToRewards(list);
}

// Open, or next in line behind an open one. Unlike ManagerFacilityReachable, this has no exemption
// for indices below 1.
bool ProjectUtility::CheckOpenFacility(int idx) { return FacilityOpen(idx) || FacilityOpen(idx - 1); }

// A grade of -1 accepts every grade. Surplus cards are not considered here, unlike in the pools of
// GetSeasonalGachaReward, so a manager who needs no more cards can still be returned; -1 means no
// candidate.
int ProjectUtility::GetSeasonalRandomManager(int grade) {
  const int theme = CurrentTheme();
  std::vector<int> candidates;
  if (const Seasonal_Manager_Info* managers = TableOf<Seasonal_Manager_Info>())
    for (const auto& row : managers->DataList())
      if (row->theme_index() == theme && (grade == -1 || row->grade() == grade) &&
          CheckOpenFacility(row->facility_index()))
        candidates.push_back(row->index());
  return candidates.empty() ? -1 : Pick(candidates);
}

// Filters by theme and reachability only; whether another card would still be of use is not asked.
std::vector<int> ProjectUtility::GetSeasonalRandomFacilityList() {
  const int theme = CurrentTheme();
  std::vector<int> list;
  if (const Seasonal_Facility_Info* facilities = TableOf<Seasonal_Facility_Info>())
    for (const auto& row : facilities->DataList())
      if (row->theme_index() == theme && CheckOpenFacility(row->index())) list.push_back(row->index());
  return list;
}

int ProjectUtility::GetSeasonalRandomFacility() {
  const std::vector<int> list = GetSeasonalRandomFacilityList();
  return list.empty() ? -1 : Pick(list);
}

// Both pools are built once, before the openings, so cards drawn in this call do not remove a
// manager or facility from them. The rewards are only listed and returned; the one thing written
// to the user data here is the first-manager record.
Rewards ProjectUtility::GetSeasonalGachaReward(int boxIdx, int openCount) {
  const Seasonal_Box_Ratio* boxes = TableOf<Seasonal_Box_Ratio>();
  const Seasonal_Box_RatioData* box = boxes ? boxes->GetData(boxIdx) : nullptr;
  if (!box) {
    engine::Log::Warning("GetSeasonalGachaReward: Seasonal_Box_Ratio has no row {}", boxIdx);
    return {};
  }
  const Seasonal_Manager_Info* managerInfo = TableOf<Seasonal_Manager_Info>();
  const int theme = CurrentTheme();
  Config::RewardInfoList list;

  // The managers whose next card is still of use; the first one of the box whatever its facility.
  std::vector<int> managerPool;
  const std::vector<int>& boxManagers = box->seasonal_manager_index();
  // p counts the box's entries, including those without a table row, so the exception for p == 0
  // belongs to the first listed entry and does not pass to the next one if that row is absent.
  for (size_t p = 0; p < boxManagers.size(); ++p) {
    const Seasonal_Manager_InfoData* row = managerInfo ? managerInfo->GetData(boxManagers[p]) : nullptr;
    if (!row) continue;
    if (ManagerCardUseful(row->index()) && (p == 0 || ManagerFacilityReachable(*row)))
      managerPool.push_back(row->index());
  }
  // The theme's facilities whose next card is still of use and that are open or next in line.
  std::vector<int> facilityPool;
  if (const Seasonal_Facility_Info* facilities = TableOf<Seasonal_Facility_Info>()) {
    // Here p counts only rows of the current theme, so the exception goes to the theme's first
    // facility, wherever it stands in the table.
    size_t p = 0;
    for (const auto& row : facilities->DataList()) {
      if (row->theme_index() != theme) continue;
      if (FacilityCardUseful(row->index()) && (p == 0 || CheckOpenFacility(row->index())))
        facilityPool.push_back(row->index());
      ++p;
    }
  }
  // The seasonal boxes give the theme's first manager once.
  UserDataSystem* user = GameSystems::Current().UserData;
  if (box->box_type() >= 9 && box->box_type() <= 11 && user &&
      user->GetRecordValue(Config::RecordKeys::SeasonalFirstManager) == Config::RecordValueDefault && managerInfo) {
    // The gift is the first row of the theme whose index ends in 1, such as 21 but not 22. The
    // record is set only when such a row is found; otherwise a later box can still give it.
    for (const auto& row : managerInfo->DataList())
      if (row->theme_index() == theme && row->index() % 10 == 1) {
        user->SetRecordValue(Config::RecordKeys::SeasonalFirstManager, 1);
        list.Add(Config::RewardTypeInt(RewardType::SManager), row->index(), BigInteger(1));
        break;
      }
  }
  // The first manager is already in the list at this point, so a call with no openings can still
  // return it.
  if (openCount <= 0) return ToRewards(list);

  const size_t lines = box->box_ratio_type().size();
  const bool whole = box->box_ratio_index().size() >= lines && box->box_ratio().size() >= lines &&
                     box->reward_count_min().size() >= lines && box->reward_count_max().size() >= lines;
  if (!whole)
    engine::Log::Warning("GetSeasonalGachaReward: Seasonal_Box_Ratio row {} has lists shorter than box_ratio_type; "
                         "the lines past them are skipped",
                         boxIdx);
  const SeasonalSystem* seasonal = Seasonal();
  // Read once, so all openings of this call pay seasonal money from the same amount.
  const BigInteger offline = seasonal ? seasonal->GetOfflineReward() : BigInteger(0);
  auto addCards = [&list](const std::vector<int>& pool, int cards) {
    if (pool.empty()) return;
    for (int i = 0; i < cards; ++i) list.Add(Config::RewardTypeInt(RewardType::SManager), Pick(pool), BigInteger(1));
  };
  for (int opening = 0; opening < openCount; ++opening) {
    for (size_t i = 0; i < lines; ++i) {
      // Each list is checked for this line by itself, so a row with a short list loses only the
      // lines it does not cover and the rest still roll.
      if (i >= box->box_ratio_index().size() || i >= box->box_ratio().size() || i >= box->reward_count_min().size() ||
          i >= box->reward_count_max().size())
        continue;
      // Each line of the box has its own roll, so one opening can yield several rewards or none.
      const int roll = Rng().Range(0, 100);
      if (box->box_ratio()[i] < roll) continue;
      const int type = box->box_ratio_type()[i];
      const int index = box->box_ratio_index()[i];
      const bool seasonalMoney = type == Config::TypeCurrency && index == Config::IdSeasonalMoney;
      // Without a positive offline reward the payout would be nothing, so the line is dropped
      // before a count is drawn.
      if (seasonalMoney && offline <= BigInteger(0)) continue;
      const int n = DrawCount(box->reward_count_min()[i], box->reward_count_max()[i]);
      // The counts are in hundredths and the fraction is dropped: 250 gives 2 cards, 99 gives
      // none.
      const int cards = n / 100;
      switch (static_cast<RewardType>(type)) {
        case RewardType::SFacility_Random:
          if (!facilityPool.empty())
            for (int c = 0; c < cards; ++c)
              list.Add(Config::RewardTypeInt(RewardType::SFacility), Pick(facilityPool), BigInteger(1));
          break;
        case RewardType::SManager_Random:
          addCards(managerPool, cards);
          break;
        // For this type box_ratio_index holds the wanted grade, not an item index. The pool comes
        // from the box's own managers, and the first one gets no exception here: its facility must
        // be reachable too.
        case RewardType::SManager_Grade: {
          std::vector<int> gradePool;
          for (int managerIdx : boxManagers) {
            const Seasonal_Manager_InfoData* row = managerInfo ? managerInfo->GetData(managerIdx) : nullptr;
            if (row && ManagerCardUseful(managerIdx) && row->grade() == index && ManagerFacilityReachable(*row))
              gradePool.push_back(managerIdx);
          }
          addCards(gradePool, cards);
          break;
        }
        default:
          // For seasonal money n is a percentage of the offline reward, used undivided: 250 with
          // an offline reward of 1000 pays 2500. Multiplying before dividing keeps small amounts
          // from vanishing. Other types keep their type and index and get the card count as the
          // amount.
          if (seasonalMoney)
            list.Add(type, index, BigInteger(int64_t{n}) * offline / BigInteger(int64_t{100}));
          else
            list.Add(type, index, BigInteger(int64_t{cards}));
          break;
      }
    }
  }
  return ToRewards(list);
}

}  // namespace Kestrune
