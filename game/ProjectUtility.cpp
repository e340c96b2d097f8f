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
#include "player/ClassData.h"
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
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The main stage record of the running game, or null.
StageData* MainStage() {
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user || !user->mainData) return nullptr;
  return user->mainData->StageData.get();
}

int MainFame() {
  StageData* stage = MainStage();
  return stage ? stage->FamePoint.Value() : 0;
}

}  // namespace

engine::DateTime ProjectUtility::GetNextResetTime(engine::DateTime date, int resetTime) {
  engine::DateTime day = date.Date();
  if (date.Hour() >= resetTime) day = day.AddDays(1);
  return engine::DateTime::SpecifyKind(day.AddHours(resetTime), date.Kind());
}

engine::DateTime ProjectUtility::GetNextResetDay(engine::DateTime now, engine::DayOfWeek resetDay) {
  int days = (static_cast<int>(resetDay) - static_cast<int>(now.DayOfWeek()) + 7) % 7;
  if (days == 0) days = 7;
  return engine::DateTime::SpecifyKind(now.Date().AddDays(days).AddHours(9), now.Kind());
}

int ProjectUtility::RemainCalculatetime(engine::DateTime starttime, int limittime) {
  const int64_t elapsed = (TimeSystem::GetCurTime() - starttime).Ticks() / engine::TimeSpan::TicksPerSecond;
  const int64_t remain = static_cast<int64_t>(limittime) - elapsed;
  if (remain > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (remain < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(remain);
}

int64_t ProjectUtility::GetDiffTimeByStageStartTime() {
  const std::string stored = engine::PreferenceStore::Default().GetString(kStageClearTimeKey);
  int64_t ticks = 0;
  if (stored.empty() || !ParseInt64(stored, ticks)) return 0;
  // The clock's ticks are never negative, so only a stored value far below zero could overflow the difference.
  const int64_t now = TimeSystem::GetCurTime().Ticks();
  if (ticks < 0 && now > std::numeric_limits<int64_t>::max() + ticks) return 0;
  return (now - ticks) / engine::TimeSpan::TicksPerSecond;
}

const std::vector<std::vector<int>> ProjectUtility::fameMLogArr = {
    {},
    {100, 200, 300, 400, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500},
};


int ProjectUtility::GetLogMainStage() {
  const GameSystems& systems = GameSystems::Current();
  UserDataSystem* user = systems.UserData;
  if (systems.CurGameType == GameType::Seasonal && user && user->seasonalData &&
      user->seasonalData->themeIdx != -1)
    return user->seasonalData->themeIdx;
  StageData* stage = MainStage();
  return stage ? stage->StageIdx : 0;
}

void ProjectUtility::PlayGoodsEffect(int rewardType, int rewardIdx, const engine::BigInteger& value,
                                     bool /*isCenterStart*/, std::function<void()> OnEnd,
                                     const std::string& /*viewText*/, bool /*ispopup*/, engine::Vector3 /*startPos*/,
                                     float /*delay*/, engine::Vector3 /*endPos*/, float /*delayOnEnd*/, bool reward,
                                     bool /*underOrder*/) {
  if (reward)
    if (UserDataSystem* user = GameSystems::Current().UserData) user->SetReward(rewardType, rewardIdx, value, true);
  if (OnEnd) OnEnd();
}

void ProjectUtility::SendGetGemLogCheck(int type, int idx, const engine::BigInteger& amount,
                                        Config::GemLogPlace place) {
  if (type != Config::TypeCurrency || idx != Config::IdCash) return;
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
  if (stageIdx < 0 || static_cast<size_t>(stageIdx) >= fameMLogArr.size()) return;
  const std::vector<int>& thresholds = fameMLogArr[static_cast<size_t>(stageIdx)];
  const int size = static_cast<int>(thresholds.size());

  int p = user->GetRecordValue(Config::RecordKeys::LogFameAchieve, stageIdx);
  if (p < 0) {
    // The first fame change of the stage: milestones already behind count as sent.
    p = 0;
    while (p < size && fame >= thresholds[static_cast<size_t>(p)]) {
      ++p;
      user->SetRecordValue(Config::RecordKeys::LogFameAchieve, p, stageIdx);
    }
  }
  if (p >= size || fame < thresholds[static_cast<size_t>(p)]) return;
  user->SetRecordValue(Config::RecordKeys::LogFameAchieve, p + 1, stageIdx);
  KrAnalyticsProp::AllEvent(IngameEventType::None,
                            fmt::format("m_{0}_stage_{1}", stageIdx, thresholds[static_cast<size_t>(p)]),
                            {KrParameter("time", int64_t{stage->StagePlayTime()})});
}

engine::BigInteger ProjectUtility::GetAcademyReward() { return GetClassRewardTotal(); }

engine::BigInteger ProjectUtility::GetClassRewardTotal() {
  engine::BigInteger total(0);
  if (StageData* stage = MainStage())
    for (const auto& record : stage->ClassDataList)
      if (record) total += GetClassReward(record->idx);
  return total;
}

engine::BigInteger ProjectUtility::GetAdmissionSlotRewardNow(const Admissions_OfficeData* row, int index) {
  (void)index;  // the percentages that read it come with the offline reward
  if (!row) return engine::BigInteger(0);
  engine::BigInteger reward(row->base_get_gold());
  const StageData* stage = MainStage();
  if (!stage) return reward;
  for (int classIdx : row->class_add_gold_index())
    for (const auto& record : stage->ClassDataList)
      if (record && record->idx == classIdx && record->isOpen.Value()) {
        reward += row->class_add_gold_value();
        break;
      }
  return reward;
}

engine::BigInteger ProjectUtility::GetClassReward(int idx) {
  GameRoot* root = GameRoot::GetInstance();
  StageData* stage = MainStage();
  if (!root || !stage) return engine::BigInteger(0);
  std::shared_ptr<ClassData> record;
  for (const auto& r : stage->ClassDataList)
    if (r && r->idx == idx) record = r;
  if (!record || !record->isOpen.Value() || record->levelProp.size() <= static_cast<size_t>(Config::ClassLevelIndexTime))
    return engine::BigInteger(0);
  auto level = [&](int i) {
    const auto& value = record->levelProp[static_cast<size_t>(i)];
    return value ? value->Value() : 0;
  };
  StageSupportManager& support = root->StageSupportManager();
  const float time = support.GetClassTimeValue(idx, level(Config::ClassLevelIndexTime));
  const engine::BigInteger money = support.GetClassReward(idx, level(Config::ClassLevelIndexStep));
  if (!(time > 0) || money < 0) return engine::BigInteger(0);
  const float rate = 60.0f / time * 1000.0f;
  return engine::BigInteger(static_cast<double>(rate)) * money * level(Config::ClassLevelIndexSeat) / 1000;
}

bool ProjectUtility::CheckOfflineReward(const std::function<void()>& /*onClose*/, bool /*onPause*/) { return false; }

}  // namespace Kestrune

namespace Kestrune {

void ProjectUtility::ChangeTimeStr() {
  const Kestrune::Localize* texts = Config::Localize();
  str_seconds = LocalizeExtension::GetString(texts, "str_second_time");
  str_minute = LocalizeExtension::GetString(texts, "str_minute_time");
  str_hour = LocalizeExtension::GetString(texts, "str_hour_time");
  str_day = LocalizeExtension::GetString(texts, "str_day_time");
}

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
  auto raw = [&row](const char* key) {
    const DefineData* found = row(key);
    return found ? found->value() : 0;
  };
  auto truncated = [&row, define](const char* key) {
    return row(key) ? static_cast<int>(DefineExtension::FValue(define, key)) : 0;
  };
  OfflineTimeMin = truncated("offline_reward_min_time");
  OfflineTimeMax = truncated("offline_reward_max_time");
  starter_package_add_offline_time = raw("starter_package_add_offline_time");
  offline_package_time = raw("offline_package_time");
  BoxOpenLimit = truncated("shop_boxs_open_limit");
}

int32_t ProjectUtility::ThousandthsOf(float value) {
  const float scaled = value * 1000.0f;
  if (std::isnan(scaled)) return 0;
  // 2^31 is exactly representable as a float; anything at or past it (or below -2^31) saturates.
  if (scaled >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

engine::BigInteger ProjectUtility::Multiply(const engine::BigInteger& value1, float value2) {
  return value1 * engine::BigInteger(static_cast<int64_t>(ThousandthsOf(value2))) / engine::BigInteger(int64_t{1000});
}

engine::BigInteger ProjectUtility::MultiplyPercent(const engine::BigInteger& value1, float value2) {
  return value1 * engine::BigInteger(static_cast<int64_t>(ThousandthsOf(value2))) /
         engine::BigInteger(int64_t{100000});
}

}  // namespace Kestrune
