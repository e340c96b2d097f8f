// The game root's frame step, one-second tick, back key and pause handling, and its quiet-screen queue and
// waiting utilities.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/NoPopupQueue.h"
#include "game/ProjectUtility.h"
#include "game/RootUtilities.h"
#include "game/TimerSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"
#include "services/KestruneNative.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalNotification.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupExit.h"

namespace Kestrune {

// The executable raises the pause when its window is minimised and the resume when it is restored.
GameRoot::PauseConnection::PauseConnection(GameRoot* root)
    : id_(engine::Application::PauseChanged().Connect([root](bool paused) { root->OnApplicationPause(paused); })) {}

// The connected handler keeps a plain pointer to the root, so the connection has to end with this
// object; a later pause event would otherwise call into a destroyed root.
GameRoot::PauseConnection::~PauseConnection() { engine::Application::PauseChanged().Disconnect(id_); }

// ---- The frame step

void GameRoot::Update() {
  // Until loading has finished, and on an instance that is not the registered one, the whole frame
  // is skipped, so no play time is counted either.
  if (!LoadComplete || GetInstance() != this) return;
  UserData().Update();
  PluginSystem().Update();

  // Tested before this frame's time is added: at most one tick a frame, a backlog paid one tick a frame.
  if (deltaTime >= 1.0f) {
    OneSecondTick();
    // Subtracting one second instead of zeroing keeps the remainder: 1.3 leaves 0.3 towards the
    // next tick. After a long frame brings the sum to 2.5, this frame leaves 1.5 and the next one
    // ticks again.
    deltaTime -= 1.0f;
  }
  const float frame = engine::Time::deltaTime();
  deltaTime += frame;
  // Play time is kept per mode for the heartbeat; any other game type adds to neither sum.
  if (CurGameType == GameType::Main)
    logStageTime += frame;
  else if (CurGameType == GameType::Seasonal)
    logSeasonalTime += frame;

  if (!PlayClickEffect()) return;
  CheckBackKey();
}

// The shared timers and the shop tick in every game type, the rest only in their own mode. Each
// call stands for one second, which is why Update repeats it for a backlog instead of passing a
// duration.
void GameRoot::OneSecondTick() {
  TimerSystem().UpdateOneSeconds();
  ShopSystem().UpdateOneSecond();
  if (CurGameType == GameType::Seasonal) {
    SeasonalSystem().UpdateRemainTime();
    SeasonalSystem().UpdateOneSecond();
  } else if (CurGameType == GameType::Main) {
    MarketingSystem().UpdateOneSeconds();
    SuddenEventSystem().UpdateOneSeconds();
    MagicTreeSystem().UpdateOneSeconds();
    OneTimeEventSystem().UpdateOneSeconds();
    // The seasonal event's remaining time runs in the main mode too.
    SeasonalSystem().UpdateRemainTime();
    MiniGameSystem().UpdateOneSeconds();
    // Player data or its stage may be absent, in which case no stage time is recorded for this
    // second.
    if (StageData* stage = UserData().mainData ? UserData().mainData->StageData.get() : nullptr) {
      // -1 means nothing was recorded yet: the first second counts as 1.
      const int played = stage->StagePlayTime();
      stage->SetStagePlayTime(played == -1 ? 1 : played + 1);
    }
  }
}

// Shows the click effect where a press or touch ended. The result tells Update whether to go on to
// the back key: it is false only when something was released while there is no main canvas.
bool GameRoot::PlayClickEffect() {
  bool released = engine::Input::GetMouseButtonUp(0);
  engine::Vector2 point(engine::Input::mousePosition());
  // Touches are looked at only when no mouse release was seen, and the first ended one wins, so a
  // frame shows at most one effect.
  if (!released)
    for (const engine::Touch& touch : engine::Input::touches())
      if (touch.phase == engine::TouchPhase::Ended) {
        released = true;
        point = touch.position;
        break;
      }
  if (!released) return true;
  engine::Canvas* canvas = MainCanvas.Get();
  if (!canvas) return false;
  auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform());
  // An overlay canvas's world units are pixels: a camera set on it would only mislead the conversion.
  const engine::CanvasCamera* camera =
      canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
  engine::Vector2 local;
  if (!rect || !engine::ScreenPointToLocalPointInRectangle(rect, point, camera, local)) return true;
  // The local point lies in the canvas plane, hence z is 0; the canvas transform then applies its
  // own position and scale.
  const engine::Vector3 world = canvas->transform()->TransformPoint(engine::Vector3(local.x, local.y, 0));
  EffectSystem().MultiPlay<ClickEffect>(world, [](ClickEffect* effect) {
    if (!effect) return;
    effect->autoRemove = true;
    effect->targetTime = kClickEffectSeconds;
  });
  return true;
}

// The key acts on release, so holding it down does not repeat. The checks run from strongest to
// weakest: a running level-up, an active tutorial or the basic loading screen swallows the key,
// then an open popup is closed, and only with none open does the exit popup appear.
void GameRoot::CheckBackKey() {
  if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
  if (ManagerSystem().isRunLevelup.Value()) return;
  if (TutorialSystem().IsActive(-1)) return;
  if (Loading* basic = GetLoadingObj(LoadingType::Basic); basic && basic->gameObject()->activeSelf()) return;
  if (UISystem().GetOpenPopupLastUI()) {
    UISystem().ClosePopupBackBtn();
    return;
  }
  // The popup and the wait call back later, when the root may be gone, so they hold a Ref and
  // check it each time.
  engine::Ref<GameRoot> self(this);
  UISystem().OpenUI<PopupExit>(
      [self](PopupExit* popup) {
        popup->onOk = [self] {
          GameRoot* root = self.Get();
          if (!root) return;
          // The plugins are told of a pause just before the process ends. The exit itself does not
          // depend on the root still being there at that moment.
          root->WaitTimeAndCallback(kExitWaitSeconds, [self] {
            if (GameRoot* r = self.Get()) r->PluginSystem().OnApplicationPause(true);
            KestruneNative::Exit();
          });
        };
      },
      {}, false);
}

