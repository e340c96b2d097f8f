/*
 * Opens, stacks and closes screens, with one cache entry per type id that holds either a live
 * screen or a load under way. Open completes a request on a kept screen, queues it on a running
 * load or starts a new load; Complete then shows the screen and wires its hide callbacks by UI
 * type. Open popups sit in openPopupList_, oldest first, and that list drives sorting orders, the
 * back key, music volume and the HUD reactions. Screen code runs inside many of these calls and
 * may destroy screens or change the lists, so references are checked again afterwards and lists
 * are often copied before a walk.
 */
#include "core/ui/UISystem.h"

#include <algorithm>

#include "core/sound/SoundPlayer.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/IScreenAction.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace Kestrune {

namespace {
bool Holds(const std::vector<UIBase::HUDType>& types, UIBase::HUDType type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}
}  // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

// ---- opening

void UISystem::Open(const UIScreenType& type, OpenRequest request, int targetEventStage) {
  if (auto it = cachedUIs_.find(type.id); it != cachedUIs_.end()) {
    Entry& entry = it->second;
    if (entry.screen) {
      // loadCount_ counts requests, not loads: it rises once per request here and below, and
      // Complete, a failed load or an unload takes it back.
      ++loadCount_;
      Complete(type, std::move(request));
      return;
    }
    if (entry.load) {
      // Still loading: the request runs when the load completes.
      ++loadCount_;
      entry.load->requests.push_back(std::move(request));
      return;
    }
    // The kept screen is gone (released or destroyed from outside): load it again.
    cachedUIs_.erase(it);
  }

  std::string key;
  Parent parent = Parent::Main;
  // The pattern applies from stage 10001 on: 10001 is written into the key's {0}, while 10000
  // still takes the plain path.
  if (targetEventStage > 10000 && type.eventPath) {
    // Event screens always go under the main UI root.
    key = engine::CompositeFormatter::Format(type.eventPath->Path(), targetEventStage);
  } else if (type.path) {
    key = std::string(type.path->Path());
    parent = type.path->Hud() ? Parent::Hud : type.path->World() ? Parent::World : Parent::Main;
  } else {
    engine::Log::Error("UIBase::OpenUI don't find UIPathAttribute. plz attach them");
    return;
  }

  auto load = std::make_shared<PendingLoad>();
  load->requests.push_back(std::move(request));
  // The entry must be stored before StartLoad, since OnLoaded releases an object whose entry it
  // can't find.
  cachedUIs_[type.id] = Entry{nullptr, load, nextOrder_++};
  ++loadCount_;
  StartLoad(type, load, key, parent);
}

void UISystem::PreLoadUI(const UIScreenType& type, std::function<void()> OnLoad) {
  // OnLoad is not called when the type has no path or already has an entry, nor when the load
  // fails. A preload adds nothing to loadCount_, as it carries no request of its own; an Open made
  // meanwhile queues on it and is counted.
  if (!type.path || cachedUIs_.count(type.id)) return;
  auto load = std::make_shared<PendingLoad>();
  load->preload = true;
  load->onPreload = std::move(OnLoad);
  cachedUIs_[type.id] = Entry{nullptr, load, nextOrder_++};
  Parent parent = type.path->Hud() ? Parent::Hud : type.path->World() ? Parent::World : Parent::Main;
  StartLoad(type, load, std::string(type.path->Path()), parent);
}

void UISystem::StartLoad(const UIScreenType& type, const std::shared_ptr<PendingLoad>& load, const std::string& key,
                         Parent parent) {
  // The callback keeps a reference to type, so the type description must outlive the load.
  engine::AssetStore::InstantiateAsync(key).Completed(
      [alive = std::weak_ptr<char>(alive_), this, &type, load, parent](const engine::InstantiateOperation& op) {
        // Comes before any use of this, which may be gone by the time the load completes.
        if (alive.expired()) {
          // Nobody is left to show it.
          if (engine::GameObject* go = op.Result()) engine::AssetStore::ReleaseOrDestroy(go);
          return;
        }
        OnLoaded(type, load, op.Result(), parent);
      });
}

