/*
 * Awake asks for two floating bubbles, the reward box and the cool-down label. Each one that
 * arrives, or is found not to be loadable, is counted, and the second count runs LoadDone.
 * LoadDone binds the automatic harvest, watches the tree system's IsOn and RemainTime, and reports
 * ready last. From then on CheckReward alone switches the box, the label and rewardOnObj, driven
 * by IsOn, by the ability's count and by its auto switch. The callbacks hold a Ref and look the
 * tree up again, since it may be gone when they run.
 */
#include "academy/world/InGameMagicTree.h"

#include <string>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameCooldownUI.h"
#include "academy/world/InGameMagicTreeBox.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/LegendManagerAbilityData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameMagicTree);
// Taps reach the tree through its ClickCallback binding, which calls the method by name.
[[maybe_unused]] static const bool kOnClickTreeRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameMagicTree>("OnClickTree", &InGameMagicTree::OnClickTree);
  return true;
}();
ENGINE_DEFINE_FIELDS(InGameMagicTree) {
  fields.Add("timeTrans", &InGameMagicTree::timeTrans)
      .Add("boxTrans", &InGameMagicTree::boxTrans)
      .Add("rewardOnObj", &InGameMagicTree::rewardOnObj);
}

namespace {

// No root counts as outside the main mode, so callers need no null check of their own.
bool InMainMode(const GameRoot* root) { return root && root->CurGameType == GameType::Main; }

// A bubble that came for a tree that is gone, or outside the main mode.
void Discard(engine::GameObject* bubble) {
  if (!bubble) return;
  bubble->SetActive(false);
  engine::AssetStore::ReleaseOrDestroy(bubble);
}

// Whether the bubble's template is there to load; a missing one is said once, by its key.
template <class T>
bool CanLoad() {
  const std::string key(T::FloatUIPath.Path());
  if (engine::AssetStore::Exists(key)) return true;
  engine::Log::Warning("InGameMagicTree: the bubble \"{}\" does not load; the tree goes on without it", key);
  return false;
}

}  // namespace

// ---- Set-up

void InGameMagicTree::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  userData = root->UserData().mainData ? root->UserData().mainData->MagicTreeData : nullptr;
  root->MagicTreeSystem().IngameTreeTrans = timeTrans;
  // Reset before the requests, because the else branches below count at once, still inside Awake.
  loadCount_ = 0;
  engine::Ref<InGameMagicTree> self(this);

  // A bubble that cannot load counts as in: the tree works without it, and the stage's start must not wait
  // for it for ever.
  if (CanLoad<InGameMagicTreeBox>()) {
    // A bubble discarded here is not counted, so LoadDone does not run for a tree that is gone or
    // for another mode.
    root->UISystem().LoadFloatingUI<InGameMagicTreeBox>([self](InGameMagicTreeBox* box) {
      InGameMagicTree* tree = self.Get();
      if (!tree || !InMainMode(GameRoot::GetInstance())) return Discard(box->gameObject());
      // Stored before CountBubble: if this is the second bubble, LoadDone runs inside that call
      // and CheckReward already switches boxObj.
      tree->boxObj = box->gameObject();
      box->Init(tree->boxTrans.Get());
      tree->CountBubble();
    });
  } else {
    CountBubble();
  }
  if (CanLoad<InGameCooldownUI>()) {
    root->UISystem().LoadFloatingUI<InGameCooldownUI>([self](InGameCooldownUI* label) {
      InGameMagicTree* tree = self.Get();
      if (!tree || !InMainMode(GameRoot::GetInstance())) return Discard(label->gameObject());
      tree->timeUI = label;
      label->Init(tree->timeTrans.Get());
      tree->CountBubble();
    });
  } else {
    CountBubble();
  }
}

void InGameMagicTree::OnDestroy() {
  treeDisposables_.Clear();
  legendManagerDispose.Clear();
}

void InGameMagicTree::CountBubble() {
  // Outside the main mode the tree never reports ready.
  if (!InMainMode(GameRoot::GetInstance())) return;
  // With a missing box template the box counts 1 inside Awake, and the label's arrival makes it 2
  // and starts the tree. Each bubble must count once: a further count would run LoadDone again and
  // double its subscriptions.
  if (++loadCount_ > 1) LoadDone();
}

