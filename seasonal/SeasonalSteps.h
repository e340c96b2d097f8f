/*
 * Reads a theme's milestone steps from the step table and keeps no state of its own. Callers take
 * Rows first, then pass single rows to Rewards or the whole list to TopStep. The row pointers are
 * borrowed from the table, so they must not outlive its rows.
 */
#pragma once

#include <vector>

#include "core/config/Config.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"

namespace Kestrune::SeasonalSteps {

// The milestone rows of `theme`, in table order.
inline std::vector<const Seasonal_StepData*> Rows(const Tables* tables, int theme) {
  std::vector<const Seasonal_StepData*> rows;
  const auto* steps = tables ? tables->GetTable<Seasonal_Step>() : nullptr;
  if (!steps) return rows;
  for (size_t i = 0; i < steps->RowCount(); ++i)
    if (const auto* row = static_cast<const Seasonal_StepData*>(steps->RowAt(i)); row && row->theme_index() == theme)
      rows.push_back(row);
  return rows;
}

// The row's rewards in order; the three lists are cut to the shortest.
inline std::vector<Config::RewardInfo> Rewards(const Seasonal_StepData& row) {
  std::vector<Config::RewardInfo> out;
  const auto& type = row.step_reward_type();
  const auto& idx = row.step_reward_index();
  const auto& value = row.step_reward_value();
  // With 3 types, 3 indices and 2 values, two rewards come out.
  for (size_t i = 0; i < type.size() && i < idx.size() && i < value.size(); ++i)
    out.emplace_back(type[i], idx[i], engine::BigInteger(value[i]));
  return out;
}

// Compares step numbers instead of taking the last row, so table order does not matter: 1, 3, 2
// gives 3. An empty list gives 0.
inline int TopStep(const std::vector<const Seasonal_StepData*>& rows) {
  int top = 0;
  for (const auto* row : rows)
    if (row->step() > top) top = row->step();
  return top;
}

}  // namespace Kestrune::SeasonalSteps
