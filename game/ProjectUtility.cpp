/*
 * Gives the rest of the game its reset times, offline limits, income figures and progress events.
 * Income is worked out per minute for the main stage: GetAcademyReward adds up the room kinds, and
 * each room's getter finds its saved record, reads time and money from the StageSupportManager and
 * lets Income combine them. Where the root, the user data or the record is missing, the income
 * getters answer 0. Init copies limits from the Define table into static members, so the tables
 * have to be loaded before it runs. Multiply and MultiplyPercent scale big integers by a float
 * through whole thousandths.
 */
#include "game/ProjectUtility.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <string>
#include <string_view>

#include "academy/economy/StageSupportManager.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "engine/base/TimeSpan.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/TimeSystem.h"
#include "academy/economy/SlotCurves.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StoreData.h"
#include "progression/TrophySystem.h"
#include "player/SaturatingInt.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {

namespace {
// A signed 64-bit integer in decimal, blanks around it and a leading sign allowed, as the preference was written.
bool ParseInt64(std::string_view text, int64_t& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so one leading plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: the error code catches a missing or overflowing number, and the end
  // position catches trailing text, as in "12x".
  return ec == std::errc() && end == text.data() + text.size();
}

// The main stage record of the running game, or null.
StageData* MainStage() {
  // Reads mainData whatever the current mode is, so the seasonal event's progress does not enter
  // the income figures.
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user || !user->mainData) return nullptr;
  return user->mainData->StageData.get();
}

int MainFame() {
  StageData* stage = MainStage();
  return stage ? stage->FamePoint.Value() : 0;
}

}  // namespace

// The result is later than `date`: for a reset at 9, 08:59 gives 9:00 the same day, while 9:00
// sharp or 10:30 gives 9:00 the next day. SpecifyKind puts the kind of `date` back on the result.
engine::DateTime ProjectUtility::GetNextResetTime(engine::DateTime date, int resetTime) {
  engine::DateTime day = date.Date();
  if (date.Hour() >= resetTime) day = day.AddDays(1);
  return engine::DateTime::SpecifyKind(day.AddHours(resetTime), date.Kind());
}

engine::DateTime ProjectUtility::GetNextResetDay(engine::DateTime now, engine::DayOfWeek resetDay) {
  // Adding 7 keeps the remainder from going negative: from Wednesday to Monday is (-2 + 7) % 7 = 5
  // days. A distance of 0 becomes 7, so the result falls on a later date.
  int days = (static_cast<int>(resetDay) - static_cast<int>(now.DayOfWeek()) + 7) % 7;
  if (days == 0) days = 7;
  return engine::DateTime::SpecifyKind(now.Date().AddDays(days).AddHours(9), now.Kind());
}

