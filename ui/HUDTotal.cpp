/*
 * Runs the main HUD page from creation to teardown and decides which package buttons it shows.
 * Awake empties the subscription groups, then binds clicks and observers and runs the content
 * checks; OnDestroy unbinds the currency bar and drops what was subscribed. A purchase or a
 * content's opening reruns a Check method, which works out visibility again from current data
 * instead of patching the old state. Waits for an opening sit in contentsOpenDisposeDict under the
 * content's index, so a rerun replaces its own earlier wait. Callbacks that touch the page hold an
 * engine::Ref and test it first, because they can run after the page is gone.
 */
#include "ui/HUDTotal.h"

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "progression/ToastMessageMission.h"
#include "shop/PackageIdx.h"
#include "shop/PageShop.h"
#include "shop/ShopSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDMaterial.h"
#include "ui/HudPackageListBtn.h"
#include "ui/HudPiggyBankButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDTotal);
// Lists just the references a template fills. Runtime state such as missionUi, aniType and
// screenAction is left out and starts from its in-class initial value.
ENGINE_DEFINE_FIELDS(HUDTotal) {
  fields.Add("touchBlock", &HUDTotal::touchBlock)
      .Add("HUDMaterial", &HUDTotal::HUDMaterial)
      .Add("HUDBottom", &HUDTotal::HUDBottom)
      .Add("segmentText", &HUDTotal::segmentText)
      .Add("LeftRoot", &HUDTotal::LeftRoot)
      .Add("RightRoot", &HUDTotal::RightRoot)
      .Add("missionToastParent", &HUDTotal::missionToastParent)
      .Add("oneTimeEventBtn", &HUDTotal::oneTimeEventBtn)
      .Add("oneTimeIconImg", &HUDTotal::oneTimeIconImg)
      .Add("oneTimePointText", &HUDTotal::oneTimePointText)
      .Add("oneTimeText", &HUDTotal::oneTimeText)
      .Add("seasonalRoot", &HUDTotal::seasonalRoot)
      .Add("seasonalBtn", &HUDTotal::seasonalBtn)
      .Add("seasonalIconImg", &HUDTotal::seasonalIconImg)
      .Add("seasonalTimeRoot", &HUDTotal::seasonalTimeRoot)
      .Add("seasonalTimeText", &HUDTotal::seasonalTimeText)
      .Add("miniGameBtn", &HUDTotal::miniGameBtn)
      .Add("piggyBtn", &HUDTotal::piggyBtn)
      .Add("passBtn", &HUDTotal::passBtn)
      .Add("stageBtn", &HUDTotal::stageBtn)
      .Add("miniGameRoot", &HUDTotal::miniGameRoot)
      .Add("miniGameTimeText", &HUDTotal::miniGameTimeText)
      .Add("miniGameTicketText", &HUDTotal::miniGameTicketText)
      .Add("miniGameIcon", &HUDTotal::miniGameIcon)
      .Add("miniGameTicketIcon", &HUDTotal::miniGameTicketIcon)
      .Add("seasonalTeasingBtn", &HUDTotal::seasonalTeasingBtn)
      .Add("miniGameTeasingBtn", &HUDTotal::miniGameTeasingBtn)
      .Add("magicTreeBtn", &HUDTotal::magicTreeBtn)
      .Add("sleepNaviBtn", &HUDTotal::sleepNaviBtn)
      .Add("sleepNaviCountText", &HUDTotal::sleepNaviCountText)
      .Add("suddenEventBtn", &HUDTotal::suddenEventBtn)
      .Add("rallyBeforeObj", &HUDTotal::rallyBeforeObj)
      .Add("rallyBeforeTimeSlider", &HUDTotal::rallyBeforeTimeSlider)
      .Add("rallyWhileObj", &HUDTotal::rallyWhileObj)
      .Add("rallyWhileTimeSlider", &HUDTotal::rallyWhileTimeSlider)
      .Add("rallyAfterObj", &HUDTotal::rallyAfterObj)
      .Add("supportTimeSlider", &HUDTotal::supportTimeSlider)
      .Add("supportIcon", &HUDTotal::supportIcon)
      .Add("supportObj", &HUDTotal::supportObj)
      .Add("shuttleTimeSlider", &HUDTotal::shuttleTimeSlider)
      .Add("shuttleObj", &HUDTotal::shuttleObj)
      .Add("shuttleRedDotObj", &HUDTotal::shuttleRedDotObj)
      .Add("freecashBtn", &HUDTotal::freecashBtn)
      .Add("offerWallMiniBtn", &HUDTotal::offerWallMiniBtn)
      .Add("offerWallBtn", &HUDTotal::offerWallBtn)
      .Add("attPackageRoot", &HUDTotal::attPackageRoot)
      .Add("attPackageBtn", &HUDTotal::attPackageBtn)
      .Add("noAdsRoot", &HUDTotal::noAdsRoot)
      .Add("noAdsPackageBtn", &HUDTotal::noAdsPackageBtn)
      .Add("noAdsSaleText", &HUDTotal::noAdsSaleText)
      .Add("stepPackRoot", &HUDTotal::stepPackRoot)
      .Add("stepPackBtn", &HUDTotal::stepPackBtn)
      .Add("onePlusSixRoot", &HUDTotal::onePlusSixRoot)
      .Add("onePlusSixBtn", &HUDTotal::onePlusSixBtn)
      .Add("newStarterRoot", &HUDTotal::newStarterRoot)
      .Add("newStarterBtn", &HUDTotal::newStarterBtn)
      .Add("packListBtnList", &HUDTotal::packListBtnList);
}

