/*
 * Shows a theme's chain of packages as a row of cells and plays the animation after a claim. Init
 * fills the cells from the record's Step onward and subscribes to the countdown, and OnShowAfter
 * stores the resting places that the animation needs. A claim passes through two callbacks of a
 * cell: OnClaim keeps the booked result in claim_ and claimBooked_, then GetReward starts
 * ShowReward, which moves points, bar and cells. Booking comes before the animation, so cutting
 * the animation short changes only what is seen. Each way out of a claim has to pass through
 * ReleaseClaimLocks.
 */
#include "minigames/screens/PagePackageMinigameEndless.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/effects/ClickEffect.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/CommonProgress.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/screens/MiniGameToolTip.h"
#include "minigames/screens/PopupPackageEndlessGetReward.h"
#include "player/EndlessPackData.h"
#include "shop/ItemPackageMiniGameEndless.h"
#include "ui/GameNotificationSystem.h"
#include "ui/ItemToolTip.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PagePackageMinigameEndless);
ENGINE_DEFINE_FIELDS(PagePackageMinigameEndless) {
  fields.Add("timeText", &PagePackageMinigameEndless::timeText)
      .Add("titleText", &PagePackageMinigameEndless::titleText)
      .Add("pointIcon", &PagePackageMinigameEndless::pointIcon)
      .Add("pointProgress", &PagePackageMinigameEndless::pointProgress)
      .Add("pointText", &PagePackageMinigameEndless::pointText)
      .Add("pointBtn", &PagePackageMinigameEndless::pointBtn)
      .Add("toolTip", &PagePackageMinigameEndless::toolTip)
      .Add("bgRoot", &PagePackageMinigameEndless::bgRoot)
      .Add("touchBlock", &PagePackageMinigameEndless::touchBlock)
      .Add("grid", &PagePackageMinigameEndless::grid)
      .Add("itemList", &PagePackageMinigameEndless::itemList);
}

namespace {

MiniGameSystem* MiniGames() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->MiniGameSystem() : nullptr;
}

// Looked up afresh at each use. Null without a game root, and callers check for that.
EndlessPackData* Record() {
  MiniGameSystem* games = MiniGames();
  return games ? games->Endlessdata() : nullptr;
}

// Callers take null to mean that there is no rung to show, which covers a missing root or table.
const Endless_PointRewardData* RungOf(int pointStep) {
  GameRoot* root = GameRoot::GetInstance();
  const Endless_PointReward* table = root ? root->Tables().GetTable<Endless_PointReward>() : nullptr;
  return table ? table->GetData(pointStep) : nullptr;
}

// The seed is fixed, so the scatter of the flying icons follows the same sequence in each run. The
// generator is built on the first call and keeps its state between claims.
engine::Random& IconRandom() {
  static engine::Random random(0xE11D1E55);
  return random;
}

}  // namespace

// Gives -1 without a game root.
int PagePackageMinigameEndless::CurThemeIdx() const {
  MiniGameSystem* games = MiniGames();
  return games ? games->EndlessTheme() : -1;
}

void PagePackageMinigameEndless::Awake() {
  UIBase::Awake();
  engine::Ref<PagePackageMinigameEndless> self(this);
  if (engine::Button* button = pointBtn.Get())
    button->onClick().AddListener([self] {
      if (PagePackageMinigameEndless* page = self.Get()) page->OnClickToolTip();
    });
}

// The result can be shorter than count, and is empty without a game root, so callers check its
// size before they index it.
std::vector<const Endless_PackageData*> PagePackageMinigameEndless::GetDataList(int startIdx, int count) const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return {};
  return MiniGameSystem::EndlessWindow(root->Tables(), CurThemeIdx(), startIdx, count);
}