// Seconds left of `limittime`, negative once it has run out: a limit of 3600 leaves 2600 after
// 1000 seconds and -400 after 4000.
int ProjectUtility::RemainCalculatetime(engine::DateTime starttime, int limittime) {
  const int64_t elapsed = (TimeSystem::GetCurTime() - starttime).Ticks() / engine::TimeSpan::TicksPerSecond;
  const int64_t remain = static_cast<int64_t>(limittime) - elapsed;
  // The difference is taken in 64 bits and clamped, because a start time far from now would not
  // fit the int returned.
  if (remain > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (remain < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(remain);
}

// Whole seconds since the stored time, or 0 when nothing is stored or the text is not a number. A
// stored time later than now gives a negative result.
int64_t ProjectUtility::GetDiffTimeByStageStartTime() {
  const std::string stored = engine::PreferenceStore::Default().GetString(kStageClearTimeKey);
  int64_t ticks = 0;
  if (stored.empty() || !ParseInt64(stored, ticks)) return 0;
  // The clock's ticks are never negative, so only a stored value far below zero could overflow the difference.
  const int64_t now = TimeSystem::GetCurTime().Ticks();
  // Subtracting a negative value adds, so the limit is tested before the subtraction. The sum on
  // the right cannot overflow, as `ticks` is below zero there.
  if (ticks < 0 && now > std::numeric_limits<int64_t>::max() + ticks) return 0;
  return (now - ticks) / engine::TimeSpan::TicksPerSecond;
}

// Fame milestones, one row per StageIdx; row 0 is empty, so stage 0 sends none. Each row must stay
// in ascending order, because SendMarketingLogByFame walks it from the front. The player's record
// holds a position in the row, not a fame value, so inserting or removing an entry changes what
// positions already recorded refer to.
const std::vector<std::vector<int>> ProjectUtility::fameMLogArr = {
    {},
    {100, 200, 300, 400, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
};


// In the seasonal mode this is the theme's index, not the main stage's. A theme of -1 means none
// is set and falls back to the main stage.
int ProjectUtility::GetLogMainStage() {
  const GameSystems& systems = GameSystems::Current();
  UserDataSystem* user = systems.UserData;
  if (systems.CurGameType == GameType::Seasonal && user && user->seasonalData &&
      user->seasonalData->themeIdx != -1)
    return user->seasonalData->themeIdx;
  StageData* stage = MainStage();
  return stage ? stage->StageIdx : 0;
}

void ProjectUtility::SendGetGemLogCheck(int type, int idx, const engine::BigInteger& amount,
                                        Config::GemLogPlace place) {
  // Anything but the cash currency is ignored, so callers can pass every reward without testing
  // its kind.
  if (type != Config::TypeCurrency || idx != Config::IdCash) return;
  // The event carries an int, so larger amounts are held at its limit instead of wrapping round.
  const int amt = SaturatingInt(amount.ToInt64());
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_get_gem",
                            {KrParameter("stage", int64_t{GetLogMainStage()}), KrParameter("lv", int64_t{MainFame()}),
                             KrParameter("amt", int64_t{amt}), KrParameter("place", EnumToString(place))});
}

void ProjectUtility::SendGetGemLogCheck(const Config::RewardInfo& reward, Config::GemLogPlace place) {
  SendGetGemLogCheck(reward.type, reward.idx, reward.value, place);
}

void ProjectUtility::SendMarketingLogByFame(int fame) {
  UserDataSystem* user = GameSystems::Current().UserData;
  StageData* stage = MainStage();
  if (!user || !stage || fameMLogArr.empty()) return;
  const int stageIdx = stage->StageIdx;
  // A stage without a row in the table sends nothing.
  if (stageIdx < 0 || static_cast<size_t>(stageIdx) >= fameMLogArr.size()) return;
  const std::vector<int>& thresholds = fameMLogArr[static_cast<size_t>(stageIdx)];
  const int size = static_cast<int>(thresholds.size());

  // The record is the position of the next milestone to send; a negative value means that no
  // position is recorded for this stage.
  int p = user->GetRecordValue(Config::RecordKeys::LogFameAchieve, stageIdx);
  if (p < 0) {
    // The first fame change of the stage: milestones already behind count as sent.
    p = 0;
    while (p < size && fame >= thresholds[static_cast<size_t>(p)]) {
      ++p;
      user->SetRecordValue(Config::RecordKeys::LogFameAchieve, p, stageIdx);
    }
  }
  // One call sends at most one milestone. On stage 1 with position 2 and fame 450, the event is
  // m_1_stage_300 and the position becomes 3; the milestone at 400 is left to the next call.
  if (p >= size || fame < thresholds[static_cast<size_t>(p)]) return;
  user->SetRecordValue(Config::RecordKeys::LogFameAchieve, p + 1, stageIdx);
  KrAnalyticsProp::AllEvent(IngameEventType::None,
                            fmt::format("m_{0}_stage_{1}", stageIdx, thresholds[static_cast<size_t>(p)]),
                            {KrParameter("time", int64_t{stage->StagePlayTime()})});
}

namespace {

// The per-minute income of one room: `rate` services a minute, times 1000 in single precision, truncated into a
// big integer, times the money per service and the places, over 1000. A rate that is not a positive number (a
// time of 0 or below, a missing curve's -1) or money not worked out (-1) earns nothing rather than a negative or
// endless income.
engine::BigInteger Income(float rate, const engine::BigInteger& money, int places) {
  // Written as !(rate > 0) so that a NaN rate is caught too; rate <= 0 would let it through.
  if (!(rate > 0) || !std::isfinite(rate) || money <= engine::BigInteger(0) || places <= 0) return engine::BigInteger(0);
  // With 7 seconds a service the rate is 8.571..., kept as 8571. At 20 money and 3 places that is
  // 8571 * 20 * 3 / 1000 = 514 a minute. The division comes last, so only one fraction of money is
  // lost.
  const float thousandfold = rate * 1000.0f;
  return engine::BigInteger(static_cast<double>(thousandfold)) * money * engine::BigInteger(int64_t{places}) /
         engine::BigInteger(int64_t{1000});
}

// 60 seconds over the time of one service.
float PerMinute(float seconds) { return seconds > 0 ? 60.0f / seconds : 0.0f; }

// Goes through the root, while MainStage goes through GameSystems, so one can be null without the
// other and the getters below test both.
StageSupportManager* Economy() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->StageSupportManager() : nullptr;
}

// Empty entries are skipped. Only the idx is handed on, and the getter looks the record up again
// by it.
template <class List, class Getter>
engine::BigInteger SumOver(const List& records, Getter one) {
  engine::BigInteger total(0);
  for (const auto& record : records)
    if (record) total += one(record->idx);
  return total;
}

}  // namespace

// Money per minute over every room kind of the main stage. The offline reward multiplies it by
// seconds and divides by 60, so a change of unit here has to be made there as well.
engine::BigInteger ProjectUtility::GetAcademyReward() {
  return GetClassRewardTotal() + GetAdmissionReward() + GetHouseRewardTotal() + GetCafeteriaRewardTotal() +
         GetLibraryRewardTotal() + GetStoreRewardTotal();
}

engine::BigInteger ProjectUtility::GetClassRewardTotal() {
  StageData* stage = MainStage();
  return stage ? SumOver(stage->ClassDataList, [](int idx) { return GetClassReward(idx); }) : engine::BigInteger(0);
}

engine::BigInteger ProjectUtility::GetClassReward(int idx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  if (!support || !stage) return engine::BigInteger(0);
  std::shared_ptr<ClassData> record = stage->GetClassData(idx);
  // The size is tested against the time index alone, so that index has to stay the highest of the
  // three read below.
  if (!record || !record->isOpen.Value() || record->levelProp.size() <= static_cast<size_t>(Config::ClassLevelIndexTime))
    return engine::BigInteger(0);
  auto level = [&](int i) {
    const auto& value = record->levelProp[static_cast<size_t>(i)];
    // An empty entry reads as level 0.
    return value ? value->Value() : 0;
  };
  // The seat level itself is the number of places, so a class at seat level 0 earns nothing.
  return Income(PerMinute(support->GetClassTimeValue(idx, level(Config::ClassLevelIndexTime))),
                support->GetClassReward(idx, level(Config::ClassLevelIndexStep)), level(Config::ClassLevelIndexSeat));
}

engine::BigInteger ProjectUtility::GetAdmissionReward() {
  StageData* stage = MainStage();
  engine::BigInteger total(0);
  if (!stage || !stage->AdmissionData) return total;
  const int slots = stage->AdmissionData->slotLevelProp.Count();
  for (int s = 0; s < slots; ++s) total += GetAdmissionSlotReward(s);
  return total;
}

engine::BigInteger ProjectUtility::GetAdmissionSlotReward(int slotIdx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  // The slot is checked here because it indexes the saved levels directly further down.
  if (!support || !stage || !stage->AdmissionData || slotIdx < 0 ||
      slotIdx >= stage->AdmissionData->slotLevelProp.Count())
    return engine::BigInteger(0);
  const auto& level = stage->AdmissionData->slotLevelProp.Items()[static_cast<size_t>(slotIdx)];
  // Seconds per student, as for every other room: taken as a rate, a slower desk would pay more.
  const float seconds =
      Admissions_OfficeExtension::GetLevelTime(support->admissionOffice(), slotIdx, level ? level->Value() : 0);
  // A null row makes the next method look up the slot's own row. A desk serves one student at a
  // time, hence one place.
  return Income(PerMinute(seconds), GetAdmissionSlotRewardNow(nullptr, slotIdx), 1);
}

// Money for one student at the slot: the row's base, plus a fixed extra for each listed class that
// is open, plus a percentage. `td` may be null, and then the row of the current stage is used.
engine::BigInteger ProjectUtility::GetAdmissionSlotRewardNow(const Admissions_OfficeData* td, int slotIdx) {
  StageData* stage = MainStage();
  GameRoot* root = GameRoot::GetInstance();
  if (!td) {
    const Admissions_Office* table = root ? root->StageSupportManager().admissionOffice() : nullptr;
    // The table numbers its slots from 1, while slotIdx starts at 0.
    td = table && stage ? table->GetData({slotIdx + 1, stage->StageIdx}) : nullptr;
  }
  if (!td) return engine::BigInteger(0);
  engine::BigInteger sum(int64_t{td->base_get_gold()});
  for (int classIdx : td->class_add_gold_index()) {
    std::shared_ptr<ClassData> record = stage ? stage->GetClassData(classIdx) : nullptr;
    if (record && record->isOpen.Value()) sum += engine::BigInteger(int64_t{td->class_add_gold_value()});
  }
  // The two percentages are added and applied once, not one on top of the other. Base 100 with two
  // open classes at 20 gives 140; 10 and 5 percent add 21, making 161.
  int64_t percent = 0;
  if (root)
    percent = int64_t{root->MagicStoneSystem().GetValueAbility(AbilityType::Main_Reward_Admission, false)} +
              root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room);
  return sum + sum * engine::BigInteger(percent) / engine::BigInteger(int64_t{100});
}

