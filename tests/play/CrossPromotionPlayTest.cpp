// The cross-promotion page as a player meets it on the shipped data: the HUD's button opens it on the tycoon
// list, this game's own row has no cell, a link opened and the player back in the game pays the opener's gems
// once for a pre-registered app (or an installed one), and a later page shows those apps as rewarded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/CrossPromotionTables.h"
#include "core/ui/UISystem.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "services/CrossPromotionComponent.h"
#include "services/PageCrossPromotion.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

struct InstalledApps {
  ~InstalledApps() { AppInstaller::installed.clear(); }
};

PageCrossPromotion* OpenFromTheHud(PlayDriver& play) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  if (!hud || !hud->HUDMaterial) return nullptr;
  if (!play.Tap(hud->HUDMaterial->crossPromotionBtn.Get())) return nullptr;
  PageCrossPromotion* page = play.UntilShown<PageCrossPromotion>();
  play.Step(4);
  return page;
}

// The cell of row `idx` and the row.
CrossPromotionComponent* CellOf(PageCrossPromotion& page, const std::string& name) {
  for (CrossPromotionComponent* cell : page.Cells())
    if (cell->textDesc && cell->textDesc->text() == "Go to " + name) return cell;
  return nullptr;
}

void LeaveAndComeBack() {
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
}

TEST(CrossPromotionPlay, AnOpenedLinkPaysOnReturnOncePerAppAndALaterPageShowsItRewarded) {
  InstalledApps apps;
  PlayDriver play("kr_cross_promotion", true);
  ASSERT_TRUE(play.Start({.stage = 1, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  UserDataSystem& user = play.root().UserData();
  PageCrossPromotion* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  play.StepSeconds(0.6);
  play.Shoot("cross_promotion.png");

  // Rows 2 and 3 share an order and keep the table's; this game's row 0 has no cell; genre 2 is not a tycoon.
  const auto cells = page->Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->textDesc->text(), "Go to Sky Orchard");
  EXPECT_EQ(cells[1]->textDesc->text(), "Go to Rune Raiders");
  EXPECT_EQ(cells[2]->textDesc->text(), "Go to Harbor & Hearth");
  EXPECT_EQ(cells[0]->transform()->parent(), page->parentTycoon.Get());
  EXPECT_EQ(cells[1]->transform()->parent(), page->parentHybird.Get());
  EXPECT_EQ(cells[2]->transform()->parent(), page->parentTycoon.Get());
  EXPECT_TRUE(page->list_tap_object[1]->activeSelf()) << "the HUD opens the tycoon tab";
  EXPECT_FALSE(page->list_tap_object[0]->activeSelf());
  EXPECT_TRUE(page->list_toggle[1]->isOn());
  for (CrossPromotionComponent* cell : cells) {
    engine::Transform* label = cell->transform()->Find(HUDMaterial::CrossPromotionRewardTextPath);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "x5");
    EXPECT_TRUE(cell->objReward->activeSelf());
  }
  // Only the listed app's name is escaped; the channel is this game's campaign as it stands.
  CrossPromotionComponent* harbor = CellOf(*page, "Harbor & Hearth");
  CrossPromotionComponent* orchard = CellOf(*page, "Sky Orchard");
  ASSERT_NE(harbor, nullptr);
  ASSERT_NE(orchard, nullptr);
  EXPECT_EQ(harbor->url,
            "https://invite.example/kr1b?af_xp=custom&pid=Cross_Promotion&c=orvel_song_academy"
            "&af_og_title=Harbor+%26+Hearth");

  const int gems = user.Cash.Value();
  // Away and back without a click: nothing.
  LeaveAndComeBack();
  play.Step(2);
  EXPECT_EQ(user.Cash.Value(), gems);

  // An app that is not installed: the link opens, the return pays nothing, the cell stays ready.
  const size_t opened = engine::Application::OpenedUrls().size();
  ASSERT_TRUE(play.Tap(harbor->btn.Get()));
  ASSERT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
  EXPECT_EQ(engine::Application::OpenedUrls().back(), harbor->url);
  LeaveAndComeBack();
  play.StepSeconds(1.0);
  EXPECT_EQ(user.Cash.Value(), gems);
  EXPECT_FALSE(harbor->openUrl);
  EXPECT_TRUE(harbor->objReward->activeSelf());

  // A pre-registration pays on return, once.
  ASSERT_TRUE(play.Tap(orchard->btn.Get()));
  LeaveAndComeBack();
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + 5);
  EXPECT_EQ(user.RecordCount["sky_orchard"], 1);
  EXPECT_FALSE(orchard->objReward->activeSelf()) << "the marker goes at once";
  ASSERT_TRUE(play.Tap(orchard->btn.Get()));
  LeaveAndComeBack();
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + 5);

  // The same app once installed: another click and return pays it.
  AppInstaller::installed = {"kr.kestrune.harbor"};
  ASSERT_TRUE(play.Tap(harbor->btn.Get()));
  LeaveAndComeBack();
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + 10);
  EXPECT_EQ(user.RecordCount["harbor_hearth"], 1);

  // Opened again: the same instance keeps its cells.
  ASSERT_TRUE(play.Tap(page->closeBtn.Get()));
  play.StepSeconds(1.0);
  page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Cells().size(), 3u);

  // The rewards went with the save; a new game's page shows both apps rewarded.
  play.StepSeconds(31.0);
  ASSERT_TRUE(play.Relaunch(1));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 10);
  page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(CellOf(*page, "Sky Orchard"), nullptr);
  EXPECT_FALSE(CellOf(*page, "Sky Orchard")->objReward->activeSelf());
  EXPECT_FALSE(CellOf(*page, "Harbor & Hearth")->objReward->activeSelf());
  EXPECT_TRUE(CellOf(*page, "Rune Raiders")->objReward->activeSelf());
}

}  // namespace
}  // namespace Kestrune
