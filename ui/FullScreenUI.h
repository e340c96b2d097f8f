#pragma once

#include "core/ui/UIBase.h"

namespace Kestrune {

// The base of the pages that cover the whole academy view: the current mode's world camera is off while one is
// shown, so the world is not drawn behind it. There is no count of shown pages: every show switches the camera
// off and every hide switches it on again. The camera goes off once the show has finished and comes back when
// hiding starts, so the world shows behind the page's hide animation.
class FullScreenUI : public UIBase {
  ENGINE_TYPE(FullScreenUI, UIBase)

 public:
  FullScreenUI();

  void OnShowAfter() override;
  void Hide() override;

 private:
  // The current mode's world camera, when there is a mode with a camera.
  static void SetWorldCamera(bool enabled);
};

}  // namespace Kestrune