void UISystem::OnLoaded(const UIScreenType& type, const std::shared_ptr<PendingLoad>& load, engine::GameObject* object,
                        Parent parent) {
  auto it = cachedUIs_.find(type.id);
  // Comparing the load itself, not just the type, catches a type that was unloaded and opened
  // again meanwhile: the entry then belongs to the newer load, and this object is surplus.
  if (it == cachedUIs_.end() || it->second.load != load) {
    // Unloaded while it was loading; its requests were dropped then.
    if (object) engine::AssetStore::ReleaseOrDestroy(object);
    return;
  }
  UIBase* screen = nullptr;
  if (object) {
    engine::Transform* root = parent == Parent::Hud     ? HUDUIRootT()
                              : parent == Parent::World ? (WorldCanvas() ? WorldCanvas()->transform() : nullptr)
                                                        : UIRootT();
    object->transform()->SetParent(root, false);
    screen = type.find(object);
  }
  if (!screen) {
    // No entry stays behind, so the next open tries again.
    engine::Log::Error("UIBase::OpenUI don't load uiBase type: {}", type.name);
    cachedUIs_.erase(it);
    loadCount_ -= static_cast<int>(load->requests.size());
    if (object) engine::AssetStore::ReleaseOrDestroy(object);
    return;
  }
  it->second.screen = screen;
  it->second.load.reset();
  // A fresh instance starts switched off: a preloaded one stays hidden until it is opened, and
  // Complete takes the input lock only for an inactive object.
  KrUtility::SetActiveCheck(object, false);
  if (load->preload && load->onPreload) load->onPreload();
  // The entry no longer points to this load, so an Open made from inside a callback completes
  // directly instead of growing the list being walked.
  for (OpenRequest& request : load->requests) Complete(type, std::move(request));
}

void UISystem::Complete(const UIScreenType& type, OpenRequest request) {
  // Counted off first, so a request whose screen has vanished is settled too.
  --loadCount_;
  auto it = cachedUIs_.find(type.id);
  UIBase* screen = it != cachedUIs_.end() ? it->second.screen.Get() : nullptr;
  if (!screen) {
    engine::Log::Error("UIBase::OpenUI don't load uiBase type: {}", type.name);
    // An entry with a load under way belongs to a newer open and must stay.
    if (it != cachedUIs_.end() && !it->second.load) cachedUIs_.erase(it);
    return;
  }
  engine::Ref<UIBase> ref(screen);
  engine::GameObject* go = screen->gameObject();

  // Input is locked from here until OnUIShowBefore fires, or until the hierarchy check below finds
  // that the screen can't appear yet. A screen that is already active takes no lock.
  if (!go->activeSelf()) HoldLock(screen);
  screen->OnUIShowBefore.Set([ref] {
    if (UIBase* s = ref.Get()) s->ReleaseInputLock();
  });
  screen->Show();
  // Show and SetActive can run code that destroys the screen, so the reference is tested after
  // each before the raw pointer is used again.
  if (!ref) return;
  go->SetActive(true);
  if (!ref) return;
  // Under an inactive root the screen shows only when the root does; the input lock must not wait for that.
  if (!go->activeInHierarchy()) screen->ReleaseInputLock();

  auto* canvas = screen->GetComponent<engine::Canvas>();
  switch (screen->UIType()) {
    case UIBaseType::Page: {
      if (auto* action = dynamic_cast<IScreenAction*>(screen)) {
        // A page that is opened again while still registered must not be entered twice, or it
        // would get each HUD reaction twice.
        bool known = std::any_of(screenActionList_.begin(), screenActionList_.end(),
                                 [screen](const ScreenActionEntry& e) { return e.screen.Get() == screen; });
        if (!known) screenActionList_.push_back({ref, action});
      }
      if (canvas) {
        canvas->SetSortingLayerName(STR_SORTINGLAYER_PAGE);
        canvas->SetSortingOrder(START_PAGE_SORTING_NUMBER);
      }
      // The hide callback keeps the id instead of the pointer, which is enough for
      // RemoveScreenAction to find the entry.
      int id = screen->GetInstanceID();
      screen->OnUIHide.Set(Guarded([this, onClose = request.onClose, id] {
        if (onClose) onClose();
        RemoveScreenAction(id);
      }));
      screen->OnUIHideAfter.Add(Guarded([this] { calculateHUDAction(); }));
      break;
    }
    case UIBaseType::Popup: {
      if (canvas) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName(STR_SORTINGLAYER_POPUP);
      }
      // A popup still in the list keeps its place in the stack when it is opened again; only a new
      // one goes on top.
      if (std::none_of(openPopupList_.begin(), openPopupList_.end(),
                       [screen](const engine::Ref<UIBase>& p) { return p.Get() == screen; }))
        openPopupList_.push_back(ref);
      calculatePopupSortingOrder();
      if (!ref) return;
      screen->ReOrderParticleInUIBase();
      // An uncached popup leaves in two steps: PopupClose forgets its cache entry when the hide
      // starts, and this callback releases the instance once the hide has finished.
      if (!cacheMode_ && !request.caching)
        screen->OnUIHideAfter.Add([ref] {
          if (UIBase* s = ref.Get()) {
            engine::AssetStore::ReleaseOrDestroy(s->gameObject());
            // The template may have no other holder now.
            engine::AssetStore::ReleaseUnusedAssets();
          }
        });
      // The id is handed to PopupClose, which removes this callback again, so reopening a cached
      // popup doesn't pile up refreshes.
      int backCallback = screen->OnUIShowAfter.Add(Guarded([this] { RefreshBackButton(); }));
      screen->OnUIHide.Set(Guarded([this, &type, caching = request.caching, onClose = request.onClose, ref,
                                    backCallback] { PopupClose(type, caching, onClose, ref, backCallback); }));
      // The order matters: the first call prunes inactive popups from the list, and
      // calculateHUDAction does nothing while the list still has entries.
      screen->OnUIHideAfter.Add(Guarded([this] {
        calculatePopupSortingOrder();
        calculateHUDAction();
      }));
      // A popup whose show ended during its activation (no animator) frees the back key at once.
      RefreshBackButton();
      break;
    }
    case UIBaseType::Top:
      if (canvas) {
        canvas->SetSortingLayerName(STR_SORTINGLAYER_TOP);
        canvas->SetSortingOrder(START_TOP_SORTING_NUMBER);
      }
      screen->OnUIHide.Set(request.onClose);
      break;
    case UIBaseType::Ingame:
      screen->OnUIHide.Set(request.onClose);
      break;
  }
  if (!ref) return;
  // Runs after the layer and order above have been assigned, so values the screen sets itself are
  // not overwritten by them.
  screen->CustomSortingOrder();
  if (!ref) return;
  // Callers waiting through Get are told before the opener's own onLoad, which is skipped if one
  // of them destroys the screen.
  FireLoadWaits(type, screen);
  if (request.onLoad && ref) request.onLoad(screen);
}

