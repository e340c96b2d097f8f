#include "game/GameRoot.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/InGameAcademy.h"
#include "core/effects/EffectSystem.h"
#include "core/sound/Materials.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Define.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/TableValidator.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UISystem.h"
#include "core/util/ExceptionManager.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/CheatWindowHook.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRootLanguage.h"
#include "game/BoostSystem.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/PopupUpdatePlease.h"
#include "game/ProjectUtility.h"
#include "game/SceneSystem.h"
#include "game/TimeSystem.h"
#include "game/TimerSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/SaveTableCheck.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PassSystem.h"
#include "progression/PopupBuyPremiumPass.h"
#include "progression/PiggyBankSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/ABTestSystem.h"
#include "services/FreecashSystem.h"
#include "services/KestruneNative.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrPlatformLoginProp.h"
#include "services/KrRemoteProp.h"
#include "services/LocalNotification.h"
#include "services/PluginSystem.h"
#include "services/UserSegmentSystem.h"
#include "shop/InterstitialSystem.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "shop/PopupPackageManager.h"
#include "shop/PopupPackageSeasonalDouble.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GameRoot);
ENGINE_DEFINE_FIELDS(GameRoot) {
  fields.Add("MoveStopValue", &GameRoot::MoveStopValue)
      .Add("MainUITrans", &GameRoot::MainUITrans)
      .Add("HUDUITrans", &GameRoot::HUDUITrans)
      .Add("MainCanvas", &GameRoot::MainCanvas)
      .Add("WorldCanvas", &GameRoot::WorldCanvas)
      .Add("WorldProgressRoot", &GameRoot::WorldProgressRoot)
      .Add("WorldBubbleRoot", &GameRoot::WorldBubbleRoot)
      .Add("cheatBtn", &GameRoot::cheatBtn)
      .Add("CheatWindow", &GameRoot::CheatWindow)
      .Add("DebugObj", &GameRoot::DebugObj)
      .Add("ExceptionManager", &GameRoot::ExceptionManager)
      .Add("BasicDim", &GameRoot::BasicDim)
      .Add("UILock", &GameRoot::UILock);
}

namespace {
CheatWindowMaker& CheatWindowMakerSlot() {
  static CheatWindowMaker maker;
  return maker;
}
}  // namespace

void SetCheatWindowMaker(CheatWindowMaker maker) { CheatWindowMakerSlot() = std::move(maker); }
const CheatWindowMaker& GetCheatWindowMaker() { return CheatWindowMakerSlot(); }

void ToggleCheatWindow(GameRoot& root) {
  if (engine::GameObject* panel = root.CheatWindow.Get()) root.SetCheatWindow(!panel->activeSelf());
}

bool GameRoot::LoadComplete = false;
bool GameRoot::InitTry = false;

using Count = Config::RecordCountKeys;

// ---- What the clock's resets and the boost reach

class GameRoot::TimerHost final : public Kestrune::TimerSystem::Host {
 public:
  explicit TimerHost(GameRoot& root) : root_(root) {}
  void ShopDailyReset() override { root_.ShopSystem().DailyReset(); }
  void ResetDailyLegendManagerAbility() override { root_.ManagerSystem().ResetDailyLegendManagerAbility(); }
  void CheckAttendanceRewardTime() override { root_.ShopSystem().CheckAttendanceRewardTime(); }
  void CheckStepPackageReset(engine::DateTime now) override { root_.ShopSystem().CheckStepPackageReset(now); }
  void ResetReddotAbility() override { root_.MagicStoneSystem().ResetReddotAbility(); }
  void ResetSeasonalNoAds() override { root_.SeasonalSystem().ResetSeasonalNoAds(); }
  void UpdateNotification(Kestrune::TimerSystem::Badge category, int index) override {
    root_.GameNotification().UpdateNotification(category, index);
  }
  void PiggyBankDailyReset() override { root_.PiggyBankSystem().DailyReset(); }
  void SuddenEventDailyReset() override { root_.SuddenEventSystem().DailyReset(); }
  void MagicTreeDailyReset() override { root_.MagicTreeSystem().DailyReset(); }
  void MiniGameDailyReset() override { root_.MiniGameSystem().DailyReset(); }
  void TrophyDailyReset() override { root_.TrophySystem().DailyReset(); }
  void SeasonalDailyReset() override { root_.SeasonalSystem().DailyReset(); }
  void MarketingResetCount() override { root_.MarketingSystem().ResetCount(); }
  bool IsRunTutorial() override { return root_.TutorialSystem().isRunTutorial.Value(); }
  void SetRunTutorial(bool running) override { root_.TutorialSystem().isRunTutorial.SetValue(running); }
  bool IsTutorialActive(int key) override { return root_.TutorialSystem().IsActive(key); }
  bool NoAds() override { return root_.ShopSystem().NoAds.Value(); }

