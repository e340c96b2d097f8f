#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Kestrune {

// Lays its UI children out in a row (UIRePositionX) or a column (UIRePositionY), skipping inactive ones, and
// follows them: a child switched on or off re-lays the line within the frame after. The line can size its own
// rectangle to the laid-out length, and an enclosing line (a UIRePositionBase on the parent) follows in turn.
// The children are watched from the first frame on; a change in their number is noticed at the next lay-out,
// which watches the new set.
class UIRePositionBase : public engine::Behaviour {
  ENGINE_TYPE(UIRePositionBase, engine::Behaviour)
  ENGINE_FIELDS(UIRePositionBase)

 public:
  ~UIRePositionBase() override;

  // Distance of the first child from the origin.
  float startPadding = 0;
  // Gap before every child after the first.
  float spacing = 0;
  // Lays the children out from the last to the first.
  bool isReverse = false;
  // Resizes the own rectangle to the laid-out length.
  bool isSetSize = true;

  engine::Ref<engine::RectTransform> myRectTr;
  bool isInit = false;
  // The number of children when they were last watched.
  int childCount = 0;
  engine::SubscriptionGroup disposable;

  // Watches the children again when their number changed; the row and column also lay them out.
  virtual void UpdatePosition();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Lays the children out along `axis` (0: x, 1: y), towards +axis when `positive`.
  void LayOut(int axis, bool positive);

 private:
  struct Watched {
    engine::Ref<engine::GameObject> child;
    bool active;
  };
  void WatchChildren();
  void CheckWatched();

  std::vector<Watched> watched_;
};

}  // namespace Kestrune