void UISystem::FireLoadWaits(const UIScreenType& type, UIBase* screen) {
  auto it = loadWaits_.find(type.id);
  if (it == loadWaits_.end()) return;
  // The list is taken out before the calls, so each wait runs at most once and a wait registered
  // during the walk goes into a new list. If the screen dies midway, the remaining waits are
  // dropped.
  auto waits = std::move(it->second);
  loadWaits_.erase(it);
  engine::Ref<UIBase> ref(screen);
  for (auto& wait : waits)
    if (UIBase* s = ref.Get()) wait(s);
}

// Starts no load. A kept screen is returned even when it is hidden, and onLoadWait is then not
// called; otherwise the callback stays queued until an opening of this type completes. A preload
// alone does not fire it.
UIBase* UISystem::Get(const UIScreenType& type, std::function<void(UIBase*)> onLoadWait) {
  if (UIBase* screen = Loaded(type)) return screen;
  if (onLoadWait) loadWaits_[type.id].push_back(std::move(onLoadWait));
  return nullptr;
}

UIBase* UISystem::Loaded(const UIScreenType& type) const {
  auto it = cachedUIs_.find(type.id);
  return it != cachedUIs_.end() ? it->second.screen.Get() : nullptr;
}

// Looks at the popup stack only, so a visible page, top or in-game screen answers false.
bool UISystem::IsOpen(const UIScreenType& type) const {
  return std::any_of(openPopupList_.begin(), openPopupList_.end(),
                     [&type](const engine::Ref<UIBase>& p) { return p && type.matches(p.Get()); });
}

UIBase* UISystem::NewestPopup() const {
  for (auto it = openPopupList_.rbegin(); it != openPopupList_.rend(); ++it)
    if (UIBase* screen = it->Get()) return screen;
  return nullptr;
}

UIBase* UISystem::GetOpenPopupLastUI() const { return NewestPopup(); }