engine::BigInteger ProjectUtility::GetHouseRewardTotal() {
  StageData* stage = MainStage();
  return stage ? SumOver(stage->HouseDataList, [](int idx) { return GetHouseReward(idx); }) : engine::BigInteger(0);
}

engine::BigInteger ProjectUtility::GetHouseReward(int idx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(idx) : nullptr;
  // A house was found only if the stage exists, so `stage` needs no further test below.
  if (!support || !house || !house->isOpen.Value()) return engine::BigInteger(0);
  // The supervisor speeds its houses up; the last one naming the house wins.
  float a = 1.0f;
  const House_Supervisor* supervisors = support->houseSupervisor();
  for (const auto& supervisor : stage->SupervisorDataList) {
    if (!supervisor || !supervisors) continue;
    const House_SupervisorData* row = supervisors->GetData({supervisor->idx, stage->StageIdx});
    if (!row) continue;
    // `a` is a factor on the time, so a smaller value means more income. With a = 0.5 and b = 30
    // the rate is 60 / 0.5 / 30 = 4 a minute.
    for (int houseIdx : row->house_index())
      if (houseIdx == idx) a = support->GetSupervisorLevelTime(supervisor->idx, supervisor->level.Value());
  }
  float b = support->GetHouseTimeLevel(idx, house->timeLevel.Value());
  if (b == -1.0f) {
    // A saved time level past the curve's end is repaired to its last level.
    const int maxLevel = support->GetHouseTimeMaxLevel(idx);
    // A negative maximum means there is no curve to repair against, so the saved level is left
    // alone.
    if (maxLevel >= 0 && house->timeLevel.Value() > maxLevel) {
      engine::Log::Warning("ProjectUtility: house {} had time level {} past its maximum {}; lowered", idx,
                           house->timeLevel.Value(), maxLevel);
      // This getter writes to the player's record. Once lowered, the level no longer exceeds the
      // maximum, so the warning does not repeat at each income calculation.
      house->timeLevel.SetValue(maxLevel);
      b = support->GetHouseTimeLevel(idx, maxLevel);
    }
  }
  // A house below its curve's range keeps b = -1: it earns nothing rather than a negative income.
  const float rate = a > 0 && b > 0 ? 60.0f / a / b : 0.0f;
  // The bed value is the number of places, so a house without beds earns nothing.
  return Income(rate, support->GetHouseTotalReward(idx), house->bed.Value());
}

