#pragma once

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Text;
}  // namespace engine

namespace Kestrune {

// How the one-time event works: its title names the running event, its text the event's points.
class PopupHelpinfoOnetime : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(PopupHelpinfoOnetime, UIBase)
  ENGINE_FIELDS(PopupHelpinfoOnetime)

 public:
  KR_UI_PATH(PopupHelpinfoOnetime);

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> gatherText;

  void RefreshText() override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
