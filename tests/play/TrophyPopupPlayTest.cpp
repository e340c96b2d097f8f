// The upgrade popup of an unlocked trophy as the player meets it: the price discounted by the trophy-cost trophy,
// the button off while the material falls short and the greyed button asking for the rest, the step up with the
// stat readers following, and nothing more to buy at the last level.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "play/GoldenImage.h"
#include "play/PlayDriver.h"
#include "player/TrophyData.h"
#include "player/UserDataSystem.h"
#include "progression/PopupTrophy.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupLackCurrency.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using Trophy = TrophySystem::TrophyType;

int64_t LastTrophyLevel() {
  int64_t level = -1;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_trophy")
      for (const KrParameter& p : e.parameters)
        if (p._key == "trophy_lv") level = p._value;
  return level;
}

TEST(TrophyPopupPlay, TheDiscountedStepIsBoughtWithMaterialAndTheLastLevelSellsNothing) {
  PlayDriver play("kr_trophy_popup", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .more = [](GameRoot& root) {
                            auto& saved = root.UserData().Trophydatas;
                            saved.at(1)->Level.SetValue(9);
                            saved.at(10)->Level.SetValue(5);  // 10 % off trophy steps
                          }}));
  GameRoot& root = play.root();
  UserDataSystem& user = root.UserData();
  const int mat = static_cast<int>(Config::CurrencyID::TrophyMat);
  user.SetReward(Config::TypeCurrency, mat, BigInteger(40 - user.Trophymat.Value()), true);

  PopupTrophy* popup = nullptr;
  play.ui().OpenUI<PopupTrophy>([&popup](PopupTrophy* p) {
    popup = p;
    p->Init(1);
  });
  ASSERT_TRUE(play.StepUntil([&] { return popup != nullptr; }));
  play.StepSeconds(0.6);
  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  std::string error;
  EXPECT_TRUE(play.Renderer()->SaveScreenshot(dump / "trophy-popup.png", &error)) << error;
  // Level 9's step costs 45; 45 - 45 * 10 / 100 = 41.
  EXPECT_EQ(popup->price, 41);
  EXPECT_EQ(popup->priceText->text(), "41");
  EXPECT_FALSE(popup->upBtn->IsInteractable());
  popup->OnClickUpgrade();
  PopupLackCurrency* lack = play.UntilShown<PopupLackCurrency>();
  EXPECT_NE(lack, nullptr) << "the greyed button asks for the missing material";
  EXPECT_EQ(user.Trophydatas.at(1)->Level.Value(), 9);
  if (lack) play.ui().CloseUI<PopupLackCurrency>();
  play.StepSeconds(0.6);

  KrAnalyticsProp::ClearRecord();
  user.SetReward(Config::TypeCurrency, mat, BigInteger(60), true);
  EXPECT_TRUE(popup->upBtn->IsInteractable());
  popup->OnClickUpgrade();
  EXPECT_EQ(user.Trophydatas.at(1)->Level.Value(), 10);
  EXPECT_EQ(user.Trophymat.Value(), 59);
  EXPECT_EQ(root.TrophySystem().GetValueTrophy(Trophy::Main_Reward_Room), 20);
  EXPECT_EQ(LastTrophyLevel(), 10);

  // The last level's row costs -1: no step to buy, whatever the buttons say.
  EXPECT_EQ(popup->nextTd, nullptr);
  popup->OnClickUpgrade();
  EXPECT_EQ(user.Trophydatas.at(1)->Level.Value(), 10);
  EXPECT_EQ(user.Trophymat.Value(), 59);
}

}  // namespace
}  // namespace Kestrune
