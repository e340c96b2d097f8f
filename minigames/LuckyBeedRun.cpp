/*
 * Plays a bead-picking game round by round on a record held by reference, so most results show up
 * as changes to data_. A round goes through LayOut and then Pick. A win banks the reward and
 * empties the layout, and Next has to lay out the following round before Pick accepts again. A
 * loss keeps the layout and sets State::Fail, from which Continue returns to the same round. The
 * random draw decides the outcome first, and the fail faces are then rearranged to agree with it.
 */
#include "minigames/LuckyBeedRun.h"

#include <algorithm>
#include <utility>

#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "player/MiniGameData.h"

namespace Kestrune {

using State = MiniGameLuckyBeedState;

int LuckyBeedRun::RoundCount() const {
  const Minigame_Lucky_Beed* table = tables_.GetTable<Minigame_Lucky_Beed>();
  int rounds = 0;
  if (table)
    for (const auto& row : table->DataList()) rounds = std::max(rounds, row->round());
  return rounds;
}

const Minigame_Lucky_BeedData* LuckyBeedRun::CurRow() const {
  const Minigame_Lucky_Beed* table = tables_.GetTable<Minigame_Lucky_Beed>();
  return table ? table->GetData(data_.round) : nullptr;
}

int LuckyBeedRun::FailPercent() const {
  if (continued_) return 0;
  const Minigame_Lucky_BeedData* row = CurRow();
  return row ? row->fail_beed_percent() : 0;
}

// Without table rows RoundCount is 0, so the first round already counts as the last.
bool LuckyBeedRun::IsLastRound() const { return data_.round >= RoundCount(); }

bool LuckyBeedRun::LayOut(const engine::BigInteger& income) {
  // A non-empty curReward is a layout already drawn. A repeated call keeps it and leaves opened_
  // and continued_ alone.
  if (data_.curReward.empty()) {
    std::vector<const Minigame_Lucky_Beed_CurrencyData*> rows;
    if (const Minigame_Lucky_Beed_Currency* table = tables_.GetTable<Minigame_Lucky_Beed_Currency>())
      for (const auto& row : table->DataList())
        if (row->round() == data_.round && !row->currency_value().empty()) rows.push_back(row.get());
    if (static_cast<int>(rows.size()) < beadCount_) {
      engine::Log::Warning("LuckyBeed: Minigame_Lucky_Beed_Currency round {} has {} rows for {} beads", data_.round,
                           rows.size(), beadCount_);
      return false;
    }
    // Surplus rows are dropped at random: 7 rows for 5 beads lose two, so which rewards appear
    // varies as well as their order.
    while (static_cast<int>(rows.size()) > beadCount_)
      rows.erase(rows.begin() + random_.Range(0, static_cast<int>(rows.size())));
    // Fisher-Yates: every order equally likely.
    for (int i = static_cast<int>(rows.size()) - 1; i > 0; --i) std::swap(rows[i], rows[random_.Range(0, i + 1)]);
    const int money = Config::CurrencyIDInt(Config::CurrencyID::Money);
    for (const Minigame_Lucky_Beed_CurrencyData* row : rows) {
      const IntList& values = row->currency_value();
      const int percent = values[random_.Range(0, static_cast<int>(values.size()))];
      // Money values are percentages of the income: 250 with an income of 1000 gives 2500. Other
      // currencies start from 1, so 300 gives 3. Multiplying before dividing keeps the part that
      // 250 / 100 would lose.
      const engine::BigInteger base = row->currency_index() == money ? income : engine::BigInteger(1);
      data_.curReward.emplace_back(Config::RewardTypeInt(Config::RewardType::Currency), row->currency_index(),
                                   base * engine::BigInteger(percent) / engine::BigInteger(100));
    }
    engine::Log::Info("LuckyBeed: round {} laid out", data_.round);
    // A fresh layout is a fresh round: nothing opened, no continue granted.
    opened_.clear();
    continued_ = false;
  }
  const Minigame_Lucky_BeedData* row = CurRow();
  if (data_.failIndex.empty() && row && row->unlucky_beed() == 1 && beadCount_ > 0)
    data_.failIndex.push_back(random_.Range(0, beadCount_));
  return true;
}

LuckyBeedRun::PickResult LuckyBeedRun::Pick(int idx) {
  // After a win curReward is empty, so the size check refuses further picks until LayOut has
  // filled it again.
  if (data_.state != State::Progress || idx < 0 || idx >= beadCount_ ||
      static_cast<int>(data_.curReward.size()) != beadCount_ || IsOpened(idx))
    return PickResult::Refused;
  // The draw is 0 to 99: at 30 percent the values 0 to 29 fail, at 0 none does and at 100 every
  // one does.
  const int draw = random_.Range(0, 100);
  const bool failed = draw < FailPercent();
  engine::Log::Info("LuckyBeed: round {} bead {}: {} against {}% to fail", data_.round, idx, draw, FailPercent());
  const bool showsFail = std::find(data_.failIndex.begin(), data_.failIndex.end(), idx) != data_.failIndex.end();
  if (failed && !showsFail) ChangeFail(idx);
  if (!failed && showsFail) ChangeSuccess(idx);
  // Copied before the bank step, because AddReward clears both lists on a win.
  judgedRewards_ = data_.curReward;
  judgedFails_ = data_.failIndex;
  data_.lastChoice = idx;
  if (failed) {
    opened_.push_back(idx);
    data_.state = State::Fail;
    return PickResult::Lost;
  }
  AddReward(data_.curReward[idx]);
  return PickResult::Won;
}

// Tops failIndex up to `count` distinct beads, drawing again when a bead is taken or is `exclude`.
// An `exclude` of -1 bars no bead.
void LuckyBeedRun::FillFailIndex(int count, int exclude) {
  // Never more faces than there are free beads, or the draw would not end.
  const int free = beadCount_ - (exclude >= 0 && exclude < beadCount_ ? 1 : 0);
  count = std::min(count, free);
  while (static_cast<int>(data_.failIndex.size()) < count) {
    const int at = random_.Range(0, beadCount_);
    if (at == exclude || std::find(data_.failIndex.begin(), data_.failIndex.end(), at) != data_.failIndex.end())
      continue;
    data_.failIndex.push_back(at);
  }
}

void LuckyBeedRun::ChangeFail(int changeIdx) {
  const int count = static_cast<int>(data_.failIndex.size());
  data_.failIndex.assign(1, changeIdx);
  // The picked bead is already in the list, so the draw skips it by the duplicate check.
  FillFailIndex(count, -1);
}

void LuckyBeedRun::ChangeSuccess(int changeIdx) {
  // The old count is kept so that as many fail faces show as before, only moved off the picked
  // bead. With a single bead no other is free and the list stays empty.
  const int count = static_cast<int>(data_.failIndex.size());
  data_.failIndex.clear();
  FillFailIndex(count, changeIdx);
}

void LuckyBeedRun::AddReward(const Config::RewardInfo& reward) {
  // Rewards are matched by idx alone, not by type; LayOut draws currency rewards only.
  auto same = std::find_if(data_.rewardList.begin(), data_.rewardList.end(),
                           [&](const Config::RewardInfo& r) { return r.idx == reward.idx; });
  if (same != data_.rewardList.end())
    same->value = same->value + reward.value;
  else
    data_.rewardList.push_back(reward);
  data_.lastChoice = -1;
  // Pick passes a reference into curReward, so the list may be cleared only after `reward` was
  // read for the last time.
  data_.curReward.clear();
  data_.failIndex.clear();
}

std::vector<Config::RewardInfo> LuckyBeedRun::RoundReward() const {
  std::vector<Config::RewardInfo> list;
  const Minigame_Lucky_BeedData* row = CurRow();
  if (!row || row->round_reward_type().empty() || row->round_reward_type()[0] <= 0) return list;
  // The three columns are read in parallel, so the shortest one sets the number of rewards.
  const size_t n = std::min({row->round_reward_type().size(), row->round_reward_index().size(),
                             row->round_reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    list.emplace_back(row->round_reward_type()[i], row->round_reward_index()[i],
                      engine::BigInteger(row->round_reward_value()[i]));
  return list;
}

bool LuckyBeedRun::TakeRoundReward() {
  // Rewardedstep is the last round paid: with 3 stored, rounds 1 to 3 return false and round 4 can
  // still pay. This only sets the mark; the rewards themselves come from RoundReward.
  if (data_.Rewardedstep >= data_.round || RoundReward().empty()) return false;
  data_.Rewardedstep = data_.round;
  return true;
}

void LuckyBeedRun::Next(const engine::BigInteger& income) {
  ++data_.round;
  data_.curReward.clear();
  data_.failIndex.clear();
  LayOut(income);
}

bool LuckyBeedRun::CanContinue() const { return data_.state == State::Fail && data_.adsCount < 1; }

bool LuckyBeedRun::Continue() {
  // Nothing is drawn anew. The layout and opened_ stay, so the failed bead is still refused while
  // the others can be picked.
  if (data_.state != State::Fail) return false;
  ++data_.adsCount;
  data_.state = State::Progress;
  continued_ = true;
  return true;
}

bool LuckyBeedRun::IsOpened(int idx) const {
  return std::find(opened_.begin(), opened_.end(), idx) != opened_.end();
}

}  // namespace Kestrune
