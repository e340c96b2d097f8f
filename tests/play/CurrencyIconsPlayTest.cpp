// Each currency of the shipped data shows one icon wherever it is drawn: the currency table's image, found in
// the common atlas, is the one the reward icons give; the coins that fly from the world to the HUD and the world
// bubbles that show a currency show that same key for the currency they stand for, checked one by one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "academy/world/InGameOpenClassUI.h"
#include "core/config/Config.h"
#include "core/effects/EffectKeys.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "ui/CurrencyEffect.h"

namespace Kestrune {
namespace {

constexpr const char* kCurrencyIconPrefix = "Icon_Currency_";

// The names of the currency icons the images under `object` show.
std::vector<std::string> CurrencyIconsUnder(engine::GameObject* object) {
  std::vector<std::string> names;
  if (!object) return names;
  for (engine::Image* image : object->GetComponentsInChildren<engine::Image>(true))
    if (const engine::Sprite* sprite = image->sprite(); sprite && sprite->name().starts_with(kCurrencyIconPrefix))
      names.push_back(sprite->name());
  return names;
}

engine::GameObject* Instantiate(boottest::GameBoot& game, const std::string& key) {
  auto op = engine::AssetStore::InstantiateAsync(key);
  EXPECT_TRUE(game.host.StepUntil([&] { return op.IsDone(); }, 60)) << key;
  EXPECT_NE(op.Result(), nullptr) << key << ": " << op.error();
  return op.Result();
}

TEST(CurrencyIconsPlay, EachCurrencyShowsItsOneIconInTheWorldBubblesAndFlights) {
  boottest::TempFolder folder{"kr_currency_icons_play"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  Config& config = *Config::Instance();
  const Currency* table = game.root()->Tables().GetTable<Currency>();
  ASSERT_TRUE(table && !table->DataList().empty());
  auto keyOf = [&](int currency) {
    const CurrencyData* row = table->GetData(currency);
    return row ? row->currency_image() : std::string("(no Currency row ") + std::to_string(currency) + ")";
  };

  // The table, row by row: one key a currency, in the common atlas, the same sprite as every reward icon gives.
  std::set<std::string> keys;
  for (const auto& row : table->DataList()) {
    SCOPED_TRACE("currency " + std::to_string(row->index()) + " " + row->currency_image());
    EXPECT_TRUE(keys.insert(row->currency_image()).second) << "two currencies share an icon";
    const auto sprite = config.GetCurrencyImg(row->index(), false);
    ASSERT_NE(sprite, nullptr) << "not in the common atlas";
    EXPECT_EQ(sprite->name(), row->currency_image());
    // The minigame's ticket shows the running minigame's own icon in rewards.
    if (row->index() != Config::IdMiniGame) {
      EXPECT_EQ(ProjectUtility::GetRewardIconImg(Config::RewardType::Currency, row->index()), sprite);
    }
  }

  // The coins that fly to the HUD: every group shows its own currency's icon, nothing else.
  engine::GameObject* coins = Instantiate(game, EffectKeys::CurrencyEffect.Path);
  ASSERT_NE(coins, nullptr);
  const CurrencyEffect* flight = coins->GetComponent<CurrencyEffect>();
  ASSERT_NE(flight, nullptr);
  ASSERT_FALSE(flight->itemList.empty());
  for (const CurrencyEffect::CurrencyEffectInfo& group : flight->itemList) {
    SCOPED_TRACE("coin group of currency " + std::to_string(group.ID));
    const std::vector<std::string> shown = CurrencyIconsUnder(group.Obj.Get());
    EXPECT_FALSE(shown.empty());
    for (const std::string& name : shown) EXPECT_EQ(name, keyOf(group.ID));
  }
  engine::Destroy(coins);
  engine::GameObject* seasonalCoins = Instantiate(game, EffectKeys::CurrencyEffectSeasonal.Path);
  ASSERT_NE(seasonalCoins, nullptr);
  const auto* seasonal = seasonalCoins->GetComponent<CurrencyEffectSeasonal>();
  ASSERT_NE(seasonal, nullptr);
  const struct {
    engine::GameObject* group;
    int currency;
  } seasonalGroups[] = {{seasonal->GemItem.Get(), Config::IdCash},
                        {seasonal->MoneyItem.Get(), Config::IdSeasonalMoney},
                        {seasonal->PotionItem.Get(), Config::IdSeasonalMaterial}};
  for (const auto& g : seasonalGroups) {
    SCOPED_TRACE("seasonal coin group of currency " + std::to_string(g.currency));
    const std::vector<std::string> shown = CurrencyIconsUnder(g.group);
    EXPECT_FALSE(shown.empty());
    for (const std::string& name : shown) EXPECT_EQ(name, keyOf(g.currency));
  }
  engine::Destroy(seasonalCoins);

  // The world bubbles that show a currency, each the one it stands for: a class's opening price in gold, the
  // legendary manager's gift of gems.
  const struct {
    std::string key;
    int currency;
  } bubbles[] = {{std::string(InGameOpenClassUI::FloatUIPath.Path()), Config::IdMoney},
                 {std::string(InGameLegendManagerBubbleBtn::FloatUIPath.Path()), Config::IdCash}};
  std::set<std::string> known;
  for (const auto& b : bubbles) {
    SCOPED_TRACE(b.key);
    known.insert(std::filesystem::path(b.key).filename().string());
    engine::GameObject* bubble = Instantiate(game, b.key);
    ASSERT_NE(bubble, nullptr);
    const std::vector<std::string> shown = CurrencyIconsUnder(bubble);
    EXPECT_FALSE(shown.empty()) << "the bubble shows no currency icon";
    for (const std::string& name : shown) EXPECT_EQ(name, keyOf(b.currency));
    engine::Destroy(bubble);
  }
  // No other world bubble names a currency icon that the list above does not judge.
  for (const auto& entry : std::filesystem::directory_iterator(boottest::ShippedData() / "UI" / "InGame")) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find(kCurrencyIconPrefix) != std::string::npos) {
      EXPECT_TRUE(known.contains(entry.path().stem().string()))
          << entry.path().filename() << " shows a currency icon this test does not check";
    }
  }
}

}  // namespace
}  // namespace Kestrune
