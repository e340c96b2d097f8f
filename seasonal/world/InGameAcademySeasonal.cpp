/*
 * Sets up the seasonal stage, sends its guests in and plays the milestone ceremony. Set registers
 * the stage with the seasonal system and starts the loads under one join, whose completion leads
 * to OnSetDone. Guests come from a pool, are placed at the entrance, and go back through their
 * onReturn callback. The ceremony is a chain of popup, camera focus, step-up, hold and tutorial; a
 * `next` callback is handed from link to link, and each way out has to call it or pass it on.
 */
#include "seasonal/world/InGameAcademySeasonal.h"

#include <string>
#include <utility>

#include "academy/world/InGameAstar.h"
#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/screens/PopupSeasonalMissionClear.h"
#include "progression/PiggyBankSystem.h"
#include "tutorial/TutorialSystem.h"
#include "academy/world/PanAndZoom.h"
#include "engine/tween/Ease.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameScriptBubbleSeasonalNpc.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "seasonal/world/InGameSeasonalMainObj.h"
#include "seasonal/world/InGameSeasonalSupplyNPC.h"
#include "seasonal/world/SeasonalLoadJoin.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAcademySeasonal);
ENGINE_DEFINE_FIELDS(InGameAcademySeasonal) {
  fields.Add("Astar", &InGameAcademySeasonal::Astar)
      .Add("roomList", &InGameAcademySeasonal::roomList)
      .Add("waitTransList", &InGameAcademySeasonal::waitTransList)
      .Add("serveTransList", &InGameAcademySeasonal::serveTransList)
      .Add("attackTransList", &InGameAcademySeasonal::attackTransList)
      .Add("enterTrans", &InGameAcademySeasonal::enterTrans)
      .Add("outTrans", &InGameAcademySeasonal::outTrans)
      .Add("workerRef", &InGameAcademySeasonal::workerRef)
      .Add("workerRoot", &InGameAcademySeasonal::workerRoot)
      .Add("supplyNpcList", &InGameAcademySeasonal::supplyNpcList)
      .Add("cameraBound", &InGameAcademySeasonal::cameraBound)
      .Add("mainObj", &InGameAcademySeasonal::mainObj)
      .Add("npcBubbleTrans", &InGameAcademySeasonal::npcBubbleTrans);
}

namespace {

engine::Transform* At(const std::vector<engine::Ref<engine::Transform>>& list, int idx) {
  // An index outside the list, -1 included, gives null, as does an entry whose object is gone, so
  // callers only check the pointer.
  if (idx < 0 || static_cast<size_t>(idx) >= list.size()) return nullptr;
  return list[static_cast<size_t>(idx)].Get();
}

InGameMode* CurrentMode(GameRoot* root) { return root ? root->InGameSystem().CurInGame.Get() : nullptr; }

}  // namespace

