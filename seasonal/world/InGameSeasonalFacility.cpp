/*
 * Runs one facility of the seasonal stage, from loading its widgets to serving its orders. LoadUI
 * gathers the widgets behind a join that ends in Init, and Init sets up the closed or the open
 * state from the stage's record; a later opening goes through Init again. Once open, Make fills
 * the progress, GetReward pays the money and adds the same sum to saveReward, and CheckStartOrder
 * sends the worker, whose arrival lets StartServe hand that stock to the first order.
 */
#include "seasonal/world/InGameSeasonalFacility.h"

#include <string>
#include <utility>

#include "academy/world/InGameFingerUI.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/world/Collider2D.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalAutomateUI.h"
#include "seasonal/world/InGameSeasonalGetMoneyUI.h"
#include "seasonal/world/InGameSeasonalManager.h"
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"
#include "seasonal/world/InGameSeasonalOrderUI.h"
#include "seasonal/world/InGameSeasonalUpgradeFacilityUI.h"
#include "seasonal/world/InGameSeasonalWorker.h"
#include "seasonal/world/SeasonalLoadJoin.h"
#include "seasonal/world/SeasonalWidgetLoad.h"
#include "tutorial/TutorialIdent.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/GameNotificationSystem.h"
#include "ui/OpenEffect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalFacility);
ENGINE_DEFINE_FIELDS(InGameSeasonalFacility) {
  fields.Add("Index", &InGameSeasonalFacility::Index)
      .Add("openObject", &InGameSeasonalFacility::openObject)
      .Add("closeObject", &InGameSeasonalFacility::closeObject)
      .Add("openTrans", &InGameSeasonalFacility::openTrans)
      .Add("progressTrans", &InGameSeasonalFacility::progressTrans)
      .Add("productTrans", &InGameSeasonalFacility::productTrans)
      .Add("productUITrans", &InGameSeasonalFacility::productUITrans)
      .Add("upgradeUITrans", &InGameSeasonalFacility::upgradeUITrans)
      .Add("moneyTrans", &InGameSeasonalFacility::moneyTrans)
      .Add("automateTrans", &InGameSeasonalFacility::automateTrans)
      .Add("rewardEfcTrans", &InGameSeasonalFacility::rewardEfcTrans)
      .Add("camFocusTrans", &InGameSeasonalFacility::camFocusTrans)
      .Add("colliderTrans", &InGameSeasonalFacility::colliderTrans)
      .Add("slotAnim", &InGameSeasonalFacility::slotAnim)
      .Add("worker", &InGameSeasonalFacility::worker)
      .Add("manager", &InGameSeasonalFacility::manager)
      .Add("reddot", &InGameSeasonalFacility::reddot)
      .Add("Fx_Upgrade", &InGameSeasonalFacility::Fx_Upgrade);
}

// Taps reach the facility through the ClickCallback bindings of its open and closed looks.
[[maybe_unused]] static const bool kFacilityClicksRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameSeasonalFacility>("OnClickOpenFacility",
                                                               &InGameSeasonalFacility::OnClickOpenFacility);
  engine::TypeRegistry::RegisterMethod<InGameSeasonalFacility>("OnClickCloseFacility",
                                                               &InGameSeasonalFacility::OnClickCloseFacility);
  return true;
}();

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// The template's points are optional: without one the fallback's position is used, and without
// either a default vector.
engine::Vector3 PosOf(const engine::Transform* t, const engine::Transform* fallback) {
  if (t) return t->position();
  return fallback ? fallback->position() : engine::Vector3{};
}

// Reads the widget's own active flag, so a widget under an inactive parent still counts as shown.
bool Shown(const engine::Component* widget) { return widget && widget->gameObject()->activeSelf(); }

void Hide(engine::Component* widget) {
  if (widget) widget->gameObject()->SetActive(false);
}

SeasonalSystem* Seasonal() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->SeasonalSystem() : nullptr;
}

template <typename T, typename Apply>
void LoadWidget(InGameSeasonalFacility* facility, SeasonalLoadJoin& join, Apply apply) {
  LoadSeasonalWidget<T>(facility, join, std::move(apply));
}

}  // namespace

// ---------------------------------------------------------------- loading