// ---- Pause and resume

void GameRoot::OnApplicationPause(bool pause) {
  if (!LoadComplete || GetInstance() != this) return;
  PluginSystem().OnApplicationPause(pause);
  TimerSystem().isAppPause = pause;
  if (pause) {
    // A time scale changed by the game does not survive a pause; it is back at normal speed from
    // here on.
    engine::Time::SetTimeScale(1);
    // Both modes' seconds count towards the minimum. They are cleared on resume, so each heartbeat
    // covers the time since the last one.
    if (logStageTime + logSeasonalTime >= kHeartBeatMinSeconds) SendHeartBeat();
    return;
  }

  logStageTime = 0;
  logSeasonalTime = 0;
  // Steps left over from an earlier resume are dropped, so the chain below starts from an empty
  // list.
  PauseActions.clear();
  // A drag cut short by the pause must not go on.
  if (InGameMode* mode = InGameSystem().CurInGame.Get())
    if (PanAndZoom* camera = mode->IngameCamera()) camera->isTouching = false;
  LocalNotification::AllClearNotification();

  engine::Ref<GameRoot> self(this);
  // Runs one queued step and leaves it to that step to call next again. The step is moved out and
  // popped before it runs, so a call to next from inside it finds the following step, and an empty
  // list ends the chain.
  std::function<void()> next = [self] {
    GameRoot* root = self.Get();
    if (!root || root->PauseActions.empty()) return;
    std::function<void()> action = std::move(root->PauseActions.front());
    root->PauseActions.pop_front();
    if (action) action();
  };
  if (CurGameType == GameType::Seasonal && SeasonalSystem().InitEnter) {
    PauseActions.push_back([self, next] {
      // A false result means the reward check did not take over the chain, so it is continued
      // here; on true, the check holds next itself.
      if (GameRoot* root = self.Get())
        if (!root->SeasonalSystem().CheckOfflineReward(next, true)) next();
    });
  } else if (CurGameType == GameType::Main && InGameSystem().ReadyInGame()) {
    PauseActions.push_back([next] {
      if (!ProjectUtility::CheckOfflineReward(next, true)) next();
    });
  }
  next();
}

void GameRoot::SendHeartBeat() {
  UserDataSystem& user = UserData();
  // The count is read before it is raised: a stored 4 is sent as "4" and becomes 5. It goes out as
  // text because it is a big integer.
  const std::string count = user.HeartBeatCount.ToString();
  user.HeartBeatCount = user.HeartBeatCount + engine::BigInteger(1);
  const auto& stage = user.mainData ? user.mainData->StageData : nullptr;
  std::vector<KrParameter> args;
  args.emplace_back("stage", static_cast<int64_t>(ProjectUtility::GetLogMainStage()));
  args.emplace_back("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0));
  // Main-mode seconds only, truncated.
  args.emplace_back("time", static_cast<int64_t>(logStageTime));
  args.emplace_back("count", count);
  args.emplace_back("no_ads", static_cast<int64_t>(ShopSystem().NoAds.Value() ? 1 : 0));
  args.emplace_back("uuid", user.UserSegmentID);
  args.emplace_back("segment", static_cast<int64_t>(user.UserSegmentType));
  args.emplace_back("device_name", KestruneNative::getDeviceName());
  for (const KrParameter& p : ABTestSystem().ABTestParameters) args.push_back(p);
  KrAnalyticsProp::AllEvent(IngameEventType::None, "heart_beat", std::move(args));
}

// ---- The quiet-screen queue and the waits

NoPopupQueue& GameRoot::NoPopup() {
  // Built on first use. The queue gets the address of CurGameType, not its value, so it sees later
  // mode changes.
  if (!noPopupQueue_)
    noPopupQueue_ = std::make_unique<NoPopupQueue>(
        *this, NoPopupQueue::Screen{&UISystem(), &MissionSystem(), &TutorialSystem(), &InGameSystem(),
                                    &SeasonalSystem(), &CurGameType});
  return *noPopupQueue_;
}

void GameRoot::WaitNoPopupCallback(std::function<void(std::function<void()>)> action, int priority) {
  NoPopup().WaitNoPopupCallback(std::move(action), priority);
}
void GameRoot::StartNoPopupProc() { NoPopup().StartNoPopupProc(); }
void GameRoot::NextNoPopupAction() { NoPopup().NextNoPopupAction(); }
void GameRoot::ClearNoPopup() { NoPopup().ClearNoPopup(); }

engine::RoutineHandle GameRoot::WaitTimeAndCallback(float seconds, std::function<void()> action) {
  return RootUtilities::WaitTimeAndCallback(*this, seconds, std::move(action));
}

void GameRoot::WaitEndFrameCallback(std::function<void()> action, int frames) {
  RootUtilities::WaitEndFrameCallback(*this, std::move(action), frames);
}

engine::Routine GameRoot::WaitAnimatorStateChange(engine::Animator* animator, std::string state) {
  // The routine runs on over later frames, so it gets a Ref in place of the plain pointer.
  return RootUtilities::WaitAnimatorStateChange(engine::Ref<engine::Animator>(animator), std::move(state));
}

engine::Vector3 GameRoot::GetRewardEndPos(int type, int idx, bool /*fromPopup*/) {
  return RootUtilities::GetRewardEndPos(&UISystem(), CurGameType, type, idx);
}

void GameRoot::CopyImage(const std::string& path) { RootUtilities::CopyImage(path); }

}  // namespace Kestrune