void InGameAcademySeasonal::Set(std::function<void()> done) {
  GameRoot* root = GameRoot::GetInstance();
  engine::Ref<InGameAcademySeasonal> self(this);
  // The join holds the stage by Ref: if the stage is destroyed while loading, OnSetDone is skipped
  // and `done` is not called.
  join_ = SeasonalLoadJoin::Make([self, done = std::move(done)]() mutable {
    if (InGameAcademySeasonal* stage = self.Get()) stage->OnSetDone(std::move(done));
  });
  if (InGameAstar* astar = Astar.Get()) astar->Init();
  if (root) {
    SeasonalSystem& seasonal = root->SeasonalSystem();
    // One entry per wait point, each 0, put in place before the system is given the stage. With 6
    // wait points the indexes run from 0 to 5, the same ones GetWaitPos takes.
    seasonal.slotWaitList.assign(waitTransList.size(), 0);
    seasonal.SetStage(this);
  }
  if (InGameMode* mode = CurrentMode(root)) {
    mode->SetCameraBound(cameraBound.cameraMinXPadding, cameraBound.cameraMinYPadding, cameraBound.cameraMaxXPadding,
                         cameraBound.cameraMaxYPadding);
    mode->SetCameraZoom(cameraBound.camOrthographicSize, cameraBound.camMaxOrthographicSize);
  }

  // The HUD.
  {
    // The member is taken before it is known whether the HUD can load, so both branches have to
    // report; a member that stays silent would leave the join waiting.
    auto report = join_->Member();
    const std::string key = UISystem::GetUIPath<HUDSeasonalTotal>();
    if (!root || !engine::AssetStore::Exists(key)) {
      if (root) engine::Log::Error("InGameAcademySeasonal: the seasonal HUD \"{}\" cannot be loaded", key);
      report();
    } else {
      root->UISystem().OpenUI<HUDSeasonalTotal>([report](HUDSeasonalTotal*) { report(); });
    }
  }

  // Cleared first, so that another Set does not take the entries of the last one for duplicates.
  facilityDict.clear();
  for (const auto& ref : roomList) {
    InGameSeasonalFacility* facility = ref.Get();
    if (!facility) continue;
    facility->LoadUI(join_->Member());
    // emplace keeps the first entry. If two facilities have index 3, GetFacilityObj(3) gives the
    // one earlier in roomList; the other still loads its UI but cannot be found by index.
    if (!facilityDict.emplace(facility->Index, ref).second)
      engine::Log::Error("InGameAcademySeasonal: two facilities of \"{}\" have the index {}", gameObject()->name(),
                         facility->Index);
  }
  for (const auto& ref : supplyNpcList)
    if (InGameSeasonalSupplyNPC* npc = ref.Get()) npc->LoadUI(join_->Member());

  // Goes into the text keys of SpeechRoutine; without a theme row the earlier value stays.
  if (root && root->SeasonalSystem().ThemeTd) ThemeIdx = root->SeasonalSystem().ThemeTd->theme();

  // The speech bubble, hidden at its anchor.
  {
    auto report = join_->Member();
    const std::string key(InGameScriptBubbleSeasonalNpc::FloatUIPath.Path());
    if (!root || !engine::AssetStore::Exists(key)) {
      if (root) engine::Log::Error("InGameAcademySeasonal: the speech bubble \"{}\" cannot be loaded", key);
      report();
    } else {
      root->UISystem().LoadFloatingUI<InGameScriptBubbleSeasonalNpc>(
          [self, report](InGameScriptBubbleSeasonalNpc* bubble) {
            if (InGameAcademySeasonal* stage = self.Get()) {
              stage->npcBubble = bubble;
              bubble->Init(stage->npcBubbleTrans.Get());
              bubble->Hide();
            } else {
              // The stage went while the bubble was loading. Its OnDestroy has already run without
              // knowing this bubble, so it has to be removed here.
              bubble->Destroy();
            }
            report();
          },
          false, 1.0f);
    }
  }

  // The pool is set up for two guests per entry in roomList: 5 rooms make 10.
  pool.Init(workerRef, workerRoot.Get(), static_cast<int>(roomList.size()) * 2, join_->Member());
  // Close comes after the last Member call, because some members above may report at once, while
  // others are still to be taken.
  join_->Close();
}

void InGameAcademySeasonal::OnSetDone(std::function<void()> done) {
  if (InGameSeasonalMainObj* obj = mainObj.Get()) obj->Init();
  if (npcBubble) StartCoroutine(SpeechRoutine());
  // Repeats the zoom given in Set, so the stage starts at its own size even if the camera was
  // changed during loading.
  if (InGameMode* mode = CurrentMode(GameRoot::GetInstance()))
    mode->SetCameraZoom(cameraBound.camOrthographicSize, cameraBound.camMaxOrthographicSize);
  // Set before `done` runs, so code called from there already finds the stage ready.
  setDone_ = true;
  if (done) done();
}

engine::Routine InGameAcademySeasonal::SpeechRoutine() {
  engine::Random& random = engine::Random::Default();
  while (true) {
    co_await engine::WaitForSeconds(random.Range(SpeechMinWait, SpeechMaxWaitExclusive));
    // The bubble can be destroyed during either wait, so it is fetched anew after each one; once
    // it is gone, the loop ends here.
    InGameScriptBubbleSeasonalNpc* bubble = npcBubble.Get();
    if (!bubble) co_return;
    // The upper bound of the integer range is exclusive, hence the + 1. Theme 2 with script 7
    // gives the key "str_seasonal_2_npc_bubble_07".
    const int script = random.Range(1, SpeechScripts + 1);
    bubble->Set(engine::CompositeFormatter::Format("str_seasonal_{0}_npc_bubble_{1:00}", ThemeIdx, script),
                InGameScriptBubbleSeasonalNpc::TailAlign::Center);
    bubble->Show();
    co_await engine::WaitForSeconds(SpeechShowTime);
    if (InGameScriptBubbleSeasonalNpc* shown = npcBubble.Get()) shown->Hide();
  }
}

void InGameAcademySeasonal::After(float seconds, std::function<void()> action) {
  StartCoroutine(AfterRoutine(seconds, std::move(action)));
}

// `action` is taken by value, so that it lives in the coroutine's frame across the wait; a
// reference could outlast the caller's object. With 0 seconds or less the action follows without a
// wait.
engine::Routine InGameAcademySeasonal::AfterRoutine(float seconds, std::function<void()> action) {
  if (seconds > 0) co_await engine::WaitForSeconds(seconds);
  if (action) action();
}