namespace {
// Null when there is no GameRoot instance, which is why each user, OnDestroy included, tests the
// result.
UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}
engine::Transform* TransformOf(const engine::Ref<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b ? b->transform() : nullptr;
}
}  // namespace

// Set at construction, so the type is already Page when UIBase::Awake runs.
HUDTotal::HUDTotal() { uiType = UIBaseType::Page; }

void HUDTotal::Awake() {
  UIBase::Awake();
  // Must come before the binding steps: Clear empties the groups those steps fill, so running it
  // later in this method would cut the new subscriptions.
  Clear();
  KrUtility::SetActiveCheck(segmentText, false);
  // Paired with RemoveLocalizeRefresh in OnDestroy; from here on a language refresh can reach
  // RefreshText.
  if (UISystem* ui = Screens()) ui->AddLocalizeRefresh(this);
  BindFeatureClicks();
  BindPackageButtons();
  BindFeatureButtons();
  // The member HUDMaterial hides the class of the same name in this scope, hence the qualified
  // type.
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Binding();
  SubscribeFeatureValues();
  RunContentChecks();
  WatchFreecashLink();
  RefreshTextPackage();
  RefreshTextSeasonal();
  SetTouchBlock(false);
}

void HUDTotal::CheckStageBtn() {
  engine::Button* button = stageBtn.Get();
  if (!button) return;
  // operator[] makes the group on first use, and a std::map keeps this reference valid while other
  // entries are added. Emptying the group first leaves at most one pending wait however often the
  // check runs.
  engine::SubscriptionGroup& wait = contentsOpenDisposeDict[ContentsOpenIndex::MoveStage];
  wait.Clear();
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  const bool open = contents && contents->IsOpen(ContentsOpenIndex::MoveStage);
  button->gameObject()->SetActive(open);
  // An open stage needs no wait. Without a content system the button is hidden and nothing is
  // subscribed, so it takes another call to show it.
  if (!open && contents) {
    engine::Ref<HUDTotal> self(this);
    contents->Subscribe(
        ContentsOpenIndex::MoveStage,
        [self] {
          if (HUDTotal* hud = self.Get()) hud->CheckStageBtn();
        },
        &wait);
  }
}

void HUDTotal::OnDestroy() {
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Unbinding();
  if (UISystem* ui = Screens()) ui->RemoveLocalizeRefresh(this);
  Clear();
  // Clear does not touch this group, so the link's watch survives a Clear and has to be dropped
  // separately here.
  freecashLinkDispose_.Clear();
  // A toast that never moved under the page would outlive it.
  if (ToastMessageMission* toast = missionUi.Get(); toast && !toast->transform()->IsChildOf(transform()))
    engine::AssetStore::ReleaseOrDestroy(toast->gameObject());
  UIBase::OnDestroy();
}

