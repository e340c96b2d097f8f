#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/ui/IFloatingUI.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

namespace Kestrune {

class IScreenAction;
class ILocalizeRefresh;

// What the screen manager needs of a screen class, made once per class by UIScreenTypeOf<T>().
struct UIScreenType {
  std::type_index id;
  const char* name;
  const UIPathAttribute* path;            // null when the class declares none
  const UIEventPathAttribute* eventPath;  // null when the class declares none
  UIBase* (*find)(engine::GameObject*);   // the object's component of the class
  bool (*matches)(const UIBase*);         // whether a screen is of the class (or derives from it)
};

template <class T>
const UIScreenType& UIScreenTypeOf() {
  static_assert(std::is_base_of_v<UIBase, T>, "screens derive from UIBase");
  static const UIScreenType type{
      typeid(T),
      T::StaticTypeName(),
      UIPathOf<T>(),
      UIEventPathOf<T>(),
      [](engine::GameObject* go) -> UIBase* { return go ? go->GetComponent<T>() : nullptr; },
      [](const UIBase* screen) { return dynamic_cast<const T*>(screen) != nullptr; },
  };
  return type;
}

// A floating world widget class: a scene component that implements IFloatingUI.
template <class T>
concept FloatingWidget = std::is_base_of_v<IFloatingUI, T> && std::is_base_of_v<engine::Component, T>;

// What the floating widget loader needs of a widget class, made once per class by FloatingUITypeOf<T>().
struct FloatingUIType {
  std::type_index id;
  const char* name;                           // the class's name, which its root object takes
  const FloatUIPathAttribute* path;           // null when the class declares none
  int depth;                                  // draw order of its root; 0 for none
  IFloatingUI* (*find)(engine::GameObject*);  // the object's component of the class
};

template <FloatingWidget T>
const FloatingUIType& FloatingUITypeOf() {
  static const FloatingUIType type{
      typeid(T),
      T::StaticTypeName(),
      FloatUIPathOf<T>(),
      FloatingDepthOf<T>(),
      [](engine::GameObject* go) -> IFloatingUI* { return go ? go->GetComponent<T>() : nullptr; },
  };
  return type;
}

// Opens, caches, stacks, sorts and closes the screens of the game by their class. One instance per screen
// class at most: the first open instantiates the class's template (its UIPath constant) asynchronously, later
// opens show the kept instance again. Pages go on the layer "Page" and make the HUDs react, popups form a
// stack with sorting orders of their own (10000, 10100, ...) that lowers the music and feeds the back key,
// top screens go above everything. Made once by the game root, which hands it the UI roots before the first
// screen opens. Main thread only; loads complete on later frames (or at once for a loaded template).
class UISystem {
 public:
  static constexpr const char* STR_SORTINGLAYER_PAGE = "Page";
  static constexpr const char* STR_SORTINGLAYER_POPUP = "Popup";
  static constexpr const char* STR_SORTINGLAYER_TOP = "Top";
  static constexpr int START_PAGE_SORTING_NUMBER = 100;
  static constexpr int START_POPUP_SORTING_NUMBER = 10000;
  static constexpr int START_TOP_SORTING_NUMBER = 20000;
  static constexpr int POPUP_SORTING_STEP = 100;
  // Music volume while a popup is open, relative to the configured volume of the current music.
  static constexpr float POPUP_BGM_VOLUME_RATE = 0.8f;
  // Devices with at most this much memory release popups opened without caching when they close.
  static constexpr int CACHE_MEMORY_LIMIT_MB = 2000;

  UISystem();
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // ---- opening and finding screens

