// The offerwall link reward as a player meets it: the HUD's link button opens the popup, its link button opens
// the service's page outside the game, and coming back asks the service; a link to this player pays the gems
// once and the HUD button goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/ui/UISystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/FakeWebTransport.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "play/PlayDriver.h"
#include "player/UserDataSystem.h"
#include "services/FreecashSystem.h"
#include "services/PopupFreecash.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

constexpr const char* kIsLinked = "https://s2s.example/api/freecash/is_linked";

struct Settings {
  Settings() {
    ::setenv("KR_AD_COUNTRY_CODE", "US", 1);
    ::setenv("KR_FREECASH_S2S_URL", "https://s2s.example", 1);
    ::setenv("KR_FREECASH_LINK_URL", "https://link.example/link-account", 1);
    ::setenv("KR_FREECASH_SUB_AOS", "1234567", 1);
  }
  ~Settings() {
    for (const char* v : {"KR_AD_COUNTRY_CODE", "KR_FREECASH_S2S_URL", "KR_FREECASH_LINK_URL", "KR_FREECASH_SUB_AOS"})
      ::unsetenv(v);
    engine::WebRequests::SetTransport(nullptr);
  }
};

TEST(OfferwallLinkPlay, ALinkMadeOnTheServicesPageIsPaidOnceWhenThePlayerComesBack) {
  Settings settings;
  PlayDriver play("kr_offerwall_link", true);
  ASSERT_TRUE(play.Start({.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = engine::BigInteger(1000)}));
  auto web = std::make_shared<engine::FakeWebTransport>();
  engine::WebRequests::SetTransport(web);
  UserDataSystem& user = play.root().UserData();
  user.UserSegmentID = "segment-77";
  ProjectUtility::SetSegmentChange();
  ASSERT_EQ(play.root().FreecashSystem().Account(), "segment-77");
  play.root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::FreeCash)->SetValue(true);
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  hud->CheckFreecashBtn();
  play.Step(2);
  ASSERT_TRUE(hud->freecashBtn->gameObject()->activeSelf());

  ASSERT_TRUE(play.Tap(hud->freecashBtn.Get()));
  PopupFreecash* popup = play.UntilShown<PopupFreecash>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->place, "hud");
  play.StepSeconds(0.6);
  play.Shoot("offerwall_link_popup.png");

  // Two presses before coming back: two checks, one payment.
  const size_t opened = engine::Application::OpenedUrls().size();
  ASSERT_TRUE(play.Tap(popup->freecashBtn.Get()));
  ASSERT_TRUE(play.Tap(popup->freecashBtn.Get()));
  ASSERT_EQ(engine::Application::OpenedUrls().size(), opened + 2);
  EXPECT_NE(engine::Application::OpenedUrls().back().find("account_id=segment-77"), std::string::npos);
  engine::WebResponse linked;
  linked.result = engine::WebResult::Success;
  linked.status = 200;
  linked.body = R"({"code":0,"message":"ok","is_linked":true,"account_id":"segment-77"})";
  web->SetResponse(kIsLinked, linked);
  const int gems = user.Cash.Value();
  const int reward = ProjectUtility::GetFreecashRewardCount();
  ASSERT_GT(reward, 0);
  // Coming back with a loading screen up: it comes down for the check, and one that comes up while the
  // service answers goes once the answer is in, so the toast is seen.
  Loading& loading = *play.root().GetLoadingObj(LoadingType::Basic);
  loading.Show(false);
  engine::Application::SetFocused(false);
  engine::Application::SetFocused(true);
  EXPECT_FALSE(loading.gameObject()->activeSelf()) << "down as the check starts";
  loading.Show(false);
  ASSERT_TRUE(play.StepUntil([&] { return web->requests().size() == 2; }, 60));
  play.Step(2);
  EXPECT_EQ(play.root().GetActiveLoading(), nullptr) << "down once the service answered";
  play.StepSeconds(2.0);
  EXPECT_EQ(user.Cash.Value(), gems + reward) << "paid once";
  EXPECT_EQ(user.GetRecordValue(Config::RecordKeys::FreecashLinked), 1);
  EXPECT_FALSE(play.ui().isOpenUI<PopupFreecash>());
  EXPECT_FALSE(hud->freecashBtn->gameObject()->activeSelf()) << "the HUD button goes a frame after the answer";
}

}  // namespace
}  // namespace Kestrune