void HUDTotal::LoadMissionToast() {
  engine::Ref<HUDTotal> self(this);
  engine::AssetStore::InstantiateAsync(MissionToastKey).Completed([self](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    // A failed load was logged by the store with its key; the toast calls then do nothing.
    if (!instance) return;
    // The load finishes later, possibly after the page is gone. In that case nobody owns the new
    // instance, so it is released here, as is one without the expected component. Only the second
    // case is worth a warning.
    HUDTotal* hud = self.Get();
    auto* toast = instance->GetComponent<ToastMessageMission>();
    if (!hud || !toast) {
      if (hud) engine::Log::Warning("HUDTotal: \"{}\" has no ToastMessageMission", MissionToastKey);
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    // Until this assignment OpenMissionUI and CloseMissionUI return early. Init with a null row
    // places the toast under its default parent without a mission.
    hud->missionUi = toast;
    toast->Init(nullptr, hud->missionToastParent.Get());
  });
}

void HUDTotal::ScreenAction(bool value) {
  for (const auto& object : LeftRoot) KrUtility::SetActiveCheck(object, value);
  for (const auto& object : RightRoot) KrUtility::SetActiveCheck(object, value);
  // IsScreenAction reports this stored value; it is not read back from the column objects, which
  // other code may switch separately.
  screenAction = value;
}

// Layers sort before orders, so the lift moves the canvas to the top layer: order 20000 on the page layer would
// still draw under every popup.
void HUDTotal::ScreenTopOn(bool value) {
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->SetSortingLayerName(value ? UISystem::STR_SORTINGLAYER_TOP : UISystem::STR_SORTINGLAYER_PAGE);
  canvas->SetSortingOrder(value ? TopOnSortingOrder : RestSortingOrder);
}

// No flag is kept: the lifted state is read from the sorting order that ScreenTopOn wrote, 20000
// for lifted and 100 at rest. Changing the canvas order elsewhere therefore changes this answer
// too. Without a canvas the page counts as not lifted.
bool HUDTotal::IsScreenTopOn() const {
  auto* canvas = GetComponent<engine::Canvas>();
  return canvas && canvas->sortingOrder() == TopOnSortingOrder;
}

void HUDTotal::RefreshText() {
  RefreshTextPackage();
  RefreshTextSeasonal();
}

void HUDTotal::SetTouchBlock(bool value) { KrUtility::SetActiveCheck(touchBlock, value); }

// Leaves the currency bar's binding and the button click listeners alone, since neither lives in
// these groups.
void HUDTotal::Clear() {
  disposables.Clear();
  suddenEvtDispose.Clear();
  magicTreeDispose.Clear();
  oneTimeEventDispose.Clear();
  miniGameDispose.Clear();
  if (HudPiggyBankButton* piggy = piggyBtn.Get()) piggy->Clear();
  seasonalTimeDispose.Clear();
  for (auto& [index, group] : contentsOpenDisposeDict) group.Clear();
  // Destroys the groups themselves, so a reference taken from the map earlier, like the one in
  // CheckStageBtn, must not be used after this.
  contentsOpenDisposeDict.clear();
  for (const auto& button : packListBtnList)
    if (HudPackageListBtn* b = button.Get()) b->Clear();
}

// A missing part also gives the zero vector, so a caller cannot tell it from a real position at
// the origin.
engine::Vector3 HUDTotal::GetHUDWorldPos(int currency) const {
  switch (static_cast<Config::CurrencyID>(currency)) {
    case Config::CurrencyID::Money:
    case Config::CurrencyID::Cash:
    case Config::CurrencyID::FamePoint: {
      const Kestrune::HUDMaterial* bar = HUDMaterial.Get();
      return bar ? bar->GetCurrencyPos(currency) : engine::Vector3{};
    }
    case Config::CurrencyID::MagicStone:
    case Config::CurrencyID::Potion: {
      UISystem* ui = Screens();
      // The shop page may exist while hidden, so being active in the hierarchy is tested as well.
      // While it is visible its own icons are the target; otherwise the bottom menu's are.
      if (PageShop* shop = ui ? ui->GetUI<PageShop>() : nullptr; shop && shop->gameObject()->activeInHierarchy())
        return shop->GetCurrencyPos(currency);
      const Kestrune::HUDBottom* bottom = HUDBottom.Get();
      return bottom ? bottom->GetCurrencyPos(currency) : engine::Vector3{};
    }
    case Config::CurrencyID::OneTimePoint: {
      const engine::Transform* button = TransformOf(oneTimeEventBtn);
      return button ? button->position() : engine::Vector3{};
    }
    default: return {};
  }
}

// These three give the transform even while the button is hidden, and null when the reference is
// empty.
engine::Transform* HUDTotal::GetOneTimeBtnTrans() const { return TransformOf(oneTimeEventBtn); }
engine::Transform* HUDTotal::GetSeasonalBtnTrans() const { return TransformOf(seasonalBtn); }
engine::Transform* HUDTotal::GetMiniGameBtnTrans() const { return TransformOf(miniGameBtn); }

void HUDTotal::OpenMissionUI(const Mission_DataData* row, engine::Transform* parent) {
  ToastMessageMission* toast = missionUi.Get();
  if (!toast) return;
  if (!row) {
    CloseMissionUI();
    return;
  }
  toast->Init(row, parent ? parent : missionToastParent.Get());
}

// Hide is given the default parent even when OpenMissionUI showed the toast under another one.
void HUDTotal::CloseMissionUI() {
  ToastMessageMission* toast = missionUi.Get();
  engine::Transform* parent = missionToastParent.Get();
  if (toast && parent) toast->Hide(parent);
}

// ---------------------------------------------------------------- package buttons

namespace {
// Plain int forms of the ids, because the methods here take int and the switches need constant
// case labels of that type.
constexpr int kNoAds = static_cast<int>(PackageIdx::NoAds);
constexpr int kNoAdsSale = static_cast<int>(PackageIdx::NoAdsSale);
constexpr int kStep = static_cast<int>(PackageIdx::IAAStepPackOne);
constexpr int kOnePlusSix = static_cast<int>(PackageIdx::OnePlusSixPack);
constexpr int kNewStarter = static_cast<int>(PackageIdx::IAANewStarter);
constexpr int kAttendance = static_cast<int>(PackageIdx::AttendanceFive);

bool Open(ContentsOpenIndex key) {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}
// The slot checks compare the result with 0, so a missing GameRoot reads as "not recorded yet" and
// keeps the button hidden.
int RecordCount(Config::RecordCountKeys key) {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().GetRecordCount(key) : 0;
}
int RecordCount(Config::RecordCountKeys key, int argument) {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().GetRecordCount(key, argument) : 0;
}
}  // namespace

void HUDTotal::BindPackageButtons() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The listener captures just the package id and looks GameRoot up at the tap, so it depends on
  // neither the page nor the root found here. Listeners belong to no subscription group and Clear
  // does not remove them, so this method is meant to run once per page.
  auto bind = [](const engine::Ref<engine::Button>& button, int package) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([package] {
        if (GameRoot* r = GameRoot::GetInstance())
          r->ShopSystem().OpenPackagePopup(package, static_cast<int>(InAppPurchaseLocation::hud), {}, -1);
      });
  };
  bind(noAdsPackageBtn, kNoAds);
  bind(attPackageBtn, kAttendance);
  bind(stepPackBtn, kStep);
  bind(onePlusSixBtn, kOnePlusSix);
  bind(newStarterBtn, kNewStarter);
  engine::Ref<HUDTotal> self(this);
  // A purchase can change several offers at once, so either observer rechecks every slot and list
  // button instead of working out which one is affected.
  auto check = [self] {
    if (HUDTotal* hud = self.Get()) hud->CheckPackageBtn();
  };
  root->UserData().BuyInappIds.ObserveAdd().Subscribe([check](const auto&) { check(); }).AddTo(disposables);
  if (const auto& shop = root->UserData().ShopData)
    shop->PurchasePackages.ObserveAdd().Subscribe([check](const auto&) { check(); }).AddTo(disposables);
  root->ShopSystem()
      .NoAds.Subscribe([self](bool) {
        if (HUDTotal* hud = self.Get()) hud->CheckNoAdsBtn();
      })
      .AddTo(disposables);
  root->ShopSystem().SetAttPreviewNoti(true);
}

