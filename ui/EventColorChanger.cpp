/*
 * Recolours the image or text on its own object from one entry of a serialized list, looked up in
 * the config by key. Awake does this once, and OnEnable repeats it when ChangeOnEnable is set.
 */
#include "ui/EventColorChanger.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(EventColorChanger);
ENGINE_DEFINE_FIELDS(EventColorChanger) {
  fields.Add("eventDatas", &EventColorChanger::eventDatas)
      .Add("force", &EventColorChanger::force)
      .Add("useLastReward", &EventColorChanger::useLastReward)
      .Add("ChangeOnEnable", &EventColorChanger::ChangeOnEnable);
}
ENGINE_DEFINE_FIELDS(EventColorChanger::EventData) {
  fields.Add("eventIdx", &EventColorChanger::EventData::eventIdx)
      .Add("colorKey", &EventColorChanger::EventData::colorKey);
}

void EventColorChanger::Awake() { Change(); }

void EventColorChanger::OnEnable() {
  if (ChangeOnEnable) Change();
}

void EventColorChanger::Change() {
  if (!force && GameSystems::Current().CurGameType != GameType::Seasonal) return;
  Config* config = Config::Instance();
  if (!config) return;
  for (const EventData& entry : eventDatas) {
    // The first entry with this index decides: a second one is not read, and nothing is coloured
    // when none matches.
    if (entry.eventIdx != kEventIdx) continue;
    // The image wins, so an object with both keeps its text colour.
    if (auto* image = GetComponent<engine::Image>())
      image->SetColor(config->GetImageColor(entry.colorKey));
    else if (auto* text = GetComponent<engine::Text>())
      text->SetColor(config->GetTextColor(entry.colorKey));
    return;
  }
}

}  // namespace Kestrune
