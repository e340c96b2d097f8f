/*
 * Runs the seasonal main screen: timer, milestone bar, supply buttons, click handling and the
 * package buttons with their folders. Awake resets the screen, hooks the clicks, subscribes to the
 * seasonal values and then builds the package buttons; Clear undoes the subscriptions and
 * registrations. Value changes arrive through subscriptions kept in one group and redraw just
 * their own part. Package buttons are created once by SetPackages and afterwards refreshed and
 * re-sorted, with the right-hand ones moving between the column and their folder. Game data is
 * looked up again at each use, as the game root or the stage record may be absent.
 */
#include "seasonal/HUDSeasonalTotal.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/PopupSeasonalRank.h"
#include "seasonal/screens/ItemSeasonalMission.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ShopSystem.h"
#include "ui/HUDMaterial.h"
#include "ui/HudPackageListBtn.h"
#include "ui/HudPiggyBankButton.h"
#include "ui/IconGridList.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDSeasonalTotal);
ENGINE_DEFINE_FIELDS(HUDSeasonalTotal) {
  fields.Add("touchBlock", &HUDSeasonalTotal::touchBlock)
      .Add("HUDMaterial", &HUDSeasonalTotal::HUDMaterial)
      .Add("timeText", &HUDSeasonalTotal::timeText)
      .Add("mileStoneText", &HUDSeasonalTotal::mileStoneText)
      .Add("mileStoneSlider", &HUDSeasonalTotal::mileStoneSlider)
      .Add("mileStoneSliderText", &HUDSeasonalTotal::mileStoneSliderText)
      .Add("mileStoneRewardBtn", &HUDSeasonalTotal::mileStoneRewardBtn)
      .Add("mileStoneReddot", &HUDSeasonalTotal::mileStoneReddot)
      .Add("missionList", &HUDSeasonalTotal::missionList)
      .Add("piggyBtn", &HUDSeasonalTotal::piggyBtn)
      .Add("elixirSupplyRoot", &HUDSeasonalTotal::elixirSupplyRoot)
      .Add("elixirSupplyBtn", &HUDSeasonalTotal::elixirSupplyBtn)
      .Add("goldSupplyRoot", &HUDSeasonalTotal::goldSupplyRoot)
      .Add("goldSupplyBtn", &HUDSeasonalTotal::goldSupplyBtn)
      .Add("goldSupplySlider", &HUDSeasonalTotal::goldSupplySlider)
      .Add("goldSupplyText", &HUDSeasonalTotal::goldSupplyText)
      .Add("HUDBottom", &HUDSeasonalTotal::HUDBottom)
      .Add("TopRoot", &HUDSeasonalTotal::TopRoot)
      .Add("BottomRoot", &HUDSeasonalTotal::BottomRoot)
      .Add("LeftRoot", &HUDSeasonalTotal::LeftRoot)
      .Add("RightRoot", &HUDSeasonalTotal::RightRoot)
      .Add("packagesLeftRoot", &HUDSeasonalTotal::packagesLeftRoot)
      .Add("packagesRightRoot", &HUDSeasonalTotal::packagesRightRoot)
      .Add("packageFolders", &HUDSeasonalTotal::packageFolders)
      .Add("originPackBtn", &HUDSeasonalTotal::originPackBtn)
      .Add("backBtn", &HUDSeasonalTotal::backBtn);
}

namespace {

GameRoot* Root() { return GameRoot::GetInstance(); }

// Walks from the root to the stage record and gives null if a link is absent. The pointer is not
// owned, so callers fetch it anew instead of storing it.
SeasonalStageData* StageRecord() {
  GameRoot* root = Root();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data ? data->StageData.get() : nullptr;
}

std::string StepText(int step, int stepMax) {
  return LocalizeExtension::GetFormat(Config::Localize(), HUDSeasonalTotal::StepTextKey, step, stepMax);
}

// A button that is not assigned is skipped, so a layout may leave one out.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.Get()) b->onClick().AddListener(std::move(action));
}

