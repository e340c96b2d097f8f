#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "core/assets/Singleton.h"
#include "core/tables/Tables.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "game/GameType.h"
#include "game/LoadingType.h"
#include "game/NoPopupQueue.h"

namespace engine {
class Animator;
class MainThreadDispatcher;
class Button;
class Canvas;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestrune {

class ABTestSystem;
class BoostSystem;
class ContentsOpenSystem;
class Define;
class EffectSystem;
class EmojiSystem;
class ExceptionManager;
class FeedbackSystem;
class FreecashSystem;
class GameNotificationSystem;
class InGameSystem;
class InterstitialSystem;
class Loading;
class MagicStoneSystem;
class MagicTreeSystem;
class ManagerSystem;
class MarketingSystem;
class MiniGameSystem;
class MissionSystem;
class OneTimeEventSystem;
class PassSystem;
class PiggyBankSystem;
class PluginSystem;
class RecruitSystem;
class SceneSystem;
class SeasonalSystem;
class ShopSystem;
class SleepSystem;
class StageSupportManager;
class StudentSystem;
class SuddenEventSystem;
class TimeSystem;
class TimerSystem;
class TrophySystem;
class TutorialSystem;
class UISystem;
class UserDataSystem;
class UserSegmentSystem;

// The one scene component that owns every game system for the whole run. It is made once from the template
// "GameRoot" (GameStart asks for it through Load), loads the design data and the player's data in a fixed
// order, checks the app version, sets the systems up and enters the main mode. Everything else reaches a
// system through GameRoot::Instance() and the system's accessor here. Main thread only.
class GameRoot : public Singleton<GameRoot> {
  ENGINE_TYPE(GameRoot, Singleton<GameRoot>)
  ENGINE_FIELDS(GameRoot)

 public:
  static constexpr const char* TemplateKey = "GameRoot";

  GameRoot();
  ~GameRoot() override;

  // ---- Boot

  // The boot request: the first call instantiates the template "GameRoot"; later calls do nothing.
  static void Load();
  // Asks for the root when none is registered and none was asked for; whether one is registered.
  static bool IsInit();
  // False until start-up has finished; the frame step and the pause handling wait for it.
  static bool LoadComplete;
  // Set by the first Load.
  static bool InitTry;
  // Forgets the boot of an earlier run (tests that boot the game more than once in a process).
  static void ResetBootForTesting();

  // ---- Template fields

  // Squared distance under which a walking unit counts as arrived.
  float MoveStopValue = 0.001f * 0.001f;
  engine::Ref<engine::Transform> MainUITrans;
  engine::Ref<engine::Transform> HUDUITrans;
  engine::Ref<engine::Canvas> MainCanvas;
  engine::Ref<engine::Canvas> WorldCanvas;
  engine::Ref<engine::Transform> WorldProgressRoot;
  engine::Ref<engine::Transform> WorldBubbleRoot;
  // Developer aids, hidden or destroyed during start-up.
  engine::Ref<engine::Button> cheatBtn;
  engine::Ref<engine::GameObject> CheatWindow;
  engine::Ref<engine::GameObject> DebugObj;
  engine::Ref<Kestrune::ExceptionManager> ExceptionManager;
  // The main thread's work queue; the advertising layer hands its reward results to the main thread through it.
  static engine::MainThreadDispatcher& MainThreadDispatcher();
  // The full-screen dim of a data reload, and the screen lock handed to the screen manager.
  engine::Ref<engine::GameObject> BasicDim;
  engine::Ref<engine::GameObject> UILock;

  // ---- Systems, made by the constructor in this order; never replaced

