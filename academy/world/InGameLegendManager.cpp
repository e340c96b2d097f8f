/*
 * Runs one legendary manager's figure: hidden until hired, then wandering between spots, with a
 * tappable gem bubble when its row is of the gem kind. InitLegend reads the level and either opens
 * at once or waits for it to rise. The wandering is a loop: FindNextNode starts a walk, arrival
 * calls PlayNodeAction, and IdleWait leads back to FindNextNode; PlayUnlockAni joins the loop
 * through AppearWait. Both waits share coRun, so one replaces or blocks the other. StopCycle ends
 * the walk, the wait and the subscriptions, and disabling the object calls it.
 */
#include "academy/world/InGameLegendManager.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameLegendManager);
ENGINE_DEFINE_FIELDS(InGameLegendManager) {
  fields.Add("index", &InGameLegendManager::index)
      .Add("nodeList", &InGameLegendManager::nodeList)
      .Add("charObj", &InGameLegendManager::charObj)
      .Add("moveSpeed", &InGameLegendManager::moveSpeed)
      .Add("bubbleTrans", &InGameLegendManager::bubbleTrans);
}

void InGameLegendManager::Awake() {
  InGameUnit::Awake();
  // An animator already set is kept; otherwise the search under the figure includes inactive
  // objects, since parts of it may still be hidden.
  if (!charAnim)
    if (engine::GameObject* figure = charObj.Get()) charAnim = figure->GetComponentInChildren<engine::Animator>(true);
}

bool InGameLegendManager::IsGemManager() const {
  const GameRoot* root = GameRoot::GetInstance();
  const Legendary_Manager_InfoData* row = root ? root->ManagerSystem().GetLegendManagerInfoTd(index) : nullptr;
  return row && row->stat_type() == static_cast<int>(LegendManagerStat::Gem);
}

void InGameLegendManager::InitLegend(InGameAcademyStage* stage) {
  if (stage) InGameUnit::Init(stage->Astar.Get());
  StopCoroutine(coRun);
  coRun = {};
  speed = moveSpeed;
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
  // Hidden before the subscription is made: disabling runs StopCycle, which clears openDispose and
  // would drop the wait for the hire.
  KrUtility::SetActiveCheck(gameObject(), false);
  openDispose.Clear();
  engine::Ref<InGameLegendManager> self(this);
  data->level
      .Subscribe([self](const int& level) {
        InGameLegendManager* manager = self.Get();
        if (level <= 0 || !manager) return;
        // Hired during play: it wanders at once, without the appear animation.
        manager->showOpenAni = false;
        // One hire is enough, so the handler removes its own subscription. From here on it uses
        // the local pointer, not the captured reference, which may go away with the subscription.
        manager->openDispose.Clear();
        KrUtility::SetActiveCheck(manager->charObj, true);
        manager->InitOpen();
      })
      .AddTo(openDispose);
}

void InGameLegendManager::InitOpen() {
  if (IsGemManager()) SetGemBubble();
  KrUtility::SetActiveCheck(gameObject(), true);
  // While showOpenAni is set, the first walk is left to AppearWait, which calls FindNextNode when
  // the appear animation is over.
  if (!showOpenAni) FindNextNode();
}

void InGameLegendManager::SetGemBubble() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameLegendManager> self(this);
  // The loading flag covers the time between the request and the callback, when bubbleBtn is still
  // empty and a second call would load another bubble.
  if (!bubbleBtn && !bubbleLoading_) {
    bubbleLoading_ = true;
    root->UISystem().LoadFloatingUI<InGameLegendManagerBubbleBtn>([self](InGameLegendManagerBubbleBtn* bubble) {
      InGameLegendManager* manager = self.Get();
      if (!manager) return bubble->Destroy();
      manager->bubbleLoading_ = false;
      manager->bubbleBtn = bubble;
      bubble->clickAction = [self] {
        if (InGameLegendManager* m = self.Get()) m->OnClick();
      };
      bubble->Init(manager->bubbleTrans.Get());
      manager->RefreshGemBubble();
    });
  }
  if (!root->ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::Gem)) return;
  // Clearing first keeps a single refresh timer however often this runs. It ticks on unscaled
  // time, so a changed game speed does not alter it.
  currencyDispose.Clear();
  RefreshGemBubble();
  engine::FrameTimers::Interval(1, engine::FrameTime::Unscaled)
      .Subscribe([self](int64_t) {
        if (InGameLegendManager* manager = self.Get()) manager->RefreshGemBubble();
      })
      .AddTo(currencyDispose);
}

void InGameLegendManager::RefreshGemBubble() {
  InGameLegendManagerBubbleBtn* bubble = bubbleBtn.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!bubble || !root) return;
  ManagerSystem& managers = root->ManagerSystem();
  const bool ready = managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem);
  // The text shows stat_value_2 of the same row that OnClick pays out, so the two must be changed
  // together.
  if (ready)
    if (const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(index, -1))
      bubble->SetGemText(row->stat_value_2());
  KrUtility::SetActiveCheck(bubble->gameObject(), ready);
}