// The folders whose key offer comes in pairs, one per facility (the jumping offers); the automate folder's key
// is a timed offer of the shop.
bool KeyIsPairPackage(int key) { return SeasonalSystem::IsPairPackage(key); }

}  // namespace

HUDSeasonalTotal::HUDSeasonalTotal() { uiType = UIBaseType::Page; }

// The list is built on the first call and the same one is returned from then on, so callers must
// copy it before changing its order.
const std::vector<int>& HUDSeasonalTotal::BestPackages() {
  static const std::vector<int> list = SeasonalSystem::GetPackageIndexListBest();
  return list;
}

const std::vector<int>& HUDSeasonalTotal::AutomatePackages() {
  static const std::vector<int> list = SeasonalSystem::GetPackageIndexListAutomate();
  return list;
}

// Gives the package number that stands for a folder. The 23 and 24 here must agree with the
// numbers SetPackages gives to the jumping and super jump buttons, and -1 marks a number that is
// no folder.
int HUDSeasonalTotal::FolderKeyPackage(int arrIdx) {
  switch (arrIdx) {
    case arrIdxSuperJump: return 24;
    case arrIdxJumping: return 23;
    case arrIdxAutomate: return 18;
    default: return -1;
  }
}

void HUDSeasonalTotal::Awake() {
  UIBase::Awake();
  // The reset has to come first: it unbinds the material bar and empties the subscription group,
  // so running it later would undo the steps below.
  Clear();
  if (GameRoot* root = Root()) {
    root->UISystem().AddLocalizeRefresh(this);
    // Remembers the registration so that Clear removes this screen from the language list only if
    // it was added.
    inLanguageList_ = true;
  }
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Binding();
  // Both sliders are fed ratios, so their full value is 1.
  if (engine::Slider* slider = mileStoneSlider.Get()) slider->SetMaxValue(1);
  if (engine::Slider* slider = goldSupplySlider.Get()) slider->SetMaxValue(1);

  // The listeners capture a Ref and not the bare pointer, so a click that arrives after the screen
  // is destroyed does nothing.
  engine::Ref<HUDSeasonalTotal> self(this);
  OnClick(backBtn, [self] {
    if (HUDSeasonalTotal* hud = self.Get()) hud->OnClickBack();
  });
  OnClick(mileStoneRewardBtn, [self] {
    if (HUDSeasonalTotal* hud = self.Get()) hud->OnClickMileStoneReward();
  });
  OnClick(elixirSupplyBtn, [] {
    if (GameRoot* root = Root()) root->SeasonalSystem().OnClickSupply(SeasonalSystem::SupplyType::Elixir);
  });
  OnClick(goldSupplyBtn, [] {
    if (GameRoot* root = Root()) root->SeasonalSystem().OnClickSupply(SeasonalSystem::SupplyType::Gold);
  });
  // Fills the texts from the current values, then subscribes for later changes. The package step
  // follows and adds its own subscriptions to the same group.
  RefreshText();
  Subscribe();
  SetPackages();
  SetTouchBlock(false);
  if (HudPiggyBankButton* piggy = piggyBtn.Get()) piggy->Subscribe();
}