std::vector<engine::GameObject*> UISystem::GetOpendedUI() const {
  std::vector<const Entry*> entries;
  for (const auto& [id, entry] : cachedUIs_) entries.push_back(&entry);
  // Entries are numbered when their load starts, so sorting by that number gives a stable result
  // whatever order the map yields.
  std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::vector<engine::GameObject*> open;
  for (const Entry* entry : entries)
    if (UIBase* screen = entry->screen.Get(); screen && screen->gameObject()->activeSelf())
      open.push_back(screen->gameObject());
  return open;
}

bool UISystem::IsClear() const {
  return cachedIngameUITrans.empty() && openPopupList_.empty() && screenActionList_.empty();
}

// ---- closing

void UISystem::PopupClose(const UIScreenType& type, bool caching, const std::function<void()>& onClose,
                          const engine::Ref<UIBase>& screen, int backButtonCallback) {
  if (!cacheMode_ && !caching) {
    // Forgotten now; the instance is released when its hide has finished.
    auto it = cachedUIs_.find(type.id);
    // The entry is erased only if it still holds this very screen; one made by a later open of the
    // same type is left alone.
    if (it != cachedUIs_.end() && !it->second.load && it->second.screen == screen) cachedUIs_.erase(it);
  }
  if (UIBase* s = screen.Get()) {
    s->OnUIShowAfter.Remove(backButtonCallback);
    if (auto* canvas = s->GetComponent<engine::Canvas>()) canvas->SetSortingOrder(0);
    // Must precede RefreshBackButton, which judges by the newest popup in the list and would
    // otherwise still see this one.
    RemoveFromStack(s);
  }
  RefreshBackButton();
  // Called last, so the opener's callback finds the stack and back key already without this popup
  // and may open another.
  if (onClose) onClose();
}

void UISystem::ClosePopupAll() {
  // Walks a copy, because hiding a popup runs PopupClose and other callbacks that change
  // openPopupList_.
  std::vector<engine::Ref<UIBase>> popups;
  for (const auto& p : openPopupList_)
    if (p) popups.push_back(p);
  for (auto& p : popups) {
    UIBase* screen = p.Get();
    if (!screen) continue;
    RemoveFromStack(screen);
    screen->Hide();
  }
  // Popups that are gone leave with the others.
  std::erase_if(openPopupList_, [](const engine::Ref<UIBase>& p) { return !p; });
  // The list is tested again instead of assumed empty, since a close callback may have opened a
  // new popup.
  ApplyPopupMusic(!openPopupList_.empty());
  RefreshBackButton();
}

void UISystem::ClosePopupBackBtn() {
  if (!backButtonEnable_ || openPopupList_.empty()) return;
  UIBase* top = NewestPopup();
  // A popup with DontCloseInteraction swallows the key: the popup beneath it is not closed in its
  // place.
  if (top && !top->DontCloseInteraction) top->Hide();
}

void UISystem::UnLoad(const UIScreenType& type) {
  auto it = cachedUIs_.find(type.id);
  if (it == cachedUIs_.end()) return;
  Entry entry = std::move(it->second);
  // Erasing the entry is also what cancels a running load: OnLoaded finds no entry with that load
  // and releases the object when it arrives.
  cachedUIs_.erase(it);
  if (entry.load) {
    // The instance is released when it arrives; its open requests are dropped now.
    loadCount_ -= static_cast<int>(entry.load->requests.size());
    return;
  }
  UIBase* screen = entry.screen.Get();
  if (!screen) return;
  // The lock, the HUD entry and the stack place are given up while the screen still exists, as its
  // id and pointer are needed to find them.
  screen->ReleaseInputLock();
  RemoveScreenAction(screen->GetInstanceID());
  bool wasOpen = RemoveFromStack(screen);
  engine::AssetStore::ReleaseOrDestroy(screen->gameObject());
  if (wasOpen) calculatePopupSortingOrder();
}

void UISystem::UnLoadUIAll() {
  std::vector<Entry> entries;
  for (auto& [id, entry] : cachedUIs_) entries.push_back(std::move(entry));
  // Emptied before the releases below, so code that runs during them finds no entry for a screen
  // about to go, and loads still under way are discarded on arrival.
  cachedUIs_.clear();
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (Entry& entry : entries) {
    if (entry.load) {
      loadCount_ -= static_cast<int>(entry.load->requests.size());
      continue;
    }
    if (UIBase* screen = entry.screen.Get()) {
      screen->ReleaseInputLock();
      engine::AssetStore::ReleaseOrDestroy(screen->gameObject());
    }
  }

  UnLoadFloatingUIAll();

  openPopupList_.clear();
  screenActionList_.clear();
  ApplyPopupMusic(false);
  RefreshBackButton();
}

