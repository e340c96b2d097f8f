#pragma once

#include <functional>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace Kestrune {

// The version gate's popup: this build is older than the one the design data asks for. Not forced, it can be
// hidden (start-up goes on); forced, it only offers the update link.
class PopupUpdatePlease : public UIBase {
  ENGINE_TYPE(PopupUpdatePlease, UIBase)
  ENGINE_FIELDS(PopupUpdatePlease)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupUpdatePlease"};
  // Above every other popup.
  static constexpr int SortingOrder = 30001;

  engine::Ref<engine::Button> hideBtn;
  engine::Ref<engine::Button> updateBtn;
  // Told true when the player hides the popup.
  std::function<void(bool)> action;

  // Shows the hide and close buttons only when not forced; a forced popup cannot be closed by the back key
  // either.
  void Init(bool isForce, std::function<void(bool)> callback);
  void OnClickHide() { Hide(); }
  // Opens the update link and leaves the popup open.
  void GoUpdate();
  // Every way of hiding (the buttons, the back key) goes on with start-up, unless the popup is forced.
  void Hide() override;
  bool IsForce() const { return isForce_; }

 protected:
  void Awake() override;

 private:
  bool isForce_ = false;
};

}  // namespace Kestrune
