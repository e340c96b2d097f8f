/*
 * Shows or hides the figures of seasonal managers by recruit level and opens their popups on a
 * tap. A facility's figure is set up by Init from its owner, while a global figure finds its own
 * manager in Awake by stat and theme. Both pass the level to CheckActive, which splits the
 * children between the recruit look `closeObj` and the rest. As long as the level is below 1 they
 * subscribe to it, and drop the subscription once it rises. The dots are bound during set-up and
 * unbound in OnDestroy.
 */
#include "seasonal/world/InGameSeasonalManager.h"

#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalAutomate.h"
#include "seasonal/screens/PopupSeasonalManagerInfo.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalManager);
// The facility, its data, the index and the subscriptions are left out because Init fills them at
// run time.
ENGINE_DEFINE_FIELDS(InGameSeasonalManager) {
  fields.Add("redDot", &InGameSeasonalManager::redDot)
      .Add("yellowDot", &InGameSeasonalManager::yellowDot)
      .Add("closeObj", &InGameSeasonalManager::closeObj)
      .Add("anim", &InGameSeasonalManager::anim);
}
ENGINE_REGISTER_COMPONENT(InGameSeasonalGlobalManager);
ENGINE_DEFINE_FIELDS(InGameSeasonalGlobalManager) {
  fields.Add("redDot", &InGameSeasonalGlobalManager::redDot)
      .Add("yellowDot", &InGameSeasonalGlobalManager::yellowDot)
      .Add("closeObj", &InGameSeasonalGlobalManager::closeObj)
      .Add("statType", &InGameSeasonalGlobalManager::statType);
}

// Taps reach the figures through their ClickCallback bindings, which call the method by name.
[[maybe_unused]] static const bool kFigureClicksRegistered = [] {
  // The constant exists for its initializer, which registers both methods during static
  // initialization. The strings are what the bindings look up, so renaming a method in C++ must
  // leave them as they are.
  engine::TypeRegistry::RegisterMethod<InGameSeasonalManager>("OnClick", &InGameSeasonalManager::OnClick);
  engine::TypeRegistry::RegisterMethod<InGameSeasonalGlobalManager>("OnClick", &InGameSeasonalGlobalManager::OnClick);
  return true;
}();

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Either dot may be unset. The same manager index goes to both, and it is -1 when a facility has
// no manager data.
void BindDots(GameNotificationRegister* red, GameNotificationRegister* yellow, int manager) {
  if (red) red->Init(Category::SManagerLevelUpEach, -1, manager, false);
  if (yellow) yellow->Init(Category::SManagerHasCardEach, -1, manager, false);
}

void UnbindDots(GameNotificationRegister* red, GameNotificationRegister* yellow) {
  if (red) red->RemoveRegist();
  if (yellow) yellow->RemoveRegist();
}

}  // namespace

// The root itself is not switched, so a figure can stay active with its children hidden. With
// `keep` null no child is passed over.
void SetChildrenActive(engine::GameObject* root, bool show, const engine::GameObject* keep) {
  if (!root) return;
  for (engine::Transform* child : root->transform()->children()) {
    if (!child || child->gameObject() == keep) continue;
    child->gameObject()->SetActive(show);
  }
}

// ---------------------------------------------------------------- the facility's manager

void InGameSeasonalManager::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
}

void InGameSeasonalManager::Init(InGameSeasonalFacility* owner) {
  // Set before CheckActive runs, which reads the facility's index to decide whether a locked
  // figure is reachable.
  facility = owner;
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !owner) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  data = seasonal.GetFacilityData(owner->Index);
  std::shared_ptr<ManagerData> manager = seasonal.GetManagerDataFacility(owner->Index);
  Index = manager ? manager->idx : -1;
  BindDots(redDot.Get(), yellowDot.Get(), Index);
  gameObject()->SetActive(true);
  const int level = manager ? manager->level.Value() : 0;
  CheckActive(level);
  // A recruited manager needs no watching, and without manager data there is no level to watch.
  if (level > 0 || !manager) return;

  // Init can run again from the `again` callback below, so the old subscriptions go first;
  // otherwise each run would add another set.
  disposables.Clear();
  engine::Ref<InGameSeasonalManager> self(this);
  // Skip(1) passes over the first value delivered, as CheckActive has just handled the current
  // level.
  manager->level.AsObservable().Skip(1).Subscribe([self](int value) {
    InGameSeasonalManager* m = self.Get();
    if (!m || value <= 0) return;
    // The subscription has done its work at the first level above 0. After Clear only the locals
    // `m` and `value` are used, since the lambda and its captured `self` may be released with the
    // subscription.
    m->disposables.Clear();
    m->CheckActive(value);
  }).AddTo(disposables);
  if (!data || data->isOpen.Value()) return;
  // Closed: it becomes reachable when this facility or the one before it opens.
  auto again = [self](bool open) {
    if (!open) return;
    InGameSeasonalManager* m = self.Get();
    if (m && m->facility) m->Init(m->facility.Get());
  };
  // For facility 3 this waits on facility 2 as well as on 3 itself. A missing or already open
  // predecessor is skipped. Whichever opens first runs Init again, which works out anew what is
  // left to wait for.
  if (auto before = seasonal.GetFacilityData(owner->Index - 1); before && !before->isOpen.Value())
    before->isOpen.AsObservable().Skip(1).Subscribe(again).AddTo(disposables);
  data->isOpen.AsObservable().Skip(1).Subscribe(again).AddTo(disposables);
}