void InGameSeasonalFacility::LoadUI(std::function<void()> done) {
  // Stays down until InitOpen has finished. Level callbacks that fire during the set-up then
  // neither play the upgrade effect nor recalculate the gold supply.
  isInit = false;
  // True for an index ending in 1: 1021 % 10 is 1, while 1022 gives 2. InitOpen clears it.
  isFirst = Index % 10 == 1;
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem* seasonal = Seasonal();
  userData = seasonal ? seasonal->GetFacilityData(Index) : nullptr;
  managerData = seasonal ? seasonal->GetManagerData(seasonal->GetFacilityManagerIdx(Index)) : nullptr;

  engine::Ref<InGameSeasonalFacility> self(this);
  // The caller's `done` runs before Init, so it can't count on the open or closed look being in
  // place yet. It also runs when the facility itself is gone; only Init is left out then.
  auto join = SeasonalLoadJoin::Make([self, done = std::move(done)] {
    if (done) done();
    if (InGameSeasonalFacility* f = self.Get()) f->Init();
  });

  // An automated facility gets neither the badge nor the finger. Both references stay null for it,
  // and the code that uses them later has to allow for that.
  if (!IsAuto()) {
    LoadWidget<InGameSeasonalAutomateUI>(this, *join, [](InGameSeasonalFacility* f, InGameSeasonalAutomateUI* ui) {
      f->automateUI = ui;
      ui->Init(f->automateTrans ? f->automateTrans.Get() : f->transform(), false);
      if (!f->IsOpen()) Hide(ui);
    });
    if (isFirst) {
      if (root && !root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_SeasonalEnter))
        gameObject()->AddComponent<TutorialRegister>()->AddData(TutorialIdent::SeasonalFirstFacility);
      LoadWidget<InGameFingerUI>(this, *join, [](InGameSeasonalFacility* f, InGameFingerUI* ui) {
        f->guideFingerUI = ui;
        // The negative y scale turns the finger upside down.
        ui->transform()->SetLocalScale({1, -1, 1});
        ui->TrackingOffset = {0, 1, 0};
        ui->Init(f->moneyTrans ? f->moneyTrans.Get() : f->transform());
        Hide(ui);
      });
    }
  }
  LoadWidget<InGameSeasonalGetMoneyUI>(this, *join, [](InGameSeasonalFacility* f, InGameSeasonalGetMoneyUI* ui) {
    f->moneyUI = ui;
    ui->Init(f->moneyTrans ? f->moneyTrans.Get() : f->transform());
    engine::Ref<InGameSeasonalFacility> owner(f);
    // The bubble doesn't hang under the facility, so its click goes through a checked reference
    // instead of a bare pointer.
    ui->SetClick([owner] {
      if (InGameSeasonalFacility* facility = owner.Get()) facility->OnClickReward();
    });
    Hide(ui);
  });
  LoadWidget<InGameSeasonalOrderUI>(this, *join, [](InGameSeasonalFacility* f, InGameSeasonalOrderUI* ui) {
    f->orderUI = ui;
    ui->Init(f->progressTrans ? f->progressTrans.Get() : f->transform());
    ui->SetBg(false);
    ui->SetIcon(f->Index);
    ui->SetAni(InGameSeasonalOrderUI::AniState::Idle);
    ui->SetBackIcon(true, f->Index);
    Hide(ui);
  });
  // A second widget of the order type, used for the stock held in saveReward: GetReward fills and
  // shows it, StartServe hides it.
  LoadWidget<InGameSeasonalOrderUI>(this, *join, [](InGameSeasonalFacility* f, InGameSeasonalOrderUI* ui) {
    f->saveProductUI = ui;
    ui->Init(f->productUITrans ? f->productUITrans.Get() : f->transform());
    ui->SetBg(false);
    ui->SetMoneyActive(true);
    ui->SetIcon(f->Index);
    ui->SetAni(InGameSeasonalOrderUI::AniState::Idle);
    Hide(ui);
  });
  LoadWidget<InGameSeasonalUpgradeFacilityUI>(this, *join,
                                              [](InGameSeasonalFacility* f, InGameSeasonalUpgradeFacilityUI* ui) {
                                                f->upgradeUI = ui;
                                                ui->Init(f->upgradeUITrans ? f->upgradeUITrans.Get() : f->transform());
                                                Hide(ui);
                                              });
  // An open facility never needs the opening panel or its button, so openUI and openBtnUI stay
  // null for it.
  if (!IsOpen()) {
    LoadWidget<InGameSeasonalOpenFacilityUI>(this, *join,
                                             [](InGameSeasonalFacility* f, InGameSeasonalOpenFacilityUI* ui) {
                                               f->openUI = ui;
                                               // Only placed for now, with no name, a zero price
                                               // and no action. InitClose calls Init on it again
                                               // with the real values once the join is complete.
                                               ui->Init(f->openTrans ? f->openTrans.Get() : f->transform(), f->Index,
                                                        "", engine::BigInteger(0), {});
                                               if (f->isFirst) ui->Show();
                                               else Hide(ui);
                                             });
    LoadWidget<InGameSeasonalOrderUI>(this, *join, [](InGameSeasonalFacility* f, InGameSeasonalOrderUI* ui) {
      f->openBtnUI = ui;
      ui->Init(f->openTrans ? f->openTrans.Get() : f->transform());
      ui->SetBg(true);
      ui->SetIcon(f->Index);
      ui->SetBtn();
      ui->SetAni(InGameSeasonalOrderUI::AniState::NoAni);
      ui->SetReddot(f->Index);
      ui->Show();
    });
  }
  if (InGameSeasonalWorker* w = worker.Get()) {
    InGameAcademySeasonal* stage = nullptr;
    // The climb starts at the facility itself and ends at the first ancestor carrying the stage;
    // the worker is given null if there is none.
    for (engine::Transform* t = transform(); t && !stage; t = t->parent())
      stage = t->gameObject()->GetComponent<InGameAcademySeasonal>();
    w->Init(stage);
    w->LoadCharacter(Index, join->Member());
  }
  if (engine::GameObject* fx = Fx_Upgrade.Get()) {
    fx->SetActive(false);
    // The effect pool and the worker's character take a member of the join as the widgets do, so
    // Init also waits for them.
    fxPool.Init(fx, fx->transform()->parent(), 1, join->Member());
  }
  // Closed only after the last member has been taken, since Init relies on everything requested
  // above being in.
  join->Close();
}

