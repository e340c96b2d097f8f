/*
 * Wires the bottom menu's buttons to the content unlocks and to the pages they open. Enabling runs
 * Binding, which reads the unlock state into the buttons and leaves a subscription in a category's
 * group while its button is locked; disabling and destruction run Unbinding, which empties the
 * groups. The page buttons go through OpenCached, which requests a page, files it in the page
 * cache once it is shown and hides the other categories' pages. Callbacks that need the menu hold
 * it by engine::Ref and test it before use, since they can run after it is gone.
 */
#include "ui/HUDBottom.h"

#include <algorithm>

#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PageStudent.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/PerEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PopupMission.h"
#include "shop/PageShop.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationMultiRegister.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HudBottomButton.h"
#include "ui/HudBoxButton.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDBottom);
ENGINE_DEFINE_FIELDS(HUDBottom) {
  fields.Add("MagicStoneBtn", &HUDBottom::MagicStoneBtn)
      .Add("magicStoneRedDot", &HUDBottom::magicStoneRedDot)
      .Add("MissionBtn", &HUDBottom::MissionBtn)
      .Add("ManagerBtn", &HUDBottom::ManagerBtn)
      .Add("CollectionBtn", &HUDBottom::CollectionBtn)
      .Add("ShopBtn", &HUDBottom::ShopBtn)
      .Add("boxBtn", &HUDBottom::boxBtn)
      .Add("closeBtn", &HUDBottom::closeBtn);
}

namespace {

using Category = HUDBottom::Category;
using Index = ContentsOpenIndex;
using NotiCategory = GameNotificationSystem::NotificationCategory;

// The page cache of the running engine.
struct PageCache {
  explicit PageCache(engine::Engine&) {}
  std::vector<engine::Ref<UIBase>> pages;
};

constexpr int kCollectionTutorial = 6;

int Slot(Category category) { return static_cast<int>(category); }

// Opens a page of the cache: the request, then at once the others are hidden; the page takes its slot once
// it is shown.
template <class Page>
void OpenCached(Category category, std::function<void(Page*)> then = {}) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().OpenUI<Page>(
      [category, then](Page* page) {
        // The slot is filled before the extra step runs, and only when it is empty, so reopening a
        // page that is still alive changes nothing here.
        HUDBottom::CheckCashingUI(category, page);
        if (then) then(page);
      },
      {}, true);
  // Does not wait for the callback above. The category's own slot is skipped, so a page cached by
  // an earlier tap is not hidden by its own reopening.
  HUDBottom::CloseOther(category);
}

// The root is looked up at the tap, not at binding, so the action carries nothing but the content
// index.
std::function<void()> LockToast(Index content) {
  return [content] {
    if (GameRoot* root = GameRoot::GetInstance()) root->ContentsOpenSystem().ShowToastOnContentLock(content, false);
  };
}

}  // namespace

// Callers always get a valid reference: without a cache it is one shared static list. Either list
// starts empty, so code that indexes by slot must call CheckCashingUI first; Close only iterates
// and needs no such call.
std::vector<engine::Ref<UIBase>>& HUDBottom::cashedUIList() {
  static std::vector<engine::Ref<UIBase>> none;
  PageCache* cache = engine::PerEngine<PageCache>::Get();
  return cache ? cache->pages : none;
}

// These listeners are never removed, so they belong here and not in Binding, which runs at each
// enabling and would add them again each time: after three enablings one tap would act three
// times.
void HUDBottom::Awake() {
  engine::Ref<HUDBottom> self(this);
  if (engine::Button* close = closeBtn.Get())
    close->onClick().AddListener([self] {
      if (HUDBottom* menu = self.Get()) menu->Close();
    });
  // The box button opens the shop on its box section, as the shop button does while a box is on offer.
  if (HudBoxButton* box = boxBtn.Get())
    if (auto* button = box->GetComponent<engine::Button>())
      button->onClick().AddListener([self] {
        if (HUDBottom* menu = self.Get()) menu->OnClickShop();
      });
}