// Can run again on the same page: the old subscription is dropped first, and location is stored
// before FillCell hands it to the cells.
void PagePackageMinigameEndless::Init(int where) {
  location = where;
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  EndlessPackData* record = Record();
  if (!root || !record) return;
  const int theme = CurThemeIdx();
  // Holds plain pointers to rows that the table owns. Clearing first keeps a second Init from
  // listing the rows twice.
  tdList.clear();
  if (const Endless_Package* table = root->Tables().GetTable<Endless_Package>())
    for (const auto& row : table->DataList())
      if (row && row->theme() == theme) tdList.push_back(row.get());
  // D2 pads to two digits: theme 3 asks for "str_endless_package_title_03", while the icon and
  // background keys use the plain 3.
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetString(
        Config::Localize(), engine::CompositeFormatter::Format("str_endless_package_title_{0:D2}", theme)));
  if (Config* config = Config::Instance()) {
    // The image receives only a raw pointer, so the page's own pointSprite_ keeps hold of the
    // sprite.
    pointSprite_ =
        config->GetAtlasImg("Endless", engine::CompositeFormatter::Format("UI_Endless_Icon_Point_Theme_{0}", theme));
    if (engine::Image* image = pointIcon.Get()) image->SetSprite(pointSprite_.get());
  }
  SetPoint();
  // Earlier claims rotated the list: back to the layout's order, which the cells' names keep.
  const bool allSet = std::all_of(itemList.begin(), itemList.end(), [](const auto& cell) {
    // The sort reads each cell's game object, so one empty reference rules it out. A cell with a
    // negative order also leaves the list as it is.
    return cell.Get() && cell->order >= 0;
  });
  if (allSet)
    std::stable_sort(itemList.begin(), itemList.end(), [](const auto& a, const auto& b) {
      return a->gameObject()->name() < b->gameObject()->name();
    });
  const auto window = GetDataList(record->Step, static_cast<int>(itemList.size()));
  // Cells beyond the window get null: with 6 cells and 4 rows, cells 4 and 5 are hidden.
  for (size_t i = 0; i < itemList.size(); ++i)
    if (ItemPackageMiniGameEndless* cell = itemList[i].Get())
      FillCell(*cell, static_cast<int>(i), i < window.size() ? window[i] : nullptr);
  if (MiniGameSystem* games = MiniGames()) {
    engine::Ref<PagePackageMinigameEndless> self(this);
    // The subscription lives in disposables, which OnDisable clears, so the countdown needs
    // another Init after the page was disabled.
    games->remainTimeProp
        .Subscribe([self](int seconds) {
          if (PagePackageMinigameEndless* page = self.Get()) page->OnChangeRemainTime(seconds);
        })
        .AddTo(disposables);
  }
}

void PagePackageMinigameEndless::FillCell(ItemPackageMiniGameEndless& cell, int order, const Endless_PackageData* row) {
  engine::Ref<PagePackageMinigameEndless> self(this);
  KrUtility::SetActiveCheck(cell.gameObject(), row != nullptr);
  // Has to run before the callback given to Set below, because GetReward goes by the claimBooked_
  // that OnClaim writes. Both callbacks hold a Ref and test it, since a cell may call after the
  // page is gone.
  cell.onClaim = [self](const Endless_PackageData& claimed) {
    if (PagePackageMinigameEndless* page = self.Get()) page->OnClaim(claimed);
  };
  cell.Set(order, row,
           [self] {
             if (PagePackageMinigameEndless* page = self.Get()) page->GetReward();
           },
           location);
}

// With no record or rung, curPointTd becomes null, the bar keeps its last values and the tooltip
// button does nothing.
void PagePackageMinigameEndless::SetPoint() {
  EndlessPackData* record = Record();
  curPointTd = record ? RungOf(record->Pointstep) : nullptr;
  if (!curPointTd) return;
  ShowPoint(static_cast<float>(record->Point), curPointTd->require_point());
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(MiniGameSystem::EndlessRewards(*curPointTd));
}

void PagePackageMinigameEndless::ShowPoint(float value, int max) {
  if (CommonProgress* progress = pointProgress.Get())
    if (engine::Slider* slider = progress->GetProgress()) {
      // The range goes in before the value, so the value is set against the maximum it belongs to.
      slider->SetMaxValue(static_cast<float>(max));
      slider->SetValue(value);
    }
  // The cast drops the fraction: at 12.9 the text still shows 12 while the bar moves smoothly.
  if (ProgressText* text = pointText.Get()) text->SetValue(static_cast<int>(value), max);
}

void PagePackageMinigameEndless::CountPoint(float from, float to, int max) {
  // The text and the bar follow one count, eased out.
  engine::Tweens::KillTarget(pointText.Get());
  // Shared by the tween's getter and setter, which go on running after this method has returned.
  auto value = std::make_shared<float>(from);
  ShowPoint(from, max);
  engine::Ref<PagePackageMinigameEndless> self(this);
  // The count takes 0.3 seconds and ShowReward waits 0.4 after each call, so one count ends before
  // the next begins. The text is set as the tween's target so that the KillTarget above can find
  // an earlier count.
  engine::Tweens::To([value] { return *value; },
                     [self, value, max](float v) {
                       *value = v;
                       if (PagePackageMinigameEndless* page = self.Get()) page->ShowPoint(v, max);
                     },
                     to, 0.3f)
      .SetEase(engine::Ease::OutQuad)
      .SetTarget(pointText.Get());
}