// Ties the live values to their widgets. Every subscription goes into the one group that Clear
// empties; calling this again without Clear would run each handler twice.
void HUDSeasonalTotal::Subscribe() {
  GameRoot* root = Root();
  if (!root) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  engine::Ref<HUDSeasonalTotal> self(this);
  seasonal.remainTimeProp
      .Subscribe([self](int seconds) {
        HUDSeasonalTotal* hud = self.Get();
        if (hud && hud->timeText) hud->timeText->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposable);
  SeasonalStageData* stage = StageRecord();
  // Without a stage record the milestone parts are left out, while the timer and the elixir supply
  // still get theirs.
  if (stage) {
    stage->mileStoneMoney
        .Subscribe([self](const engine::BigInteger& money) {
          if (HUDSeasonalTotal* hud = self.Get()) hud->RefreshMileStone(money);
        })
        .AddTo(disposable);
    // Taken before subscribing, so a first callback that carries the current step counts as no
    // change and does not light the red dot.
    lastStep_ = stage->mileStoneStep.Value();
    stage->mileStoneStep
        .Subscribe([self](int step) {
          if (HUDSeasonalTotal* hud = self.Get()) hud->OnChangeStep(step);
        })
        .AddTo(disposable);
  }
  seasonal.isReadyElixirSupply
      .Subscribe([self](bool ready) {
        if (HUDSeasonalTotal* hud = self.Get()) KrUtility::SetActiveCheck(hud->elixirSupplyRoot, ready);
      })
      .AddTo(disposable);
  // The gold supply has its own record, which can be missing even when the stage record exists.
  if (stage && stage->goldSupplyData) {
    stage->goldSupplyData->isWait
        .Subscribe([self](bool wait) {
          if (HUDSeasonalTotal* hud = self.Get()) KrUtility::SetActiveCheck(hud->goldSupplyRoot, wait);
        })
        .AddTo(disposable);
  }
  // Subscribes only if the label exists, which spares formatting amounts nobody sees. The label is
  // checked again in the callback because it can be destroyed later.
  if (goldSupplyText)
    seasonal.goldSupplyReward
        .Subscribe([self](const engine::BigInteger& amount) {
          HUDSeasonalTotal* hud = self.Get();
          if (hud && hud->goldSupplyText) hud->goldSupplyText->SetText(KrUtility::CalculateMoneyToShortString(amount));
        })
        .AddTo(disposable);
  if (stage && stage->goldSupplyData) {
    stage->goldSupplyData->RemainTime
        .Subscribe([self](int remain) {
          HUDSeasonalTotal* hud = self.Get();
          GameRoot* r = Root();
          if (!hud || !hud->goldSupplySlider || !r) return;
          const int total = r->SeasonalSystem().seasonal_gold_supply_time;
          // The bar shows the share of time left: 30 of 120 seconds gives 0.25. A total of 0 gives
          // an empty bar instead of a division by zero.
          hud->goldSupplySlider->SetValue(total > 0 ? static_cast<float>(remain) / static_cast<float>(total) : 0.0f);
        })
        .AddTo(disposable);
  }
}

// Serves as the reset at the start of Awake and as the cleanup in OnDestroy, so it must cope with
// a screen on which nothing has been set up yet.
void HUDSeasonalTotal::Clear() {
  disposable.Clear();
  if (HudPiggyBankButton* piggy = piggyBtn.Get()) piggy->Clear();
  if (Kestrune::HUDMaterial* bar = HUDMaterial.Get()) bar->Unbinding();
  if (inLanguageList_)
    if (GameRoot* root = Root()) root->UISystem().RemoveLocalizeRefresh(this);
  // Reset even without a game root, so a second call does not try to remove the screen again.
  inLanguageList_ = false;
  // Forgets the folder buttons without destroying their objects. The left list is kept, since
  // OnDestroy still walks it after this call.
  for (auto& folder : packBtnRightList) folder.clear();
}

void HUDSeasonalTotal::OnDestroy() {
  Clear();
  for (const auto& ref : packListBtnList)
    if (HudPackageListBtn* button = ref.Get()) button->Clear();
  UIBase::OnDestroy();
}

void HUDSeasonalTotal::OnEnable() {
  UIBase::OnEnable();
  // The first visible folder of automate, jumping and super jump opens.
  for (int folder = arrIdxCount - 1; folder >= 0; --folder) {
    // The layout may supply fewer folders than there are folder numbers; the missing ones are
    // passed over.
    if (static_cast<size_t>(folder) >= packageFolders.size()) continue;
    IconGridList* grid = packageFolders[static_cast<size_t>(folder)].Get();
    // Looks at the folder's own active flag. Only one folder is opened, so the loop stops at the
    // first match.
    if (grid && grid->gameObject()->activeSelf()) {
      grid->Set(true);
      break;
    }
  }
}

// Rewrites the timer and step texts from the present values, for when the wording has to be
// rebuilt though no value has changed.
void HUDSeasonalTotal::RefreshText() {
  GameRoot* root = Root();
  if (!root) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  if (engine::Text* text = timeText.Get())
    text->SetText(ProjectUtility::GetTimeStringFormattingShort(seasonal.remainTimeProp.Value(), true, true));
  if (engine::Text* text = mileStoneText.Get())
    if (SeasonalStageData* stage = StageRecord()) text->SetText(StepText(stage->mileStoneStep.Value(), seasonal.StepMax()));
}

// Share of the current milestone reached, from 0 upwards in steps of 0.01. Before the last step
// the base is taken off the money first: money 150, base 100 and target 200 at step 1 of 5 give 50
// * 100 / 200 = 25, so 0.25. At the last step the base is ignored and the same money gives 0.75.
float HUDSeasonalTotal::MileStoneRatio(const engine::BigInteger& money, int step, int stepMax,
                                       const engine::BigInteger& target, const engine::BigInteger& base) {
  // A target of zero or less counts as reached, which also keeps the division below from dividing
  // by zero.
  if (target <= engine::BigInteger(0)) return 1.0f;
  engine::BigInteger fill = step < stepMax ? money - base : money;
  // Money below the base shows an empty bar, not a negative one.
  if (fill < engine::BigInteger(0)) fill = engine::BigInteger(0);
  // Multiplying and dividing as big integers keeps huge amounts exact until the quotient is small
  // enough for a float. The division drops the rest: 1 of 3 gives 33, so 0.33.
  const engine::BigInteger hundredths = fill * engine::BigInteger(100) / target;
  return static_cast<float>(hundredths.ToDouble()) / 100.0f;
}

// Draws the bar for the current step, or the finished state when there is no current step and the
// last one has been reached. In any other case the widgets stay as they were.
void HUDSeasonalTotal::RefreshMileStone(const engine::BigInteger& money) {
  GameRoot* root = Root();
  if (!root) return;
  SeasonalSystem& seasonal = root->SeasonalSystem();
  if (const Seasonal_StepData* step = seasonal.curStep) {
    if (ProgressText* text = mileStoneSliderText.Get()) {
      KrUtility::SetActiveCheck(text->gameObject(), true);
      // The text shows the whole money against the target, whereas the slider takes the base off,
      // so the two need not show the same share.
      text->SetValue(KrUtility::CalculateMoneyToShortString(money),
                     KrUtility::CalculateMoneyToShortString(step->step_target_value()), false, "/", "");
    }
    if (engine::Slider* slider = mileStoneSlider.Get())
      slider->SetValue(MileStoneRatio(money, step->step(), seasonal.StepMax(), step->step_target_value(),
                                      seasonal.mileStoneBase));
    return;
  }
  SeasonalStageData* stage = StageRecord();
  // The check on StepMax matters when there are no steps: a stored step of 0 would otherwise
  // satisfy 0 >= 0 and show the milestones as finished.
  if (stage && seasonal.StepMax() > 0 && stage->mileStoneStep.Value() >= seasonal.StepMax()) {
    if (ProgressText* text = mileStoneSliderText.Get()) KrUtility::SetActiveCheck(text->gameObject(), false);
    // Uses the slider's own maximum, so the bar is full whatever range it has.
    if (engine::Slider* slider = mileStoneSlider.Get()) slider->SetValue(slider->maxValue());
    if (engine::Text* text = mileStoneText.Get()) text->SetText(StepText(seasonal.StepMax(), seasonal.StepMax()));
  }
}

void HUDSeasonalTotal::OnChangeStep(int step) {
  // A new step brings another target, so the bar is redrawn although the money itself may not have
  // changed.
  if (SeasonalStageData* stage = StageRecord()) RefreshMileStone(stage->mileStoneMoney.Value());
  GameRoot* root = Root();
  if (engine::Text* text = mileStoneText.Get(); text && root) text->SetText(StepText(step, root->SeasonalSystem().StepMax()));
  // Must run before lastStep_ is updated. With 3 remembered, a report of 4 lights the dot; a
  // second report of 4 turns it off.
  KrUtility::SetActiveCheck(mileStoneReddot, step != lastStep_);
  lastStep_ = step;
}

void HUDSeasonalTotal::OnClickMileStoneReward() {
  if (GameRoot* root = Root()) {
    const std::string key = UISystem::GetUIPath<PopupSeasonalRank>();
    // The popup's asset is checked first, so a missing one leaves a warning in the log and no open
    // request is made.
    if (engine::AssetStore::Exists(key))
      root->UISystem().OpenUI<PopupSeasonalRank>();
    else
      engine::Log::Warning("HUDSeasonalTotal: the milestone reward list \"{}\" cannot be loaded", key);
  }
  // The click counts as seen, so the dot goes out even when the popup could not be opened.
  KrUtility::SetActiveCheck(mileStoneReddot, false);
}

void HUDSeasonalTotal::OnClickBack() {
  GameRoot* root = Root();
  if (!root) return;
  // The exit log goes out before the scene change is requested, while this screen's season is
  // still the current scene.
  root->SeasonalSystem().SendExitLog();
  root->ChangeScene(GameType::Main, {});
}

// Each item gets its position in the list as its number. An empty entry is skipped but still uses
// up its number, so the items after it keep theirs.
void HUDSeasonalTotal::InitMission() {
  for (size_t i = 0; i < missionList.size(); ++i)
    if (ItemSeasonalMission* item = missionList[i].Get()) item->Init(static_cast<int>(i));
}

// Shows or hides the widgets on all four edges together and records the state in screenAction.
void HUDSeasonalTotal::ScreenAction(bool value) {
  for (const auto* group : {&TopRoot, &BottomRoot, &LeftRoot, &RightRoot})
    for (const auto& object : *group) KrUtility::SetActiveCheck(object, value);
  screenAction = value;
}

// Layer and order change together. IsScreenTopOn recognizes the raised state by the order alone,
// so the two order constants must stay different.
void HUDSeasonalTotal::ScreenTopOn(bool value) {
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->SetSortingLayerName(value ? UISystem::STR_SORTINGLAYER_TOP : UISystem::STR_SORTINGLAYER_PAGE);
  canvas->SetSortingOrder(value ? TopOnSortingOrder : RestSortingOrder);
}

bool HUDSeasonalTotal::IsScreenTopOn() const {
  auto* canvas = GetComponent<engine::Canvas>();
  return canvas && canvas->sortingOrder() == TopOnSortingOrder;
}

void HUDSeasonalTotal::SetTouchBlock(bool value) {
  KrUtility::SetActiveCheck(touchBlock, value);
  isTouchLock_ = value;
}

HUDSeasonalBottom* HUDSeasonalTotal::GetHudBottom() const { return HUDBottom.Get(); }

engine::Vector3 HUDSeasonalTotal::GetHUDWorldPos(int cidx) const {
  // The general potion and money ids are swapped for their seasonal counterparts before the bar is
  // asked, so rewards given under the general ids find a position here too.
  if (cidx == Config::IdPotion) cidx = Config::IdSeasonalMaterial;
  if (cidx == Config::IdMoney) cidx = Config::IdSeasonalMoney;
  const Kestrune::HUDMaterial* bar = HUDMaterial.Get();
  // Without a bar the result is a default vector, which a caller cannot tell from a real position.
  return bar ? bar->GetCurrencyPos(cidx) : engine::Vector3{};
}

// ---------------------------------------------------------------- the package buttons

HudPackageListBtn* HUDSeasonalTotal::MakeButton(engine::Transform* parent, std::vector<int> packages, int subIdx) {
  // Needs both the template button and a parent; if either is absent the result is null and the
  // caller adds nothing to its list.
  HudPackageListBtn* origin = originPackBtn.Get();
  if (!origin || !parent) return nullptr;
  engine::GameObject* copy = engine::Instantiate(origin->gameObject(), parent);
  auto* button = copy ? copy->GetComponent<HudPackageListBtn>() : nullptr;
  if (!button) return nullptr;
  // The button takes over the package list. A subIdx of -1 is passed for offers not tied to a
  // facility, otherwise it is the facility's idx.
  button->Set(std::move(packages), subIdx, false);
  return button;
}

// Rebuilds all package buttons from scratch: old ones are cleared and destroyed, new ones are made
// for the left and right columns, then all are initialized and sorted.
void HUDSeasonalTotal::SetPackages() {
  for (const auto& ref : packListBtnList)
    if (HudPackageListBtn* button = ref.Get()) {
      // Clears the button before destroying its object, while the component can still be reached.
      button->Clear();
      engine::Destroy(button->gameObject());
    }
  packListBtnList.clear();
  for (auto& folder : packBtnRightList) {
    for (const auto& ref : folder)
      if (HudPackageListBtn* button = ref.Get()) {
        button->Clear();
        engine::Destroy(button->gameObject());
      }
    folder.clear();
  }
  // Without a template there is nothing to copy, so this leaves empty lists and adds no
  // subscriptions.
  if (!originPackBtn) return;

  // These three packages get a button each, while the best packages below share a single button
  // that holds the whole list.
  for (int pid : {16, 17, 28})
    if (HudPackageListBtn* button = MakeButton(packagesLeftRoot.Get(), {pid}, -1)) packListBtnList.emplace_back(button);
  if (HudPackageListBtn* button = MakeButton(packagesLeftRoot.Get(), BestPackages(), -1))
    packListBtnList.emplace_back(button);

  // Works on a copy, since the shared list is const. Sorting through reverse iterators gives
  // descending order: 1, 3, 2 becomes 3, 2, 1.
  std::vector<int> automate = AutomatePackages();
  std::sort(automate.rbegin(), automate.rend());
  for (int pid : automate)
    if (HudPackageListBtn* button = MakeButton(packagesRightRoot.Get(), {pid}, -1))
      packBtnRightList[arrIdxAutomate].emplace_back(button);
  // Collects the facility numbers, highest first. Each one yields a button for package 23 and one
  // for 24, told apart by the facility's idx as subIdx.
  std::vector<int> facilities;
  if (SeasonalStageData* stage = StageRecord())
    for (const auto& facility : stage->facilityData)
      if (facility) facilities.push_back(facility->idx);
  std::sort(facilities.rbegin(), facilities.rend());
  for (int idx : facilities)
    if (HudPackageListBtn* button = MakeButton(packagesRightRoot.Get(), {23}, idx))
      packBtnRightList[arrIdxJumping].emplace_back(button);
  for (int idx : facilities)
    if (HudPackageListBtn* button = MakeButton(packagesRightRoot.Get(), {24}, idx))
      packBtnRightList[arrIdxSuperJump].emplace_back(button);

  // A package being added or removed changes the folder counts, so either list triggers a new
  // sort. The subscriptions last until Clear empties the group.
  if (GameRoot* root = Root(); root && root->UserData().ShopData) {
    engine::Ref<HUDSeasonalTotal> self(this);
    auto sort = [self](int) {
      if (HUDSeasonalTotal* hud = self.Get()) hud->SortingPackageBtn();
    };
    root->UserData().ShopData->ActivePackages.ObserveCountChanged().Subscribe(sort).AddTo(disposable);
    root->UserData().ShopData->PairPackages.ObserveCountChanged().Subscribe(sort).AddTo(disposable);
  }
  CheckPackageBtn();
}

// Initializes every button before sorting, because the sort reads their RemainTime and curPack.
void HUDSeasonalTotal::CheckPackageBtn() {
  for (const auto& ref : packListBtnList)
    if (HudPackageListBtn* button = ref.Get()) button->Init();
  for (const auto& folder : packBtnRightList)
    for (const auto& ref : folder)
      if (HudPackageListBtn* button = ref.Get()) button->Init();
  SortingPackageBtn();
}

// Initializes only the buttons that hold this package, but sorts everything, as one changed button
// can move the others.
void HUDSeasonalTotal::CheckPackageBtn(int packageIdx) {
  for (const auto& ref : packListBtnList)
    if (HudPackageListBtn* button = ref.Get(); button && button->ContainsPackage(packageIdx)) button->Init();
  for (const auto& folder : packBtnRightList)
    for (const auto& ref : folder)
      if (HudPackageListBtn* button = ref.Get(); button && button->ContainsPackage(packageIdx)) button->Init();
  SortingPackageBtn();
}

void HUDSeasonalTotal::SortingPackageBtn() {
  // Longest remaining time first. A button that is gone counts as INT_MIN and goes to the end: 50,
  // gone, 300 becomes 300, 50, gone. Equal times keep their order, so buttons do not swap places
  // between sorts.
  std::stable_sort(packListBtnList.begin(), packListBtnList.end(),
                   [](const engine::Ref<HudPackageListBtn>& a, const engine::Ref<HudPackageListBtn>& b) {
                     const int ta = a ? a->RemainTime.Value() : INT_MIN;
                     const int tb = b ? b->RemainTime.Value() : INT_MIN;
                     return ta > tb;
                   });
  // Applies the list order to the scene; the destroyed buttons at the end have nothing to place.
  for (size_t i = 0; i < packListBtnList.size(); ++i)
    if (HudPackageListBtn* button = packListBtnList[i].Get()) button->transform()->SetSiblingIndex(static_cast<int>(i));
  for (int folder = 0; folder < arrIdxCount; ++folder) SortingPackageBtn(folder);
}

// Lays out one right-hand folder: every button first returns to the column, the offers on sale are
// counted, and with two or more the buttons move into the folder's grid. Starting from the column
// makes the result independent of where the last sort left them.
void HUDSeasonalTotal::SortingPackageBtn(int arrIdx) {
  const int key = FolderKeyPackage(arrIdx);
  // This check also guards the array access below, which has no bounds check of its own.
  if (key < 0) {
    // A wrong folder number leaves the buttons where they are.
    engine::Log::Warning("HUDSeasonalTotal: there is no package folder {}", arrIdx);
    return;
  }
  engine::Transform* right = packagesRightRoot.Get();
  std::vector<engine::Ref<HudPackageListBtn>>& buttons = packBtnRightList[static_cast<size_t>(arrIdx)];
  if (right)
    for (const auto& ref : buttons)
      if (HudPackageListBtn* button = ref.Get()) {
        button->transform()->SetParent(right, false);
        // Counted after SetParent, so the button itself is included. With 6 children, folder 0
        // places it at index 5 and folder 2 at index 3.
        button->transform()->SetSiblingIndex(right->childCount() - 1 - arrIdx);
      }

  int n = 0;
  GameRoot* root = Root();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  if (shop && KeyIsPairPackage(key)) {
    // A pair offer counts when it belongs to this folder's package and the shop still allows
    // buying it for that facility.
    for (const auto& pair : shop->PairPackages)
      if (pair && pair->PackageIndex == key && root->ShopSystem().IsPurchasablePackage(key, pair->Index)) ++n;
  } else if (shop) {
    const auto& automate = AutomatePackages();
    // For the automate folder, every active package found in the automate list counts.
    for (const auto& active : shop->ActivePackages)
      if (active && std::find(automate.begin(), automate.end(), active->Index) != automate.end()) ++n;
  }

  // Folder objects can be fewer than folder numbers; without one the buttons simply stay in the
  // column.
  IconGridList* grid = static_cast<size_t>(arrIdx) < packageFolders.size() ? packageFolders[static_cast<size_t>(arrIdx)].Get()
                                                                         : nullptr;
  if (!grid) return;
  // A single offer stays loose in the column. From two on, all buttons of the folder move, not
  // only the counted ones.
  if (n > 1) {
    std::vector<HudPackageListBtn*> grouped;
    for (const auto& ref : buttons)
      if (HudPackageListBtn* button = ref.Get()) grouped.push_back(button);
    // Higher package first, then higher subIdx: 23 with 2, 24 with 1 and 23 with 5 end up as 24
    // with 1, 23 with 5, 23 with 2.
    std::stable_sort(grouped.begin(), grouped.end(), [](const HudPackageListBtn* a, const HudPackageListBtn* b) {
      if (a->curPack.Value() != b->curPack.Value()) return a->curPack.Value() > b->curPack.Value();
      return a->subIdx > b->subIdx;
    });
    if (engine::Transform* content = grid->GetContent())
      for (size_t i = 0; i < grouped.size(); ++i) {
        // The parent has to be set first, because the sibling index refers to the children of the
        // current parent.
        grouped[i]->transform()->SetParent(content, false);
        grouped[i]->transform()->SetSiblingIndex(static_cast<int>(i));
      }
  }
  // Runs after the moves so that it judges the final content, including a grid the buttons have
  // just left.
  grid->CheckActive();
  grid->transform()->SetAsLastSibling();
}

// Searches the left list first, then the folders in number order, and returns the first button
// matching both package and subIdx. The optional folder output is -1 for a left button as well as
// for no match, so the returned pointer tells those two apart.
HudPackageListBtn* HUDSeasonalTotal::FindButton(int packageIdx, int subIdx, int* folder) const {
  if (folder) *folder = -1;
  for (const auto& ref : packListBtnList)
    if (HudPackageListBtn* b = ref.Get(); b && b->ContainsPackage(packageIdx) && b->subIdx == subIdx) return b;
  for (int f = 0; f < arrIdxCount; ++f)
    for (const auto& ref : packBtnRightList[static_cast<size_t>(f)])
      if (HudPackageListBtn* b = ref.Get(); b && b->ContainsPackage(packageIdx) && b->subIdx == subIdx) {
        if (folder) *folder = f;
        return b;
      }
  return nullptr;
}

engine::Transform* HUDSeasonalTotal::GetPackageBtnTrans(int packageIdx, int subIdx) const {
  HudPackageListBtn* button = FindButton(packageIdx, subIdx, nullptr);
  return button ? button->transform() : nullptr;
}

// Brings a right-hand package into view through its folder. Left buttons are not searched, as they
// belong to no folder.
void HUDSeasonalTotal::CheckPackageBtnFold(int packageIdx, int subIdx) {
  for (int f = 0; f < arrIdxCount; ++f) {
    HudPackageListBtn* match = nullptr;
    for (const auto& ref : packBtnRightList[static_cast<size_t>(f)])
      if (HudPackageListBtn* b = ref.Get(); b && b->ContainsPackage(packageIdx) && b->subIdx == subIdx) {
        match = b;
        break;
      }
    if (!match) continue;
    IconGridList* grid =
        static_cast<size_t>(f) < packageFolders.size() ? packageFolders[static_cast<size_t>(f)].Get() : nullptr;
    // A match without a folder object ends the search; later folders are not tried.
    if (!grid) return;
    engine::Transform* content = grid->GetContent();
    // A closed folder opens only if the wanted button is not its first entry. Otherwise the
    // present state is set again. The child count is checked before GetChild(0), since the content
    // may be empty.
    if (content && content->childCount() > 0 && content->GetChild(0) != match->transform() && !grid->isOpen)
      grid->Set(true);
    else
      grid->Set(grid->isOpen);
    return;
  }
}

}  // namespace Kestrune