void InGameLegendManager::FindNextNode() {
  activeNodes_.clear();
  for (const auto& ref : nodeList)
    if (engine::Transform* node = ref.Get(); node && node->gameObject()->activeInHierarchy())
      activeNodes_.push_back(node);
  // Only active spots are drawn; with none the figure stands where it is.
  if (activeNodes_.empty()) return;
  engine::Transform* node = activeNodes_[engine::Random::Default().Range(0, static_cast<int>(activeNodes_.size()))];
  engine::Ref<InGameLegendManager> self(this);
  MoveToAction(node->position(), [self] {
    if (InGameLegendManager* manager = self.Get()) manager->PlayNodeAction();
  });
}

void InGameLegendManager::PlayNodeAction() {
  engine::Random& random = engine::Random::Default();
  if (engine::Animator* anim = charAnim.Get())
    anim->Play(idleMotionList[random.Range(0, static_cast<int>(idleMotionList.size()))], 0, 0);
  if (!coRun.IsRunning()) coRun = StartCoroutine(IdleWait(random.Range(IdleMinSeconds, IdleMaxSeconds)));
}

engine::Routine InGameLegendManager::IdleWait(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Cleared before the next walk: if the figure already stands on the drawn node and arrives at
  // once, PlayNodeAction must not take this finishing wait for a running one, or the loop would
  // end.
  coRun = {};
  FindNextNode();
}

void InGameLegendManager::OnClick() {
  if (!IsGemManager()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  ManagerSystem& managers = root->ManagerSystem();
  if (!managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem)) {
    const int idx = index;
    root->UISystem().OpenUI<PopupManagerLegendaryInfo>([idx](PopupManagerLegendaryInfo* popup) { popup->Init(idx); });
    return;
  }
  // The gems come from the row: without it the charge is kept rather than spent for nothing.
  const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(index, -1);
  if (!row) {
    engine::Log::Warning("InGameLegendManager: legendary manager {} has no Legendary_Manager_Upgrade row for its "
                         "level; its gem charge is kept",
                         index);
    return;
  }
  managers.UseLegendManagerAbility(LegendManagerStat::Gem);
  InGameLegendManagerBubbleBtn* bubble = bubbleBtn.Get();
  GoodsEffectOptions options;
  options.isCenterStart = true;
  options.reward = true;
  options.delayOnEnd = 0.5f;
  if (bubble) options.startPos = bubble->transform()->position();
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, engine::BigInteger(row->stat_value_2()),
                                  std::move(options));
  // Hidden at once instead of at the next timed refresh; its position was read above, as the start
  // of the gem effect.
  if (bubble) KrUtility::SetActiveCheck(bubble->gameObject(), false);
}

void InGameLegendManager::PlayUnlockAni(std::function<void()> appearDone) {
  KrUtility::SetActiveCheck(charObj, true);
  if (engine::Animator* anim = charAnim.Get()) anim->Play(AppearState, 0, 0);
  appearAniAction = std::move(appearDone);
  StopCoroutine(coRun);
  coRun = StartCoroutine(AppearWait());
}

engine::Routine InGameLegendManager::AppearWait() {
  co_await engine::WaitForEndOfFrame();
  KrUtility::SetActiveCheck(charObj, true);
  while (true) {
    co_await engine::WaitForSeconds(AppearCheckSeconds);
    const engine::Animator* anim = charAnim.Get();
    // Polled every AppearCheckSeconds: a normalizedTime of 0.6 waits another round, 1 or more ends
    // the wait. A figure without an animator ends it at the first check.
    if (anim && anim->GetCurrentAnimatorStateInfo(0).normalizedTime < 1) continue;
    coRun = {};
    // Calls a copy, because the callback may start PlayUnlockAni again and overwrite
    // appearAniAction while it runs. coRun is already cleared, so such a call does not stop the
    // routine it came from.
    if (std::function<void()> done = appearAniAction) done();
    FindNextNode();
    co_return;
  }
}

void InGameLegendManager::StopCycle() {
  openDispose.Clear();
  currencyDispose.Clear();
  StopCoroutine(coRun);
  coRun = {};
  // Dropping the pending action and the remaining path keeps an unfinished walk from reaching
  // PlayNodeAction later. InitLegend starts the cycle again.
  nextAction = nullptr;
  CurTargetNode = nullptr;
  MoveNodeList.Clear();
}

void InGameLegendManager::OnDisable() { StopCycle(); }

void InGameLegendManager::OnDestroy() {
  StopCycle();
  if (InGameLegendManagerBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  bubbleBtn = nullptr;
}

}  // namespace Kestrune