void HUDBottom::OnEnable() { Binding(); }
void HUDBottom::OnDisable() { Unbinding(); }
// A destruction that follows a disabling unbinds a second time; the groups are then already empty.
void HUDBottom::OnDestroy() { Unbinding(); }

// Category must be one of the five real ones, because its number indexes the disposables array
// without a range check. Clearing the group first drops an earlier wait for the same button, so a
// repeated Binding does not stack unlocks.
void HUDBottom::WaitForUnlock(Category category, Index content, HudBottomButton* button,
                              void (HUDBottom::*open)()) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !button) return;
  engine::SubscriptionGroup& group = disposables[static_cast<size_t>(Slot(category))];
  group.Clear();
  engine::Ref<HUDBottom> self(this);
  engine::Ref<HudBottomButton> target(button);
  // Unlocked at once, so the next tap opens the page instead of showing the lock toast.
  root->ContentsOpenSystem().Subscribe(
      content,
      [self, target, open, content, category] {
        HUDBottom* menu = self.Get();
        HudBottomButton* b = target.Get();
        if (!menu || !b) return;
        // The managers also wait for stage 2: opened on stage 1, their button stays locked.
        if (category == Category::Manager) {
          GameRoot* r = GameRoot::GetInstance();
          // Returning leaves the button as Binding set it. The next Binding applies the same rule,
          // content open and stage above 1, and can unlock it then.
          if (!r || !r->UserData().mainData || r->UserData().mainData->CurStageIdx <= 1) return;
        }
        b->Set(true, [self, open] {
          if (HUDBottom* m = self.Get()) (m->*open)();
        }, LockToast(content));
        b->PlayUnlock();
      },
      &group);
}