void InGameAcademySeasonal::SpawnGuest() {
  engine::Ref<InGameAcademySeasonal> self(this);
  // The guest may be handed over after the stage has gone, so the callback holds the stage by Ref
  // and then leaves the guest alone.
  pool.Get([self](InGameSeasonalGuest* guest) {
    if (InGameAcademySeasonal* stage = self.Get()) stage->PlaceGuest(guest);
  });
}

void InGameAcademySeasonal::PlaceGuest(InGameSeasonalGuest* guest) {
  guest->Init(this);
  guest->LoadCharacter({});
  // The path check below is given only its destination, so the guest must already stand at the
  // entrance when it is asked.
  if (engine::Transform* enter = enterTrans.Get()) guest->transform()->SetPosition(enter->position());
  engine::Ref<InGameAcademySeasonal> self(this);
  engine::Ref<InGameSeasonalGuest> lent(guest);
  // Set before the early exits below, so that a guest given up there already has its way back to
  // the pool. If the stage or the guest has gone by the time it is called, nothing happens.
  guest->onReturn = [self, lent] {
    InGameAcademySeasonal* stage = self.Get();
    InGameSeasonalGuest* g = lent.Get();
    if (stage && g) stage->pool.Return(g);
  };
  engine::Transform* out = outTrans.Get();
  // A missing exit counts as an unreachable one. This is checked before the guest is activated and
  // given a slot, so a guest that could not leave does not take up a place in the queue.
  if (!out || guest->IsPathFindError(out->position())) {
    engine::Log::Warning("InGameAcademySeasonal: a guest of \"{}\" finds no way to the exit; it goes back to the pool",
                         gameObject()->name());
    guest->Destroy();
    return;
  }
  guest->gameObject()->SetActive(true);
  GameRoot* root = GameRoot::GetInstance();
  // Without a game root the guest goes for wait point 0.
  const int slot = root ? root->SeasonalSystem().GetSmallSlotIdx() : 0;
  engine::Transform* wait = GetWaitPos(slot);
  if (!wait) {
    engine::Log::Warning("InGameAcademySeasonal: \"{}\" has no wait point {}; the guest goes back to the pool",
                         gameObject()->name(), slot);
    guest->Destroy();
    return;
  }
  guest->MoveToOrder(slot, wait->position());
}

ISeasonalFacility* InGameAcademySeasonal::GetFacility(int idx) { return GetFacilityObj(idx); }

InGameSeasonalFacility* InGameAcademySeasonal::GetFacilityObj(int idx) const {
  // Null for an unknown index, and also when the facility found there has been destroyed.
  auto it = facilityDict.find(idx);
  return it != facilityDict.end() ? it->second.Get() : nullptr;
}

void InGameAcademySeasonal::PlayMainObjStepAction() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameAcademySeasonal> self(this);
  root->WaitNoPopupCallback(
      [self](std::function<void()> next) {
        InGameAcademySeasonal* stage = self.Get();
        if (!stage) {
          // The stage went while this waited for the popups to close. The turn still has to be
          // ended through `next`, as nothing further down the chain will do it.
          if (next) next();
          return;
        }
        stage->RunStepCeremony(std::move(next));
      },
      StepActionOrder);
}

void InGameAcademySeasonal::RunStepCeremony(std::function<void()> next) {
  GameRoot* root = GameRoot::GetInstance();
  HUDSeasonalTotal* hud = root ? root->UISystem().GetUI<HUDSeasonalTotal>() : nullptr;
  // Remembered for the whole chain: StepCeremonyEnd gives touch and the HUD back only if they were
  // taken here, so a HUD that was closed at the start is left alone.
  const bool hudOpen = hud && hud->gameObject()->activeInHierarchy();
  if (hudOpen) {
    hud->SetTouchBlock(true);
    hud->ScreenAction(false);
  }
  if (InGameSeasonalMainObj* obj = mainObj.Get()) obj->SetBeforeStepUp();
  engine::Ref<InGameAcademySeasonal> self(this);
  auto afterPopup = [self, hudOpen, next]() mutable {
    if (InGameAcademySeasonal* stage = self.Get()) {
      stage->StepCeremonyCamera(hudOpen, std::move(next));
    } else if (next) {
      next();
    }
  };
  if (!root || !engine::AssetStore::Exists(UISystem::GetUIPath<PopupSeasonalMissionClear>())) {
    if (root)
      engine::Log::Warning("InGameAcademySeasonal: the milestone popup \"{}\" cannot be loaded; the step goes on without it",
                           UISystem::GetUIPath<PopupSeasonalMissionClear>());
    // Without the popup the chain goes straight on to the camera, so the step-up still happens and
    // the HUD is still released at the end.
    afterPopup();
    return;
  }
  // The close callback runs once, when the popup starts to hide.
  auto once = std::make_shared<std::function<void()>>(std::move(afterPopup));
  root->UISystem().OpenUI<PopupSeasonalMissionClear>([](PopupSeasonalMissionClear* popup) { popup->InitMileStone(); },
                                                     [once] {
                                                       if (!*once) return;
                                                       // Taken out and emptied before it runs, so a second
                                                       // close call, even one made from inside run(), finds
                                                       // nothing left to do.
                                                       auto run = std::move(*once);
                                                       *once = nullptr;
                                                       run();
                                                     });
}

