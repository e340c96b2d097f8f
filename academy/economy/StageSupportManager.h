#pragma once

#include <functional>
#include <memory>

#include "engine/base/BigInteger.h"

namespace Kestrune {

class Gold_MultipleData;
class StageData;
class Tables;

// The economy of the stage being played. So far only the dormitory total that a house recomputes when it opens.
class StageSupportManager {
 public:
  // Whoever runs the economy hands over the design tables and the way to the current stage record (a stage
  // move or a load replaces that record, so it is asked for on every use).
  using CurrentStage = std::function<std::shared_ptr<StageData>()>;
  // The player's current stage (UserDataMain::CurStageIdx). Without it the current stage record's index stands in.
  using CurrentStageIdx = std::function<int()>;
  StageSupportManager(const Tables& tables, CurrentStage currentStage, CurrentStageIdx currentStageIdx = {});

  // Re-sums the house's income from its bought objects, up to the first one not bought, into its totalReward;
  // nothing when the current stage has no record of that house.
  void CalculateHouseTotalReward(int houseIdx);
  // Rebuilds every level curve for `stage` from the design tables. What a curve could not read in them is
  // logged at warning level, one line per problem, and left out of the curve.
  void InitStageTableData(int stage);
  int StageIdx() const { return stageIdx_; }
  // The Gold_Multiple row of the player's current stage, else the table's last row; null without rows. The row
  // is kept while its stage is the current one.
  const Gold_MultipleData* goldMultipleData();

  // ---- The tutorial and review tests of the start-of-stage chain

  // What the tests answer until the economy decides them (all false: no tutorial or review is due).
  struct StartTestAnswers {
    bool addClass = false;
    bool student = false;
    bool moveStage = false;
    bool successPercent = false;
    bool symbol = false;
    bool review = false;
  };
  StartTestAnswers startTests;
  // Puts stage 1 back into the state tutorial `key` expects; nothing to put back yet.
  void CheckRestartTutorial(int /*key*/) {}
  // Whether tutorial 4, 6, 11, 9 or 19 should start now.
  bool StartAddClassTutorial() const { return startTests.addClass; }
  bool StartStudentTuto() const { return startTests.student; }
  bool StartMoveStageTutorial() const { return startTests.moveStage; }
  bool StartSuccessPercentTuto() const { return startTests.successPercent; }
  bool StartSymbolTutorial() const { return startTests.symbol; }
  // Resets the first promotion room for tutorial 10 when due; never starts it from the chain.
  bool StartPromoteTuto() const { return false; }
  // Whether the review popup should open now.
  bool StartReviewPopup() const { return startTests.review; }
  // The income of one house object at `level` (its House_Upgrade `income_gold` entry, level 1 first); 0 when
  // there is none.
  engine::BigInteger GetHouseObjectRewardLevel(int houseIdx, int objIdx, int level) const;

 private:
  const Tables& tables_;
  int CurStageIdx() const;

  CurrentStage currentStage_;
  CurrentStageIdx currentStageIdx_;
  int stageIdx_ = 0;
  const Gold_MultipleData* goldMultipleInst = nullptr;
};

}  // namespace Kestrune