 private:
  GameRoot& root_;
};

class GameRoot::BoostHost final : public Kestrune::BoostSystem::Host {
 public:
  explicit BoostHost(GameRoot& root) : root_(root) {}
  const engine::ObservableValue<bool>& NoAds() override { return root_.ShopSystem().NoAds; }
  engine::DateTime& BoostEndTime() override { return root_.UserData().mainData->BoostEndTime; }
  void RequestSave() override { root_.UserData().Save(false); }

 private:
  GameRoot& root_;
};

// ---- Construction

GameRoot::GameRoot() : timerHost_(std::make_unique<TimerHost>(*this)), boostHost_(std::make_unique<BoostHost>(*this)) {
  // The systems, in this order; each exists for the whole run.
  userSegmentSystem_ = std::make_unique<Kestrune::UserSegmentSystem>();
  uiSystem_ = std::make_unique<Kestrune::UISystem>();
  userData_ = std::make_unique<Kestrune::UserDataSystem>();
  inGameSystem_ = std::make_unique<Kestrune::InGameSystem>();
  effectSystem_ = std::make_unique<Kestrune::EffectSystem>();
  // Effects take their layer parents from the screen manager's roots, which start-up hands over later.
  effectSystem_->SetUISystem(uiSystem_.get());
  timeSystem_ = std::make_unique<Kestrune::TimeSystem>();
  timerSystem_ = std::make_unique<Kestrune::TimerSystem>(*userData_, *timerHost_);
  gameNotification_ = std::make_unique<Kestrune::GameNotificationSystem>();
  pluginSystem_ = std::make_unique<Kestrune::PluginSystem>();
  interstitialSystem_ = std::make_unique<Kestrune::InterstitialSystem>();
  tutorialSystem_ = std::make_unique<Kestrune::TutorialSystem>();
  sceneSystem_ = std::make_unique<Kestrune::SceneSystem>();
  Kestrune::UserDataSystem* user = userData_.get();
  // A load replaces the player's records, so the systems look them up at each use.
  shopSystem_ = std::make_unique<Kestrune::ShopSystem>(
      tables_, Kestrune::ShopSystem::PlayerData{[user] { return user->ShopData.get(); },
                                                [user] { return &user->DailyAdsDict; }});
  abTestSystem_ = std::make_unique<Kestrune::ABTestSystem>();
  marketingSystem_ = std::make_unique<Kestrune::MarketingSystem>(tables_, [user]() -> MarketingData* {
    const auto& stage = user->mainData ? user->mainData->StageData : nullptr;
    return stage ? stage->MarketingData.get() : nullptr;
  });
  feedbackSystem_ = std::make_unique<Kestrune::FeedbackSystem>(tables_, *userData_);
  suddenEventSystem_ = std::make_unique<Kestrune::SuddenEventSystem>(tables_, *userData_);
  missionSystem_ = std::make_unique<Kestrune::MissionSystem>();
  recruitSystem_ = std::make_unique<Kestrune::RecruitSystem>(tables_, *userData_);
  sleepSystem_ = std::make_unique<Kestrune::SleepSystem>(tables_);
  emojiSystem_ = std::make_unique<Kestrune::EmojiSystem>(tables_);
  magicTreeSystem_ = std::make_unique<Kestrune::MagicTreeSystem>(tables_, *abTestSystem_);
  contentsOpenSystem_ = std::make_unique<Kestrune::ContentsOpenSystem>(tables_, *userData_, *tutorialSystem_);
  magicStoneSystem_ = std::make_unique<Kestrune::MagicStoneSystem>(tables_, userData_->MagicStoneAbilityList);
  managerSystem_ = std::make_unique<Kestrune::ManagerSystem>(tables_, *userData_);
  studentSystem_ = std::make_unique<Kestrune::StudentSystem>(tables_, *userData_);
  boostSystem_ = std::make_unique<Kestrune::BoostSystem>(tables_, *boostHost_);
  oneTimeEventSystem_ = std::make_unique<Kestrune::OneTimeEventSystem>();
  // Before the shop's first Init, which delivers the purchases left unfinished.
  oneTimeEventSystem_->RegisterPurchaseGrant(*shopSystem_);
  piggyBankSystem_ = std::make_unique<Kestrune::PiggyBankSystem>(*userData_);
  piggyBankSystem_->RegisterPurchaseGrant(*shopSystem_);
  passSystem_ = std::make_unique<Kestrune::PassSystem>();
  Kestrune::PopupBuyPremiumPass::RegisterPurchaseGrant(*shopSystem_);
  seasonalSystem_ = std::make_unique<Kestrune::SeasonalSystem>(tables_, *userData_);
  miniGameSystem_ = std::make_unique<Kestrune::MiniGameSystem>(tables_, *abTestSystem_);
  trophySystem_ = std::make_unique<Kestrune::TrophySystem>();
  freecashSystem_ = std::make_unique<Kestrune::FreecashSystem>();
  // A component of the root object where the economy was first written; here one more object the root owns.
  stageSupportManager_ = std::make_unique<Kestrune::StageSupportManager>(
      tables_, [user] { return user->mainData ? user->mainData->StageData : nullptr; },
      [user] { return user->mainData ? user->mainData->CurStageIdx : -1; });

  CurGameType = GameType::None;
  SceneCustomActionList.clear();
  PauseActions.clear();
  LocaleCode.clear();

  // The systems registry (GameSystems) reads through the registered root; nothing is copied into it here.
  GameRootLanguage::SetUserData(userData_.get());
  // The developer time offset reaches the clock from the registered root.
  Kestrune::TimeSystem::SetEditorTimeSource([] {
    const GameRoot* root = GameRoot::GetInstance();
    return root ? root->editorTime : 0;
  });
}

