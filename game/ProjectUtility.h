#pragma once

#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"

namespace Kestrune {

// Shared game functions.
class ProjectUtility {
 public:
  // The next `resetTime` o'clock after `date`: today when the hour of `date` is below it, else tomorrow (so at
  // exactly 09:00 the next reset is a day away).
  static engine::DateTime GetNextResetTime(engine::DateTime date, int resetTime = 9);

  // The fame thresholds of the marketing milestones, by main stage number.
  static const std::vector<std::vector<int>> fameMLogArr;

  // The stage events report: the seasonal theme while the seasonal mode runs a theme, else the main stage.
  static int GetLogMainStage();
  // "m_get_gem" for a grant of gems (currency Cash), with where they came from; nothing for other rewards.
  static void SendGetGemLogCheck(int type, int idx, const engine::BigInteger& amount, Config::GemLogPlace place);
  static void SendGetGemLogCheck(const Config::RewardInfo& reward, Config::GemLogPlace place);
  // The fame milestone of the current stage that `fame` (the new total) reaches next, at most one per call.
  // The first call of a stage only marks the milestones already passed, without sending them.
  static void SendMarketingLogByFame(int fame);
  // The academy's income per minute. The rooms' incomes come with the economy; until then it is 0.
  static engine::BigInteger GetAcademyReward();
};

}  // namespace Kestrune