// ---- sorting

void UISystem::calculatePopupSortingOrder() {
  // The oldest popup gets the start value and each later live one a step more, so newer popups
  // draw above. A popup without a canvas still uses up its step.
  int order = START_POPUP_SORTING_NUMBER;
  for (const auto& p : openPopupList_) {
    UIBase* screen = p.Get();
    if (!screen) continue;
    if (auto* canvas = screen->GetComponent<engine::Canvas>()) canvas->SetSortingOrder(order);
    order += POPUP_SORTING_STEP;
  }
  // Runs backwards so that erasing an element doesn't shift those still to be visited. It comes
  // after the numbering, so a popup dropped here has still taken a step in this pass.
  for (size_t i = openPopupList_.size(); i-- > 0;) {
    UIBase* screen = openPopupList_[i].Get();
    if (!screen || !screen->gameObject()->activeSelf())
      openPopupList_.erase(openPopupList_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Pages receive true when no popup is left and false while one is open, whatever HUD types they
  // list.
  bool none = openPopupList_.empty();
  for (IScreenAction* action : screenActionList()) action->ScreenAction(none);
  ApplyPopupMusic(!openPopupList_.empty());
  RefreshBackButton();
}

void UISystem::calculateHUDAction() {
  // Only the last popup to leave restores the HUD; with another still open the pages keep their
  // state.
  if (!openPopupList_.empty()) return;
  ScreenAction(true, UIBase::HUDType::All);
  ScreenTopOn(false, UIBase::HUDType::All);
}

void UISystem::RefreshBackButton() {
  UIBase* top = NewestPopup();
  // The back key works with no popup open, or once the newest one has finished showing; a popup
  // still animating in blocks it.
  backButtonEnable_ = !top || top->IsShowDone();
}

void UISystem::ApplyPopupMusic(bool popupOpen) {
  if (SoundPlayer* sound = SoundPlayer::Instance())
    sound->SetBGMVolume(popupOpen ? POPUP_BGM_VOLUME_RATE * sound->BGM_VOLUME() : -1.0f);
}

bool UISystem::RemoveFromStack(const UIBase* screen) {
  auto it = std::find_if(openPopupList_.begin(), openPopupList_.end(),
                         [screen](const engine::Ref<UIBase>& p) { return p.Get() == screen; });
  if (it == openPopupList_.end()) return false;
  openPopupList_.erase(it);
  return true;
}

void UISystem::FrontUIbyUI(UIBase* front, UIBase* behind) {
  if (!front || !behind) return;
  // Saved before the layer and order are overwritten, and also when a canvas turns out to be
  // missing and nothing is changed.
  front->SaveOringSortingData();
  auto* frontCanvas = front->GetComponent<engine::Canvas>();
  auto* behindCanvas = behind->GetComponent<engine::Canvas>();
  if (!frontCanvas || !behindCanvas) return;
  frontCanvas->SetSortingLayerName(behindCanvas->sortingLayerName());
  // Same layer, 99 above: with the other screen at order 200, the front one gets 299.
  frontCanvas->SetSortingOrder(behindCanvas->sortingOrder() + 99);
}

// ---- HUD reactions

std::vector<IScreenAction*> UISystem::screenActionList() const {
  // The action pointer is another view of the screen object, so it may be used only while the
  // screen reference is live.
  std::vector<IScreenAction*> live;
  for (const auto& e : screenActionList_)
    if (e.screen) live.push_back(e.action);
  return live;
}

void UISystem::RemoveScreenAction(int screenId) {
  // Entries whose screen is gone are swept out along with the one asked for.
  std::erase_if(screenActionList_,
                [screenId](const ScreenActionEntry& e) { return !e.screen || e.screen->GetInstanceID() == screenId; });
}

void UISystem::ScreenAction(bool value, UIBase::HUDType type) {
  // A copy, since a reaction may open or close screens and change the list. The type must appear
  // in the page's own HudType list; HUDType::All is matched like any other value.
  std::vector<ScreenActionEntry> actions = screenActionList_;
  for (auto& e : actions)
    if (e.screen && Holds(e.action->HudType(), type)) e.action->ScreenAction(value);
}

void UISystem::ScreenTopOn(bool value, UIBase::HUDType type) {
  std::vector<ScreenActionEntry> actions = screenActionList_;
  for (auto& e : actions)
    if (e.screen && Holds(e.action->HudType(), type)) e.action->ScreenTopOn(value);
}

bool UISystem::IsScreenAction(UIBase::HUDType type) const {
  // The first live page that lists the type answers for it; with none, the result is false.
  for (const auto& e : screenActionList_)
    if (e.screen && Holds(e.action->HudType(), type)) return e.action->IsScreenAction();
  return false;
}

bool UISystem::IsScreenTopOn(UIBase::HUDType type) const {
  for (const auto& e : screenActionList_)
    if (e.screen && Holds(e.action->HudType(), type)) return e.action->IsScreenTopOn();
  return false;
}

// ---- set-up, locks and lists

void UISystem::SetWorldCanvas(engine::Canvas* canvas) { WorldCanvas_ = canvas; }
engine::Canvas* UISystem::WorldCanvas() const { return WorldCanvas_.Get(); }

void UISystem::SetLockScreen(engine::GameObject* lockScreen) { LockScreen_ = lockScreen; }

void UISystem::SetCacheTypeForDevice() { SetCacheType(CacheModeFor(engine::Device::SystemMemoryMB())); }

void UISystem::SetLock(bool value) {
  manualLock_ = value;
  // Unlocking by hand also forgets the screens that hold the lock. Their later release finds no id
  // to erase and changes nothing.
  if (!value) lockHolders_.clear();
  ApplyLock();
}

void UISystem::HoldLock(UIBase* screen) {
  int id = screen->GetInstanceID();
  // Held by id and at most once per screen, so a single release is enough even after repeated
  // openings.
  if (std::find(lockHolders_.begin(), lockHolders_.end(), id) == lockHolders_.end()) lockHolders_.push_back(id);
  screen->HoldInputLock(Guarded([this, id] { DropLockHolder(id); }));
  ApplyLock();
}

void UISystem::DropLockHolder(int screenId) {
  std::erase(lockHolders_, screenId);
  ApplyLock();
}

void UISystem::ApplyLock() { KrUtility::SetActiveCheck(LockScreen_.Get(), manualLock_ || !lockHolders_.empty()); }

void UISystem::AddLocalizeRefresh(ILocalizeRefresh* item) {
  if (!item) return;
  for (const auto& e : RefreshComponentList_)
    if (e.item == item) return;
  // An item that is not an engine object can't be tracked by reference and counts as live until it
  // is removed, so its owner must call RemoveLocalizeRefresh before it goes.
  auto* object = dynamic_cast<engine::Object*>(item);
  RefreshComponentList_.push_back({item, engine::Ref<engine::Object>(object), object != nullptr});
}

void UISystem::RemoveLocalizeRefresh(ILocalizeRefresh* item) {
  std::erase_if(RefreshComponentList_, [item](const LocalizeEntry& e) { return e.item == item; });
}

std::vector<ILocalizeRefresh*> UISystem::RefreshComponentList() const {
  std::vector<ILocalizeRefresh*> live;
  for (const auto& e : RefreshComponentList_)
    if (!e.isObject || e.object) live.push_back(e.item);
  return live;
}

void UISystem::AllUIHide() {
  CheatHide_ = true;
  // References are gathered first, because switching a screen off runs its code, which may change
  // the cache. The objects are switched off directly, without Hide.
  std::vector<engine::Ref<UIBase>> screens;
  for (auto& [id, entry] : cachedUIs_)
    if (entry.screen) screens.push_back(entry.screen);
  for (auto& ref : screens)
    if (UIBase* screen = ref.Get()) KrUtility::SetActiveCheck(screen->gameObject(), false);
}

void UISystem::AllUIShow() {
  CheatHide_ = false;
  std::vector<engine::Ref<UIBase>> screens;
  for (auto& [id, entry] : cachedUIs_)
    if (entry.screen) screens.push_back(entry.screen);
  for (auto& ref : screens) {
    UIBase* screen = ref.Get();
    if (!screen) continue;
    // Popups and top screens are not switched back on, nor are objects with "Loading" in their
    // name; the match is case-sensitive, so "LoadingPage" is skipped but "loadingPage" is not.
    bool kind = screen->UIType() == UIBaseType::Ingame || screen->UIType() == UIBaseType::Page;
    if (kind && screen->gameObject()->name().find("Loading") == std::string::npos)
      KrUtility::SetActiveCheck(screen->gameObject(), true);
  }
}

}  // namespace Kestrune
