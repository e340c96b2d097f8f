// The manager unlock and level-up presentations of ManagerSystem, and the game's own hooks for them.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupManagerUnlock.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/ClassTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ManagerData.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageManagerUp.h"

namespace Kestrune {

namespace {

// The ending of one presentation, run once: by its last step, or when every step still holding it has been
// dropped unrun (a popup that could not load, a camera gone with its stage, a cleared queue). Without it a lost
// ending would hold the queue, the tutorials and the back key for good.
class PresentationEnd {
 public:
  explicit PresentationEnd(std::function<void()> end) : end_(std::move(end)) {}
  // A copy would carry the ending a second time. Steps share one object through a shared_ptr
  // instead, so the destructor runs it when the last holder lets go.
  PresentationEnd(const PresentationEnd&) = delete;
  PresentationEnd& operator=(const PresentationEnd&) = delete;
  ~PresentationEnd() { Run(); }
  void Run() {
    // Moved out before the call, so a nested Run, or the destructor afterwards, finds nothing left
    // to run. The explicit reset is needed because a moved-from std::function has no specified
    // content.
    std::function<void()> end = std::move(end_);
    end_ = nullptr;
    if (end) end();
  }
  // Gives up the ending without running it, for a step that takes over the duty itself.
  void Disarm() { end_ = nullptr; }