GameRoot::~GameRoot() {
  if (GameRootLanguage::UserData() == userData_.get()) GameRootLanguage::SetUserData(nullptr);
  if (Tables::s_Instance.Get() == &tables_) Tables::s_Instance.Reset();
}

engine::MainThreadDispatcher& GameRoot::MainThreadDispatcher() {
  // The engine keeps one queue for the process; this names it where the root's users look for it.
  static engine::MainThreadDispatcher dispatcher;
  return dispatcher;
}

// ---- Boot

void GameRoot::Load() {
  if (InitTry) return;
  InitTry = true;
  engine::AssetStore::InstantiateAsync(TemplateKey).Completed([](const engine::InstantiateOperation& op) {
    engine::GameObject* object = op.Result();
    GameRoot* root = object ? object->GetComponent<GameRoot>() : nullptr;
    if (!root) {
      engine::Log::Error("Start-up stopped: the template \"{}\" {}", TemplateKey,
                         object ? "has no GameRoot component" : "could not be built: " + op.error());
      return;
    }
    instance = root;
    object->SetName(TemplateKey);
  });
}

bool GameRoot::IsInit() {
  if (!GetInstance() && !InitTry) Load();
  return GetInstance() != nullptr;
}

void GameRoot::ResetBootForTesting() {
  InitTry = false;
  LoadComplete = false;
  instance.Reset();
}

void GameRoot::Awake() {
  Singleton<GameRoot>::Awake();
  // Effects of no layer go under the root's object.
  effectSystem_->SetGameRootTrans(transform());
}

void GameRoot::Start() { StartCoroutine(FirstFrame()); }

void GameRoot::OnDestroy() {
  if (GetInstance() == this) {
    instance.Reset();
    LoadComplete = false;
  }
}

engine::Canvas* GameRoot::GetMainCanvas() const { return MainCanvas.Get(); }

engine::RectTransform* GameRoot::GetMainCanvasTR() const {
  engine::Canvas* canvas = MainCanvas.Get();
  return canvas ? dynamic_cast<engine::RectTransform*>(canvas->gameObject()->transform()) : nullptr;
}

void GameRoot::Step(std::string name) { startUpSteps_.push_back(std::move(name)); }

void GameRoot::FailStartUp(std::string why) {
  if (!startUpError_.empty()) return;
  startUpError_ = std::move(why);
  engine::Log::Error("Start-up stopped: {}", startUpError_);
}

// ---- The first frame and the data load

engine::Routine GameRoot::FirstFrame() {
  // A root placed in a scene without the boot: boot properly and leave.
  if (GetInstance() != this) {
    if (!GetInstance()) Load();
    engine::Destroy(gameObject());
    co_return;
  }
  OriginScreenWidth = engine::Screen::width();
  OriginScreenHeight = engine::Screen::height();
  KrUtility::SetActiveCheck(DebugObj.Get(), false);
  // More than 2,000 MB keeps closed screens cached.
  UISystem().SetCacheType(static_cast<float>(engine::Device::SystemMemoryMB()) / 1000.0f > 2.0f);
  LocalNotification::AllClearNotification();
  PauseActions.clear();
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  engine::Input::SetMultiTouchEnabled(true);
  PluginSystem().Init();
  // The services answer on later frames; nothing here waits for them.
  Step("PluginSystem.Init");
  co_await TimeSystem().FetchNetworkTime();
  Step("FetchNetworkTime");
  Kestrune::UISystem& screens = UISystem();
  screens.SetMainUI(MainUITrans.Get());
  screens.SetHudUI(HUDUITrans.Get());
  screens.SetWorldCanvas(WorldCanvas.Get());
  screens.SetWorldProgressTrans(WorldProgressRoot.Get());
  screens.SetWorldBubbleTrans(WorldBubbleRoot.Get());
  screens.SetLockScreen(UILock.Get());
  co_await LoadGameData();
  if (engine::Button* button = cheatBtn.Get()) KrUtility::SetActiveCheck(button->gameObject(), false);
}

