#pragma once

#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"

namespace engine {
class Random;
}

namespace Kestrune {

class MiniGameLuckyBeedData;
class Minigame_Lucky_BeedData;
class Tables;

// The rules of a lucky-bead run over its run record: laying out a round's beads, judging a pick, banking a win,
// the round rewards and the continue. The board page only shows what this decides.
class LuckyBeedRun {
 public:
  LuckyBeedRun(MiniGameLuckyBeedData& data, const Tables& tables, engine::Random& random, int beadCount)
      : data_(data), tables_(tables), random_(random), beadCount_(beadCount) {}

  int BeadCount() const { return beadCount_; }
  // The highest round of the table; 0 without rows.
  int RoundCount() const;
  const Minigame_Lucky_BeedData* CurRow() const;
  // The chance in percent that the next pick fails: the round's, or 0 once a continue was granted in it.
  int FailPercent() const;

  // Draws the current round's bead rewards (when none are drawn) and its fail face (when none is laid out and the
  // round has one). Money scales with `income`. False, with a warning, when the round has fewer currency rows
  // than there are beads: the beads are then left without rewards.
  bool LayOut(const engine::BigInteger& income);

  enum class PickResult { Refused, Won, Lost };
  // Judges a pick of bead `idx`; the layout is rewritten so that the picked bead fails exactly when the draw did.
  // A win goes to the bank; a loss sets the run's state to Fail. Refused outside a laid-out round in progress and
  // for a bead already opened.
  PickResult Pick(int idx);
  void ChangeFail(int changeIdx);
  void ChangeSuccess(int changeIdx);
  // Adds a reward to the bank, merged by currency, and clears the round's layout for the next one.
  void AddReward(const Config::RewardInfo& reward);

  // The current round's round reward; empty when the round pays none.
  std::vector<Config::RewardInfo> RoundReward() const;
  // True, and the round marked as paid, when the current round's reward is still owed in this period.
  bool TakeRoundReward();
  bool IsLastRound() const;
  // After a won round that is not the last: the next round, whose beads are then drawn from its own rows.
  void Next(const engine::BigInteger& income);
  // After the continue advert paid: counts it, and the run goes on in this round with a next pick that cannot
  // fail. False when the run has not failed.
  bool Continue();
  // Whether the result of a failed run may still offer the continue advert.
  bool CanContinue() const;
  // Whether bead `idx` was picked and failed in this round.
  bool IsOpened(int idx) const;
  // The layout the last judged pick opened: every bead's reward and the beads showing the fail face, as the draw
  // rewrote them (a won pick clears the round's own layout for the next).
  const std::vector<Config::RewardInfo>& JudgedRewards() const { return judgedRewards_; }
  const std::vector<int>& JudgedFails() const { return judgedFails_; }

 private:
  void FillFailIndex(int count, int exclude);

  MiniGameLuckyBeedData& data_;
  const Tables& tables_;
  engine::Random& random_;
  int beadCount_;
  bool continued_ = false;
  std::vector<int> opened_;
  std::vector<Config::RewardInfo> judgedRewards_;
  std::vector<int> judgedFails_;
};

}  // namespace Kestrune