// Hiding switches off the root alone. Showing must also switch the button on, because
// SetBeforePackageOpen and the running no-ads sale both leave a visible root with its button off.
void HUDTotal::ShowSlot(const engine::Ref<engine::GameObject>& root, const engine::Ref<engine::Button>& button,
                        bool show) {
  KrUtility::SetActiveCheck(root, show);
  if (show) KrUtility::SetActiveCheck(button.Get(), true);
}

bool HUDTotal::IsOnPackage(int package) const {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().IsPurchasablePackage(package);
}

void HUDTotal::CheckPackageBtn() {
  CheckNoAdsBtn();
  CheckAttPackageBtn();
  CheckStepPackageBtn();
  CheckOnePlusSixPackageBtn();
  CheckNewStarterPackageBtn();
  // Comes after the dedicated checks and rebuilds the list buttons whatever they hold.
  for (const auto& button : packListBtnList)
    if (HudPackageListBtn* b = button.Get()) b->Init();
}

void HUDTotal::CheckPackageBtn(int package) {
  for (const auto& button : packListBtnList)
    if (HudPackageListBtn* b = button.Get(); b && b->ContainsPackage(package)) b->Init();
  // Both no-ads ids end in the default branch and get only their list buttons rebuilt. A
  // kNoAdsSale case calling CheckNoAdsBtn would recurse without end, since that method finishes by
  // calling this one with kNoAdsSale.
  switch (package) {
    case kStep: CheckStepPackageBtn(); break;
    case kOnePlusSix: CheckOnePlusSixPackageBtn(); break;
    case kNewStarter: CheckNewStarterPackageBtn(); break;
    case kAttendance: CheckAttPackageBtn(); break;
    default: break;
  }
}

