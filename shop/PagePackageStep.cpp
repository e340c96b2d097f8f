/*
 * Offers the unclaimed steps of one package and animates each claim. Init binds the cells to the
 * rows after the record's Step. A claim then passes through OnRewardStart, which advances the
 * record and locks the page, OnRewardEnd, which plays the slide, and OnSequenceEnd, which binds
 * the cells afresh and unlocks. Once FreezeLayout has run, tweens and not the layout move the
 * cells. Callbacks that need the page hold an engine::Ref to it and test that before use.
 */
#include "shop/PagePackageStep.h"

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/UserDataSystem.h"
#include "shop/ItemPackageStep.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"
#include "ui/RewardIcon.h"

namespace Kestrune {

using namespace PackagePages;

namespace {
constexpr int kStep = 30;

void UpdateBadge() {
  if (GameRoot* root = Root())
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableStep, -1);
}

std::shared_ptr<StepPackageData> Record() {
  GameRoot* root = Root();
  return root ? root->ShopSystem().GetStepPackageData(kStep) : nullptr;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(PagePackageStep);
ENGINE_DEFINE_FIELDS(PagePackageStep) {
  fields.Add("itemList", &PagePackageStep::itemList)
      .Add("grid", &PagePackageStep::grid)
      .Add("fitter", &PagePackageStep::fitter)
      .Add("touchBlock", &PagePackageStep::touchBlock)
      .Add("discountText", &PagePackageStep::discountText);
}

void PagePackageStep::Init(int openLocation) {
  UpdateBadge();
  completeToast = nullptr;
  location = openLocation;
  // The table pointer doubles as the mark for one-time setup: the discount text is written with
  // the first lookup and repeated only while no table is found.
  if (!table) {
    const Tables* tables = Tables::Instance();
    table = tables ? tables->GetTable<Step_Package>() : nullptr;
    WritePackageDiscount(kStep, discountText.Get());
  }
  const auto record = Record();
  if (!record) {
    Hide();
    return;
  }
  engine::Ref<PagePackageStep> self(this);
  activeCount = 0;
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemPackageStep* cell = itemList[i].Get();
    if (!cell) continue;
    // Rows count on from the claimed steps. With Step 3, cell 0 gets row 4 and cell 1 gets row 5;
    // a cell without a row is hidden.
    const Step_PackageData* row = table ? table->GetData(record->Step + 1 + static_cast<int>(i)) : nullptr;
    KrUtility::SetActiveCheck(cell, row != nullptr);
    if (!row) continue;
    cell->Set(row, record->Step, true);
    cell->location = location;
    cell->onRewardEnd = [self] {
      if (PagePackageStep* page = self.Get()) page->OnRewardEnd();
    };
    cell->onRewardStart = [self](int step) {
      if (PagePackageStep* page = self.Get()) page->OnRewardStart(step);
    };
    // Index of the last bound cell plus one, not a tally, so a null entry before it does not
    // shorten the slide.
    activeCount = static_cast<int>(i) + 1;
  }
}

// Touches stay blocked until OnShowAfter has frozen the layout, so no claim starts while the
// layout still places the cells.
void PagePackageStep::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  KrUtility::SetActiveCheck(touchBlock.Get(), true);
}

void PagePackageStep::OnShowAfter() {
  FullScreenUI::OnShowAfter();
  FreezeLayout();
  KrUtility::SetActiveCheck(touchBlock.Get(), false);
}

