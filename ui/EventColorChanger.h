#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// The seasonal look of an image or a text: in the seasonal game (or always, with `force`) the entry of the
// event 10001 gives the object's image its image colour, or else its text its text colour.
class EventColorChanger : public engine::Behaviour {
  ENGINE_TYPE(EventColorChanger, engine::Behaviour)
  ENGINE_FIELDS(EventColorChanger)

 public:
  static constexpr int kEventIdx = 10001;

  struct EventData {
    ENGINE_FIELDS(EventData)
   public:
    int eventIdx = 0;
    std::string colorKey;
  };
  std::vector<EventData> eventDatas;
  bool force = false;
  bool useLastReward = false;
  bool ChangeOnEnable = false;

  void Change();

 protected:
  void Awake() override;
  void OnEnable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
