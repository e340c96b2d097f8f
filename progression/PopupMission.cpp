/*
 * Mirrors the state of MissionSystem in a list of rows while the popup is shown. OnShowBefore
 * fills each row from the front of its slot's queue and subscribes to the closed slots and to the
 * completion flag. Those subscriptions share one group, which Release empties together with the
 * language registration and the running tweens, both at disable and at destroy.
 */
#include "progression/PopupMission.h"

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/GameRoot.h"
#include "progression/ItemContentMission.h"
#include "progression/ItemMission.h"
#include "progression/MissionSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMission);
ENGINE_DEFINE_FIELDS(PopupMission) {
  fields.Add("hudMaterial", &PopupMission::hudMaterial)
      .Add("itemList", &PopupMission::itemList)
      .Add("contentMission", &PopupMission::contentMission)
      .Add("allClear", &PopupMission::allClear);
}

void PopupMission::Awake() {
  disposables.Clear();
  UIBase::Awake();
}

void PopupMission::OnShowBefore() {
  UIBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The flag keeps a repeated showing from registering twice and tells Release whether there is
  // anything to remove.
  if (!inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  // Drops what an earlier showing subscribed; otherwise two showings without a disable between
  // them would leave two callbacks per closed slot.
  disposables.Clear();
  if (ItemContentMission* row = contentMission.Get()) row->Init();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  MissionSystem& missions = root->MissionSystem();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemMission* row = itemList[i].Get();
    if (!row) continue;
    // The index and the emptiness are checked before front() is touched. A slot without a mission
    // gets no subscription either, so its row stays hidden until the next showing.
    if (i >= missions.missionQueue.size() || missions.missionQueue[i].empty() || !missions.missionQueue[i].front()) {
      row->gameObject()->SetActive(false);
      continue;
    }
    // Filled before the slot is checked, so a closed slot's row already has its content when it
    // opens.
    row->Init(static_cast<int>(i), missions.missionQueue[i].front());
    if (missions.SlotEnable[i].Value()) {
      row->gameObject()->SetActive(true);
      continue;
    }
    row->gameObject()->SetActive(false);
    engine::Ref<PopupMission> self(this);
    engine::Ref<ItemMission> item(row);
    missions.SlotEnable[i]
        .Subscribe([self, item](const bool& open) {
          PopupMission* popup = self.Get();
          ItemMission* r = item.Get();
          if (!popup || !r) return;
          // Read before SetActive, which would otherwise hide whether the row was already visible.
          const bool was = r->gameObject()->activeSelf();
          r->gameObject()->SetActive(open);
          // Only a change from hidden to shown on a visible popup goes on to the animation: false
          // to true unfolds, true to true does not.
          if (!open || was || !popup->gameObject()->activeInHierarchy()) return;
          // The slot opened while the popup is on screen: its row unfolds.
          engine::Transform* t = r->transform();
          // Starts at zero height so that the tween to 1 has something to unfold.
          t->SetLocalScale({1, 0, 1});
          popup->unfolds_.push_back(
              engine::TweenScaleY(t, 1.0f, kUnfoldSeconds).SetEase(engine::Ease::OutQuart));
        })
        .AddTo(disposables);
  }
  engine::Ref<PopupMission> self(this);
  missions.isComplete
      .Subscribe([self](const bool& complete) {
        if (PopupMission* popup = self.Get()) KrUtility::SetActiveCheck(popup->allClear, complete);
      })
      .AddTo(disposables);
}

void PopupMission::RefreshText() {
  for (const auto& row : itemList)
    if (ItemMission* r = row.Get()) r->RefreshText();
  if (ItemContentMission* row = contentMission.Get()) row->RefreshText();
}

// Can run twice, at disable and then at destroy. The flag and the emptied lists leave the second
// run nothing to remove or kill, though Unbinding is called both times.
void PopupMission::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  disposables.Clear();
  for (auto& tween : unfolds_) tween.Kill();
  unfolds_.clear();
  GameRoot* root = GameRoot::GetInstance();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
}

void PopupMission::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupMission::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
