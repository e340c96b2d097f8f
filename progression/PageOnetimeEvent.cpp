/*
 * Shows a timed event and keeps the page in step with the event's save data. Showing the page
 * takes the current save data, fills the reward items, loads the theme's background and board if
 * the theme changed, then subscribes to the time, points, level and banked points. Taps go to the
 * event system through FeedEnemy, and the numbers on screen change when those subscriptions report
 * back. Board pieces are indexed by level, while reward rows are looked up by keys starting at 1.
 * Callbacks that touch the page hold a Ref and look it up again, because the page may be gone when
 * they run.
 */
#include "progression/PageOnetimeEvent.h"

#include <algorithm>

#include "academy/screens/PopupManagerSelect.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/MissionTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "progression/ItemOnetimeBoard.h"
#include "progression/ItemOnetimeReward.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PopupHelpinfoOnetime.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageOnetimeEvent);

// Run-time state such as curBgInst, pieceList and userData is not listed here, because showing the
// page and loading the theme fill it in.
ENGINE_DEFINE_FIELDS(PageOnetimeEvent) {
  fields.Add("bgRoot", &PageOnetimeEvent::bgRoot)
      .Add("contentRoot", &PageOnetimeEvent::contentRoot)
      .Add("timeText", &PageOnetimeEvent::timeText)
      .Add("infoBtn", &PageOnetimeEvent::infoBtn)
      .Add("itemList", &PageOnetimeEvent::itemList)
      .Add("managerSelectBtn", &PageOnetimeEvent::managerSelectBtn)
      .Add("managerObj", &PageOnetimeEvent::managerObj)
      .Add("feedBtn", &PageOnetimeEvent::feedBtn)
      .Add("feedText", &PageOnetimeEvent::feedText)
      .Add("maxLevelObj", &PageOnetimeEvent::maxLevelObj)
      .Add("feedAniInterval", &PageOnetimeEvent::feedAniInterval);
}

namespace {

// Null while there is no GameRoot, so callers check the result before using it.
OneTimeEventSystem* Events() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->OneTimeEventSystem() : nullptr;
}

// An instance without a RectTransform is only put under the parent and keeps its own layout.
void Stretch(engine::GameObject* instance, engine::Transform* parent) {
  instance->transform()->SetParent(parent, false);
  if (auto* rect = instance->GetComponent<engine::RectTransform>())
    rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0});
}

}  // namespace

void PageOnetimeEvent::Awake() {
  UIBase::Awake();
  engine::Ref<PageOnetimeEvent> self(this);
  if (engine::Button* button = infoBtn.Get())
    button->onClick().AddListener([] {
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoOnetime>();
    });
  if (ButtonPressed* button = feedBtn.Get())
    button->OnPressed.AddListener([self] {
      if (PageOnetimeEvent* page = self.Get()) page->OnClickFeed();
    });
  if (engine::Button* button = managerSelectBtn.Get())
    button->onClick().AddListener([self] {
      if (PageOnetimeEvent* page = self.Get()) page->OnClickManagerSelect();
    });
  // Neither instance is set yet, so this empties both roots of whatever children the page was
  // created with, and leaves themeIdx at -1 so that the first showing loads a theme.
  ClearInst();
}

// OnShowBefore subscribes again, so a disabled page need not follow the event. The feed button's
// press is cancelled too, so that it does not outlast the page.
void PageOnetimeEvent::OnDisable() {
  disposables_.Clear();
  if (ButtonPressed* button = feedBtn.Get()) button->OnCancel();
  UIBase::OnDisable();
}

void PageOnetimeEvent::OnDestroy() {
  disposables_.Clear();
  ClearInst();
  UIBase::OnDestroy();
}

void PageOnetimeEvent::Reset() {
  // Must differ from -1, which OnShowBefore takes as nothing shown yet and replaces with the
  // current Idx. With -999 the comparison fails instead, and the rewards, oldLevel and items are
  // reset as for a new event.
  oldIndex = -999;
  ClearInst();
}