engine::BigInteger ProjectUtility::GetCafeteriaRewardTotal() {
  StageData* stage = MainStage();
  return stage ? SumOver(stage->CafeteriaDataList, [](int idx) { return GetCafeteriaReward(idx); })
               : engine::BigInteger(0);
}

engine::BigInteger ProjectUtility::GetCafeteriaReward(int idx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  std::shared_ptr<CafeteriaData> room = stage ? stage->GetCafeteriaData(idx) : nullptr;
  if (!support || !room || !room->isOpen.Value()) return engine::BigInteger(0);
  // Two seats count on top of those the table level adds: 3 added seats make 5 places.
  return Income(PerMinute(support->GetCafeteriaTimeLevel(idx, room->timeLevel.Value())),
                support->GetCafeteriaTotalReward(idx),
                support->GetCafeteriaTableAddSeatLevel(idx, room->tablelevel.Value()) + 2);
}

engine::BigInteger ProjectUtility::GetLibraryRewardTotal() {
  StageData* stage = MainStage();
  return stage ? SumOver(stage->LibraryDataList, [](int idx) { return GetLibraryReward(idx); })
               : engine::BigInteger(0);
}

engine::BigInteger ProjectUtility::GetLibraryReward(int idx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  std::shared_ptr<LibraryData> room = stage ? stage->GetLibraryData(idx) : nullptr;
  if (!support || !room || !room->isOpen.Value()) return engine::BigInteger(0);
  // As in the classes, the seat level is the number of places.
  return Income(PerMinute(support->GetLibraryTimeLevel(idx, room->timeLevel.Value())),
                support->GetLibraryTotalReward(idx), room->seatlevel.Value());
}

engine::BigInteger ProjectUtility::GetStoreRewardTotal() {
  StageData* stage = MainStage();
  return stage ? SumOver(stage->StoreDataList, [](int idx) { return GetStoreReward(idx); }) : engine::BigInteger(0);
}