// Each lockable button gets the same treatment: work out whether it is unlocked, hand it both tap
// actions, and wait for the content if it is locked. The rules differ, though. The manager needs
// its content and a stage above 1; the collection and the shop need either one. With all contents
// open on stage 1 the manager alone stays locked; with all closed on stage 3 the collection and
// the shop are open and the manager is not.
void HUDBottom::Binding() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  // Without main data the stage is 0: the manager stays locked, the collection and the shop depend
  // on their content alone, and the stage 1 tutorial case below does not apply.
  const int stage = root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
  engine::Ref<HUDBottom> self(this);
  // Wraps a click handler so that a button may keep it longer than the menu lives; a tap then
  // finds no menu and does nothing.
  auto action = [self](void (HUDBottom::*open)()) {
    return [self, open] {
      if (HUDBottom* menu = self.Get()) (menu->*open)();
    };
  };

  if (HudBottomButton* button = MagicStoneBtn.Get()) {
    const bool unlocked = contents.IsOpen(Index::MagicStone);
    button->Set(unlocked, action(&HUDBottom::OnClickMagicStone), LockToast(Index::MagicStone));
    if (!unlocked) {
      WaitForUnlock(Category::MagicStone, Index::MagicStone, button, &HUDBottom::OnClickMagicStone);
    } else if (!contents.IsOpen(Index::MiniGameOpen) && magicStoneRedDot) {
      // The dot's record is added once; re-adding it at every enabling would pile records up.
      if (!redDotAdded_) {
        magicStoneRedDot->Add(NotiCategory::CanUseMagicStone, -1, -1, false);
        redDotAdded_ = true;
      }
      // This group also serves WaitForUnlock while the button is locked, so it is cleared before
      // the dot's wait moves in.
      engine::SubscriptionGroup& group = disposables[static_cast<size_t>(Slot(Category::MagicStone))];
      group.Clear();
      contents.GetOpenProperty(Index::MiniGameOpen)->Subscribe([self](bool open) {
        HUDBottom* menu = self.Get();
        // A false value leaves the wait in place; only the opening of the content lights the dot.
        if (!open || !menu) return;
        GameRoot* r = GameRoot::GetInstance();
        if (auto data = r ? r->GameNotification().GetData(NotiCategory::CanUseMagicStone, -1, -1) : nullptr)
          data->on.SetValue(true);
        // Kept as the last step, since it drops the subscription this very callback belongs to.
        menu->disposables[static_cast<size_t>(Slot(Category::MagicStone))].Clear();
      }).AddTo(group);
    }
  }

  if (HudMissionButton* button = MissionBtn.Get()) {
    const bool unlocked = contents.IsOpen(Index::Mission);
    button->Set(unlocked, action(&HUDBottom::OnClickMission), LockToast(Index::Mission));
    if (!unlocked) WaitForUnlock(Category::Mission, Index::Mission, button, &HUDBottom::OnClickMission);
  }

  if (HudBottomButton* button = ManagerBtn.Get()) {
    const bool unlocked = contents.IsOpen(Index::Manager) && stage > 1;
    button->Set(unlocked, action(&HUDBottom::OnClickManager), LockToast(Index::Manager));
    if (!unlocked) WaitForUnlock(Category::Manager, Index::Manager, button, &HUDBottom::OnClickManager);
  }

  if (HudBottomButton* button = CollectionBtn.Get()) {
    const bool unlocked = contents.IsOpen(Index::Student) || stage > 1;
    button->Set(unlocked, action(&HUDBottom::OnClickCollection), LockToast(Index::Student));
    // The tutorial's target is registered once for the button's life: while it is locked, and also while the
    // collection tutorial is still to come on stage 1 (it taps the button, open before it or not).
    if (!unlocked || (stage == 1 && !root->TutorialSystem().IsClearTuto(kCollectionTutorial))) {
      // A register left by an earlier Binding is found and reused, and the index test below keeps
      // the same target from being added to it twice.
      auto* target = button->GetComponent<TutorialRegister>();
      if (!target) target = button->gameObject()->AddComponent<TutorialRegister>();
      if (target->index != TutorialIdent::CollectionBtn) target->AddData(TutorialIdent::CollectionBtn);
    }
    if (!unlocked) {
      // The collection does not use WaitForUnlock, because its unlock may have to be put off until
      // a tutorial ends.
      engine::SubscriptionGroup& group = disposables[static_cast<size_t>(Slot(Category::Collection))];
      group.Clear();
      engine::Ref<HudBottomButton> ref(button);
      contents.Subscribe(
          Index::Student,
          [self, ref] {
            GameRoot* r = GameRoot::GetInstance();
            if (!r) return;
            auto unlock = [self, ref] {
              // A put-off unlock sits in the tutorial system's list, not in the group, so
              // Unbinding does not drop it. When it runs, the menu or the button may be gone, or a
              // later Binding may have unlocked the button already; the IsUnlock test then
              // prevents a second animation.
              HUDBottom* menu = self.Get();
              HudBottomButton* b = ref.Get();
              if (!menu || !b || b->IsUnlock()) return;
              b->Set(true, [self] {
                if (HUDBottom* m = self.Get()) m->OnClickCollection();
              }, LockToast(Index::Student));
              b->PlayUnlock();
            };
            // The button unlocks when the running tutorial ends, if it is still locked then. With none running
            // it unlocks now: waiting for some later tutorial's end would leave the open collection locked, and
            // the collection tutorial tapping a locked button.
            if (r->TutorialSystem().IsActive(-1)) r->TutorialSystem().OnActiveTutoEnd.push_back(std::move(unlock));
            else unlock();
          },
          &group);
    }
  }

  if (HudBottomButton* button = ShopBtn.Get()) {
    const bool unlocked = contents.IsOpen(Index::Shop) || stage > 1;
    button->Set(unlocked, action(&HUDBottom::OnClickShop), LockToast(Index::Shop));
    if (!unlocked) WaitForUnlock(Category::Shop, Index::Shop, button, &HUDBottom::OnClickShop);
  }

  if (HudBoxButton* box = boxBtn.Get()) box->Subscribe();
}