engine::Routine GameRoot::LoadGameData() {
  co_await Materials::Create();
  if (!Materials::Instance()) {
    FailStartUp("the data asset \"Materials\" did not load");
    co_return;
  }
  Step("Materials");
  co_await SoundPlayer::Create();
  if (!SoundPlayer::Instance()) {
    FailStartUp("the data asset \"SoundPlayer\" did not load");
    co_return;
  }
  SoundPlayer::Instance()->SetRoot(transform());
  Step("SoundPlayer");
  co_await Config::Create();
  if (!Config::Instance()) {
    FailStartUp("the data asset \"Config\" did not load");
    co_return;
  }
  Config::Instance()->Init();
  Step("Config");
  co_await Kestrune::Tables::Create();
  if (!AdoptTables()) co_return;
  Step("Tables");
  co_await KrRemoteProp::FetchRemote();
  Step("FetchRemote");

  UserData().Load();
  if (!UserData().loadDesignFault.empty()) {
    FailStartUp(UserData().loadDesignFault);
    co_return;
  }
  UserSegmentSystem().UserDataLoadDone(UserData());
  InitRequestAtlas();
  {
    auto atlases = engine::WaitUntil([] { return Config::Instance() && Config::Instance()->IsLoadComplete(); });
    co_await atlases;
  }
  Step("UserData.Load");

  InitUILoading();
  {
    auto screens = engine::WaitUntil([this] { return loadingCnt == callLoadingCnt || !startUpError_.empty(); });
    co_await screens;
  }
  if (!startUpError_.empty()) co_return;
  Step("InitUILoading");

  PluginSystem().LoginProp->InitPlatformLogin();
  InitLastVersionCheck();
  {
    auto gate = engine::WaitUntil([this] { return isLastVersionCheck || !startUpError_.empty(); });
    co_await gate;
  }
  if (!startUpError_.empty()) co_return;
  Step("InitLastVersionCheck");

  if (engine::GameObject* cheat = CheatWindow.Get()) engine::Destroy(cheat);
  if (const CheatWindowMaker& make = GetCheatWindowMaker()) make(*this);
  InitSystem();
  if (!startUpError_.empty()) co_return;
  // A first launch sets its systems up with the stage, after "launch" is sent: the A/B groups it carries are
  // drawn here already (drawing again later finds them recorded).
  ABTestSystem().Init(Tables(), UserData());
  // The academy is built from its stage's template when the mode is entered; one that is missing or does not
  // load would leave the loading screen up for good. It is loaded beside the last steps and judged before
  // start-up completes.
  const std::string stageKey = InGameAcademy::StageKey(UserData().mainData->CurStageIdx);
  const auto stageTemplate = engine::AssetStore::LoadAsync<engine::Template>(stageKey);
  if (SoundPlayer* sound = SoundPlayer::Instance()) {
    sound->BgmSwitch(UserData().Bgm);
    sound->soundon = UserData().Effect;
  }
  Step("InitSystem");

  UserDataSystem& user = UserData();
  const auto& stage = user.mainData->StageData;
  std::vector<KrParameter> launch;
  launch.emplace_back("stage", static_cast<int64_t>(ProjectUtility::GetLogMainStage()));
  launch.emplace_back("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0));
  launch.emplace_back("ads_count", static_cast<int64_t>(user.GetRecordCount(Count::AdWatchCount)));
  launch.emplace_back("inapp_count", static_cast<int64_t>(user.GetRecordCount(Count::BuyInAppCountTotal)));
  launch.emplace_back("no_ads", static_cast<int64_t>(ShopSystem().NoAds.Value() ? 1 : 0));
  launch.emplace_back("device_name", KestruneNative::getDeviceName());
  launch.emplace_back("uuid", user.UserSegmentID);
  launch.emplace_back("segment", static_cast<int64_t>(user.UserSegmentType));
  for (const KrParameter& p : ABTestSystem().ABTestParameters) launch.push_back(p);
  KrPlatformLoginProp::LoginGameCenter();
  KrAnalyticsProp::AllEvent(IngameEventType::None, "launch", std::move(launch));
  Step("launch");

  co_await engine::WaitForEndOfFrame();
  co_await engine::WaitForEndOfFrame();
  if (!stageTemplate.IsDone()) {
    auto loaded = engine::WaitUntil([stageTemplate] { return stageTemplate.IsDone(); });
    co_await loaded;
  }
  if (!stageTemplate.Succeeded()) {
    FailStartUp("the stage template \"" + stageKey + "\" could not be loaded: " + stageTemplate.error());
    co_return;
  }
  engine::AssetStore::Release(stageTemplate);  // still loaded for the academy, which takes its own reference
  LoadComplete = true;
  Step("LoadComplete");
  // Start-up always enters the main mode.
  ChangeGameType(GameType::Main, false, {}, false);
  PluginSystem().ShowAppOpenAdIfAvailable();
}

bool GameRoot::AdoptTables() {
  Kestrune::Tables* loaded = Kestrune::Tables::Instance();
  if (!loaded) {
    FailStartUp("the data asset \"Tables\" did not load");
    return false;
  }
  if (loaded == &tables_) return true;
  if (loaded->HasErrors()) {
    FailStartUp("the design tables have errors (listed above)");
    return false;
  }
  // The shipped tables are held to the same rules as the data check of the tests, one warning per fault with
  // its table, row and column. Which faults refuse start-up: a table file or key that does not read (above),
  // and a stage or room that the player's save names and the tables lack (the save's load, which keeps the
  // files as they are). A broken rule alone does not: the readers answer a missing row with nothing and skip,
  // and refusing would take the whole game from a player for one bad price; the warnings name it for the fix.
  for (const TableError& fault : ValidateTables(*loaded)) engine::Log::Warning("Design data: {}", fault.ToString());
  // The systems were made with the root's own registry; it takes the loaded tables and becomes the registered
  // one, so there is one registry for the run.
  tables_.AdoptLoaded(*loaded);
  Kestrune::Tables::s_Instance = &tables_;
  return true;
}

void GameRoot::InitRequestAtlas() {
  if (requestAtlas) return;
  engine::Application::SetTargetFrameRate(60);
  const bool slow = UserData().SlowGraphic;
  if (slow) engine::Screen::SetResolution(OriginScreenWidth / 2, OriginScreenHeight / 2, true);
  Config::Instance()->ReLoad(slow);
  requestAtlas = true;
}

// ---- The version gate

std::optional<int> GameRoot::BuildNumber(std::string_view version) {
  const size_t dot = version.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? version : version.substr(dot + 1);
  int value = 0;
  auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), value);
  if (last.empty() || ec != std::errc() || end != last.data() + last.size()) return std::nullopt;
  return value;
}