engine::BigInteger ProjectUtility::GetStoreReward(int idx) {
  StageData* stage = MainStage();
  StageSupportManager* support = Economy();
  std::shared_ptr<StoreData> room = stage ? stage->GetStoreData(idx) : nullptr;
  if (!support || !room || !room->isOpen.Value()) return engine::BigInteger(0);
  // A customer takes both times one after the other: 2 seconds to pay and 4 to look make 6, which
  // is 10 customers a minute.
  const float pay = support->GetStorePayTimeLevel(idx, room->payLevel.Value());
  const float view = support->GetStoreViewTimeLevel(idx, room->viewLevel.Value());
  // Either time missing (-1) leaves the sum meaningless.
  const float seconds = pay > 0 && view > 0 ? pay + view : 0.0f;
  return Income(PerMinute(seconds), support->GetStoreTotalReward(idx), 1);
}

}  // namespace Kestrune

namespace Kestrune {

// The unit words are kept in static members, so they stay in the old language until this is called
// again.
void ProjectUtility::ChangeTimeStr() {
  const Kestrune::Localize* texts = Config::Localize();
  str_seconds = LocalizeExtension::GetString(texts, "str_second_time");
  str_minute = LocalizeExtension::GetString(texts, "str_minute_time");
  str_hour = LocalizeExtension::GetString(texts, "str_hour_time");
  str_day = LocalizeExtension::GetString(texts, "str_day_time");
}

// Without loaded tables every limit is set to 0, with a warning for each row.
void ProjectUtility::Init() {
  ChangeTimeStr();
  const Tables* tables = Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  // A missing row reads 0, and says so: an offline reward limit of 0 would quietly change the game.
  auto row = [define](const char* key) -> const DefineData* {
    const DefineData* found = define ? define->GetData(key) : nullptr;
    if (!found) engine::Log::Warning("ProjectUtility: the Define row \"{}\" is missing; it reads 0", key);
    return found;
  };
  // Takes the row's stored value as it is, unlike `truncated` below, which goes through FValue and
  // drops the fraction. Which of the two suits a key depends on how its row is stored, so they are
  // not interchangeable.
  auto raw = [&row](const char* key) {
    const DefineData* found = row(key);
    return found ? found->value() : 0;
  };
  auto truncated = [&row, define](const char* key) {
    // Calling row first gives the warning and keeps FValue from being asked for a missing row.
    return row(key) ? static_cast<int>(DefineExtension::FValue(define, key)) : 0;
  };
  OfflineTimeMin = truncated("offline_reward_min_time");
  // The base cap of the offline reward; the popup shows its premium parts when the player's own
  // cap is above it.
  OfflineTimeMax = truncated("offline_reward_max_time");
  starter_package_add_offline_time = raw("starter_package_add_offline_time");
  offline_package_time = raw("offline_package_time");
  BoxOpenLimit = truncated("shop_boxs_open_limit");
  // Read when the offline reward is worked out; said here, once, when one is missing.
  for (const char* key : {"offline_reward_gold", "offline_reward_ab_b", "offline_reward_ab_c", "offline_reward_ad_gold",
                          "offline_reward_ad_gold_ab_b", "offline_reward_ad_gold_ab_c"})
    row(key);
}

int32_t ProjectUtility::ThousandthsOf(float value) {
  const float scaled = value * 1000.0f;
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so these cases are
  // settled before the cast.
  if (std::isnan(scaled)) return 0;
  // 2^31 is exactly representable as a float; anything at or past it (or below -2^31) saturates.
  if (scaled >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  // The cast cuts toward zero: 2.5 gives 2500, and 0.0019 gives 1.
  return static_cast<int32_t>(scaled);
}

// The factor is reduced to whole thousandths so that the big integer is never turned into a float:
// 150 times 1.5 is 150 * 1500 / 1000 = 225. Factors below a thousandth count as 0, and very large
// ones stop at the int32 limit.
engine::BigInteger ProjectUtility::Multiply(const engine::BigInteger& value1, float value2) {
  return value1 * engine::BigInteger(static_cast<int64_t>(ThousandthsOf(value2))) / engine::BigInteger(int64_t{1000});
}

// `value2` is a percentage, hence the extra 100 in the divisor: 12.5 percent of 200 is 200 * 12500
// / 100000 = 25.
engine::BigInteger ProjectUtility::MultiplyPercent(const engine::BigInteger& value1, float value2) {
  return value1 * engine::BigInteger(static_cast<int64_t>(ThousandthsOf(value2))) /
         engine::BigInteger(int64_t{100000});
}

}  // namespace Kestrune