// The magic-stone dot's record is not withdrawn here, which is why redDotAdded_ keeps its value
// across disablings.
void HUDBottom::Unbinding() {
  for (auto& group : disposables) group.Clear();
  if (HudBoxButton* box = boxBtn.Get()) box->Clear();
  if (HudMissionButton* mission = MissionBtn.Get()) mission->Clear();
}

// The slots keep their pages, so a hidden page is still known to the cache. Empty slots are
// skipped.
void HUDBottom::Close() {
  for (const auto& page : cashedUIList())
    if (UIBase* screen = page.Get()) screen->Hide();
}

void HUDBottom::CheckCashingUI() {
  auto& list = cashedUIList();
  // Acts only on a list that is too short, normally the empty one of a new cache, since assign
  // overwrites what was there. A list of five is left alone with its pages.
  if (list.size() < static_cast<size_t>(kCategoryCount)) list.assign(static_cast<size_t>(kCategoryCount), nullptr);
}

void HUDBottom::CheckCashingUI(Category category, UIBase* screen) {
  CheckCashingUI();
  const int slot = Slot(category);
  // Turns away None (-1) and Count (5), which are categories in type but have no slot.
  if (slot < 0 || slot >= kCategoryCount) return;
  auto& entry = cashedUIList()[static_cast<size_t>(slot)];
  if (!entry) entry = screen;
}

// Keeping Shop hides slots 0 to 3. Passing None matches no slot, so every cached page is hidden.
void HUDBottom::CloseOther(Category keep) {
  CheckCashingUI();
  auto& list = cashedUIList();
  for (int slot = 0; slot < kCategoryCount; ++slot)
    if (slot != Slot(keep))
      if (UIBase* screen = list[static_cast<size_t>(slot)].Get()) screen->Hide();
}

// The zero vector also comes back when the currency is known but its button is not set.
engine::Vector3 HUDBottom::GetCurrencyPos(int currency) const {
  const HudBottomButton* button = nullptr;
  if (currency == Config::IdPotion) button = ManagerBtn.Get();
  else if (currency == Config::IdMagicStone) button = MagicStoneBtn.Get();
  return button ? button->transform()->position() : engine::Vector3{};
}

// None and Count have no button and give null, as does a button that is not set, so callers must
// test the result.
HudBottomButton* HUDBottom::ButtonOf(Category category) const {
  switch (category) {
    case Category::MagicStone: return MagicStoneBtn.Get();
    case Category::Mission: return MissionBtn.Get();
    case Category::Manager: return ManagerBtn.Get();
    case Category::Collection: return CollectionBtn.Get();
    case Category::Shop: return ShopBtn.Get();
    default: return nullptr;
  }
}

engine::Transform* HUDBottom::GetBtnTrans(Category category) const {
  HudBottomButton* button = ButtonOf(category);
  return button ? button->transform() : nullptr;
}

void HUDBottom::PlayUnlockAni(Category category) {
  if (category != Category::MagicStone && category != Category::Collection && category != Category::Shop) return;
  if (HudBottomButton* button = ButtonOf(category)) button->PlayUnlock();
}

void HUDBottom::OnClickMagicStone() { OpenCached<PageMagicStoneUse>(Category::MagicStone); }

// Opened directly, not through OpenCached: the cached pages are not hidden and the Mission slot is
// not filled.
void HUDBottom::OnClickMission() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupMission>();
}

void HUDBottom::OnClickManager() { OpenCached<PageManager>(Category::Manager); }

void HUDBottom::OnClickCollection() { OpenCached<PageStudent>(Category::Collection); }

void HUDBottom::OnClickShop() {
  // The callback holds the box button itself, not the menu. Whether a box is active is asked when
  // the page is shown, not at the tap; without one, no focus is set.
  engine::Ref<HudBoxButton> box = boxBtn;
  OpenCached<PageShop>(Category::Shop, [box](PageShop* page) {
    if (box && box->IsActive()) page->SetFocus(PageShop::ShopContentsType::Box);
  });
}

}  // namespace Kestrune