  // Shows the screen of class T, loading it first when needed; `OnLoad` gets it once it is shown, `OnClose`
  // runs when it starts to hide. Requests made while T is loading are kept and run, in order, when it is
  // loaded; a template that fails to load is logged, the requests are dropped and the next open tries again.
  // `caching` keeps a popup loaded after it closes on a device that releases popups. An event stage above
  // 10000 picks the class's UIEventPath, filled with the stage.
  template <class T>
  void OpenUI(std::function<void(T*)> OnLoad = {}, std::function<void()> OnClose = {}, bool caching = false,
              int targetEventStage = -1) {
    std::function<void(UIBase*)> onLoad;
    if (OnLoad) onLoad = [f = std::move(OnLoad)](UIBase* screen) { f(static_cast<T*>(screen)); };
    Open(UIScreenTypeOf<T>(), {std::move(onLoad), std::move(OnClose), caching}, targetEventStage);
  }
  // The loaded T; null while it is loading or absent, and then `onLoadWait`, when given, runs with the screen
  // the next time a T is shown.
  template <class T>
  T* GetUI(std::function<void(UIBase*)> onLoadWait = {}) {
    return static_cast<T*>(Get(UIScreenTypeOf<T>(), std::move(onLoadWait)));
  }
  // The key of T's template; empty when T declares none.
  template <class T>
  static std::string GetUIPath() {
    const UIPathAttribute* path = UIPathOf<T>();
    return path ? std::string(path->Path()) : std::string();
  }
  // Loads T's template without showing it, when T is neither loaded nor loading; `OnLoad` runs once it is.
  template <class T>
  void PreLoadUI(std::function<void()> OnLoad = {}) {
    PreLoadUI(UIScreenTypeOf<T>(), std::move(OnLoad));
  }
  void PreLoadUI(const UIScreenType& type, std::function<void()> OnLoad);
  // Whether a popup of the stack is a T.
  template <class T>
  bool isOpenUI() const {
    return IsOpen(UIScreenTypeOf<T>());
  }
  // The newest popup of the stack; null when there is none.
  UIBase* GetOpenPopupLastUI() const;
  int GetOpenPopupCount() const { return static_cast<int>(openPopupList_.size()); }
  // The objects of the loaded screens that are active, in the order the screens were first requested.
  std::vector<engine::GameObject*> GetOpendedUI() const;
  // No floating widget roots, no popups and no registered screen actions.
  bool IsClear() const;

  // ---- closing and unloading

  template <class T>
  void CloseUI() {
    if (UIBase* screen = Loaded(UIScreenTypeOf<T>())) screen->Hide();
  }
  // Hides every popup, oldest first; the stack is empty at once, while each hide completes on its own.
  void ClosePopupAll();
  // The back key: hides the newest popup unless it forbids it or the back key is disabled.
  void ClosePopupBackBtn();
  // Releases T's instance (or stops waiting for its load) and forgets it.
  template <class T>
  void UnLoadUI() {
    UnLoad(UIScreenTypeOf<T>());
  }
  // Releases every screen and floating widget and clears the stacks (a scene change or a data reload).
  void UnLoadUIAll();

  // ---- floating world widgets
  // The widgets of one class share a root object named after the class, under the world canvas, the world
  // progress root or the main UI root (as the class's FloatUIPath says), so that whole kinds of widgets are
  // shown, hidden and layered together. A root is made with the first widget of its class and stays, with its
  // widgets, until UnLoadUIAll; the widgets themselves are removed by their owners. A class without a key gets
  // nothing; the operations on a class without a root do nothing.

  // Makes a new widget of class T under T's root and hands it to `onSuccess` once it is loaded. With `caching`,
  // T's first widget, when there is one, is handed over at once instead and T's root moves over its siblings
  // (until the next root made re-applies the depth order). `scale` scales the root, so it counts only for the
  // load that makes the root. A load still in flight at UnLoadUIAll is dropped when it arrives.
  template <FloatingWidget T>
  void LoadFloatingUI(std::function<void(T*)> onSuccess = {}, bool caching = false, float scale = 1.0f) {
    std::function<void(IFloatingUI*)> done;
    if (onSuccess) done = [f = std::move(onSuccess)](IFloatingUI* widget) { f(static_cast<T*>(widget)); };
    LoadFloating(FloatingUITypeOf<T>(), std::move(done), caching, scale);
  }
  // T's first widget; null when T has no root or the root has no widget.
  template <FloatingWidget T>
  engine::GameObject* GetFloatingUI() const {
    return FloatingChild(typeid(T), false);
  }
  // T's first active widget, in child order; null when none is active.
  template <FloatingWidget T>
  engine::GameObject* GetActiveFloatingUI() const {
    return FloatingChild(typeid(T), true);
  }
  // Shows or hides T's root, and with it every widget of T.
  template <FloatingWidget T>
  void SetFloatingUIActive(bool value) {
    SetFloatingActive(typeid(T), value);
  }
  // Shows or hides every root (the tutorial's skip hides all widgets at once).
  void SetFloatingUIActiveAll(bool value);
  // Shows or hides every widget of T but the one at index `exceptchild` (-1, or any index outside the widgets,
  // spares none).
  template <FloatingWidget T>
  void SetFloatingUITargetActive(bool value, int exceptchild) {
    SetFloatingTargetActive(typeid(T), value, exceptchild);
  }
  // Runs the hide transition of every widget of T but the one at index `exceptchild`.
  template <FloatingWidget T>
  void SetFloatingUITargetAniHide(int exceptchild) {
    SetFloatingTargetAniHide(FloatingUITypeOf<T>(), exceptchild);
  }
  // Moves T's root before its siblings (drawn under them) or after them (drawn over them).
  template <FloatingWidget T>
  void FloatingUIFirstDepth() {
    MoveFloatingRoot(typeid(T), true);
  }
  template <FloatingWidget T>
  void FloatingUILastDepth() {
    MoveFloatingRoot(typeid(T), false);
  }
  // Re-applies the depth order: the roots whose class has a FloatingDepth above 0 move to the end of their
  // parent's children in ascending depth, so a higher depth draws over a lower one under the same parent; roots
  // of depth 0 keep their places before them. Runs whenever a root is made.
  void UpdateFloatingUIDepth();

