#pragma once

#include <concepts>
#include <string_view>

#include "core/ui/UIKeys.h"

namespace Kestrune {

// What a screen or floating-widget class says about itself, as static constants of the class. A subclass sees
// its base's constants unless it declares its own, and every value is fixed at compile time.
//
// Game classes take their key from the key list (core/ui/UIKeys.h) by their own name:
//
//   class PopupExit : public UIBase {
//     ENGINE_TYPE(PopupExit, UIBase)
//    public:
//     KR_UI_PATH(PopupExit);                 // "UI/Popup/PopupExit"
//   };
//   class InGameTextUI : public InGameFloatingUI {
//     ENGINE_TYPE(InGameTextUI, InGameFloatingUI)
//    public:
//     KR_FLOATING_UI_PATH(InGameTextUI);     // "UI/InGame/InGameTextUI", world canvas, depth 3
//   };
//
// A key may also be written out, for classes outside the list (test screens):
//
//   static constexpr UIPathAttribute UIPath{"UI/Popup/PopupFixture"};
//   static constexpr UIPathAttribute UIPath{"UI/Page/PageFixtureHud", true};
//   static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/FixtureUI", true};
//   static constexpr FloatingDepthAttribute FloatingDepth{3};
//
// A class whose name is in the list must end up with the listed values however they were declared, or the
// screen manager's lookups (UIPathOf<T>() and the others below) do not compile for it.

// Key of a screen's object template. `hud`: placed under the HUD root; `world`: under the world canvas;
// neither: under the main UI root.
class UIPathAttribute {
 public:
  constexpr explicit UIPathAttribute(std::string_view path, bool hud = false, bool world = false)
      : path_(path), hud_(hud), world_(world) {}
  constexpr explicit UIPathAttribute(const UIKeys::ScreenKey& key)
      : path_(key.path), hud_(key.hud), world_(key.world) {}
  constexpr std::string_view Path() const { return path_; }
  constexpr bool Hud() const { return hud_; }
  constexpr bool World() const { return world_; }

 private:
  std::string_view path_;
  bool hud_;
  bool world_;
};

// Key pattern of an event screen: "{0}" is filled with the event stage number (above 10000).
class UIEventPathAttribute {
 public:
  constexpr explicit UIEventPathAttribute(std::string_view path) : path_(path) {}
  constexpr std::string_view Path() const { return path_; }

 private:
  std::string_view path_;
};

// Key of a floating world widget. `world`: its root goes under the world canvas; `progress`: under the world
// progress root; neither: under the main UI root.
class FloatUIPathAttribute {
 public:
  constexpr explicit FloatUIPathAttribute(std::string_view path, bool world = false, bool progress = false)
      : path_(path), world_(world), progress_(progress) {}
  constexpr explicit FloatUIPathAttribute(const UIKeys::FloatingKey& key)
      : path_(key.path),
        world_(key.parent == UIKeys::FloatParent::World),
        progress_(key.parent == UIKeys::FloatParent::Progress) {}
  constexpr std::string_view Path() const { return path_; }
  constexpr bool World() const { return world_; }
  constexpr bool Progress() const { return progress_; }

 private:
  std::string_view path_;
  bool world_;
  bool progress_;
};

// Draw order of a floating widget type's root; 0 means no ordering.
struct FloatingDepthAttribute {
  int depth = 0;
};

template <class T>
concept HasUIPath = requires {
  { T::UIPath } -> std::convertible_to<const UIPathAttribute&>;
};
template <class T>
concept HasUIEventPath = requires {
  { T::UIEventPath } -> std::convertible_to<const UIEventPathAttribute&>;
};
template <class T>
concept HasFloatUIPath = requires {
  { T::FloatUIPath } -> std::convertible_to<const FloatUIPathAttribute&>;
};
template <class T>
concept HasFloatingDepth = requires {
  { T::FloatingDepth } -> std::convertible_to<const FloatingDepthAttribute&>;
};

namespace detail {

template <class T>
constexpr std::string_view ClassNameOf() {
  if constexpr (requires { T::StaticTypeName(); }) return T::StaticTypeName();
  else return {};
}

// A listed screen class has exactly its listed key and placement, and no event key.
template <class T>
constexpr bool ScreenKeyAgrees() {
  constexpr std::string_view name = ClassNameOf<T>();
  if constexpr (!UIKeys::IsScreenType(name)) return true;
  else if constexpr (!HasUIPath<T> || HasUIEventPath<T>) return false;
  else return UIKeys::IsScreenKey(name, T::UIPath.Path(), T::UIPath.Hud(), T::UIPath.World());
}

// A listed widget class has exactly its listed key, root and depth.
template <class T>
constexpr bool FloatingKeyAgrees() {
  constexpr std::string_view name = ClassNameOf<T>();
  if constexpr (!UIKeys::IsFloatingType(name)) return true;
  else if constexpr (!HasFloatUIPath<T> || !HasFloatingDepth<T>) return false;
  else
    return UIKeys::IsFloatingKey(name, T::FloatUIPath.Path(), T::FloatUIPath.World(), T::FloatUIPath.Progress(),
                                 T::FloatingDepth.depth);
}

}  // namespace detail

// Holds for every class outside the key list, and for a listed class that declares its listed values.
template <class T>
concept AgreesWithUIKeys = detail::ScreenKeyAgrees<T>() && detail::FloatingKeyAgrees<T>();

// The class's constant, or null when it declares none.
template <class T>
  requires AgreesWithUIKeys<T>
constexpr const UIPathAttribute* UIPathOf() {
  if constexpr (HasUIPath<T>) return &T::UIPath;
  else return nullptr;
}
template <class T>
  requires AgreesWithUIKeys<T>
constexpr const UIEventPathAttribute* UIEventPathOf() {
  if constexpr (HasUIEventPath<T>) return &T::UIEventPath;
  else return nullptr;
}
template <class T>
  requires AgreesWithUIKeys<T>
constexpr const FloatUIPathAttribute* FloatUIPathOf() {
  if constexpr (HasFloatUIPath<T>) return &T::FloatUIPath;
  else return nullptr;
}
// 0 when the class declares no depth.
template <class T>
  requires AgreesWithUIKeys<T>
constexpr int FloatingDepthOf() {
  if constexpr (HasFloatingDepth<T>) return T::FloatingDepth.depth;
  else return 0;
}

}  // namespace Kestrune

// The listed key of a screen class, declared in the public part of the class as UIPath. `Class` is the class's
// own name (the one its ENGINE_TYPE gives); a name that is not listed, or another class's, does not compile.
#define KR_UI_PATH(Class)                                                                                 \
  static void KrUIPathNamesItsClass() {                                                                   \
    static_assert(::std::string_view(StaticTypeName()) == #Class, "KR_UI_PATH must name its own class"); \
  }                                                                                                       \
  static constexpr ::Kestrune::UIPathAttribute UIPath { ::Kestrune::UIKeys::Screen<#Class>() }

// The listed key, root and depth of a floating widget class, declared as FloatUIPath and FloatingDepth.
#define KR_FLOATING_UI_PATH(Class)                                                                      \
  static void KrFloatingUIPathNamesItsClass() {                                                         \
    static_assert(::std::string_view(StaticTypeName()) == #Class,                                       \
                  "KR_FLOATING_UI_PATH must name its own class");                                       \
  }                                                                                                     \
  static constexpr ::Kestrune::FloatUIPathAttribute FloatUIPath{::Kestrune::UIKeys::Floating<#Class>()}; \
  static constexpr ::Kestrune::FloatingDepthAttribute FloatingDepth { ::Kestrune::UIKeys::Floating<#Class>().depth }