void GameRoot::InitLastVersionCheck() {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
  const std::optional<int> build = BuildNumber(engine::Application::Version());
  // The first launch of an installation runs no gate; it only remembers the build.
  if (!prefs.HasKey(Config::LastVersion)) {
    if (build) prefs.SetInt(Config::LastVersion, *build);
    isLastVersionCheck = true;
    return;
  }
  bool forced = false;
  if (!build || !ForceUpdateByAppVersion(tables_.GetTable<Define>(), *build, forced)) {
    isLastVersionCheck = true;
    return;
  }
  prefs.SetInt(Config::LastVersion, *build);
  OpenUpdatePopup(forced);
}

bool GameRoot::ForceUpdateByAppVersion(const Kestrune::Define* define, int buildNumber, bool& forced) {
  const DefineData* normal = define ? define->GetData(Config::ReplaceUpdateVersion) : nullptr;
  const DefineData* force = define ? define->GetData(Config::ReplaceForceUpdateVersion) : nullptr;
  if (!normal && !force) return false;
  int required = 0;
  if (normal && force) {
    required = std::max(normal->value(), force->value());
    forced = required == force->value();  // a tie is forced
  } else if (normal) {
    required = normal->value();
    forced = false;
  } else {
    required = force->value();
    forced = true;
  }
  return buildNumber < required;
}

void GameRoot::OpenUpdatePopup(bool forced) {
  engine::Ref<GameRoot> self(this);
  // The template is looked at first: the screen manager only logs a failed load, and the gate would wait for
  // a popup that never comes.
  const std::string key = Kestrune::UISystem::GetUIPath<PopupUpdatePlease>();
  engine::AssetStore::LoadAsync<engine::Template>(key).Completed(
      [self, forced, key](const engine::AsyncLoad<engine::Template>& load) {
        GameRoot* root = self.Get();
        if (!root) return;
        if (!load.Succeeded()) {
          root->FailStartUp("the template \"" + key + "\" could not be loaded");
          return;
        }
        root->UISystem().OpenUI<PopupUpdatePlease>(
            [self, forced](PopupUpdatePlease* popup) {
              if (auto* canvas = popup->GetComponent<engine::Canvas>())
                canvas->SetSortingOrder(PopupUpdatePlease::SortingOrder);
              popup->Init(forced, [self](bool go) {
                if (GameRoot* r = self.Get()) r->isLastVersionCheck = go;
              });
            },
            {}, true);
        engine::AssetStore::Release(load);  // the popup's instance holds its template from here on
      });
}