  Kestrune::UserSegmentSystem& UserSegmentSystem() const { return *userSegmentSystem_; }
  Kestrune::UISystem& UISystem() const { return *uiSystem_; }
  Kestrune::UserDataSystem& UserData() const { return *userData_; }
  Kestrune::InGameSystem& InGameSystem() const { return *inGameSystem_; }
  Kestrune::EffectSystem& EffectSystem() const { return *effectSystem_; }
  Kestrune::TimeSystem& TimeSystem() const { return *timeSystem_; }
  Kestrune::TimerSystem& TimerSystem() const { return *timerSystem_; }
  Kestrune::GameNotificationSystem& GameNotification() const { return *gameNotification_; }
  Kestrune::PluginSystem& PluginSystem() const { return *pluginSystem_; }
  Kestrune::InterstitialSystem& InterstitialSystem() const { return *interstitialSystem_; }
  Kestrune::TutorialSystem& TutorialSystem() const { return *tutorialSystem_; }
  Kestrune::SceneSystem& SceneSystem() const { return *sceneSystem_; }
  Kestrune::ShopSystem& ShopSystem() const { return *shopSystem_; }
  Kestrune::ABTestSystem& ABTestSystem() const { return *abTestSystem_; }
  Kestrune::MarketingSystem& MarketingSystem() const { return *marketingSystem_; }
  Kestrune::FeedbackSystem& FeedbackSystem() const { return *feedbackSystem_; }
  Kestrune::SuddenEventSystem& SuddenEventSystem() const { return *suddenEventSystem_; }
  Kestrune::MissionSystem& MissionSystem() const { return *missionSystem_; }
  Kestrune::RecruitSystem& RecruitSystem() const { return *recruitSystem_; }
  Kestrune::SleepSystem& SleepSystem() const { return *sleepSystem_; }
  Kestrune::EmojiSystem& EmojiSystem() const { return *emojiSystem_; }
  Kestrune::MagicTreeSystem& MagicTreeSystem() const { return *magicTreeSystem_; }
  Kestrune::ContentsOpenSystem& ContentsOpenSystem() const { return *contentsOpenSystem_; }
  Kestrune::MagicStoneSystem& MagicStoneSystem() const { return *magicStoneSystem_; }
  Kestrune::ManagerSystem& ManagerSystem() const { return *managerSystem_; }
  Kestrune::StudentSystem& StudentSystem() const { return *studentSystem_; }
  Kestrune::BoostSystem& BoostSystem() const { return *boostSystem_; }
  Kestrune::OneTimeEventSystem& OneTimeEventSystem() const { return *oneTimeEventSystem_; }
  Kestrune::PiggyBankSystem& PiggyBankSystem() const { return *piggyBankSystem_; }
  Kestrune::PassSystem& PassSystem() const { return *passSystem_; }
  Kestrune::SeasonalSystem& SeasonalSystem() const { return *seasonalSystem_; }
  Kestrune::MiniGameSystem& MiniGameSystem() const { return *miniGameSystem_; }
  Kestrune::TrophySystem& TrophySystem() const { return *trophySystem_; }
  Kestrune::FreecashSystem& FreecashSystem() const { return *freecashSystem_; }
  // The current stage's economy values (the root owns it beside the systems).
  Kestrune::StageSupportManager& StageSupportManager() const { return *stageSupportManager_; }
  // The design tables every system reads: the loaded "Tables" asset once start-up has loaded it.
  const Kestrune::Tables& Tables() const { return tables_; }

  engine::Canvas* GetMainCanvas() const;
  engine::RectTransform* GetMainCanvasTR() const;

  // ---- State

  int OriginScreenWidth = 0;
  int OriginScreenHeight = 0;
  // The current mode; None until start-up enters the main mode.
  GameType CurGameType = GameType::None;
  // Seconds the developer tools add to the game clock (TimeSystem::GetCurTime reads it); may be negative.
  int editorTime = 0;
  bool requestAtlas = false;
  bool isLastVersionCheck = false;
  // The device locale code, read once, and the language chosen from it.
  std::string LocaleCode;
  Config::Language LocalEnum = Config::Language::en;

  // Scene custom actions by mode (each takes a continuation), and the actions run after a resume.
  std::map<GameType, std::vector<std::function<void(std::function<void()>)>>> SceneCustomActionList;
  std::deque<std::function<void()>> PauseActions;
  // When the app was last paused while the offline popup offered an unpaid absence; the default instant when
  // not. The resume adds only the time since to that popup.
  engine::DateTime offlinePauseTime;

  // ---- Start-up

  // Initialises the systems in their fixed order; also run by stage moves and the reload of the game.
  void InitGameSystem();
  // Starts, or restarts, the forced-save wait: saves at once and uploads once the network is reachable.
  void StartForceSaveWait();
  bool IsForceSaveWaiting() const;
  void SetCheatWindow(bool value);
  // Adds the rooms of the current stage's rows that the stage record lacks, at their starting levels (a save
  // written before rows were added); run after the systems are set up, at start-up and at a reload.
  void CheckStageData();

  // The version gate's rule: whether build `buildNumber` must update first, by the Define rows "version_aos"
  // and "version_aos_force", and whether the update is forced. False when neither row is there.
  static bool ForceUpdateByAppVersion(const Kestrune::Define* define, int buildNumber, bool& forced);
  // The last dot-separated part of an app version as a 32-bit integer; none when it is not one.
  static std::optional<int> BuildNumber(std::string_view version);