void PagePackageMinigameEndless::OnShowBefore() {
  UIBase::OnShowBefore();
  // Blocks touches until OnShowAfter has recorded the cells' places.
  KrUtility::SetActiveCheck(touchBlock.Get(), true);
  // ShowReward leaves the layout off after a claim, and OnShowAfter rebuilds only an enabled one.
  if (engine::Behaviour* layout = grid.Get()) layout->SetEnabled(true);
  const int theme = CurThemeIdx();
  if (theme != themeIdx) LoadBackground(theme);
}

void PagePackageMinigameEndless::LoadBackground(int theme) {
  // Set when the load starts, not when it ends, so showing the page again meanwhile does not start
  // a second load of the same theme.
  themeIdx = theme;
  engine::Transform* root = bgRoot.Get();
  // Clears what else sits under the root. The loop runs backward so that removing a child does not
  // shift the indices still to come. bgInst is spared because it goes back through AssetStore
  // below.
  if (root)
    for (int i = static_cast<int>(root->childCount()) - 1; i >= 0; --i) {
      engine::GameObject* child = root->GetChild(i)->gameObject();
      if (child != bgInst.Get()) engine::Destroy(child);
    }
  if (engine::GameObject* old = bgInst.Get()) engine::AssetStore::ReleaseOrDestroy(old);
  bgInst = nullptr;
  // Marks this load as the latest. If theme 2 loads as serial 1 and theme 3 as serial 2, the first
  // result finds 2 in bgSerial_ and is released, whichever arrives first.
  const int serial = ++bgSerial_;
  const std::string key = engine::CompositeFormatter::Format("Package_Bg_Endless_{0}", theme);
  engine::Ref<PagePackageMinigameEndless> self(this);
  engine::AssetStore::InstantiateAsync(key).Completed([self, serial, key](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    PagePackageMinigameEndless* page = self.Get();
    if (!instance) {
      engine::Log::Warning("PagePackageMinigameEndless: theme background \"{}\" did not load; the page shows without it",
                           key);
      return;
    }
    // A later theme asked for its own background meanwhile: this one is not wanted any more.
    if (!page || page->bgSerial_ != serial) {
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    page->bgInst = instance;
    instance->transform()->SetParent(page->bgRoot.Get(), false);
    if (auto* rect = instance->GetComponent<engine::RectTransform>()) {
      // Zero offsets put the edges of the background on its anchors.
      rect->SetOffsetMin({0, 0});
      rect->SetOffsetMax({0, 0});
    }
  });
}

void PagePackageMinigameEndless::OnShowAfter() {
  UIBase::OnShowAfter();
  engine::Behaviour* layout = grid.Get();
  // The resting places are the layout's: laid out now, not at the frame's end, before they are read.
  if (layout && layout->enabled())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(layout->transform()))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  if (layout) layout->SetEnabled(false);
  // One entry per place, not per cell: a claim rotates itemList but leaves posList alone. An empty
  // cell still adds a zero vector, so the sizes match, which ShowReward demands.
  posList.clear();
  for (const auto& cell : itemList) posList.push_back(cell ? cell->transform()->localPosition() : engine::Vector3{});
  if (layout) layout->SetEnabled(true);
  KrUtility::SetActiveCheck(touchBlock.Get(), false);
}

void PagePackageMinigameEndless::OnClaim(const Endless_PackageData& row) {
  MiniGameSystem* games = MiniGames();
  EndlessPackData* record = Record();
  if (!games || !record) return;
  // Step tells whether the claim is still to be booked. For a row of step 5, a record still at 5
  // means book it now; a record already at 6 means it was booked earlier and only the result is
  // fetched.
  if (record->Step == row.step()) {
    // A free or advert step: booked in the frame its cell grants it.
    claim_ = games->ClaimEndlessStep(row.theme(), row.step(), false);
  } else {
    // A store step: its delivery booked and paid it before the cell's success.
    const MiniGameSystem::EndlessClaim& last = games->LastEndlessClaim();
    // Theme and step must both match, or the result of some other claim would be played for this
    // row.
    claim_ = last.claimed && last.theme == row.theme() && last.step == row.step() ? last : MiniGameSystem::EndlessClaim{};
  }
  claimBooked_ = claim_.claimed;
}