// Runs when loading ends and again when a closed facility opens. It fetches the record and the
// table rows anew, and drops the old subscriptions because both branches below bind their own.
void InGameSeasonalFacility::Init() {
  disposables.Clear();
  SeasonalSystem* seasonal = Seasonal();
  if (seasonal) {
    userData = seasonal->GetFacilityData(Index);
    td = seasonal->GetFacilityTd(Index);
  }
  GameRoot* root = GameRoot::GetInstance();
  const auto* upgrades = root ? root->Tables().GetTable<Seasonal_Facility_Upgrade>() : nullptr;
  upTd = upgrades ? upgrades->GetData(Index) : nullptr;
  if (!userData) {
    if (!widgetsWarned_)
      engine::Log::Warning("InGameSeasonalFacility {}: no facility record on the stage; it stays closed", Index);
    widgetsWarned_ = true;
  }
  const bool open = IsOpen();
  if (engine::GameObject* o = openObject.Get()) o->SetActive(open);
  if (engine::GameObject* c = closeObject.Get()) c->SetActive(!open);
  if (open) InitOpen();
  else InitClose();
  if (InGameSeasonalManager* figure = manager.Get()) figure->Init(this);
}

// A missing record reads as false in both, so such a facility counts as closed and as collected by
// hand.
bool InGameSeasonalFacility::IsOpen() const { return userData && userData->isOpen.Value(); }
bool InGameSeasonalFacility::IsAuto() const { return userData && userData->isAuto.Value(); }
bool InGameSeasonalFacility::IsWaitingForCollection() const { return waitingCollect_; }

// ---------------------------------------------------------------- closed, and the opening

void InGameSeasonalFacility::InitClose() {
  disposables.Clear();
  // The dot is registered only by InitOpen, so a closed facility gives its registration up.
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  if (InGameSeasonalOpenFacilityUI* panel = openUI.Get()) {
    engine::Ref<InGameSeasonalFacility> self(this);
    panel->Init(openTrans ? openTrans.Get() : transform(), Index, td ? td->name() : std::string(),
                td ? td->facility_unlock_gold() : engine::BigInteger(0), [self] {
                  if (InGameSeasonalFacility* f = self.Get()) f->OnClickFacilityOpen();
                });
    // The first facility shows its opening panel without waiting for a tap.
    if (isFirst) panel->Show();
    else Hide(panel);
  }
  if (!userData) return;
  engine::Ref<InGameSeasonalFacility> self(this);
  // Skip(1) passes over the value held at subscription, so only a later change counts. Init clears
  // `disposables`, and with it this very subscription, from inside the callback.
  userData->isOpen.AsObservable().Skip(1).Subscribe([self](bool open) {
    if (InGameSeasonalFacility* f = self.Get(); f && open) f->Init();
  }).AddTo(disposables);
}