void InGameMagicTree::LoadDone() {
  GameRoot* root = GameRoot::GetInstance();
  MagicTreeSystem& system = root->MagicTreeSystem();
  CheckLegendManagerActive();
  engine::Ref<InGameMagicTree> self(this);
  // Subscribing hands over the current value at once, so this also draws the tree's first state.
  system.IsOn
      .Subscribe([self](const bool& on) {
        if (InGameMagicTree* tree = self.Get()) tree->CheckReward(on);
      })
      .AddTo(treeDisposables_);
  system.RemainTime
      .Subscribe([self](const int& seconds) {
        InGameMagicTree* tree = self.Get();
        GameRoot* r = GameRoot::GetInstance();
        // While a reward waits the label is hidden, so its text is left alone.
        if (!tree || !r || r->MagicTreeSystem().IsOn.Value()) return;
        if (InGameCooldownUI* label = tree->timeUI.Get())
          label->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(treeDisposables_);
  // Set last, so whoever waits for it finds the tree bound and drawn.
  system.ingameLoadDone.SetValue(true);
}

// ---- The automatic harvest

void InGameMagicTree::CheckLegendManagerActive() {
  // Cleared before the early returns: calling this again replaces the old watches, and without the
  // manager or its ability none are left behind.
  legendManagerDispose.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  ManagerSystem& managers = root->ManagerSystem();
  if (!managers.GetLegendManagerData(LegendManagerStat::MagicTreeAuto)) return;
  auto ability = managers.GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
  if (!ability) return;
  engine::Ref<InGameMagicTree> self(this);
  // Goes through CheckReward with the current IsOn, so a trigger while no reward waits only
  // redraws the cool-down and spends nothing.
  auto harvest = [self] {
    InGameMagicTree* tree = self.Get();
    GameRoot* r = GameRoot::GetInstance();
    if (tree && r) tree->CheckReward(r->MagicTreeSystem().IsOn.Value());
  };
  // Runs at once with the current count as well, so uses already in stock harvest a waiting reward
  // right when this is bound.
  ability->count
      .Subscribe([harvest](const int& count) {
        if (count > 0) harvest();
      })
      .AddTo(legendManagerDispose);
  // The switch's current value is no change: only turning it on harvests.
  ability->isAuto.AsObservable()
      .Skip(1)
      .Subscribe([harvest](const bool& on) {
        if (on) harvest();
      })
      .AddTo(legendManagerDispose);
}

void InGameMagicTree::CheckReward(bool on) {
  GameRoot* root = GameRoot::GetInstance();
  bool state = on;
  // IsOn is read back after the harvest because collecting may have changed it. If on comes in
  // true and IsOn reads false afterwards, the box stays hidden and the label shows; without a
  // usable ability, on is shown as it came.
  if (on && root && root->ManagerSystem().IsEnableLegendManagerAbility(LegendManagerStat::MagicTreeAuto)) {
    MagicTreeSystem& system = root->MagicTreeSystem();
    system.GetAutoReward(transform());
    state = system.IsOn.Value();
    root->ManagerSystem().UseLegendManagerAbility(LegendManagerStat::MagicTreeAuto);
  }
  KrUtility::SetActiveCheck(boxObj.Get(), state);
  onReward = state;
  KrUtility::SetActiveCheck(rewardOnObj.Get(), onReward);
  // The label is the opposite of the box: exactly one of the two is meant to be visible.
  if (InGameCooldownUI* label = timeUI.Get()) KrUtility::SetActiveCheck(label->gameObject(), !onReward);
}

// ---- Taps

void InGameMagicTree::OnClickTree() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Decides by the state last shown, not by IsOn, so a tap answers what the player sees over the
  // tree.
  if (onReward) {
    root->UISystem().OpenUI<PopupMagicTree>();
    return;
  }
  root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey("str_magic_tree_waiting");
  });
}

}  // namespace Kestrune
