#pragma once

#include <concepts>
#include <string_view>

namespace Kestrune {

// What a screen or floating-widget class says about itself, as static constants of the class. A subclass sees
// its base's constants unless it declares its own, and every value is fixed at compile time:
//
//   class PopupExit : public UIBase {
//     ENGINE_TYPE(PopupExit, UIBase)
//    public:
//     static constexpr UIPathAttribute UIPath{"UI/Popup/PopupExit"};
//   };
//   class HUDTotal : public UIBase { ... static constexpr UIPathAttribute UIPath{"UI/Page/HUDTotal", true}; };
//   class InGameTextUI : public InGameFloatingUI {
//     ...
//     static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/InGameTextUI", true};
//     static constexpr FloatingDepthAttribute FloatingDepth{3};
//   };

// Key of a screen's object template. `hud`: placed under the HUD root; `world`: under the world canvas;
// neither: under the main UI root.
class UIPathAttribute {
 public:
  constexpr explicit UIPathAttribute(std::string_view path, bool hud = false, bool world = false)
      : path_(path), hud_(hud), world_(world) {}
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

// The class's constant, or null when it declares none.
template <class T>
constexpr const UIPathAttribute* UIPathOf() {
  if constexpr (HasUIPath<T>) return &T::UIPath;
  else return nullptr;
}
template <class T>
constexpr const UIEventPathAttribute* UIEventPathOf() {
  if constexpr (HasUIEventPath<T>) return &T::UIEventPath;
  else return nullptr;
}
template <class T>
constexpr const FloatUIPathAttribute* FloatUIPathOf() {
  if constexpr (HasFloatUIPath<T>) return &T::FloatUIPath;
  else return nullptr;
}
// 0 when the class declares no depth.
template <class T>
constexpr int FloatingDepthOf() {
  if constexpr (HasFloatingDepth<T>) return T::FloatingDepth.depth;
  else return 0;
}

}  // namespace Kestrune