// ---- Set-up of the systems

void GameRoot::SetNativeLocale() {
  if (LocaleCode.empty()) LocaleCode = KestruneNative::getLocaleCode();
  if (auto lang = EnumParse<Config::Language>(LocaleCode)) LocalEnum = *lang;
}

void GameRoot::SetNativeLanguage() {
  if (LocaleCode.empty()) SetNativeLocale();
  UserData().Language = LocalEnum;
  GameRootLanguage::ApplyFontOrder(UserData().Language);
  for (ILocalizeRefresh* item : UISystem().RefreshComponentList()) item->RefreshText();
}

namespace {
// Whether Stage_Info has the row of `stage`; a table without rows judges nothing.
bool HasStageRow(const Kestrune::Tables& tables, int stage) {
  const Stage_Info* stages = tables.GetTable<Stage_Info>();
  return !stages || stages->DataList().empty() || stages->GetData(stage);
}
}  // namespace

void GameRoot::InitSystem() {
  SetNativeLocale();
  // Nothing may build or save a stage the design data does not have: start-up stops, and the save stays as it is.
  auto stageRow = [this](int stage) {
    if (HasStageRow(tables_, stage)) return true;
    UserData().isSafeData = false;
    FailStartUp("the design table Stage_Info has no row " + std::to_string(stage) + ", the stage to start");
    return false;
  };
  UserDataSystem& user = UserData();
  UserDataMain& main = *user.mainData;
  const int initCount = user.GetRecordCount(Count::Init);
  // Returning: the Init record count is not 0, or the saved data shows play (a stage above 1, a tutorial). A
  // player data that never entered a stage, or is at stage 1 with neither, is a first launch. (The first-login
  // time tells nothing here: the load sets it on a first launch too.)
  const bool returning = initCount != 0 || ShowsProgress(main.CurStageIdx, user.Tutorial.Count() > 0);
  if (returning) {
    if (initCount == 0) {
      // The record was lost (a damaged or renamed key); replaying the first launch would start the stage over.
      engine::Log::Warning("Start-up: the record count \"Init\" is missing from a save with progress; it is rebuilt");
      user.AddRecordCount(Count::Init, 1);
    }
    const bool tutorialDone = TutorialSystem().IsClearTuto(1);
    if (!tutorialDone && main.CurStageIdx > 1)
      engine::Log::Info("Start-up: stage {} is kept although tutorial 1 is not cleared", main.CurStageIdx);
    if (tutorialDone || main.CurStageIdx > 1) {
      Step("ReturningPlayer");
      if (!stageRow(main.CurStageIdx)) return;
      RepairStageRecord();
      StageSupportManager().InitStageTableData(main.CurStageIdx);
      InitGameSystem();
      CheckStageData();
    } else {
      // The first tutorial was never finished: start over at stage 1 with the phone's language.
      Step("RestartAtStage1");
      if (!stageRow(1)) return;
      main.CurStageIdx = 1;
      InGameSystem().NextGameStage(true, false);
      user.FirstLoginTime = TimeSystem::GetCurTime();
      SetNativeLanguage();
    }
    GameRootLanguage::ApplyFontOrder(user.Language);
  } else {
    Step("FirstLaunch");
    if (!stageRow(1)) return;
    user.AddRecordCount(Count::Init, 1);
    main.CurStageIdx = 1;
    InGameSystem().NextGameStage(true, false);
    SetNativeLanguage();
    user.FirstLoginTime = TimeSystem::GetCurTime();
    PluginSystem().InitMax([] { KrAnalyticsProp::AllEvent(IngameEventType::None, "install"); });
  }
  ProjectUtility::Init();
  MagicStoneSystem().InitAbility();
}

