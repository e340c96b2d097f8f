/*
 * Runs a manager figure's cycle: FindNextNode draws a spot and walks there, PlayNodeAction plays
 * its state and starts NodeWait, and BackToOriginPos walks home and draws again. InitManager
 * enters the cycle for a hired manager, or waits for the level to rise above 0; after that,
 * PlayUnlockAni leads into it. coRun holds the one running wait, be it the time at a spot or the
 * appear animation. Disabling or destroying the figure ends the wait, the walk and the watch for
 * the hire.
 */
#include "academy/world/InGameManager.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManagerNode.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameManager);
ENGINE_DEFINE_FIELDS(InGameManager) {
  fields.Add("index", &InGameManager::index)
      .Add("nodeList", &InGameManager::nodeList)
      .Add("originTrans", &InGameManager::originTrans)
      .Add("charObj", &InGameManager::charObj);
}

void InGameManager::Awake() {
  InGameUnit::Awake();
  if (!charAnim)
    if (engine::GameObject* figure = charObj.Get()) charAnim = figure->GetComponentInChildren<engine::Animator>(true);
}

void InGameManager::InitManager(InGameAcademyStage* stage) {
  if (stage) InGameUnit::Init(stage->Astar.Get());
  // A wait left from an earlier call would otherwise go on beside the new cycle.
  StopCoroutine(coRun);
  coRun = {};
  GameRoot* root = GameRoot::GetInstance();
  const std::shared_ptr<ManagerData> data = root ? root->ManagerSystem().GetManagerData(index) : nullptr;
  if (!data) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  if (data->level.Value() > 0) {
    InitOpen();
    return;
  }
  showOpenAni = true;
  // Hidden before the subscription is made: hiding runs OnDisable, whose StopCycle clears
  // openDispose and would drop the wait for the hire.
  KrUtility::SetActiveCheck(gameObject(), false);
  openDispose.Clear();
  engine::Ref<InGameManager> self(this);
  data->level
      .Subscribe([self](const int& level) {
        InGameManager* manager = self.Get();
        // The subscription first delivers the current level, still 0 here, which must not count as
        // a hire.
        if (level <= 0 || !manager) return;
        // Ends the watch at the first hire; otherwise each later level-up would hide the figure
        // again.
        manager->openDispose.Clear();
        KrUtility::SetActiveCheck(manager->gameObject(), true);
        // Hidden until the hire's appear animation shows it.
        KrUtility::SetActiveCheck(manager->charObj, false);
      })
      .AddTo(openDispose);
}

void InGameManager::InitOpen() {
  KrUtility::SetActiveCheck(gameObject(), true);
  if (!showOpenAni) FindNextNode();
}

// Walks the weights and takes each one passed off the roll. With weights 10, 30, 60 and index 1
// skipped, the roll lies in 0 to 69: a 9 gives index 0, while a 25 drops to 15 after index 0 and
// falls in index 2. A weight of 0 is never picked.
int InGameManager::PickByWeight(const std::vector<int>& percents, int skipIdx, int roll) {
  for (int i = 0; i < static_cast<int>(percents.size()); ++i) {
    if (i == skipIdx) continue;
    if (percents[i] > roll) return i;
    roll -= percents[i];
  }
  return -1;
}

void InGameManager::FindNextNode() {
  std::vector<int>& percents = percents_;
  percents.clear();
  int total = 0;
  for (int i = 0; i < static_cast<int>(nodeList.size()); ++i) {
    const InGameManagerNode* node = nodeList[i].Get();
    // An empty entry still gets a weight of 0, so that indexes here match those of nodeList.
    percents.push_back(node ? node->percent : 0);
    if (i != selectNodeIdx) total += percents.back();
  }
  nodePercentTotal = total;
  // The draw needs a non-empty range. If the spot visited last holds all the weight, no new walk
  // starts.
  if (total <= 0) return;
  engine::Random& random = engine::Random::Default();
  const int picked = PickByWeight(percents, selectNodeIdx, random.Range(0, total));
  if (picked < 0) return;
  selectNodeIdx = picked;
  // The first spot is never drawn by weight on its own: it comes from a uniform draw over all spots.
  if (selectNodeIdx == 0) selectNodeIdx = random.Range(0, static_cast<int>(nodeList.size()));
  // The uniform draw looks at no weights, so it can land on an empty entry or on the spot just
  // left.
  InGameManagerNode* node = nodeList[selectNodeIdx].Get();
  if (!node) return;
  // Also sets the pace of the way back, as BackToOriginPos sets none.
  speed = node->moveSpeed;
  engine::Ref<InGameManager> self(this);
  MoveToAction(node->transform()->position(), [self] {
    if (InGameManager* manager = self.Get()) manager->PlayNodeAction();
  });
}

void InGameManager::PlayNodeAction() {
  engine::Animator* anim = charAnim.Get();
  if (!anim) return;
  const bool valid = selectNodeIdx >= 0 && selectNodeIdx < static_cast<int>(nodeList.size());
  InGameManagerNode* node = valid ? nodeList[selectNodeIdx].Get() : nullptr;
  if (!node) return;
  anim->Play(node->aniName, 0, 0);
  if (!coRun.IsRunning()) coRun = StartCoroutine(NodeWait(node->duration));
}

engine::Routine InGameManager::NodeWait(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Cleared first: without an origin the next step starts this wait again.
  coRun = {};
  BackToOriginPos();
}

void InGameManager::BackToOriginPos() {
  engine::Transform* origin = originTrans.Get();
  // Without an origin the figure stays, and the same spot's state and wait repeat instead of a new
  // draw.
  if (!origin) {
    PlayNodeAction();
    return;
  }
  engine::Ref<InGameManager> self(this);
  MoveToAction(origin->position(), [self] {
    if (InGameManager* manager = self.Get()) manager->FindNextNode();
  });
}

void InGameManager::PlayUnlockAni(std::function<void()> appearDone) {
  if (engine::Animator* anim = charAnim.Get()) anim->Play(AppearState, 0, 0);
  appearAniAction = std::move(appearDone);
  StopCoroutine(coRun);
  coRun = StartCoroutine(AppearWait());
}

engine::Routine InGameManager::AppearWait() {
  co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(charObj, true);
  while (true) {
    // Polls in steps of 0.1 seconds, so an appear state of 0.25 seconds is noticed as over at
    // about 0.3. A missing animator counts as over at the first look.
    co_await engine::WaitForSeconds(AppearCheckSeconds);
    const engine::Animator* anim = charAnim.Get();
    if (anim && anim->IsCurrentState(0, AppearState)) continue;
    // Cleared before the walk starts, because PlayNodeAction starts no wait while coRun is
    // running. The action is then called through a copy, so it may replace appearAniAction while
    // it runs.
    coRun = {};
    if (std::function<void()> done = appearAniAction) done();
    FindNextNode();
    co_return;
  }
}

void InGameManager::SetActiveForce() { KrUtility::SetActiveCheck(charObj, true); }

void InGameManager::UpdateMove() {
  // Only the step is skipped: path and arrival action stay, so the walk resumes where it stopped.
  // A wait in coRun runs on regardless.
  if (movePause) return;
  InGameUnit::UpdateMove();
}

void InGameManager::StopCycle() {
  openDispose.Clear();
  StopCoroutine(coRun);
  coRun = {};
  // The walk under way ends too: the cycle starts again only through InitManager or the appear animation.
  nextAction = nullptr;
  CurTargetNode = nullptr;
  MoveNodeList.Clear();
}

void InGameManager::OnDisable() { StopCycle(); }

void InGameManager::OnDestroy() { StopCycle(); }

}  // namespace Kestrune