void PageOnetimeEvent::ClearInst() {
  // Loads still under way carry the earlier number, so their callbacks see they are stale and
  // release what they made.
  ++loadSerial_;
  for (engine::Transform* root : {bgRoot.Get(), contentRoot.Get()}) {
    if (!root) continue;
    // Counting down keeps the indices still to be visited valid if a child leaves the root.
    for (int i = root->childCount() - 1; i >= 0; --i) {
      engine::GameObject* child = root->GetChild(i)->gameObject();
      // The two current instances are skipped because they came from the AssetStore and are given
      // back to it below.
      if (child != curBgInst.Get() && child != curContentInst.Get()) engine::Destroy(child);
    }
  }
  for (engine::GameObject* inst : {curBgInst.Get(), curContentInst.Get()})
    if (inst) engine::AssetStore::ReleaseOrDestroy(inst);
  curBgInst = nullptr;
  curContentInst = nullptr;
  curBoard = nullptr;
  pieceList.clear();
  // Makes the theme comparison in OnShowBefore fail, so the next showing loads the theme again.
  themeIdx = -1;
}

void PageOnetimeEvent::OnShowBefore() {
  UIBase::OnShowBefore();
  OneTimeEventSystem* events = Events();
  if (!events || !events->CurUserData || !events->CurEvent) {
    // Between events (or before the first) there is nothing to show: the page closes once it has shown.
    userData = nullptr;
    return;
  }
  userData = events->CurUserData;
  // The first showing adopts the event's Idx, so the reset below runs only when a different event
  // follows or after Reset.
  if (oldIndex == -1) oldIndex = userData->Idx;
  if (oldIndex != userData->Idx) {
    curRewardData.clear();
    oldLevel = -1;
    oldIndex = userData->Idx;
    for (const auto& item : itemList)
      if (ItemOnetimeReward* reward = item.Get()) reward->SetNewEvent();
  }
  // An animation delay from an earlier showing may not have run out, and a flag left up would
  // block feeding or its animation.
  isPlayLvUpAni = false;
  isPlayFeedAni = false;
  // Showing again without a disable in between would otherwise leave two sets of subscriptions,
  // each handling every change.
  disposables_.Clear();
  curRewardData = events->CurRewardDict;

  engine::Ref<PageOnetimeEvent> self(this);
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemOnetimeReward* item = itemList[i].Get();
    if (!item) continue;
    // Items count from 0 and rows from 1, so item 0 takes row 1. With three rows, items 0 to 2 can
    // show and item 3 is hidden even if a row 4 exists, since 3 is not below the row count.
    const auto row = curRewardData.find(static_cast<int>(i) + 1);
    const bool shown = i < curRewardData.size() && row != curRewardData.end() && row->second;
    KrUtility::SetActiveCheck(item, shown);
    if (shown)
      item->Set(row->second, [self] {
        if (PageOnetimeEvent* page = self.Get()) page->RefreshItemList();
      });
  }
  // Set before subscribing to Level, so that a report of the present level is not taken for a
  // level-up in OnLevel.
  oldLevel = userData->Level.Value();
  RefreshManagerButtons();

  const int theme = events->CurEvent->theme_index();
  if (theme != themeIdx) LoadChar(theme);
  // Serves a board kept from an earlier showing. After a fresh load starts, pieceList is empty
  // until the board arrives, and that callback calls InitPieces itself.
  InitPieces();

  events->RemindTimeProp.AsObservable()
      .Subscribe([self](const int& seconds) {
        PageOnetimeEvent* page = self.Get();
        if (!page) return;
        if (engine::Text* text = page->timeText.Get())
          text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
        if (seconds < 1) page->Hide();
      })
      .AddTo(disposables_);
  userData->Point.AsObservable()
      .Subscribe([self](const int& fed) {
        PageOnetimeEvent* page = self.Get();
        if (!page || !page->userData) return;
        if (ItemOnetimeBoardPiece* piece = page->Piece(page->userData->Level.Value())) piece->SetText(fed);
      })
      .AddTo(disposables_);
  userData->Level.AsObservable()
      .Subscribe([self](const int& lv) {
        if (PageOnetimeEvent* page = self.Get()) page->OnLevel(lv);
      })
      .AddTo(disposables_);
  userData->SavePoint.AsObservable()
      .Subscribe([self](const int& points) {
        if (PageOnetimeEvent* page = self.Get()) page->OnSavePoint(points);
      })
      .AddTo(disposables_);
}

