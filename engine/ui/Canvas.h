#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ParentChangeReceiver.h"
#include "engine/ui/CanvasCamera.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
ENGINE_ENUM_NAMES(RenderMode, {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                  {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"WorldSpace", RenderMode::WorldSpace})

// The order of sorting layers, by name: a later layer is drawn over (and hit before) an earlier one. The
// default order is "Default", "Page", "Popup", "Top"; an unknown name counts as "Default". Each engine starts
// with the default.
class SortingLayer {
 public:
  static int GetLayerValueFromName(const std::string& name);
  static const std::vector<std::string>& layers();
  static void SetLayers(std::vector<std::string> names);
};

// The root of drawn UI. A root canvas (no enabled canvas above it) in screen space fits the screen: its
// rectangle is the screen size divided by the scale factor, with the scale factor as its scale, so that in
// overlay mode world units are screen pixels. In camera mode it sits `planeDistance` in front of its camera
// (overlay behaviour when it has none); in world space it is placed like any object. Nested canvases are drawn
// with their root unless they override sorting; sorting is by layer, then order (see EventSystem for hits).
// A canvas fitted while it was a root (a screen made with no parent, then moved under the UI root) gets its own
// layout back once a canvas is above it, so that it is laid out in its new parent like any child.
class Canvas : public Behaviour, public ParentChangeReceiver {
  ENGINE_TYPE(Canvas, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(Canvas)

 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // The camera of a camera-mode or world-space canvas (a component that implements CanvasCamera).
  Component* worldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Component* camera);
  CanvasCamera* eventCamera() const;
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);

  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  float scaleFactor() const { return scaleFactor_; }
  // Set by a canvas scaler on the same object; 1 without one.
  void SetScaleFactor(float factor);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose layer and order this one is drawn by: itself when it is a root or overrides sorting.
  const Canvas* sortingCanvas() const;
  // The number of its enabling (later enabled canvases win ties in sorting).
  int enableOrder() const { return enableOrder_; }

  // Fits the root canvas to the screen again (the canvas update does it when the screen or scaler changes).
  void FitToScreen();
  // Runs the canvas update now: queued layouts, then the fit of root canvases.
  static void ForceUpdateCanvases();
  // Enabled canvases, in order of enabling.
  static const std::vector<Canvas*>& allCanvases();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  friend struct UiState;
  // What the rectangle held before the screen first drove it.
  struct OwnLayout {
    Vector2 anchorMin, anchorMax, pivot;
    Vector3 anchoredPosition;
    Vector2 sizeDelta;
    Vector3 scale;
    Quaternion rotation;
  };
  std::optional<OwnLayout> ownLayout_;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Component> worldCamera_;
  float planeDistance_ = 100;
  bool overrideSorting_ = false;
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  float referencePixelsPerUnit_ = 100;
  int enableOrder_ = 0;
  unsigned fittedVersion_ = 0;
};

// Finds the point of a screen point in a rectangle's local space. `camera` is the canvas's camera (null for an
// overlay canvas, whose world units are pixels). False when no point can be found.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const CanvasCamera* camera,
                                        Vector2& localPoint);
// Whether the screen point falls in the rectangle.
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const CanvasCamera* camera);
// The screen point of a world point: itself for overlay canvases (camera null).
Vector2 WorldToScreenPoint(const CanvasCamera* camera, Vector3 world);

}  // namespace engine