void PagePackageStep::FreezeLayout() {
  // The cells move by hand while they slide: the layout is laid out once and then left off.
  engine::Behaviour* layout = grid.Get();
  if (auto* rect = layout ? dynamic_cast<engine::RectTransform*>(layout->transform()) : nullptr) {
    if (layout->enabled()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    // The height reached by the layout is written into the size first, so the content can keep it
    // once the fitter is off.
    rect->SetSizeDelta({rect->sizeDelta().x, rect->rect().height});
  }
  if (engine::Behaviour* f = fitter.Get()) f->SetEnabled(false);
  if (layout) layout->SetEnabled(false);
}

void PagePackageStep::OnRewardStart(int step) {
  GameRoot* root = Root();
  if (!root || !Record()) return;
  // The claim has advanced the record already; a second call does nothing.
  AdvanceStepPackage(root->ShopSystem(), kStep, step);
  UpdateBadge();
  root->UserData().Save(false);
  // Called while the cells still stand in their places; OnSequenceEnd calls ResetPos after the
  // slide has moved them.
  for (const auto& cell : itemList)
    if (ItemPackageStep* c = cell.Get()) c->SetOriginPos();
  KrUtility::SetActiveCheck(touchBlock.Get(), true);
  if (engine::Behaviour* layout = grid.Get()) layout->SetEnabled(false);
  // Like the touch block, this stays set until OnSequenceEnd, so each way out of OnRewardEnd has
  // to lead there.
  DontCloseInteraction = true;
}

void PagePackageStep::OnRewardEnd() {
  const auto record = Record();
  // With nothing to animate, the end runs directly; otherwise the page would stay locked.
  if (!record || itemList.empty() || !itemList[0]) {
    OnSequenceEnd();
    return;
  }
  for (const auto& cell : itemList)
    if (ItemPackageStep* c = cell.Get()) c->SetArrow(false);
  engine::Sequence sequence = engine::Tweens::MakeSequence();
  sequence.Append(engine::TweenScale(itemList[0]->transform(), 0.0f, 0.3f));
  engine::Ref<PagePackageStep> self(this);
  for (int i = 1; i < activeCount && i < static_cast<int>(itemList.size()); ++i) {
    ItemPackageStep* cell = itemList[static_cast<size_t>(i)].Get();
    ItemPackageStep* before = itemList[static_cast<size_t>(i - 1)].Get();
    if (!cell || !before) continue;
    // The target is read while the sequence is built, before any cell has moved, so each cell
    // heads for the place its neighbour held at the start.
    sequence.Append(engine::TweenMove(cell->transform(), before->transform()->position(), 0.3f));
    engine::Ref<ItemPackageStep> cellRef(cell);
    sequence.AppendCallback([self, cellRef, i] {
      PagePackageStep* page = self.Get();
      ItemPackageStep* c = cellRef.Get();
      const auto r = Record();
      if (!page || !c || !r || !page->table) return;
      // Step has advanced by now, so the cell keeps its row and takes only the new state: after a
      // claim from Step 3 to 4, cell 1 had row 3 + 1 + 1 = 5 and gets row 1 + 4 = 5.
      c->Set(page->table->GetData(i + r->Step), r->Step, false);
      c->SetArrow(false);
    });
  }
  sequence.SetEase(activeCount > 1 ? engine::Ease::InOutQuart : engine::Ease::OutQuint);
  sequence.SetTarget(this);
  sequence.OnComplete([self] {
    if (PagePackageStep* page = self.Get()) page->OnSequenceEnd();
  });
}

// Moves the content back to the fixed cells: Init gives cell 0 the row that cell 1 has just
// carried into first place, so the reset to the old places does not show as a jump.
void PagePackageStep::OnSequenceEnd() {
  if (!itemList.empty())
    if (ItemPackageStep* first = itemList[0].Get()) first->transform()->SetLocalScale({1, 1, 1});
  Init(location);
  const auto record = Record();
  const int step = record ? record->Step : 0;
  const int count = static_cast<int>(itemList.size());
  for (int i = 0; i < count; ++i)
    if (ItemPackageStep* cell = itemList[static_cast<size_t>(i)].Get()) {
      cell->SetArrow(i < count - step + 1 && cell->td && cell->td->step() < ShopSystem::StepPackageMaxStep);
      cell->ResetPos();
    }
  KrUtility::SetActiveCheck(touchBlock.Get(), false);
  DontCloseInteraction = false;
  if (step > 0 && step % 2 == 0 && gameObject()->activeInHierarchy()) StartCoroutine(Relayout());
  // Has to follow Init, which clears completeToast and would lose a toast opened earlier.
  CheckComplete();
}

// Lets the fitter and the layout place the cells until the end of a frame, then freezes the
// result. It blocks touches itself because OnSequenceEnd has just lifted the block.
engine::Routine PagePackageStep::Relayout() {
  ++relayCount;
  KrUtility::SetActiveCheck(touchBlock.Get(), true);
  if (engine::Behaviour* f = fitter.Get()) f->SetEnabled(true);
  if (engine::Behaviour* layout = grid.Get()) layout->SetEnabled(true);
  co_await engine::WaitForEndOfFrame();
  FreezeLayout();
  KrUtility::SetActiveCheck(touchBlock.Get(), false);
}

void PagePackageStep::CheckComplete() {
  const auto record = Record();
  GameRoot* root = Root();
  if (!root || !record || record->Step < ShopSystem::StepPackageMaxStep) return;
  if (HUDTotal* hud = OpenHud()) hud->CheckPackageBtn(kStep);
  RefreshShopPage();
  engine::Ref<PagePackageStep> self(this);
  root->UISystem().OpenUI<PopupToastmessageSimple>(
      [self](PopupToastmessageSimple* toast) {
        toast->ShowKey("str_got_reward");
        if (PagePackageStep* page = self.Get()) page->completeToast = toast;
      },
      [self] {
        PagePackageStep* page = self.Get();
        if (!page) return;
        page->completeToast = nullptr;
        page->Hide();
      });
}

void PagePackageStep::OnHideBefore() {
  FullScreenUI::OnHideBefore();
  if (PopupToastmessageSimple* toast = completeToast.Get()) {
    // Dropped before Hide, because the toast's close callback hides this page: if that leads back
    // here, no toast is found and the two do not keep closing each other.
    completeToast = nullptr;
    if (toast->gameObject()->activeInHierarchy()) toast->Hide();
  }
}

void PagePackageStep::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  GameRoot* root = Root();
  if (!root || root->UserData().GetRecordCount(Config::RecordCountKeys::OpenStepPackIcon) != 0) return;
  root->WaitNoPopupCallback(
      [](std::function<void()> next) {
        // Root, count and HUD are looked up again, since they may have changed during the wait.
        // Each path calls next or hands it on to the effect.
        GameRoot* r = Root();
        if (!r || r->UserData().GetRecordCount(Config::RecordCountKeys::OpenStepPackIcon) != 0) {
          if (next) next();
          return;
        }
        // Counted before the HUD is looked up, so a missing HUD or button still uses up the one
        // flight.
        r->UserData().AddRecordCount(Config::RecordCountKeys::OpenStepPackIcon, 1);
        HUDTotal* hud = OpenHud();
        engine::Transform* target = hud ? hud->GetPackageBtnTrans(kStep) : nullptr;
        if (!hud || !target) {
          if (next) next();
          return;
        }
        ProjectUtility::IconGetEffect(
            hud->transform()->position(), target->position(), static_cast<int>(RewardIcon::RewardIconType::Common),
            "HUD_Icon_Package_stepup",
            [next] {
              if (HUDTotal* h = OpenHud()) h->CheckPackageBtn(kStep);
              if (next) next();
            },
            {}, true, "HudIcon", "Show", 0);
      },
      1);
}

}  // namespace Kestrune