void InGameAcademySeasonal::StepCeremonyCamera(bool hudOpen, std::function<void()> next) {
  InGameSeasonalMainObj* obj = mainObj.Get();
  PanAndZoom* camera = nullptr;
  if (InGameMode* mode = CurrentMode(GameRoot::GetInstance())) camera = mode->IngameCamera();
  engine::Ref<InGameAcademySeasonal> self(this);
  auto stepUp = [self, hudOpen, next]() mutable {
    InGameAcademySeasonal* stage = self.Get();
    if (!stage) {
      if (next) next();
      return;
    }
    if (InGameSeasonalMainObj* main = stage->mainObj.Get()) main->StepUpMileStone();
    stage->StartCoroutine(stage->StepCeremonyEnd(hudOpen, std::move(next)));
  };
  // With no main object or no camera there is no focus to wait for, so the step-up follows at
  // once. It copes with a missing object itself and still starts StepCeremonyEnd, which releases
  // the HUD.
  if (!obj || !camera) {
    stepUp();
    return;
  }
  camera->FocusPosition(obj->FocusTrans()->position(), cameraBound.camMaxOrthographicSize, false, engine::Ease::OutCirc,
                        -1);
  // Added to the list rather than replacing it, so other listeners for the end of the focus keep
  // their call.
  camera->OnFocusEnd.push_back(std::move(stepUp));
}

engine::Routine InGameAcademySeasonal::StepCeremonyEnd(bool hudOpen, std::function<void()> next) {
  co_await engine::WaitForSeconds(StepActionHold);
  // Root and HUD are looked up again, since either can have gone during the chain and the hold.
  GameRoot* root = GameRoot::GetInstance();
  if (hudOpen && root)
    if (HUDSeasonalTotal* hud = root->UISystem().GetUI<HUDSeasonalTotal>()) {
      hud->SetTouchBlock(false);
      hud->ScreenAction(true);
    }
  if (!root) {
    if (next) next();
    co_return;
  }
  TutorialSystem& tutorials = root->TutorialSystem();
  if (tutorials.IsClearTuto(TutorialSystem::Tuto_SeasonalMilestone)) {
    if (next) next();
  } else {
    // With the tutorial still to come, `next` waits for its end. It is queued before
    // StartTutorial, so a tutorial that ends at once still finds it. When the tutorial has been
    // cleared earlier, `next` runs directly above.
    if (next) tutorials.OnActiveTutoEnd.push_back(std::move(next));
    tutorials.StartTutorial(TutorialSystem::Tuto_SeasonalMilestone);
  }
  // Reached from both branches, so the fill does not wait for a tutorial that has just been
  // started.
  root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::SMilestone);
}

void InGameAcademySeasonal::PlayMainObjFeedAction() {
  if (InGameSeasonalMainObj* obj = mainObj.Get()) obj->ApplyMileStone();
}

engine::Transform* InGameAcademySeasonal::GetWaitPos(int idx) const { return At(waitTransList, idx); }
engine::Transform* InGameAcademySeasonal::GetServePos(int idx) const { return At(serveTransList, idx); }
engine::Transform* InGameAcademySeasonal::GetAttackPos(int idx) const { return At(attackTransList, idx); }

engine::Transform* InGameAcademySeasonal::GetMainObjTrans() const {
  InGameSeasonalMainObj* obj = mainObj.Get();
  return obj ? obj->FocusTrans() : nullptr;
}

engine::Transform* InGameAcademySeasonal::GetMainObjDamageTrans() const {
  InGameSeasonalMainObj* obj = mainObj.Get();
  return obj ? obj->DamageTrans() : nullptr;
}

void InGameAcademySeasonal::UnLoad() { Detach(); }

void InGameAcademySeasonal::Detach() {
  GameRoot* root = GameRoot::GetInstance();
  // Clears the system's stage only while it is still this one: if a new stage has registered
  // before the old one is destroyed, the new one stays. It also makes the second call harmless
  // when UnLoad is followed by OnDestroy.
  if (root && root->SeasonalSystem().stage() == static_cast<ISeasonalStage*>(this)) root->SeasonalSystem().SetStage(nullptr);
}

void InGameAcademySeasonal::OnDestroy() {
  Detach();
  // The bubble hangs under the widget roots, not under the stage.
  if (InGameScriptBubbleSeasonalNpc* bubble = npcBubble.Get()) bubble->Destroy();
}

}  // namespace Kestrune