// Level 0 with the facility check passing shows only the recruit look and accepts taps. Level 0
// with the check failing shows no child and ignores taps. Level 2 hides the recruit look, shows
// the other children and accepts taps.
void InGameSeasonalManager::CheckActive(int level) {
  const bool locked = level < 1;
  const bool reachable = locked && facility && ProjectUtility::CheckOpenFacility(facility->Index);
  if (engine::GameObject* close = closeObj.Get()) close->SetActive(locked && reachable);
  // The recruit look is a child too; it keeps the state just set.
  SetChildrenActive(gameObject(), !locked, closeObj.Get());
  clickAble = locked ? reachable : true;
}

void InGameSeasonalManager::OnClick() {
  if (!facility || !data || !clickAble) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The indices are copied so that the popup callback depends neither on this figure nor on its
  // facility still existing.
  const int manager = Index;
  const int facilityIdx = facility->Index;
  if (data->isAuto.Value()) {
    root->UISystem().OpenUI<PopupSeasonalManagerInfo>(
        [manager](PopupSeasonalManagerInfo* popup) { popup->Set(manager, -1); });
  } else {
    root->UISystem().OpenUI<PopupSeasonalAutomate>(
        [manager, facilityIdx](PopupSeasonalAutomate* popup) { popup->Set(manager, facilityIdx); });
  }
}

void InGameSeasonalManager::PlayAction() {
  if (engine::Animator* a = anim.Get()) a->Play(ActionState, 0, 0);
}

void InGameSeasonalManager::OnDestroy() {
  UnbindDots(redDot.Get(), yellowDot.Get());
  disposables.Clear();
}

// ---------------------------------------------------------------- the global managers

void InGameSeasonalGlobalManager::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  const SeasonalSystem* seasonal = root ? &root->SeasonalSystem() : nullptr;
  // The theme falls back to -1 when no theme is loaded. The first row that matches both stat and
  // theme wins.
  const int theme = seasonal && seasonal->ThemeTd ? seasonal->ThemeTd->theme() : -1;
  const auto* managers = root ? root->Tables().GetTable<Seasonal_Manager_Info>() : nullptr;
  const Seasonal_Manager_InfoData* row = nullptr;
  if (managers)
    for (const auto& r : managers->DataList())
      if (r->manager_stat_type() == statType && r->theme_index() == theme) {
        row = r.get();
        break;
      }
  std::shared_ptr<ManagerData> manager = row && seasonal ? seasonal->GetManagerData(row->index()) : nullptr;
  // With no matching manager the figure hides itself and `index` stays -1, which also makes
  // OnClick return early.
  if (!manager) {
    gameObject()->SetActive(false);
    return;
  }
  index = row->index();
  gameObject()->SetActive(true);
  CheckActive(manager->level.Value());
  if (manager->level.Value() < 1) {
    engine::Ref<InGameSeasonalGlobalManager> self(this);
    // There is no Skip here, so a value delivered on subscribing just repeats CheckActive with the
    // same level and the same result.
    manager->level.Subscribe([self](int value) {
      InGameSeasonalGlobalManager* m = self.Get();
      if (!m) return;
      if (value > 0) m->disposable.Clear();
      m->CheckActive(value);
    }).AddTo(disposable);
  }
  BindDots(redDot.Get(), yellowDot.Get(), index);
}

// Unlike the facility's figure, a locked one shows its recruit look whatever facilities are open.
void InGameSeasonalGlobalManager::CheckActive(int level) {
  if (engine::GameObject* close = closeObj.Get()) close->SetActive(level < 1);
  SetChildrenActive(gameObject(), level > 0, closeObj.Get());
}

void InGameSeasonalGlobalManager::OnClick() {
  if (index == -1) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int manager = index;
  root->UISystem().OpenUI<PopupSeasonalManagerInfo>(
      [manager](PopupSeasonalManagerInfo* popup) { popup->Set(manager, -1); });
}

// Clearing the group ends a level subscription that is still waiting for the recruit.
void InGameSeasonalGlobalManager::OnDestroy() {
  UnbindDots(redDot.Get(), yellowDot.Get());
  disposable.Clear();
}

}  // namespace Kestrune