void InGameSeasonalFacility::OnClickFacilityOpen() {
  GameRoot* root = GameRoot::GetInstance();
  // The IsOpen test also stops a second tap from paying for a facility that has opened already.
  if (!root || !userData || IsOpen()) return;
  const engine::BigInteger price = td ? td->facility_unlock_gold() : engine::BigInteger(0);
  // Checked before the effect and the sound, so a failed purchase plays and spends nothing.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdSeasonalMoney, price, false)) return;
  root->EffectSystem().MultiPlay<OpenEffect>(PosOf(openTrans.Get(), transform()), [](OpenEffect* effect) {
    if (effect) effect->SetAutoRemove(true, EffectSeconds);
  });
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(OpenSound);
  // The price is booked as a negative reward, a price of 300 as 0 - 300 = -300, and it is paid
  // before the facility opens.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdSeasonalMoney, engine::BigInteger(0) - price, true);
  root->SeasonalSystem().OpenFacility(Index);
  root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::SAddFacility);
}

// ---------------------------------------------------------------- open

void InGameSeasonalFacility::InitOpen() {
  disposables.Clear();
  isFirst = false;
  SeasonalSystem* seasonal = Seasonal();
  engine::Ref<InGameSeasonalFacility> self(this);
  userData->levelProp.Subscribe([self](int level) {
    if (InGameSeasonalFacility* f = self.Get()) f->OnChangeLevel(level);
  }).AddTo(disposables);
  userData->upgradeProp.AsObservable().Skip(1).Subscribe([self](int) {
    if (InGameSeasonalFacility* f = self.Get()) f->OnChangeFacilityEnforce();
  }).AddTo(disposables);
  // Shared by the facility's own manager and the global reward manager, as a new level of either
  // calls for a new reward.
  auto managerChanged = [self](int) {
    if (InGameSeasonalFacility* f = self.Get()) f->OnChangeManagerLevel();
  };
  if (managerData) managerData->level.AsObservable().Skip(1).Subscribe(managerChanged).AddTo(disposables);
  if (seasonal)
    if (auto global = seasonal->GetManagerData(seasonal->GetGlobalRewardManagerIdx()))
      global->level.AsObservable().Skip(1).Subscribe(managerChanged).AddTo(disposables);
  // Makes sure a reward has been asked for before the first run can show or pay it.
  if (curReward == 0) OnChangeLevel(userData->levelProp.Value());
  if (seasonal) {
    auto list = seasonal->orderDict.find(Index);
    // Fires for added and for removed orders. The removal at the end of a serve is what starts the
    // worker on the next order in the list.
    if (list != seasonal->orderDict.end() && list->second)
      list->second->ObserveCountChanged().Subscribe([self](int) {
        if (InGameSeasonalFacility* f = self.Get()) f->CheckStartOrder();
      }).AddTo(disposables);
  }
  if (InGameSeasonalOrderUI* ui = orderUI.Get()) {
    ui->UpdatePos();
    ui->Show();
  }
  Hide(openBtnUI.Get());
  if (automateUI && !IsAuto()) {
    if (managerData) {
      // Subscribed without Skip, so the badge also takes its look from the level the manager has
      // now.
      managerData->level.Subscribe([self](int level) {
        InGameSeasonalFacility* f = self.Get();
        InGameSeasonalAutomateUI* badge = f ? f->automateUI.Get() : nullptr;
        if (!badge) return;
        // With an auto_manager_lv of 5, level 0 hides the badge, levels 1 to 4 show the off look,
        // and from 5 on it shows the on look and watches the money. Once automated it stays hidden
        // at any level.
        const bool show = level >= 1 && !f->IsAuto();
        if (!show) {
          Hide(badge);
          return;
        }
        badge->Show();
        const bool reached = f->td && level >= f->td->auto_manager_lv();
        badge->SetAuto(reached);
        badge->SubscribeMoney(reached, f->managerData->idx);
      }).AddTo(disposables);
    } else {
      Hide(automateUI.Get());
    }
  }
  if (InGameSeasonalUpgradeFacilityUI* panel = upgradeUI.Get())
    panel->Set(Index, td ? td->name() : std::string(), upTd);
  CheckStartOrder();
  StartMake();
  Hide(openUI.Get());
  GameRoot* root = GameRoot::GetInstance();
  if (GameNotificationRegister* dot = reddot.Get()) dot->Init(Category::SFacilityLevel, Index, -1, false);
  if (root) {
    if (InGameSeasonalManager* figure = manager.Get())
      root->GameNotification().UpdateNotification(Category::SManagerLevelUpEach, figure->Index);
    root->GameNotification().UpdateNotification(Category::SFacilityUpgrade, Index);
  }
  isInit = true;
}