  // The steps start-up has passed, in order ("Materials", ..., "launch", "LoadComplete"), with the calls of
  // each InitGameSystem; what the run command prints and the play tests read.
  const std::vector<std::string>& StartUpSteps() const { return startUpSteps_; }
  // Set when start-up stopped for good; the one error line says why.
  const std::string& StartUpError() const { return startUpError_; }
  // Stops start-up for good with one error line; the first reason is kept. The scene system calls it too, when
  // the mode scene of the first entry does not load (start-up ends only once the player is in a mode).
  void FailStartUp(std::string why);

  // ---- Loading screens

  void InitUILoading();
  Loading* GetLoadingObj(LoadingType type) const;
  void AddLoadingPage(LoadingType type, Loading* page);
  void ReleaseLoading(LoadingType type);
  bool IsAnyLoadingActive() const;
  // The first registered screen, in registration order, whose object is active; null when none is.
  Loading* GetActiveLoading() const;
  int loadingCnt = 0;
  int callLoadingCnt = 0;

  // ---- Modes (GameRootModes.cpp)

  // Switches the current mode: nothing when it is the current one unless `isForce`; None starts no mode.
  void ChangeGameType(GameType type, bool changeData, std::function<void()> callBackAction, bool isForce);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine FirstFrame();
  engine::Routine LoadGameData();
  void InitRequestAtlas();
  void InitLastVersionCheck();
  void OpenUpdatePopup(bool forced);
  void InitSystem();
  void SetNativeLocale();
  void SetNativeLanguage();
  void RepairStageRecord();
  engine::Routine WaitForceSave();
  // Takes the loaded "Tables" asset's tables into the root's own registry, which the systems were made with.
  bool AdoptTables();
  void Step(std::string name);

  // Declared first: the systems hold references to them.
  Kestrune::Tables tables_;
  // What the clock's resets and the boost reach of the other systems (GameRoot.cpp).
  class TimerHost;
  class BoostHost;
  std::unique_ptr<TimerHost> timerHost_;
  std::unique_ptr<BoostHost> boostHost_;
  std::unique_ptr<Kestrune::UserSegmentSystem> userSegmentSystem_;
  std::unique_ptr<Kestrune::UISystem> uiSystem_;
  std::unique_ptr<Kestrune::UserDataSystem> userData_;
  std::unique_ptr<Kestrune::InGameSystem> inGameSystem_;
  std::unique_ptr<Kestrune::EffectSystem> effectSystem_;
  std::unique_ptr<Kestrune::TimeSystem> timeSystem_;
  std::unique_ptr<Kestrune::TimerSystem> timerSystem_;
  std::unique_ptr<Kestrune::GameNotificationSystem> gameNotification_;
  std::unique_ptr<Kestrune::PluginSystem> pluginSystem_;
  std::unique_ptr<Kestrune::InterstitialSystem> interstitialSystem_;
  std::unique_ptr<Kestrune::TutorialSystem> tutorialSystem_;
  std::unique_ptr<Kestrune::SceneSystem> sceneSystem_;
  std::unique_ptr<Kestrune::ShopSystem> shopSystem_;
  std::unique_ptr<Kestrune::ABTestSystem> abTestSystem_;
  std::unique_ptr<Kestrune::MarketingSystem> marketingSystem_;
  std::unique_ptr<Kestrune::FeedbackSystem> feedbackSystem_;
  std::unique_ptr<Kestrune::SuddenEventSystem> suddenEventSystem_;
  std::unique_ptr<Kestrune::MissionSystem> missionSystem_;
  std::unique_ptr<Kestrune::RecruitSystem> recruitSystem_;
  std::unique_ptr<Kestrune::SleepSystem> sleepSystem_;
  std::unique_ptr<Kestrune::EmojiSystem> emojiSystem_;
  std::unique_ptr<Kestrune::MagicTreeSystem> magicTreeSystem_;
  std::unique_ptr<Kestrune::ContentsOpenSystem> contentsOpenSystem_;
  std::unique_ptr<Kestrune::MagicStoneSystem> magicStoneSystem_;
  std::unique_ptr<Kestrune::ManagerSystem> managerSystem_;
  std::unique_ptr<Kestrune::StudentSystem> studentSystem_;
  std::unique_ptr<Kestrune::BoostSystem> boostSystem_;
  std::unique_ptr<Kestrune::OneTimeEventSystem> oneTimeEventSystem_;
  std::unique_ptr<Kestrune::PiggyBankSystem> piggyBankSystem_;
  std::unique_ptr<Kestrune::PassSystem> passSystem_;
  std::unique_ptr<Kestrune::SeasonalSystem> seasonalSystem_;
  std::unique_ptr<Kestrune::MiniGameSystem> miniGameSystem_;
  std::unique_ptr<Kestrune::TrophySystem> trophySystem_;
  std::unique_ptr<Kestrune::FreecashSystem> freecashSystem_;
  std::unique_ptr<Kestrune::StageSupportManager> stageSupportManager_;