void PagePackageMinigameEndless::GetReward() {
  if (!gameObject()->activeInHierarchy() || !claimBooked_) {
    // Closed meanwhile, or nothing was booked: only the screen's lock is left to release.
    ReleaseClaimLocks();
    return;
  }
  // Used up here, so a repeated callback for the same claim does not play the animation twice.
  claimBooked_ = false;
  DontCloseInteraction = true;
  KrUtility::SetActiveCheck(touchBlock.Get(), true);
  // Two sequences at once would move the same cells and rotate the list twice.
  if (coRun.IsRunning()) StopCoroutine(coRun);
  coRun = StartCoroutine(ShowReward(claim_));
}

// Takes the claim by value, so a later write to claim_ cannot change a running sequence. Without a
// rung the waits add up to 3.7 seconds; a rung adds 0.4 and the time its popup stays open.
engine::Routine PagePackageMinigameEndless::ShowReward(MiniGameSystem::EndlessClaim claim) {
  GameRoot* root = GameRoot::GetInstance();
  const size_t n = itemList.size();
  // Everything below indexes posList up to n - 1, so the places must have been recorded for
  // exactly this many cells.
  if (!root || n == 0 || posList.size() != n) {
    ReleaseClaimLocks();
    co_return;
  }
  // 1. The points fly from the claimed cell to the bar's icon.
  engine::Image* icon = pointIcon.Get();
  ItemPackageMiniGameEndless* first = itemList[0].Get();
  if (icon && first) {
    // Each icon's landing taps the bar's icon.
    auto landed = [target = engine::Ref<engine::Image>(icon)] {
      GameRoot* r = GameRoot::GetInstance();
      engine::Image* at = target.Get();
      if (!r || !at) return;
      r->EffectSystem().MultiPlay<ClickEffect>(at->transform()->position(), [](ClickEffect* effect) {
        if (!effect) return;
        effect->autoRemove = true;
        effect->targetTime = GameRoot::kClickEffectSeconds;
      });
    };
    // One icon per point earned, each starting within kIconSpread of the cell's position on both
    // axes.
    for (int i = 0; i < claim.earnPoint; ++i) {
      engine::Vector3 start = first->transform()->position();
      start.x += IconRandom().Range(-kIconSpread, kIconSpread);
      start.y += IconRandom().Range(-kIconSpread, kIconSpread);
      start.z = 0;
      root->EffectSystem().StartMoveCustomIcon(icon->sprite(), start, icon->transform()->position(), landed, 0.7f);
    }
  }
  co_await engine::WaitForSeconds(1.2);

  // 2. The bar counts up; a reached rung shows its rewards (already granted) and the bar starts the next one.
  engine::Ref<PagePackageMinigameEndless> self(this);
  EndlessPackData* record = Record();
  const int pointNow = record ? record->Point : 0;
  // Example: 90 points before, 100 required and 15 in the record now. The bar counts from 90 to
  // 100, the popup opens, then the bar counts from 0 to 15 against the next rung's requirement.
  if (claim.rung) {
    const int require = claim.rung->require_point();
    CountPoint(static_cast<float>(claim.pointBefore), static_cast<float>(require), require);
    co_await engine::WaitForSeconds(0.4);
    // A flag of its own, not the page: the popup and the wait hold only it.
    auto open = std::make_shared<bool>(true);
    // Shared with the page so that OnDisable can end the wait below even if the popup does not
    // report its closing.
    rungOpen_ = open;
    root->UISystem().OpenUI<PopupPackageEndlessGetReward>([open, rung = claim.rung](PopupPackageEndlessGetReward* popup) {
      popup->Init(*rung, [open] { *open = false; });
    });
    // Only a plain capture in the awaited expression: this compiler destroys that temporary twice, which a
    // shared capture does not survive. The routine is the page's, so the page outlives it.
    co_await engine::WaitWhile([this] { return rungOpen_ && *rungOpen_; });
    curPointTd = record ? RungOf(record->Pointstep) : nullptr;
    // Without a next rung the bar keeps the requirement just reached as its maximum.
    const int nextRequire = curPointTd ? curPointTd->require_point() : require;
    CountPoint(0, static_cast<float>(pointNow), nextRequire);
    co_await engine::WaitForSeconds(0.4);
  } else {
    CountPoint(static_cast<float>(claim.pointBefore), static_cast<float>(pointNow),
               curPointTd ? curPointTd->require_point() : pointNow);
    co_await engine::WaitForSeconds(0.4);
  }

  // 3. The cells slide one place to the left; the layout stays off while they move by hand.
  SetPoint();
  // It also stays off afterwards: the rotation below does not touch the child order, so a layout
  // going by that order would pull the cells back.
  if (engine::Behaviour* layout = grid.Get()) layout->SetEnabled(false);
  auto slide = [](ItemPackageMiniGameEndless* cell, engine::Vector3 to, float seconds) {
    if (cell) engine::TweenLocalMove(cell->transform(), to, seconds).SetEase(engine::Ease::OutQuart);
  };
  slide(itemList[0].Get(), posList[0] + engine::Vector3{-kSlideOffset, 0, 0}, 0.4f);
  // With four cells, 1 to 3 move to places 0 to 2 and place 3 falls free. These moves last 0.8
  // seconds and the next two waits total 0.9, so they have ended before the list turns.
  for (size_t i = 1; i < n; ++i) slide(itemList[i].Get(), posList[i - 1], 0.8f);
  co_await engine::WaitForSeconds(0.4);

  // 4. The claimed cell comes in at the end with the step after the window, locked.
  if (ItemPackageMiniGameEndless* cell = itemList[0].Get()) {
    // Jumps past the last place while out of the row, then slides in from that side.
    cell->transform()->SetLocalPosition(posList[n - 1] + engine::Vector3{kSlideOffset, 0, 0});
    slide(cell, posList[n - 1], 0.4f);
    cell->SetLock(true);
    // Step has already moved past the claimed one. If the cells showed steps 5 to 8 and Step is
    // now 6, the last row of the new window is 9, the one not yet on the page.
    const auto window = GetDataList(record ? record->Step : 1, static_cast<int>(n));
    // In a shorter window the last row already belongs to another cell, so this cell gets null and
    // is hidden.
    FillCell(*cell, static_cast<int>(n - 1), window.size() == n ? window.back() : nullptr);
  }
  co_await engine::WaitForSeconds(0.5);

  // 5. The list turns with the cells; the new first cell unlocks.
  std::rotate(itemList.begin(), itemList.begin() + 1, itemList.end());
  // The order must follow the new list positions: A B C D has become B C D A, so B is now 0 and A
  // is 3.
  for (size_t i = 0; i < n; ++i)
    if (ItemPackageMiniGameEndless* cell = itemList[i].Get()) cell->order = static_cast<int>(i);
  if (ItemPackageMiniGameEndless* cell = itemList[0].Get()) cell->SetLock(false);
  co_await engine::WaitForSeconds(1.2);

  // 6. The first cell takes claims again and the screen is free.
  if (ItemPackageMiniGameEndless* cell = itemList[0].Get()) cell->Refresh();
  UpdateBadge();
  ReleaseClaimLocks();
}