  // ---- sorting and HUD reactions

  // Puts T just above U: T keeps its own sorting to restore later, then takes U's layer and U's order + 99.
  template <class T, class U>
  void FrontUIbyUI() {
    FrontUIbyUI(Loaded(UIScreenTypeOf<T>()), Loaded(UIScreenTypeOf<U>()));
  }
  template <class T>
  void RecoveryUIOrder() {
    if (UIBase* screen = Loaded(UIScreenTypeOf<T>())) screen->RecoverySortingData();
  }
  // To every registered screen action whose HudType holds `type`, in registration order.
  void ScreenAction(bool value, UIBase::HUDType type);
  void ScreenTopOn(bool value, UIBase::HUDType type);
  // Of the first registered screen action whose HudType holds `type`; false when there is none.
  bool IsScreenAction(UIBase::HUDType type) const;
  bool IsScreenTopOn(UIBase::HUDType type) const;

  // ---- set-up, locks and lists

  void SetMainUI(engine::Transform* root) { UIRootT_ = root; }
  void SetHudUI(engine::Transform* root) { HUDUIRootT_ = root; }
  void SetWorldProgressTrans(engine::Transform* root) { WorldProgressT_ = root; }
  void SetWorldBubbleTrans(engine::Transform* root) { WorldBubbleT_ = root; }
  void SetWorldCanvas(engine::Canvas* canvas);
  // The full-screen object that blocks input while a screen is being shown.
  void SetLockScreen(engine::GameObject* lockScreen);
  engine::Transform* UIRootT() const { return UIRootT_.Get(); }
  // Shows or hides the HUD parts for the screens now open.
  void calculateHUDAction();
  engine::Transform* HUDUIRootT() const { return HUDUIRootT_.Get(); }
  engine::Canvas* WorldCanvas() const;
  engine::Transform* WorldProgressT() const { return WorldProgressT_.Get(); }
  engine::Transform* WorldBubbleT() const { return WorldBubbleT_.Get(); }
  engine::GameObject* LockScreen() const { return LockScreen_.Get(); }

  void SetCacheType(bool value) { cacheMode_ = value; }
  // Whether a device keeps popups loaded after they close: more than 2000 MB of memory.
  static bool CacheModeFor(int systemMemoryMB) { return systemMemoryMB > CACHE_MEMORY_LIMIT_MB; }
  // SetCacheType by this device's memory.
  void SetCacheTypeForDevice();

  // On: the input lock stays up until turned off. Off: down now, also for the screens being shown.
  void SetLock(bool value);
  void BackButtonEnabled() { backButtonEnable_ = true; }
  void AddLocalizeRefresh(ILocalizeRefresh* item);
  void RemoveLocalizeRefresh(ILocalizeRefresh* item);
  // The registered components that still exist, to refresh after a language change.
  std::vector<ILocalizeRefresh*> RefreshComponentList() const;

  // Debug: hides every loaded screen; AllUIShow brings back the pages and in-game screens (not loading ones).
  void AllUIHide();
  void AllUIShow();

  // ---- state

  // Open requests whose load or show is pending; the game root's quiet-screen queue waits for 0.
  int loadCount() const { return loadCount_; }
  bool CheatHide() const { return CheatHide_; }
  bool cacheMode() const { return cacheMode_; }
  bool backButtonEnable() const { return backButtonEnable_; }
  // The popup stack, oldest first (a popup gone or deactivated without hiding stays until the next sort).
  const std::vector<engine::Ref<UIBase>>& openPopupList() const { return openPopupList_; }
  // The registered screen actions that still exist, in registration order.
  std::vector<IScreenAction*> screenActionList() const;

  // Floating widget roots by widget class; filled by the floating widget loader, emptied by UnLoadUIAll.
  std::unordered_map<std::type_index, engine::Ref<engine::GameObject>> cachedIngameUITrans;