void InGameSeasonalFacility::OnChangeLevel(int level) {
  SeasonalSystem* seasonal = Seasonal();
  if (seasonal) curReward = seasonal->GetFacilityReward(Index, level);
  // Comes after curReward has its new value, and only for an automated facility that has finished
  // its set-up.
  if (seasonal && IsAuto() && isInit) seasonal->CalculateGoldSupplyReward();
  FxUpgradeOn();
}

void InGameSeasonalFacility::OnChangeFacilityEnforce() {
  RefreshReward();
  SeasonalSystem* seasonal = Seasonal();
  if (seasonal && IsAuto() && isInit) seasonal->CalculateGoldSupplyReward();
}

// A manager's level changes the reward just as an enforce does, so both take the same path.
void InGameSeasonalFacility::OnChangeManagerLevel() { OnChangeFacilityEnforce(); }

void InGameSeasonalFacility::RefreshReward() {
  if (SeasonalSystem* seasonal = Seasonal()) curReward = seasonal->GetFacilityReward(Index, -1);
}

void InGameSeasonalFacility::FxUpgradeOn() {
  if (!isInit) return;
  ++fxPlayed;
  engine::Ref<InGameSeasonalFacility> self(this);
  // The effect arrives through a callback and is lent for one second. Both the facility and the
  // effect can be gone by the time it is due back, so each is checked again.
  fxPool.Get([self](engine::GameObject* fx) {
    InGameSeasonalFacility* f = self.Get();
    if (!f || !fx) return;
    engine::Ref<engine::GameObject> lent(fx);
    f->StartCoroutine(f->After(1, [self, lent] {
      InGameSeasonalFacility* owner = self.Get();
      if (owner && lent) owner->fxPool.Return(lent.Get());
    }));
  });
}

// ---------------------------------------------------------------- production

void InGameSeasonalFacility::PlaySlots(const char* state) {
  // Started at time 0, so slots already in this state play it from the beginning again.
  for (const auto& ref : slotAnim)
    if (engine::Animator* anim = ref.Get()) anim->Play(state, 0, 0);
}

void InGameSeasonalFacility::StartMake() {
  // Keeps a single run going. InitOpen may call this freely, and a finished run that waits for its
  // tap blocks the next one until it is collected.
  if (makeRoutine.IsRunning() || waitingCollect_) return;
  makeRoutine = StartCoroutine(Make());
}

engine::Routine InGameSeasonalFacility::Make() {
  PlaySlots(slotStateActive);
  SeasonalSystem* seasonal = Seasonal();
  makeDuration = seasonal ? seasonal->GetFacilityTime(upTd ? upTd->base_time() : 1, -1) : 1.0f;
  // The negated test also catches NaN, which a plain `< 1` would let through. A duration of 0.4
  // becomes 1, so the division below never meets zero.
  if (!(makeDuration >= 1)) makeDuration = 1;
  makeProgress = 0;
  // With a duration of 4 s and frames of 0.5 s each frame adds 0.125. The eighth reaches exactly
  // 1, which is still shown, and the ninth gives 1.125 and ends the loop.
  while (makeProgress <= 1) {
    if (InGameSeasonalOrderUI* ui = orderUI.Get()) ui->SetProgress(makeProgress);
    co_await engine::WaitNextFrame();
    makeProgress += engine::Time::deltaTime() / makeDuration;
  }
  if (IsAuto()) {
    // Paid at once; the next run starts from the collection.
    makeRoutine = {};
    // The handle has to be cleared before this call: GetReward stops a running makeRoutine and
    // starts the next, and would otherwise stop the coroutine it is called from.
    GetReward();
    co_return;
  }
  if (InGameSeasonalGetMoneyUI* bubble = moneyUI.Get()) {
    if (guideFingerUI) {
      StopFingerProc();
      guideFingerRoutine = StartCoroutine(GuideFingerProc());
    }
    bubble->SetMoney(KrUtility::CalculateMoneyToShortString(curReward));
    bubble->UpdatePos();
    bubble->Show();
    PlaySlots(slotStateIdle);
    // From here on StartMake refuses new runs until GetReward lowers the flag.
    waitingCollect_ = true;
  } else {
    // Nothing to tap: the run could never be collected, so it pays as an automated one.
    makeRoutine = {};
    GetReward();
  }
}