// Picks one of three states: a running sale shows the slot without its button, a purchasable
// no-ads package shows both once its HUD icon is open, and anything else hides the slot. Only the
// sale state leaves a subscription behind.
void HUDTotal::CheckNoAdsBtn() {
  // The previous sale's watch goes first, so repeated checks do not pile up watches. find is used
  // so that a page that never saw a sale gets no empty group.
  auto groupIt = contentsOpenDisposeDict.find(ContentsOpenIndex::NoAdsSalePackPopup);
  if (groupIt != contentsOpenDisposeDict.end()) groupIt->second.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (noAdsPackageBtn.Get() && root) {
    std::shared_ptr<PackageData> sale;
    ShopData* shop = root->UserData().ShopData.get();
    if (shop && shop->TryGetPackage(kNoAdsSale, sale)) {
      // The sale runs: the slot shows without its own button until that very offer goes.
      KrUtility::SetActiveCheck(noAdsRoot, true);
      KrUtility::SetActiveCheck(noAdsPackageBtn.Get(), false);
      engine::Ref<HUDTotal> self(this);
      // The removal is matched by pointer, not by package id: another package leaving the list is
      // ignored. The captured shared_ptr keeps the offer alive as long as the watch, so its
      // address cannot be reused by a later offer meanwhile.
      shop->ActivePackages.ObserveRemove()
          .Subscribe([self, sale](const engine::ListRemoveEvent<std::shared_ptr<PackageData>>& e) {
            HUDTotal* hud = self.Get();
            if (!hud || e.value != sale) return;
            // Ends the very subscription that is running. hud is a local pointer, so the call
            // after it does not depend on the captures, which may go with the subscription.
            hud->contentsOpenDisposeDict[ContentsOpenIndex::NoAdsSalePackPopup].Clear();
            hud->CheckNoAdsBtn();
          })
          .AddTo(contentsOpenDisposeDict[ContentsOpenIndex::NoAdsSalePackPopup]);
    } else if (Open(ContentsOpenIndex::Shop) && IsOnPackage(kNoAds)) {
      // Being purchasable is not enough, as the HUD icon has an opening of its own. With
      // NoAdsPackHudIcon closed, ShowSlot gets false and hides the root.
      ShowSlot(noAdsRoot, noAdsPackageBtn, Open(ContentsOpenIndex::NoAdsPackHudIcon));
    } else {
      KrUtility::SetActiveCheck(noAdsRoot, false);
    }
  }
  // Outside the block above, so list buttons holding the sale are rebuilt even when the template
  // has no dedicated no-ads button.
  CheckPackageBtn(kNoAdsSale);
}

void HUDTotal::CheckAttPackageBtn() {
  if (!attPackageBtn.Get()) return;
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  // Missing shop or attendance data counts as no day rewarded, so it does not hide the slot by
  // itself. The slot goes when rewardedStep reaches AttPackageMaxDay; one step below that it can
  // still show.
  const int rewarded = shop && shop->attPackData ? shop->attPackData->rewardedStep : 0;
  if (!Open(ContentsOpenIndex::Shop) || !Open(ContentsOpenIndex::AttendancePackage) ||
      rewarded >= ShopSystem::AttPackageMaxDay) {
    KrUtility::SetActiveCheck(attPackageRoot, false);
    return;
  }
  // The content can be open before the icon has been recorded for this package; until that record
  // exists the slot stays hidden.
  ShowSlot(attPackageRoot, attPackageBtn, RecordCount(Config::RecordCountKeys::OpenPackageIcon, kAttendance) != 0);
}

void HUDTotal::CheckStepPackageBtn() {
  if (!stepPackBtn.Get()) return;
  GameRoot* root = GameRoot::GetInstance();
  // Unlike the attendance check, missing step data hides the slot. The same happens once Step
  // reaches StepPackageMaxStep, when no step is left to offer.
  const auto step = root ? root->ShopSystem().GetStepPackageData(kStep) : nullptr;
  if (!Open(ContentsOpenIndex::Shop) || !Open(ContentsOpenIndex::IAAStepPack) || !step ||
      step->Step >= ShopSystem::StepPackageMaxStep) {
    KrUtility::SetActiveCheck(stepPackRoot, false);
    return;
  }
  ShowSlot(stepPackRoot, stepPackBtn, RecordCount(Config::RecordCountKeys::OpenStepPackIcon) != 0);
}