// Any new early exit from GetReward or ShowReward has to call this too, or touchBlock and
// DontCloseInteraction stay set and the page remains blocked.
void PagePackageMinigameEndless::ReleaseClaimLocks() {
  DontCloseInteraction = false;
  KrUtility::SetActiveCheck(touchBlock.Get(), false);
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().SetLock(false);
}

void PagePackageMinigameEndless::UpdateBadge() const {
  if (GameRoot* root = GameRoot::GetInstance())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableMiniGameEndless, -1);
}

void PagePackageMinigameEndless::OnClickToolTip() {
  // The tooltip's content comes from SetPoint, which fills it only when there is a rung.
  if (!curPointTd) return;
  MiniGameToolTip::Show(*this, toolTipProc, toolTip.Get(), toolTipTime);
}

void PagePackageMinigameEndless::OnChangeRemainTime(int seconds) {
  // Time running out hides the page even in the middle of a claim. The return keeps a zero or
  // negative time from being written to the text.
  if (seconds < 1) {
    KrUtility::SetActiveCheck(touchBlock.Get(), false);
    Hide();
    return;
  }
  if (engine::Text* text = timeText.Get()) text->SetText(ProjectUtility::GetTimeStringFormattingLong(seconds, false));
}

void PagePackageMinigameEndless::OnDisable() {
  disposables.Clear();
  // A page closed mid-claim (the minigame's end) must not leave the screen locked: the claim itself was booked
  // when it was granted, so nothing of it is lost.
  claimBooked_ = false;
  // Ends ShowReward's wait on the popup. The popup holds the same flag, so its own later closing
  // just writes false again.
  if (rungOpen_) *rungOpen_ = false;
  ReleaseClaimLocks();
  UpdateBadge();
  UIBase::OnDisable();
}

// Repeats the release instead of relying on OnDisable having run before.
void PagePackageMinigameEndless::OnDestroy() {
  disposables.Clear();
  ReleaseClaimLocks();
  UpdateBadge();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
