#pragma once

// Small shared steps of the seasonal pages and popups: the game's systems, the stage record, texts, sprites.

#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class GameRoot;
class SeasonalStageData;
class SeasonalSystem;
class Tables;

namespace seasonalui {

GameRoot* Root();
SeasonalSystem* Seasonal();
const Tables* DesignTables();
// The stage record of the running theme; null outside it.
SeasonalStageData* Stage();
// The stage's elixir; 0 without a stage.
engine::BigInteger Elixir();
// The player's gems.
engine::BigInteger Gems();
// The current theme's `theme`; -1 without one.
int ThemeIndex();

inline std::string Loc(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
template <class... A>
std::string Fmt(const std::string& key, const A&... args) {
  return LocalizeExtension::GetFormat(Config::Localize(), key, args...);
}

void SetText(engine::Text* text, const std::string& value);
inline void SetText(const engine::Ref<engine::Text>& text, const std::string& value) { SetText(text.Get(), value); }
void SetTextColor(engine::Text* text, const std::string& colorKey);
void SetSprite(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite);
inline void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
  SetSprite(image.Get(), sprite);
}
std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name);
void SetButtonShown(engine::Button* button, bool shown);
inline void SetButtonShown(const engine::Ref<engine::Button>& button, bool shown) { SetButtonShown(button.Get(), shown); }
void SetInteractable(engine::Button* button, bool on);
inline void SetInteractable(const engine::Ref<engine::Button>& button, bool on) { SetInteractable(button.Get(), on); }
// The `value` of a Seasonal_Define row; `fallback` when the row is missing.
int DefineValue(const std::string& key, int fallback);

}  // namespace seasonalui
}  // namespace Kestrune