// Follows the step pack's check, but with its own step limit and its own record key, so the two
// slots appear and finish independently.
void HUDTotal::CheckOnePlusSixPackageBtn() {
  if (!onePlusSixBtn.Get()) return;
  GameRoot* root = GameRoot::GetInstance();
  const auto step = root ? root->ShopSystem().GetStepPackageData(kOnePlusSix) : nullptr;
  if (!Open(ContentsOpenIndex::Shop) || !Open(ContentsOpenIndex::OnePlusSixPack) || !step ||
      step->Step >= ShopSystem::OnePlusSixMaxStep) {
    KrUtility::SetActiveCheck(onePlusSixRoot, false);
    return;
  }
  ShowSlot(onePlusSixRoot, onePlusSixBtn, RecordCount(Config::RecordCountKeys::OpenOnePlusSixPackIcon) != 0);
}

// There is no step count here: the slot lasts as long as the shop system calls the package
// purchasable, and still needs the icon's record for this id.
void HUDTotal::CheckNewStarterPackageBtn() {
  if (!newStarterBtn.Get()) return;
  if (!Open(ContentsOpenIndex::Shop) || !Open(ContentsOpenIndex::IAANewStarterPack) || !IsOnPackage(kNewStarter)) {
    KrUtility::SetActiveCheck(newStarterRoot, false);
    return;
  }
  ShowSlot(newStarterRoot, newStarterBtn, RecordCount(Config::RecordCountKeys::OpenPackageIcon, kNewStarter) != 0);
}

// The template's list order decides when several buttons hold the package. Empty entries are
// skipped.
HudPackageListBtn* HUDTotal::FirstListButtonHolding(int package) const {
  for (const auto& button : packListBtnList)
    if (HudPackageListBtn* b = button.Get(); b && b->ContainsPackage(package)) return b;
  return nullptr;
}

void HUDTotal::SetBeforePackageOpen(int package) {
  auto prepare = [](const engine::Ref<engine::GameObject>& root, const engine::Ref<engine::Button>& button) {
    KrUtility::SetActiveCheck(root, true);
    KrUtility::SetActiveCheck(button.Get(), false);
  };
  switch (package) {
    // The sale has no slot of its own and shares the no-ads one.
    case kNoAds:
    case kNoAdsSale: prepare(noAdsRoot, noAdsPackageBtn); break;
    case kStep: prepare(stepPackRoot, stepPackBtn); break;
    case kOnePlusSix: prepare(onePlusSixRoot, onePlusSixBtn); break;
    case kNewStarter: prepare(newStarterRoot, newStarterBtn); break;
    case kAttendance: prepare(attPackageRoot, attPackageBtn); break;
    default: break;
  }
  // Just the first holder is prepared, because GetPackageBtnTrans sends the icon to that same
  // button.
  if (HudPackageListBtn* b = FirstListButtonHolding(package)) b->SetBeforePackageOpen();
}

// kNoAdsSale has no case: during the sale the dedicated button is off, so the sale has a target
// only when a list button holds it. Callers must expect null.
engine::Transform* HUDTotal::GetPackageBtnTrans(int package) const {
  if (HudPackageListBtn* b = FirstListButtonHolding(package)) return b->transform();
  switch (package) {
    case kNoAds: return TransformOf(noAdsPackageBtn);
    case kStep: return TransformOf(stepPackBtn);
    case kOnePlusSix: return TransformOf(onePlusSixBtn);
    case kNewStarter: return TransformOf(newStarterBtn);
    case kAttendance: return TransformOf(attPackageBtn);
    default: return nullptr;
  }
}

// Any missing piece, from the label to the table row, leaves the label's current text in place.
// The discount comes from the regular no-ads row, not from the sale's.
void HUDTotal::RefreshTextPackage() {
  engine::Text* label = noAdsSaleText.Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!noAdsPackageBtn.Get() || !label || !root) return;
  const auto* table = root->Tables().GetTable<Package_Data>();
  const auto* row = table ? table->GetData(kNoAds) : nullptr;
  if (!row) return;
  label->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_minus_percent", row->show_discount()));
}

}  // namespace Kestrune