void InGameSeasonalFacility::GetReward() {
  GameRoot* root = GameRoot::GetInstance();
  // Each run counts twice: it is paid to the player below and added to the stock for the next
  // order. Three runs of 50 pay 150 and leave 150 in saveReward if no order was served in between.
  saveReward += curReward;
  if (root) {
    root->UserData().SetReward(Config::TypeCurrency, Config::IdSeasonalMoney, curReward, true);
    const std::string text = KrUtility::CalculateMoneyToShortString(curReward);
    root->EffectSystem().MultiPlay<IconTextEffect>(PosOf(rewardEfcTrans.Get(), transform()),
                                                   [text](IconTextEffect* effect) {
                                                     if (!effect) return;
                                                     effect->SetText(text, true);
                                                     effect->SetAutoRemove(true, EffectSeconds);
                                                   });
  }
  // While AutoAni runs it plays the figure's action itself at its own moment, so it isn't played
  // here too.
  if (manager && !playingAutoAni) PlayManagerAction();
  if (InGameSeasonalOrderUI* stored = saveProductUI.Get()) {
    stored->SetMoney(KrUtility::CalculateMoneyToShortString(saveReward));
    stored->UpdatePos();
    stored->Show();
  }
  Hide(moneyUI.Get());
  CheckStartOrder();
  // Lowered before StartMake, which would return at once with the flag still up.
  waitingCollect_ = false;
  if (makeRoutine.IsRunning()) StopCoroutine(makeRoutine);
  makeRoutine = {};
  StartMake();
}

void InGameSeasonalFacility::OnClickReward() {
  // GetReward lowers the flag, so a second tap on the same bubble pays nothing and adds nothing to
  // clickCount.
  if (!waitingCollect_) return;
  GetReward();
  StopFingerProc();
  if (userData) userData->clickCount.SetValue(userData->clickCount.Value() + 1);
}

void InGameSeasonalFacility::CheckReward() {
  // Collects a waiting run without a tap; clickCount stays as it is.
  if (waitingCollect_ && Shown(moneyUI.Get())) GetReward();
  SeasonalSystem* seasonal = Seasonal();
  if (seasonal && IsAuto() && isInit) seasonal->CalculateGoldSupplyReward();
}

// ---------------------------------------------------------------- serving

void InGameSeasonalFacility::CheckStartOrder() {
  SeasonalSystem* seasonal = Seasonal();
  InGameSeasonalWorker* w = worker.Get();
  // Stock, an idle worker and an order must all be there. GetReward calls after adding stock, the
  // count watch after a change in the orders and InitOpen for what is there already, so whichever
  // comes last starts the walk.
  if (!seasonal || !w || saveReward <= 0 || !w->IsIdle()) return;
  auto list = seasonal->orderDict.find(Index);
  if (list == seasonal->orderDict.end() || !list->second || list->second->Count() == 0) return;
  engine::Ref<InGameSeasonalFacility> self(this);
  // The order is passed on but stays in the list; it leaves only when the worker has served it.
  w->MoveToProduct((*list->second)[0], PosOf(productTrans.Get(), transform()), [self] {
    if (InGameSeasonalFacility* f = self.Get()) f->StartServe();
  });
}

void InGameSeasonalFacility::StartServe() {
  SeasonalSystem* seasonal = Seasonal();
  InGameSeasonalWorker* w = worker.Get();
  if (!seasonal || !w) return;
  auto list = seasonal->orderDict.find(Index);
  if (list == seasonal->orderDict.end() || !list->second || list->second->Count() == 0) {
    // The order went while the worker walked (a new stage); it waits for the next.
    w->curOrder.reset();
    return;
  }
  // Read from the list again, since the orders may have changed during the walk.
  std::shared_ptr<SeasonalSystem::OrderInfo> order = (*list->second)[0];
  // The stock is taken on arrival, so runs finished during the walk are included. With 150 saved,
  // this order carries all 150 and later runs build up from 0 for the next one.
  order->reward = saveReward;
  saveReward = engine::BigInteger(0);
  Hide(saveProductUI.Get());
  const int idx = Index;
  // Holds the order and the index by value instead of the facility, so the order can still be
  // removed if the facility has gone meanwhile.
  w->MoveToServe(order, [order, idx] {
    if (SeasonalSystem* s = Seasonal()) s->RemoveOrder(idx, order);
  });
}