void GameRoot::InitGameSystem() {
  auto call = [this](const char* name, auto&& action) {
    Step(name);
    action();
  };
  call("ABTestSystem.Init", [this] { ABTestSystem().Init(Tables(), UserData()); });
  call("TutorialSystem.Init", [this] { TutorialSystem().Init(); });
  call("ContentsOpenSystem.Init", [this] { ContentsOpenSystem().Init(); });
  call("MarketingSystem.Create", [this] { MarketingSystem().Create(); });
  call("FeedbackSystem.Create", [this] { FeedbackSystem().Create(); });
  call("ManagerSystem.Init", [this] {
    ManagerSystem().Init();
    ManagerSystem().InitStageManagers();
  });
  call("StudentSystem.Init", [this] { StudentSystem().Init(); });
  call("SuddenEventSystem.Create", [this] { SuddenEventSystem().Create(); });
  call("ShopSystem.Init", [this] {
    // The package popups' screens and grants first: the shop's set-up delivers what a stop left unfinished.
    PopupPackageAttendanceFive::RegisterScreen(ShopSystem());
    PopupPackageSeasonalDouble::RegisterScreen(ShopSystem());
    PopupPackageManager::RegisterGrant(ShopSystem());
    ShopSystem().Init();
  });
  call("SleepSystem.Init", [this] { SleepSystem().Init(); });
  call("MagicTreeSystem.Init", [this] { MagicTreeSystem().Init(); });
  call("EmojiSystem.Init", [this] { EmojiSystem().Init(); });
  call("MagicStoneSystem.Init", [this] { MagicStoneSystem().Init(); });
  call("MagicStoneSystem.InitAbility", [this] { MagicStoneSystem().InitAbility(); });
  call("PiggyBankSystem.Init", [this] { PiggyBankSystem().Init(); });
  call("TimerSystem.CheckFirstDay", [this] { TimerSystem().CheckFirstDay(); });
  call("OneTimeEventSystem.Init", [this] { OneTimeEventSystem().Init(); });
  call("PassSystem.Init", [this] { PassSystem().Init(); });
  call("MiniGameSystem.Init", [this] { MiniGameSystem().Init(); });
  call("RecruitSystem.Init", [this] { RecruitSystem().Init(); });
  call("TrophySystem.Init", [this] { TrophySystem().Init(); });
  call("GameNotification.Create", [this] { GameNotification().Create(); });
  call("MissionSystem.Init", [this] { MissionSystem().Init(); });
  call("SeasonalSystem.Init", [this] { SeasonalSystem().Init(); });
  // A forced save that did not complete last time goes on.
  if (UserData().Forcesavetrigger) StartForceSaveWait();
}

// ---- Repair of the current stage's record

// A save cut inside a stage advance by an older build, or by a crash, can pair CurStageIdx with the record of
// another stage; nothing later would repair it. The stage named is started afresh, as the advance would have,
// before the systems read the record. A record that matches is never touched.
void GameRoot::RepairStageRecord() {
  UserDataSystem& user = UserData();
  UserDataMain& main = *user.mainData;
  const StageData* record = main.StageData.get();
  if (record && record->StageIdx == main.CurStageIdx) return;
  engine::Log::Warning("Start-up: the saved stage record is of stage {} but the current stage is {}; stage {} "
                       "starts afresh",
                       record ? record->StageIdx : -1, main.CurStageIdx, main.CurStageIdx);
  Step("RepairStageRecord");
  InGameSystem().InitStageData(main.CurStageIdx);
  user.Save(true);
}


namespace {
template <class T>
bool HasRecord(const std::vector<std::shared_ptr<T>>& list, int idx) {
  for (const auto& record : list)
    if (record && record->idx == idx) return true;
  return false;
}

template <class TTable>
const auto& RowsOf(const Kestrune::Tables& tables) {
  static const std::remove_cvref_t<decltype(std::declval<TTable>().DataList())> none;
  const TTable* table = tables.GetTable<TTable>();
  return table ? table->DataList() : none;
}

std::vector<std::shared_ptr<engine::ObservableValue<int>>> FirstLevels(int count) {
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> levels;
  for (int i = 0; i < count; ++i) levels.push_back(std::make_shared<engine::ObservableValue<int>>(1));
  return levels;
}
}  // namespace