 private:
  struct OpenRequest {
    std::function<void(UIBase*)> onLoad;
    std::function<void()> onClose;
    bool caching = false;
  };
  // An instantiation in flight and what waits for it.
  struct PendingLoad {
    std::vector<OpenRequest> requests;
    bool preload = false;
    std::function<void()> onPreload;
  };
  struct Entry {
    engine::Ref<UIBase> screen;
    std::shared_ptr<PendingLoad> load;  // set while loading
    uint64_t order = 0;
  };
  enum class Parent { Main, Hud, World };
  struct ScreenActionEntry {
    engine::Ref<UIBase> screen;
    IScreenAction* action;
  };
  struct LocalizeEntry {
    ILocalizeRefresh* item;
    engine::Ref<engine::Object> object;  // set when the item is an engine object, whose death it follows
    bool isObject;
  };

  void Open(const UIScreenType& type, OpenRequest request, int targetEventStage);
  UIBase* Get(const UIScreenType& type, std::function<void(UIBase*)> onLoadWait);
  UIBase* Loaded(const UIScreenType& type) const;
  bool IsOpen(const UIScreenType& type) const;
  void UnLoad(const UIScreenType& type);
  void FrontUIbyUI(UIBase* front, UIBase* behind);

  void StartLoad(const UIScreenType& type, const std::shared_ptr<PendingLoad>& load, const std::string& key,
                 Parent parent);
  void OnLoaded(const UIScreenType& type, const std::shared_ptr<PendingLoad>& load, engine::GameObject* object,
                Parent parent);
  void Complete(const UIScreenType& type, OpenRequest request);
  void PopupClose(const UIScreenType& type, bool caching, const std::function<void()>& onClose,
                  const engine::Ref<UIBase>& screen, int backButtonCallback);
  void calculatePopupSortingOrder();
  // The back key follows the newest popup: usable when there is none or its show has ended.
  void RefreshBackButton();
  void ApplyPopupMusic(bool popupOpen);
  UIBase* NewestPopup() const;
  bool RemoveFromStack(const UIBase* screen);
  void RemoveScreenAction(int screenId);
  void FireLoadWaits(const UIScreenType& type, UIBase* screen);

  void LoadFloating(const FloatingUIType& type, std::function<void(IFloatingUI*)> onSuccess, bool caching,
                    float scale);
  void OnFloatingLoaded(const FloatingUIType& type, engine::GameObject* object, float scale,
                        const std::function<void(IFloatingUI*)>& onSuccess);
  engine::GameObject* FloatingRoot(std::type_index id) const;
  engine::GameObject* CreateFloatingRoot(const FloatingUIType& type, float scale);
  engine::GameObject* FloatingChild(std::type_index id, bool activeOnly) const;
  void SetFloatingActive(std::type_index id, bool value);
  void SetFloatingTargetActive(std::type_index id, bool value, int exceptchild);
  void SetFloatingTargetAniHide(const FloatingUIType& type, int exceptchild);
  void MoveFloatingRoot(std::type_index id, bool first);
  // Releases every widget and destroys every root.
  void UnLoadFloatingUIAll();

  void HoldLock(UIBase* screen);
  void DropLockHolder(int screenId);
  void ApplyLock();

  // Wraps a callback that screens keep, so that it does nothing once the manager is gone.
  template <class F>
  auto Guarded(F f) {
    return [alive = std::weak_ptr<char>(alive_), f = std::move(f)](auto&&... args) {
      if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
    };
  }

  int loadCount_ = 0;
  bool CheatHide_ = false;
  engine::Ref<engine::Transform> UIRootT_;
  engine::Ref<engine::Transform> HUDUIRootT_;
  engine::Ref<engine::Canvas> WorldCanvas_;
  engine::Ref<engine::Transform> WorldProgressT_;
  engine::Ref<engine::Transform> WorldBubbleT_;
  engine::Ref<engine::GameObject> LockScreen_;
  std::unordered_map<std::type_index, Entry> cachedUIs_;
  std::vector<engine::Ref<UIBase>> openPopupList_;
  std::vector<ScreenActionEntry> screenActionList_;
  bool cacheMode_ = true;
  // Wait callbacks by the screen class they wait for.
  std::unordered_map<std::type_index, std::vector<std::function<void(UIBase*)>>> loadWaits_;
  bool backButtonEnable_ = true;
  std::vector<LocalizeEntry> RefreshComponentList_;

  std::vector<int> lockHolders_;  // screens being shown that hold the input lock
  bool manualLock_ = false;
  uint64_t nextOrder_ = 1;
  // The widget class of each root, for its depth.
  std::unordered_map<std::type_index, const FloatingUIType*> floatingTypes_;
  // Counts UnLoadUIAll calls, so that a widget loaded before one of them is not attached after it.
  uint64_t floatingGeneration_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Kestrune