 private:
  std::function<void()> end_;
};

// Looks the room up from the root on each call and returns null at the first missing link, so no
// step has to keep a pointer across a stage change.
InGameRoomClass* ClassRoom(int classIdx) {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  return stage ? stage->GetClassRoomByIdx(classIdx) : nullptr;
}

InGameManager* WorldManager(int classIdx) {
  InGameRoomClass* room = ClassRoom(classIdx);
  return room ? room->manager.Get() : nullptr;
}

// Takes the camera of whichever mode is current, which need not be the academy.
PanAndZoom* ModeCamera() {
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

}  // namespace

// Returns a copy of the set hooks with each empty one filled by the game's own. The defaults
// capture nothing and find their objects when called, so a late callback sees the world as it is
// then. Callbacks that run later call Hooks() again instead of keeping this copy.
ManagerSystem::PresentationHooks ManagerSystem::Hooks() const {
  PresentationHooks h = hooks_;
  if (!h.waitNoPopup)
    h.waitNoPopup = [](std::function<void(std::function<void()>)> step, int order) {
      // Without a root the step is destroyed unrun, which releases whatever it captured.
      if (GameRoot* root = GameRoot::GetInstance()) root->WaitNoPopupCallback(std::move(step), order);
    };
  if (!h.setTouchBlock)
    h.setTouchBlock = [](bool block) {
      GameRoot* root = GameRoot::GetInstance();
      if (!root) return false;
      UISystem& ui = root->UISystem();
      // Blocking needs the HUD open, while lifting the block needs just the HUD object. The result
      // is true only when a block was really set, and the caller keeps it to know whether there is
      // one to lift.
      if (block && !ui.isOpenUI<HUDTotal>()) return false;
      HUDTotal* hud = ui.GetUI<HUDTotal>();
      if (!hud) return false;
      hud->SetTouchBlock(block);
      return block;
    };
  if (!h.hasClassRoom)
    h.hasClassRoom = [](int classIdx) {
      GameRoot* root = GameRoot::GetInstance();
      return root && root->StageSupportManager().GetClassRoomByIdx(classIdx) != nullptr;
    };
  if (!h.managerPosition)
    h.managerPosition = [](int classIdx, bool figure) -> std::optional<engine::Vector3> {
      InGameManager* manager = WorldManager(classIdx);
      if (!manager) return std::nullopt;
      // The plain position is the manager object's own; with `figure` it is that of its character,
      // and there is none while the character is missing.
      if (!figure) return manager->transform()->position();
      engine::GameObject* character = manager->charObj.Get();
      if (!character) return std::nullopt;
      return character->transform()->position();
    };
  if (!h.setActiveManagerInfo)
    h.setActiveManagerInfo = [](int classIdx, bool show) {
      if (InGameRoomClass* room = ClassRoom(classIdx)) room->SetActiveManagerInfo(show);
    };
  if (!h.setMovePause)
    h.setMovePause = [](int classIdx, bool pause) {
      if (InGameManager* manager = WorldManager(classIdx)) manager->movePause = pause;
    };
  if (!h.focusPosition)
    h.focusPosition = [](engine::Vector3 pos, float size, std::function<void()> onEnd) {
      PanAndZoom* camera = ModeCamera();
      // False means the camera cannot travel and `onEnd` will not run; the caller then has to
      // finish the presentation itself.
      if (!camera || !camera->isActiveAndEnabled() || !camera->TargetCamera()) return false;
      camera->FocusPosition(pos, size, true, engine::Ease::OutQuint, -1);
      camera->OnFocusEnd.push_back(std::move(onEnd));
      return true;
    };
  if (!h.focusOutBackup)
    h.focusOutBackup = [] {
      if (PanAndZoom* camera = ModeCamera()) camera->FocusOutBackup();
    };
  if (!h.openUnlockPopup)
    h.openUnlockPopup = [](int idx, int grade, const std::string& nameKey, int classIdx, std::function<void()> onClose) {
      GameRoot* root = GameRoot::GetInstance();
      // Returning here destroys `onClose` unrun. The PresentationEnd it shares then runs from its
      // destructor, so the presentation still finishes.
      if (!root) return;
      root->UISystem().OpenUI<PopupManagerUnlock>(
          [idx, grade, nameKey, classIdx](PopupManagerUnlock* popup) {
            // The manager is looked up when the popup loads, not when it was requested, as the
            // room may have changed in between.
            popup->Init(idx, grade, nameKey, WorldManager(classIdx));
          },
          std::move(onClose));
    };
  if (!h.openLevelUpToast)
    h.openLevelUpToast = [](std::function<void()> onLoad, std::function<void()> onClose) {
      GameRoot* root = GameRoot::GetInstance();
      if (!root) return;
      root->UISystem().OpenUI<PopupToastmessageManagerUp>(
          [onLoad = std::move(onLoad)](PopupToastmessageManagerUp*) {
            if (onLoad) onLoad();
          },
          std::move(onClose));
    };
  if (!h.showLevelUpToast)
    h.showLevelUpToast = [](const std::vector<ManagerStatInfo>& list, const std::string& examName,
                            const std::string& className) {
      GameRoot* root = GameRoot::GetInstance();
      if (PopupToastmessageManagerUp* toast = root ? root->UISystem().GetUI<PopupToastmessageManagerUp>() : nullptr)
        toast->Show(list, examName, className);
    };
  if (!h.promoteName)
    h.promoteName = [](int classIdx) {
      GameRoot* root = GameRoot::GetInstance();
      return root ? root->StageSupportManager().GetPromoteNameByClassIdx(classIdx) : std::string();
    };
  return h;
}

// `blocked` receives whether this presentation set the touch block; the same value must go to
// EndPresentation.
void ManagerSystem::BeginPresentation(bool& blocked) {
  blocked = Hooks().setTouchBlock(true);
  isRunLevelup.SetValue(true);
}

void ManagerSystem::EndPresentation(bool blocked) {
  isRunLevelup.SetValue(false);
  // Lifts just a block that BeginPresentation set, so a presentation that set none leaves the
  // HUD's touch state alone.
  if (blocked) Hooks().setTouchBlock(false);
}

void ManagerSystem::ShowUnlockEvent(int idx) {
  const Manager_InfoData* row = GetManagerInfoTd(idx);
  if (!row) return;
  const int classIdx = row->class_index();
  // Nothing is queued when the class has no manager in the world now; RunUnlock tests again
  // because the wait can outlast the stage.
  if (!Hooks().managerPosition(classIdx, false)) return;
  const int grade = row->grade();
  const std::string nameKey = row->name();
  // The queued step captures `this`, so it holds a weak reference as well and must test it before
  // touching any member.
  std::weak_ptr<bool> alive = alive_;
  Hooks().waitNoPopup(
      [this, alive, idx, grade, nameKey, classIdx](std::function<void()> next) {
        if (alive.expired()) return;
        RunUnlock(idx, grade, nameKey, classIdx, std::move(next));
      },
      PresentationOrder);
}

void ManagerSystem::RunUnlock(int idx, int grade, const std::string& nameKey, int classIdx,
                              std::function<void()> next) {
  const PresentationHooks hooks = Hooks();
  // Queued before a stage change, the room or its manager may be gone by now.
  const std::optional<engine::Vector3> pos = hooks.managerPosition(classIdx, false);
  if (!pos) {
    // The queue waits for `next`, so a presentation that is skipped still has to call it.
    if (next) next();
    return;
  }
  // Shared because the ending reads it long after this method has returned.
  auto blocked = std::make_shared<bool>(false);
  BeginPresentation(*blocked);
  hooks.setActiveManagerInfo(classIdx, false);
  std::weak_ptr<bool> alive = alive_;
  // The ending is held in turn by this method, the focus callback and the popup's close callback.
  // Whichever link breaks, the last release runs it. It undoes the setup first and calls `next`
  // last, so the following presentation starts with the flag and touch block cleared.
  auto end = std::make_shared<PresentationEnd>([this, alive, blocked, classIdx, next = std::move(next)] {
    if (alive.expired()) return;
    const PresentationHooks h = Hooks();
    h.setActiveManagerInfo(classIdx, true);
    EndPresentation(*blocked);
    if (next) next();
  });
  const bool focusing = hooks.focusPosition(*pos, UnlockFocusSize, [this, alive, end, idx, grade, nameKey, classIdx] {
    if (alive.expired()) return;
    Hooks().openUnlockPopup(idx, grade, nameKey, classIdx, [end] { end->Run(); });
  });
  // With no camera travel there is no popup either, so the ending runs at once.
  if (!focusing) end->Run();
}

// Merges level-ups of one manager into a single presentation. The first entry keeps the values
// from before the first level-up, the second takes the newest. If a stat goes 10 to 12 and then 12
// to 15 before the toast loads, the toast shows 10 to 15.
void ManagerSystem::ShowLevelUpEvent(int cid, int mid) {
  const PresentationHooks hooks = Hooks();
  const Class_Info* classes = tables_.GetTable<Class_Info>();
  if (!hooks.hasClassRoom(cid) || !classes || !classes->GetData(cid)) return;

  // Must be read before the next line, since operator[] creates the entry.
  const bool pending = managerStatSave.contains(mid);
  std::vector<ManagerStatInfo>& list = managerStatSave[mid];
  if (!pending) list = {ManagerStatInfo{-2, -2, -2}, ManagerStatInfo{0, 0, 0}};
  const std::shared_ptr<ManagerData> data = GetManagerData(mid);
  const int level = data ? CurrentLevel(*data) : 0;
  const auto take = [&](ManagerStat stat, int ManagerStatInfo::*field) {
    const int before = GetManagerStat(stat, mid, level - 1);
    const int after = GetManagerStat(stat, mid, level);
    // -2 marks a value not taken yet, so a later level-up leaves the first "before" in place.
    if (list[0].*field == -2) list[0].*field = before;
    list[1].*field = after;
  };
  take(ManagerStat::ClassSuccess, &ManagerStatInfo::ClassSuccess);
  take(ManagerStat::AddSeat, &ManagerStatInfo::AddSeat);
  take(ManagerStat::Sleep, &ManagerStatInfo::Sleep);
  // The presentation already queued shows the merged values.
  if (pending) return;

  std::weak_ptr<bool> alive = alive_;
  // A step dropped unrun (the queue cleared at a stage change) takes its pending list with it, so that the
  // manager's next level-up queues a presentation again.
  auto unrun = std::make_shared<PresentationEnd>([this, alive, mid] {
    if (!alive.expired()) managerStatSave.erase(mid);
  });
  hooks.waitNoPopup(
      [this, alive, unrun, cid, mid](std::function<void()> next) {
        // From here RunLevelUp owns the pending list and erases it on each of its paths, so the
        // guard must not do it as well.
        unrun->Disarm();
        if (alive.expired()) return;
        RunLevelUp(cid, mid, std::move(next));
      },
      PresentationOrder);
}

void ManagerSystem::RunLevelUp(int cid, int mid, std::function<void()> next) {
  const PresentationHooks hooks = Hooks();
  auto blocked = std::make_shared<bool>(false);
  BeginPresentation(*blocked);
  const std::optional<engine::Vector3> pos = hooks.managerPosition(cid, true);
  if (!pos) {
    // The shared ending does not exist yet, so this path undoes the setup by hand, drops the list
    // and releases the queue.
    EndPresentation(*blocked);
    managerStatSave.erase(mid);
    if (next) next();
    return;
  }
  // The camera is sent to a position read once, so the manager is held still until the ending lets
  // it move again.
  hooks.setMovePause(cid, true);
  const std::string examName = hooks.promoteName(cid);
  const Class_Info* classes = tables_.GetTable<Class_Info>();
  const Class_InfoData* row = classes ? classes->GetData(cid) : nullptr;
  const std::string className = row ? row->class_name() : std::string();
  std::weak_ptr<bool> alive = alive_;
  // Whether the toast took the pending list; a presentation ended before that drops it.
  auto shown = std::make_shared<bool>(false);
  auto end = std::make_shared<PresentationEnd>([this, alive, blocked, shown, cid, mid, next = std::move(next)] {
    if (alive.expired()) return;
    const PresentationHooks h = Hooks();
    // After the toast took the list, an entry under this id belongs to a newer level-up with its
    // own queued step. Erasing it here would lose those values.
    if (!*shown) managerStatSave.erase(mid);
    h.setMovePause(cid, false);
    h.focusOutBackup();
    EndPresentation(*blocked);
    if (next) next();
  });
  const bool focusing =
      hooks.focusPosition(*pos, LevelUpFocusSize, [this, alive, end, shown, mid, examName, className] {
        if (alive.expired()) return;
        Hooks().openLevelUpToast(
            [this, alive, shown, mid, examName, className] {
              if (alive.expired() || *shown) return;
              // The list is read when the toast loads, so level-ups that arrived during the wait
              // or the camera travel are included.
              auto it = managerStatSave.find(mid);
              if (it == managerStatSave.end()) return;
              Hooks().showLevelUpToast(it->second, examName, className);
              // Erased after the call above, which receives the list by reference. From now on the
              // manager's next level-up queues a new presentation.
              managerStatSave.erase(it);
              *shown = true;
            },
            [end] { end->Run(); });
      });
  if (!focusing) end->Run();
}

}  // namespace Kestrune
