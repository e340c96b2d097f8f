#pragma once

#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/routine/Routine.h"
#include "minigames/LuckyBeedRun.h"
#include "minigames/screens/PageMinigameBase.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCurrencyGroup;
class ItemLuckyBeed;
class MiniGameLuckyBeedData;
class Minigame_Lucky_Beed;
class Minigame_Lucky_Beed_Currency;
class TweenScriptComponent;

// The lucky-bead board: a ticket starts a run of rounds; each round the player picks one of the closed beads,
// banks its reward or fails, and between rounds may stop and collect the bank. The rules are LuckyBeedRun's;
// the page lays them out and plays them.
class PageMiniGameLuckyBeed : public PageMinigameBase {
  ENGINE_TYPE(PageMiniGameLuckyBeed, PageMinigameBase)
  ENGINE_FIELDS(PageMiniGameLuckyBeed)

 public:
  KR_UI_PATH(PageMiniGameLuckyBeed);

  engine::Ref<engine::Text> failPercentText;
  engine::Ref<engine::GameObject> roundRoot;
  engine::Ref<engine::Text> curRoundText;
  engine::Ref<engine::Text> maxRoundText;
  engine::Ref<engine::Button> startBtn;
  engine::Ref<engine::Text> useText;
  engine::Ref<engine::Button> giveupBtn;
  std::vector<engine::Ref<ItemLuckyBeed>> beedList;
  engine::Ref<ItemCurrencyGroup> rewardGroup;
  std::vector<engine::Ref<engine::GameObject>> waitObjList;
  std::vector<engine::Ref<TweenScriptComponent>> waitTween;
  engine::Ref<engine::GameObject> rewardRoot;
  engine::Ref<engine::Animator> nextAnim;
  engine::Ref<engine::Button> nextBtn;
  engine::RoutineHandle coAni;

  // The events a bead's clips raise.
  enum class BeedEvent { ShowEffect, OpenAll, ShowFail, Refresh };

  MiniGameLuckyBeedData* userData() const { return record_.get(); }
  static const Minigame_Lucky_Beed* table();
  static const Minigame_Lucky_Beed_Currency* rewardTable();
  // Null before the page was first shown.
  LuckyBeedRun* Run() const { return run_.get(); }

  void ResetGame();
  void Refresh();
  void SetBeedList();
  void Interactable(bool value);
  void OpenBeed(int exclude, bool isSuccess);
  void ShowChoiseNext();
  // The continue advert paid: the run goes on in this round, its next pick cannot fail.
  void Continue();
  void ShowRewardGroupFail();
  engine::Routine PlayShinyRoutine();
  void PlayAddReward(int rewardIdx);
  // The pick of bead `idx` (its button).
  void SelectBeed(int idx);
  void OnBeedEvent(int idx, BeedEvent event);
  // The bank's clip after a failed pick ended: the result popup, once per failure.
  void ShowFailPopup();
  void OnClickStart();
  void OnClickNext();
  void OnClickGiveUp();
  void OnClickInfo() override;

  // A pick is being shown (from the tap to the next step).
  bool Picking() const { return pick_.idx >= 0; }
  // The start overlay is playing.
  bool Starting() const { return starting_; }
  // The round is won and the banner waits for the next-round button.
  bool WaitingNext() const { return waitingNext_; }

 protected:
  void Awake() override;
  void OnShowBefore() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Pick {
    int idx = -1;
    bool won = false;
    bool effect = false;
    bool opened = false;
    bool failShown = false;
  };

  void RefreshTexts();
  void EndRound();
  void EndPick();
  void StopShine();
  engine::Routine PickFallback(float beadSeconds);
  void Leave();

  std::shared_ptr<MiniGameLuckyBeedData> record_;
  std::unique_ptr<LuckyBeedRun> run_;
  Pick pick_;
  engine::RoutineHandle fallback_;
  bool starting_ = false;
  bool waitingNext_ = false;
};

}  // namespace Kestrune