  // The loading screens in registration order (the map of the type to its screen, kept as a list so that
  // GetActiveLoading answers in that order).
  std::vector<std::pair<LoadingType, engine::Ref<Loading>>> loadingDict;
  engine::RoutineHandle forceSaveProc;
  std::vector<std::string> startUpSteps_;
  std::string startUpError_;
  bool systemsInitialisedSinceLoad_ = false;

  // ==== Frame step, tick, back key, pause and the no-popup queue (GameRootFrame.cpp) ====
 public:
  // Scaled seconds before the exit confirmation ends the app.
  static constexpr float kExitWaitSeconds = 1.0f;
  // Play time since the last resume from which a pause sends "heart_beat".
  static constexpr float kHeartBeatMinSeconds = 10.0f;
  // How long a click effect stays.
  static constexpr float kClickEffectSeconds = 1.5f;

  // Scaled-time accumulator of the one-second tick; carried over between frames, never reset.
  float deltaTime = 0;
  // Scaled seconds played in the main and the seasonal mode since the last resume.
  float logStageTime = 0;
  float logSeasonalTime = 0;

  // The application going to the background (true) and coming back (false); the engine's pause event calls
  // it, tests may call it by hand. Nothing while LoadComplete is false.
  void OnApplicationPause(bool pause);

  // The quiet-screen queue (NoPopupQueue): `action` gets the continuation to call when it is done.
  void WaitNoPopupCallback(std::function<void(std::function<void()>)> action, int priority);
  void StartNoPopupProc();
  void NextNoPopupAction();
  void ClearNoPopup();
  // NoPopupActions and noPopupProc live here.
  NoPopupQueue& NoPopup();

  // The waiting utilities; all are routines of the root and stop with its routines.
  engine::RoutineHandle WaitTimeAndCallback(float seconds, std::function<void()> action);
  void WaitEndFrameCallback(std::function<void()> action, int frames);
  engine::Routine WaitAnimatorStateChange(engine::Animator* animator, std::string state);
  // Where a flying reward ends; `fromPopup` has no effect.
  engine::Vector3 GetRewardEndPos(int type, int idx, bool fromPopup);
  // Copies a shipped file into the persistent folder (the notification banners).
  void CopyImage(const std::string& path);
  // Kept for the advertising layer, which calls it after a rewarded advert; it has nothing to do.
  void RemoveDelayAdTimeContents() {}

 protected:
  void Update() override;

 private:
  void OneSecondTick();
  // False when the frame step must end here (a release without a main canvas).
  bool PlayClickEffect();
  void CheckBackKey();
  void SendHeartBeat();

  // Made on first use, once the systems it reads exist.
  std::unique_ptr<NoPopupQueue> noPopupQueue_;
  // Connects the engine's pause event to OnApplicationPause for as long as the root lives.
  class PauseConnection {
   public:
    explicit PauseConnection(GameRoot* root);
    ~PauseConnection();
    PauseConnection(const PauseConnection&) = delete;
    PauseConnection& operator=(const PauseConnection&) = delete;

   private:
    int id_;
  };
  PauseConnection pauseConnection_{this};


  // ==== Modes, scenes and stage moves (GameRootModes.cpp) ====
 public:
  // Leaves the current mode scene and enters the mode `type` (the running mode is entered again, its scene
  // loaded anew); `callback` runs once the new scene is loaded. Only while a mode scene is registered (otherwise
  // it is logged and ignored).
  void ChangeScene(GameType type, std::function<void()> callback);
  // The clean-up of a mode being left: the seasonal event's or the main mode's sleep system.
  void ClearSystem(GameType target);
  // No mode, and the player data back to no data mode (a reload of the game enters a mode again after it).
  void InitGameType();
  // Defers `action` to the next start-of-stage chain of the mode `type`.
  void AddSceneCustomAction(GameType type, std::function<void(std::function<void()>)> action);
  // Where the game is, in one line: the mode, its scene, the stage and HUD in it, and any loading screen up.
  std::string ModeSummary() const;

 private:
  // The leaving time of the mode `left` becomes the game clock's now.
  void StampLastLogin(GameType left);
};

}  // namespace Kestrune
