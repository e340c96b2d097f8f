/*
 * Gives the seasonal screens lookups and widget setters that put up with absent objects. The
 * game's systems are taken from GameSystems::Current first and from GameRoot when it has none.
 * Values read through them fall back to 0, -1 or the caller's default, and the text, sprite and
 * interactable setters skip a null widget, so callers need no checks of their own.
 */
#include "seasonal/screens/SeasonalScreenUtil.h"

#include "core/tables/SeasonalTables.h"
#include "core/tables/Seasonal_Define.h"
#include "core/tables/Tables.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune::seasonalui {

GameRoot* Root() { return GameRoot::GetInstance(); }

SeasonalSystem* Seasonal() {
  if (SeasonalSystem* s = GameSystems::Current().SeasonalSystem) return s;
  GameRoot* root = Root();
  return root ? &root->SeasonalSystem() : nullptr;
}

const Tables* DesignTables() { return Tables::Instance(); }

SeasonalStageData* Stage() {
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user)
    if (GameRoot* root = Root()) user = &root->UserData();
  // The pointer is borrowed from the user data's StageData and is good only while that holds the
  // same record; fetch it again rather than keeping it.
  return user && user->seasonalData ? user->seasonalData->StageData.get() : nullptr;
}

engine::BigInteger Elixir() {
  SeasonalStageData* stage = Stage();
  return stage ? stage->material.Value() : engine::BigInteger(0);
}

engine::BigInteger Gems() {
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!user)
    if (GameRoot* root = Root()) user = &root->UserData();
  return engine::BigInteger(user ? user->Cash.Value() : 0);
}

int ThemeIndex() {
  SeasonalSystem* seasonal = Seasonal();
  return seasonal && seasonal->ThemeTd ? seasonal->ThemeTd->theme() : -1;
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

void SetTextColor(engine::Text* text, const std::string& colorKey) {
  if (!text) return;
  if (Config* config = Config::Instance()) text->SetColor(config->GetTextColor(colorKey));
}

void SetSprite(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
  // Only a null image is skipped; an empty sprite is passed on as null.
  if (image) image->SetSprite(sprite.get());
}

std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name) {
  Config* config = Config::Instance();
  return config ? config->GetAtlasImg(atlas, name) : nullptr;
}

void SetButtonShown(engine::Button* button, bool shown) {
  KrUtility::SetActiveCheck(button ? button->gameObject() : nullptr, shown);
}

void SetInteractable(engine::Button* button, bool on) {
  if (button) button->SetInteractable(on);
}

int DefineValue(const std::string& key, int fallback) {
  const Tables* tables = DesignTables();
  const auto* table = tables ? tables->GetTable<Seasonal_Define>() : nullptr;
  const Seasonal_DefineData* row = table ? table->GetData(key) : nullptr;
  // The fallback also covers the time when the tables, or this table, are not there, so a caller
  // cannot tell that from a missing row.
  return row ? row->value() : fallback;
}

}  // namespace Kestrune::seasonalui