void PageOnetimeEvent::OnShowAfter() {
  UIBase::OnShowAfter();
  GameRoot* root = GameRoot::GetInstance();
  // The template comes out of its load active and shows once before the screen manager takes it and shows it
  // again: only the manager's showing is a visit (else the first one is logged twice).
  if (root && root->UISystem().GetUI<PageOnetimeEvent>() != this) return;
  OneTimeEventSystem* events = Events();
  // OnShowBefore leaves userData null when there is no event, so this closes the page then, and
  // also if the event's data was replaced in the meantime.
  if (!root || !events || !events->CurUserData || userData != events->CurUserData) {
    Hide();
    return;
  }
  UserDataSystem& user = root->UserData();
  // A value of -1 counts as not recorded. Writing 1 here keeps the help popup from opening by
  // itself on later visits.
  if (user.GetRecordValue(Config::RecordKeys::FirstOnetimeEventPage) == -1) {
    user.SetRecordValue(Config::RecordKeys::FirstOnetimeEventPage, 1);
    root->UISystem().OpenUI<PopupHelpinfoOnetime>();
  }
  events->SendEnterLog();
}

void PageOnetimeEvent::LoadChar(int theme) {
  // Has to come first: it resets themeIdx, which is set next, and raises loadSerial_, which both
  // loads then copy.
  ClearInst();
  themeIdx = theme;
  const int serial = loadSerial_;
  engine::Ref<PageOnetimeEvent> self(this);
  // D2 pads the number to two digits, so theme 3 gives UI_Bg_Theme03 and UI_Content_Theme03.
  const std::string bgKey = engine::CompositeFormatter::Format("UI_Bg_Theme{0:D2}", theme);
  const std::string boardKey = engine::CompositeFormatter::Format("UI_Content_Theme{0:D2}", theme);
  engine::AssetStore::InstantiateAsync(bgKey).Completed([self, serial, bgKey](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    PageOnetimeEvent* page = self.Get();
    if (!instance) {
      // The store has named the key in its error already.
      engine::Log::Warning("PageOnetimeEvent: theme background \"{}\" did not load; the page shows without it", bgKey);
      return;
    }
    // The page is gone or has moved on to another load. Nothing else holds this instance, so it is
    // released here.
    if (!page || page->loadSerial_ != serial) {
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    // Recorded so that ClearInst can tell it from other children and hand it back to the store.
    page->curBgInst = instance;
    Stretch(instance, page->bgRoot.Get());
  });
  engine::AssetStore::InstantiateAsync(boardKey).Completed([self, serial, boardKey](const engine::InstantiateOperation& op) {
    engine::GameObject* instance = op.Result();
    PageOnetimeEvent* page = self.Get();
    if (!instance) {
      engine::Log::Warning("PageOnetimeEvent: theme board \"{}\" did not load; the page feeds and claims without it",
                         boardKey);
      return;
    }
    if (!page || page->loadSerial_ != serial) {
      engine::AssetStore::ReleaseOrDestroy(instance);
      return;
    }
    page->curContentInst = instance;
    Stretch(instance, page->contentRoot.Get());
    page->curBoard = instance->GetComponent<ItemOnetimeBoard>();
    if (ItemOnetimeBoard* board = page->curBoard.Get()) {
      page->pieceList = board->pieceList;
      // The board lists its pieces from the last level down. Reversing the page's copy makes the
      // index equal the level: A, B, C becomes C, B, A, with C for level 0.
      std::reverse(page->pieceList.begin(), page->pieceList.end());
    }
    page->InitPieces();
    // Points reported before the board arrived found no piece to show them on, so the current
    // value is written now.
    if (page->userData)
      if (ItemOnetimeBoardPiece* piece = page->Piece(page->userData->Level.Value())) piece->SetText(page->userData->Point.Value());
  });
}

// With a MaxLevel of 5, pieces 0 to 4 are shown and the rest hidden. Without an event system the
// limit is 0 and all are hidden.
void PageOnetimeEvent::InitPieces() {
  OneTimeEventSystem* events = Events();
  const int maxLevel = events ? events->MaxLevel : 0;
  for (size_t i = 0; i < pieceList.size(); ++i) {
    ItemOnetimeBoardPiece* piece = pieceList[i].Get();
    if (!piece) continue;
    const bool shown = static_cast<int>(i) < maxLevel;
    KrUtility::SetActiveCheck(piece, shown);
    if (shown) piece->Init(static_cast<int>(i));
  }
}

// Null for an index outside the list, which happens before the board has loaded and for lv - 1 at
// level 0. Callers rely on this instead of checking the range.
ItemOnetimeBoardPiece* PageOnetimeEvent::Piece(int index) const {
  return index >= 0 && static_cast<size_t>(index) < pieceList.size() ? pieceList[static_cast<size_t>(index)].Get()
                                                                     : nullptr;
}

// A ManagerIndex of 0 means none is chosen, so the select button and the manager object swap
// places.
void PageOnetimeEvent::RefreshManagerButtons() {
  const bool chosen = userData && userData->ManagerIndex != 0;
  KrUtility::SetActiveCheck(managerSelectBtn.Get(), !chosen);
  KrUtility::SetActiveCheck(managerObj.Get(), chosen);
}

void PageOnetimeEvent::OnSavePoint(int points) {
  // The 1 is the cost of a single feed, so seven banked points read 7/1.
  if (engine::Text* text = feedText.Get()) text->SetText(engine::CompositeFormatter::Format("{0}/1", points));
  ButtonPressed* button = feedBtn.Get();
  if (!button) return;
  if (points < 1) {
    button->SetInteractable(false);
    button->OnCancel();
    return;
  }
  // The map is ordered by key, so the loop ends with the level of the last non-null row. If that
  // is 3, the button works at level 2 and not at 3. With no rows it stays 0 and the button is off
  // from level 0 up.
  int lastLevel = 0;
  for (const auto& [level, row] : curRewardData)
    if (row) lastLevel = row->level();
  button->SetInteractable(userData && userData->Level.Value() < lastLevel);
}

void PageOnetimeEvent::OnLevel(int lv) {
  OneTimeEventSystem* events = Events();
  // A level without a reward row leaves the page as it is.
  if (!events || !curRewardData.count(lv)) return;
  const bool last = lv >= events->MaxLevel;
  KrUtility::SetActiveCheck(maxLevelObj.Get(), last);
  if (last) {
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("OneTimeClear");
    if (ButtonPressed* button = feedBtn.Get()) button->OnCancel();
  }
  // The maximum-level display, sound and cancel above run even for an unchanged level, while the
  // item updates and board animation below need a real change.
  if (lv == oldLevel) return;
  oldLevel = lv;
  for (const auto& item : itemList)
    if (ItemOnetimeReward* reward = item.Get(); reward && reward->gameObject()->activeSelf()) reward->OnLevelUp(lv);
  // Blocks feeding and the feed animation until done lowers it, 3 seconds after the final level or
  // 4 after another one starts its animation.
  isPlayLvUpAni = true;
  GameRoot* root = GameRoot::GetInstance();
  engine::Ref<PageOnetimeEvent> self(this);
  auto done = [self] {
    if (PageOnetimeEvent* page = self.Get()) page->isPlayLvUpAni = false;
  };
  if (last) {
    if (ButtonPressed* button = feedBtn.Get()) button->SetInteractable(false);
    // The piece just finished is the one before the new level: going from 2 to 3 plays piece 2.
    if (ItemOnetimeBoardPiece* piece = Piece(lv - 1)) piece->Play("Win");
    if (root) root->WaitTimeAndCallback(3.0f, done);
    return;
  }
  if (!root) return;
  root->WaitEndFrameCallback(
      [self, lv, done] {
        PageOnetimeEvent* page = self.Get();
        if (!page) return;
        if (ItemOnetimeBoardPiece* piece = page->Piece(lv - 1)) piece->Play("Run");
        if (GameRoot* r = GameRoot::GetInstance()) r->WaitTimeAndCallback(4.0f, done);
      },
      1);
}

void PageOnetimeEvent::OnClickFeed() {
  OneTimeEventSystem* events = Events();
  if (isPlayLvUpAni || !events) return;
  events->FeedEnemy(1);
  // If the feed raised the level during the call, OnLevel has already set isPlayLvUpAni and this
  // does nothing, leaving the board to the level-up animation.
  PlayFeedAnimation();
}

void PageOnetimeEvent::OnClickFeedMultiple() {
  OneTimeEventSystem* events = Events();
  if (isPlayLvUpAni || !events || !userData) return;
  int amount = userData->SavePoint.Value();
  // Caps the amount at what the level still lacks: with 10 banked, a mission count of 8 and 5
  // already fed, 3 are fed. Without a row for the level the whole bank is fed.
  if (auto it = curRewardData.find(userData->Level.Value()); it != curRewardData.end() && it->second)
    amount = std::min(amount, it->second->mission_count() - userData->Point.Value());
  events->FeedEnemy(amount);
  PlayFeedAnimation();
}

void PageOnetimeEvent::PlayFeedAnimation() {
  // Feeds arriving within feedAniInterval of the last animation still count but do not restart it.
  // At the default 0.3, feeds at 0, 0.1 and 0.35 play it at 0 and 0.35.
  if (isPlayFeedAni || isPlayLvUpAni || !userData) return;
  isPlayFeedAni = true;
  if (ItemOnetimeBoardPiece* piece = Piece(userData->Level.Value())) piece->Play("Action");
  engine::Ref<PageOnetimeEvent> self(this);
  if (GameRoot* root = GameRoot::GetInstance())
    root->WaitTimeAndCallback(feedAniInterval, [self] {
      if (PageOnetimeEvent* page = self.Get()) page->isPlayFeedAni = false;
    });
}

// Passes the unchanged level through the items' level-up call so that the active ones update,
// without the sound or board animation of OnLevel.
void PageOnetimeEvent::RefreshItemList() {
  if (!userData) return;
  for (const auto& item : itemList)
    if (ItemOnetimeReward* reward = item.Get(); reward && reward->gameObject()->activeSelf())
      reward->OnLevelUp(userData->Level.Value());
}

void PageOnetimeEvent::OnClickManagerSelect() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<PageOnetimeEvent> self(this);
  root->UISystem().OpenUI<PopupManagerSelect>([self](PopupManagerSelect* popup) {
    popup->Init([self](int manager) {
      // The choice comes some time after the popup opens, so the page and the event are both
      // looked up again and the choice is dropped if either is gone.
      PageOnetimeEvent* page = self.Get();
      OneTimeEventSystem* events = Events();
      if (!page || !events || !events->CurUserData) return;
      events->CurUserData->ManagerIndex = manager;
      const size_t count = page->itemList.size();
      if (count > 0)
        if (ItemOnetimeReward* last = page->itemList[count - 1].Get()) {
          // The last item's row key equals the item count, so with five items it is itemList[4]
          // and row 5. An event with fewer rows has no such key, and nothing is set.
          const auto row = page->curRewardData.find(static_cast<int>(count));
          if (row != page->curRewardData.end() && row->second) last->Set(row->second, last->listRefreshAction);
        }
      if (GameRoot* r = GameRoot::GetInstance())
        if (HUDTotal* hud = r->UISystem().GetUI<HUDTotal>()) hud->CheckOneTimeBtn();
      // Reads the page's own userData, which shares its object with CurUserData while the same
      // event runs, so the index stored above is seen here.
      page->RefreshManagerButtons();
    });
  });
}

}  // namespace Kestrune