// A save written before rows were added to its stage gains the new rooms at their starting levels. Records
// are matched to rows by index, so a row inserted anywhere gives exactly one new record; existing records are
// never changed or removed.
void GameRoot::CheckStageData() {
  UserDataSystem& user = UserData();
  if (!user.IsMainState()) return;
  const int stage = user.mainData->CurStageIdx;
  StageData* data = user.mainData->StageData.get();
  // A record of another stage is not this stage's to repair.
  if (!data || data->StageIdx != stage) return;
  const Kestrune::Tables& tables = tables_;

  for (const auto& row : RowsOf<Class_Info>(tables)) {
    if (row->index() / 100 != stage || HasRecord(data->ClassDataList, row->index())) continue;
    auto room = std::make_shared<ClassData>();
    room->idx = row->index();
    room->isOpen.SetValue(row->index() % 100 == 1);
    room->levelProp = FirstLevels(3);
    data->ClassDataList.push_back(std::move(room));
  }
  for (const auto& row : RowsOf<Student_Promote>(tables)) {
    if (row->stage() != stage || HasRecord(data->PromoteDataList, row->index())) continue;
    auto room = std::make_shared<PromoteData>();
    room->idx = row->index();
    room->levelProp = FirstLevels(2);
    data->PromoteDataList.push_back(std::move(room));
  }
  std::vector<int> houses;
  for (const auto& row : RowsOf<House_Supervisor>(tables)) {
    if (row->stage() != stage) continue;
    for (int h : row->house_index()) houses.push_back(h);
    if (HasRecord(data->SupervisorDataList, row->index())) continue;
    auto supervisor = std::make_shared<SupervisorData>();
    supervisor->idx = row->index();
    supervisor->level.SetValue(1);
    data->SupervisorDataList.push_back(std::move(supervisor));
  }
  for (int h : houses) {
    if (HasRecord(data->HouseDataList, h)) continue;
    auto house = std::make_shared<HouseData>();
    house->idx = h;
    for (const auto& obj : RowsOf<House_Upgrade>(tables))
      if (obj->house_index() == h) house->objDatas.push_back(std::make_shared<HouseObjectData>(obj->index(), 0));
    house->bed.SetValue(1);
    house->timeLevel.SetValue(1);
    house->isOpen.SetValue(false);
    data->HouseDataList.push_back(std::move(house));
  }
  for (const auto& row : RowsOf<Cafeteria_Info>(tables))
    if (row->stage() == stage && !HasRecord(data->CafeteriaDataList, row->index()))
      data->CafeteriaDataList.push_back(std::make_shared<CafeteriaData>(row->index(), tables));
  for (const auto& row : RowsOf<Library_Info>(tables))
    if (row->stage() == stage && !HasRecord(data->LibraryDataList, row->index()))
      data->LibraryDataList.push_back(std::make_shared<LibraryData>(row->index(), tables));
  for (const auto& row : RowsOf<Store_Info>(tables))
    if (row->stage() == stage && !HasRecord(data->StoreDataList, row->index()))
      data->StoreDataList.push_back(std::make_shared<StoreData>(row->index(), tables));
}

// ---- The forced save

void GameRoot::StartForceSaveWait() {
  UserData().Forcesavetrigger = true;
  if (forceSaveProc) StopCoroutine(forceSaveProc);
  forceSaveProc = StartCoroutine(WaitForceSave());
}

bool GameRoot::IsForceSaveWaiting() const { return forceSaveProc.IsRunning(); }

engine::Routine GameRoot::WaitForceSave() {
  {
    auto online = engine::WaitUntil(
        [] { return engine::Device::InternetReachability() != engine::NetworkReachability::NotReachable; });
    co_await online;
  }
  UserData().Forcesavetrigger = false;
  UserData().Save(true);
  PluginSystem().DataProp.UpLoadData();
}

void GameRoot::SetCheatWindow(bool value) { KrUtility::SetActiveCheck(CheatWindow.Get(), value); }

// ---- Loading screens

void GameRoot::InitUILoading() {
  loadingCnt = 0;
  callLoadingCnt = 3;
  engine::Ref<GameRoot> self(this);
  auto request = [&](LoadingType type, const std::string& key) {
    if (key.empty()) return;
    engine::AssetStore::InstantiateAsync(key, MainUITrans.Get())
        .Completed([self, type, key](const engine::InstantiateOperation& op) {
          GameRoot* root = self.Get();
          engine::GameObject* object = op.Result();
          Loading* page = object ? object->GetComponent<Loading>() : nullptr;
          if (!root) return;
          if (!page) {
            root->FailStartUp("the loading screen \"" + key + "\" " +
                              (object ? std::string("has no Loading component") : "could not be built"));
            return;
          }
          root->AddLoadingPage(type, page);
          ++root->loadingCnt;
        });
  };
  request(LoadingType::Basic, Kestrune::UISystem::GetUIPath<LoadingBasic>());
  request(LoadingType::Stage, Kestrune::UISystem::GetUIPath<LoadingNextStage>());
  request(LoadingType::Seasonal, Kestrune::UISystem::GetUIPath<LoadingSeasonal>());
}

Loading* GameRoot::GetLoadingObj(LoadingType type) const {
  for (const auto& [t, page] : loadingDict)
    if (t == type) return page.Get();
  return nullptr;
}

void GameRoot::AddLoadingPage(LoadingType type, Loading* page) {
  for (const auto& entry : loadingDict)
    if (entry.first == type) return;
  loadingDict.emplace_back(type, page);
}

void GameRoot::ReleaseLoading(LoadingType type) {
  for (auto it = loadingDict.begin(); it != loadingDict.end(); ++it) {
    if (it->first != type) continue;
    if (Loading* page = it->second.Get()) engine::AssetStore::ReleaseOrDestroy(page->gameObject());
    loadingDict.erase(it);
    return;
  }
}

bool GameRoot::IsAnyLoadingActive() const { return GetActiveLoading() != nullptr; }

Loading* GameRoot::GetActiveLoading() const {
  for (const auto& [type, page] : loadingDict)
    if (Loading* screen = page.Get(); screen && screen->gameObject()->activeInHierarchy()) return screen;
  return nullptr;
}

}  // namespace Kestrune