// ---------------------------------------------------------------- panels and the outside-tap watch

void InGameSeasonalFacility::OnClickCloseFacility() {
  InGameSeasonalOpenFacilityUI* panel = openUI.Get();
  if (!panel) return;
  if (Shown(panel)) {
    // The first facility's panel stays up when its closed look is tapped.
    if (!isFirst) Hide(panel);
    return;
  }
  // A watch still running over a hidden panel has not yet noticed the hiding; the tap is dropped
  // until it ends.
  if (checkUIProc.IsRunning()) return;
  panel->Show();
  // The first facility's panel gets no watch, so a tap elsewhere leaves it open too.
  if (!isFirst) CheckActiveUI(panel->gameObject());
}

void InGameSeasonalFacility::OnClickOpenFacility() {
  InGameSeasonalUpgradeFacilityUI* panel = upgradeUI.Get();
  if (!panel) return;
  // As for the closed look, a tap that would show the panel is ignored until the previous watch
  // has ended.
  if (!Shown(panel) && checkUIProc.IsRunning()) return;
  if (Shown(panel)) {
    Hide(panel);
    return;
  }
  panel->UpdatePos();
  panel->Show();
  CheckActiveUI(panel->gameObject());
}

void InGameSeasonalFacility::CheckActiveUI(engine::GameObject* panel) {
  activeUI = panel;
  // One panel is watched at a time: the old watch is stopped, and the new one reads the panel from
  // activeUI.
  if (checkUIProc.IsRunning()) StopCoroutine(checkUIProc);
  checkUIProc = StartCoroutine(CheckActiveUIHide());
}

engine::Routine InGameSeasonalFacility::CheckActiveUIHide() {
  co_await engine::WaitForEndOfFrame();
  while (true) {
    engine::GameObject* panel = activeUI.Get();
    // The watch also ends when the panel was hidden by another tap or destroyed.
    if (!panel || !panel->activeSelf()) break;
    // A press of the mouse or of the first finger.
    if (engine::Input::GetPrimaryDown()) {
      hits_.clear();
      engine::GraphicRaycaster::RaycastAll(engine::Input::primaryPosition(), hits_);
      bool inside = false;
      // One hit belonging to the panel is enough to keep it open, even when other objects lie
      // under the same point.
      for (const engine::RaycastResult& hit : hits_) {
        const engine::GameObject* go = hit.gameObject.Get();
        if (go && go->transform()->IsChildOf(panel->transform())) {
          inside = true;
          break;
        }
      }
      if (!inside) {
        panel->SetActive(false);
        break;
      }
    }
    co_await engine::WaitNextFrame();
  }
  checkUIProc = {};
}

// ---------------------------------------------------------------- the guiding finger

engine::Routine InGameSeasonalFacility::GuideFingerProc() {
  // A run collected within this delay cancels the wait through StopFingerProc, and the finger
  // never appears.
  co_await engine::WaitForSeconds(FingerDelay);
  if (InGameFingerUI* finger = guideFingerUI.Get()) {
    finger->UpdatePos();
    finger->Show();
  }
  guideFingerRoutine = {};
}

void InGameSeasonalFacility::StopFingerProc() {
  // Covers both stages: a finger still waiting for its delay and one already on screen.
  if (guideFingerRoutine.IsRunning()) StopCoroutine(guideFingerRoutine);
  guideFingerRoutine = {};
  Hide(guideFingerUI.Get());
}

// ---------------------------------------------------------------- shortcuts and the automation

PanAndZoom* InGameSeasonalFacility::Camera() const {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  // Null without a game root, a current mode or its camera, so the callers test it before moving
  // the view.
  return mode ? mode->IngameCamera() : nullptr;
}

engine::Routine InGameSeasonalFacility::After(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds(seconds);
  if (action) action();
}

void InGameSeasonalFacility::OnClickShortCut() {
  if (PanAndZoom* camera = Camera())
    camera->FocusPosition(PosOf(upgradeUITrans.Get(), transform()), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  engine::Ref<InGameSeasonalFacility> self(this);
  StartCoroutine(After(ShortCutDelay, [self] {
    InGameSeasonalFacility* f = self.Get();
    if (!f) return;
    // Asked after the delay, so a facility that opened in the meantime shows its upgrade panel
    // rather than the opening one.
    if (f->IsOpen()) f->OnClickOpenFacility();
    else f->OnClickCloseFacility();
  }));
}

void InGameSeasonalFacility::OnClickManager() {
  // Without a figure there is nowhere to look; the tap is still passed on.
  if (engine::Transform* figure = GetManagerTrans())
    if (PanAndZoom* camera = Camera())
      camera->FocusPosition(figure->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  engine::Ref<InGameSeasonalFacility> self(this);
  StartCoroutine(After(ShortCutDelay, [self] {
    InGameSeasonalFacility* f = self.Get();
    // The figure is looked up anew here, as it may have gone during the delay.
    if (InGameSeasonalManager* figure = f ? f->manager.Get() : nullptr) figure->OnClick();
  }));
}

engine::Transform* InGameSeasonalFacility::GetManagerTrans() const {
  const InGameSeasonalManager* figure = manager.Get();
  return figure ? figure->transform() : nullptr;
}

void InGameSeasonalFacility::PlayManagerAction() {
  if (InGameSeasonalManager* figure = manager.Get()) figure->PlayAction();
}

void InGameSeasonalFacility::PlayAutoAni() {
  StopFingerProc();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameSeasonalFacility> self(this);
  // The animation waits until no popup is in the way, so everything it needs is checked when its
  // turn comes, not now.
  root->WaitNoPopupCallback(
      [self](std::function<void()> next) {
        InGameSeasonalFacility* f = self.Get();
        if (!f || !f->automateUI || !f->gameObject()->activeInHierarchy()) {
          // `next` must be called here as well, or whatever waits behind this action would not be
          // told to go on.
          if (next) next();
          return;
        }
        f->StartCoroutine(f->AutoAni(std::move(next)));
      },
      AutoAniOrder);
}

engine::Routine InGameSeasonalFacility::AutoAni(std::function<void()> next) {
  // While this is up, GetReward leaves the figure's action to this routine.
  playingAutoAni = true;
  if (engine::Transform* figure = GetManagerTrans())
    if (PanAndZoom* camera = Camera())
      camera->FocusPosition(figure->position(), camera->ZoomSize(), false, engine::Ease::OutQuart, 0.3f);
  co_await engine::WaitForSeconds(0.3f);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(AutoSound);
  if (InGameSeasonalAutomateUI* badge = automateUI.Get()) badge->PlayHide();
  co_await engine::WaitForSeconds(0.5f);
  // PlayHide has only played the animation; the badge itself goes after the half second given to
  // it.
  Hide(automateUI.Get());
  PlayManagerAction();
  playingAutoAni = false;
  co_await engine::WaitForSeconds(0.5f);
  // Called about 0.3 + 0.5 + 0.5 = 1.3 s after the start.
  if (next) next();
}

// ---------------------------------------------------------------- removal

void InGameSeasonalFacility::Unbind() {
  // After a disable, changes of level or orders no longer reach the facility until Init binds them
  // again.
  disposables.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
}

void InGameSeasonalFacility::OnDisable() { Unbind(); }

void InGameSeasonalFacility::OnDestroy() {
  Unbind();
  // The widgets hang under the widget roots, not under the facility.
  auto drop = [](auto& ref) {
    if (auto* w = ref.Get()) w->Destroy();
    // Emptied along with the widget, so nothing later finds the destroyed one through this field.
    ref = nullptr;
  };
  drop(automateUI);
  drop(moneyUI);
  drop(openUI);
  drop(orderUI);
  drop(openBtnUI);
  drop(saveProductUI);
  drop(upgradeUI);
  drop(guideFingerUI);
  fxPool.Clear();
}

engine::Transform* InGameSeasonalFacility::CamFocusTrans() { return camFocusTrans ? camFocusTrans.Get() : transform(); }

// The spotlight frames a box: the collider point when it has one, else the open look's tap box.
engine::Transform* InGameSeasonalFacility::ZoomTrans() {
  if (engine::Transform* point = colliderTrans.Get(); point && point->gameObject()->GetComponent<engine::BoxCollider2D>())
    return point;
  if (engine::GameObject* open = openObject.Get(); open && open->GetComponent<engine::BoxCollider2D>())
    return open->transform();
  // With no box on either, the collider point is still preferred to the facility's own transform.
  return colliderTrans ? colliderTrans.Get() : transform();
}

engine::Transform* InGameSeasonalFacility::UpgradeIconTrans() {
  return upgradeUITrans ? upgradeUITrans.Get() : transform();
}

}  // namespace Kestrune
