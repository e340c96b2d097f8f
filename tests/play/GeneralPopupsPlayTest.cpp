// The general popups as a player meets them on the shipped data, drawn offscreen: a message box tapped at its
// Yes button, a toast that closes by its own animation, the reward popup granting what it shows with the HUD's
// gem figure following at once, and the back key closing the newest popup. With KR_SCREENSHOT_DIR set, the
// pictures of the message box, the toast and the reward popup are left there.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudGoodsInfo.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardManager.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupGetReward.h"
#include "ui/PopupMessage.h"
#include "ui/PopupToastmessage.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using Reward = Config::RewardInfo;
using boottest::InMainMode;

using playtest::kFont;

// Averages two opposite corners, so the result is the middle wherever the pivot lies: corners at
// (100, 40) and (300, 100) give (200, 70). The RectTransform is used unchecked, so the part's
// object must have one. The point goes straight to InjectClick, which is why it has to be in
// screen coordinates.
engine::Vector2 ScreenCentre(const engine::Component* part) {
  engine::Vector3 c[4];
  part->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// googletest builds a new fixture object for each test, so each one boots its own game on its own
// temporary folder, and nothing granted or opened in one test reaches the next.
class GeneralPopupsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before GameBoot receives the settings, so the boot reads and writes its player data
    // inside the temporary folder.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = kFont;
    // A null return means failure, with the reason in error. A failed ASSERT here ends SetUp;
    // googletest then skips the test body but still runs TearDown.
    renderer = engine::RenderSystem::Attach(render, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    // Thirty further frames after main mode is reached, before the HUD is looked up and the tests
    // begin to measure it.
    game->host.Step(30);
    hud = game->root()->UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    shots = playtest::ShotFolder(folder.path());
  }
  void TearDown() override { engine::RenderSystem::Detach(); }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  // The result tells whether the condition came true within the frame limit, so callers have to
  // assert it; a timeout does not stop the test by itself.
  bool StepUntil(const std::function<bool()>& done, int frames = 240) { return game->host.StepUntil(done, frames); }
  void Shoot(const std::string& name) {
    std::string error;
    EXPECT_TRUE(renderer->SaveScreenshot(shots / name, &error)) << error;
  }
  // Opened through the screen manager and shown to its end.
  template <class T>
  T* Open(std::function<void(T*)> fill, std::function<void()> onClose = {}) {
    ui().OpenUI<T>(std::move(fill), std::move(onClose));
    T* popup = nullptr;
    // GetUI can give null while the popup is still on its way, so the pointer is tested before
    // IsShowDone is asked. This is an EXPECT because ASSERT cannot be used in a function that
    // returns a value; callers therefore check the returned pointer themselves.
    EXPECT_TRUE(StepUntil([&] { return (popup = ui().GetUI<T>()) && popup->IsShowDone(); }));
    game->host.Step(40);  // past the touch lock of its close buttons
    return popup;
  }

  // Declared before game, so it is destroyed after it and the player folder outlives the game that
  // uses it.
  boottest::TempFolder folder{"kr_general_popups_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
  std::filesystem::path shots;
};

TEST_F(GeneralPopupsPlay, AYesOnlyMessageTappedAtItsButtonRunsItsActionOnceAndCloses) {
  ASSERT_TRUE(hud->IsScreenAction());
  // A counter rather than a flag, so an action that runs twice fails the test too.
  int yes = 0;
  PopupMessage* box = Open<PopupMessage>([&](PopupMessage* p) {
    p->ShowOnlyYes("Saved", "Your academy was saved.", [&] { ++yes; }, "str_okay", true);
  });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ui().GetOpenPopupCount(), 1);
  EXPECT_FALSE(hud->IsScreenAction()) << "the columns make way for the popup";
  ASSERT_TRUE(box->YesBtn && box->YesBtn->gameObject()->activeInHierarchy());
  EXPECT_FALSE(box->NoBtn->gameObject()->activeInHierarchy());
  EXPECT_EQ(box->textYesBtn->text(), "Okay");
  Shoot("popup-message.png");

  // The tap goes in as input at the button's place on screen instead of calling onClick directly,
  // so the button has to be found by its position.
  engine::Input::InjectClick(ScreenCentre(box->YesBtn.Get()));
  // The wait reads box after the popup closes, so it relies on closing to switch the object off
  // and not destroy it.
  ASSERT_TRUE(StepUntil([&] { return !box->gameObject()->activeSelf(); }));
  // A few more frames give a second run of the action the chance to show up in the counter.
  game->host.Step(5);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(ui().GetOpenPopupCount(), 0);
  EXPECT_EQ(ui().GetOpenPopupLastUI(), nullptr);
  EXPECT_TRUE(hud->IsScreenAction()) << "the HUD's columns are back";
}

TEST_F(GeneralPopupsPlay, AToastClosesByItsAnimationAndItsBandLeavesTheFrameAsItWas) {
  // Behind the band, a still corner of the map: the academy's students walk elsewhere.
  if (engine::Camera* cam = engine::Camera::main())
    cam->transform()->SetPosition({-15, -15, cam->transform()->position().z});
  game->host.Step(2);
  // Where the toast's band will be, before it opens.
  const playtest::ScreenRegion band{renderer->width() / 2 - 300, 360, 600, 80};
  // Taken before the toast opens and used twice: first to prove that the band was drawn, then to
  // prove that it left nothing behind.
  const playtest::RegionShot before = playtest::Capture(*renderer, band);
  ASSERT_FALSE(before.rgb.empty());

  int closed = 0;
  ui().OpenUI<PopupToastmessage>([](PopupToastmessage* t) { t->Show("", "The library is open!"); }, [&] { ++closed; });
  PopupToastmessage* toast = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (toast = ui().GetUI<PopupToastmessage>()) && toast->IsShowDone(); }));
  game->host.Step(10);
  EXPECT_FALSE(toast->title->gameObject()->activeSelf());
  // The region holds 600 x 80 = 48000 pixels, so a little over 2% of them must change.
  EXPECT_GT(playtest::DifferentPixels(before, playtest::Capture(*renderer, band), 8), 1000) << "the band is drawn";
  Shoot("popup-toast.png");

  // It closes about two seconds after it opened, by itself.
  ASSERT_TRUE(StepUntil([&] { return !toast->gameObject()->activeSelf(); }, 150));
  game->host.Step(3);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ui().isOpenUI<PopupToastmessage>());
  EXPECT_TRUE(playtest::MatchOrDump(before, playtest::Capture(*renderer, band), 8, 50, shots, "toast-gone"));
  // Keeps running well after the close, so a close callback that fired again later would be
  // counted.
  game->host.Step(120);
  EXPECT_EQ(closed, 1);
}

TEST_F(GeneralPopupsPlay, TheRewardPopupGrantsItsFiveRewardsAndTheGemFigureFollowsAtOnce) {
  UserDataSystem& user = root().UserData();
  HudGoodsInfo* gems = hud->HUDMaterial->GetGoodsInfo(Config::IdCash);
  ASSERT_NE(gems, nullptr);
  // The balances are read before the popup opens because Set grants the rewards. Later checks
  // compare differences, so the starting amounts do not matter.
  const BigInteger money = user.GetCurrency(Config::IdMoney);
  const int cash = user.Cash.Value();
  const auto managers = user.mainData->ManagerList;
  // Each entry reads type, index, amount: the fourth gives three of manager 101, who is looked up
  // again below.
  const std::vector<Reward> rewards = {
      {1, Config::IdMoney, 1234}, {1, Config::IdCash, 25}, {2, 3, 2}, {4, 101, 3}, {5, 11, 1}};

  PopupGetReward* popup = Open<PopupGetReward>([&](PopupGetReward* p) { p->Set(rewards, Config::GemLogPlace::onetime); });
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 5u);
  int shown = 0;
  // Each active card adds one, and a null entry adds nothing instead of being dereferenced.
  for (const auto& card : popup->itemList) shown += card && card->gameObject()->activeInHierarchy();
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(popup->itemList[0]->itemCard->CountLine(), "1.2k");
  EXPECT_EQ(popup->itemList[1]->itemCard->CountLine(), "25");
  EXPECT_TRUE(popup->itemList[3]->managerCard->gameObject()->activeInHierarchy());
  EXPECT_FALSE(popup->itemList[3]->managerCard->nameText->text().empty());

  EXPECT_EQ(user.GetCurrency(Config::IdMoney), money + 1234);
  EXPECT_EQ(user.Cash.Value(), cash + 25);
  // The expected text comes from the same formatter with the new balance, so the check does not
  // depend on how the figure is written.
  EXPECT_EQ(gems->Text->text(), ProjectUtility::GetRewardValueToString(1, Config::IdCash, BigInteger(cash + 25)))
      << "the HUD shows the gems at once";
  std::shared_ptr<ManagerData> manager = root().ManagerSystem().GetManagerData(101);
  ASSERT_NE(manager, nullptr);
  // Count and level are added so that a card which went into the level is still counted: level 1
  // with 2 left over makes 3.
  EXPECT_GE(manager->count.Value() + manager->level.Value(), 3) << "the manager cards were given";
  EXPECT_EQ(boottest::EventsNamed("m_get_gem").size(), 1u);
  game->host.Step(2);
  EXPECT_GT(renderer->stats().placeholders, 0) << "the cards' icons are drawn as named placeholders";
  Shoot("popup-get-reward.png");

  // The back key closes the newest popup, and nothing is granted again.
  engine::Input::InjectBackKey();
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupGetReward>(); }));
  game->host.Step(5);
  EXPECT_EQ(ui().GetOpenPopupCount(), 0);
  // A second grant on closing would show here as cash + 50.
  EXPECT_EQ(user.Cash.Value(), cash + 25);
}

// The reward cards sit in a centred grid of three columns: five rewards give a full row and the last two
// centred under it, six two full rows.
TEST_F(GeneralPopupsPlay, RewardCardsSitInACentredGridOfThree) {
  // All six share one currency and differ only in amount, so the test also relies on each entry
  // getting its own card.
  const std::vector<Reward> six = {{1, Config::IdMoney, 100}, {1, Config::IdMoney, 200}, {1, Config::IdMoney, 300},
                                   {1, Config::IdMoney, 400}, {1, Config::IdMoney, 500}, {1, Config::IdMoney, 600}};
  // Only the first count cards are measured, since the list may hold more cards than there are
  // rewards.
  auto centres = [](const PopupGetReward& popup, size_t count) {
    std::vector<engine::Vector2> at;
    for (size_t i = 0; i < count; ++i) at.push_back(ScreenCentre(popup.itemList[i].Get()));
    return at;
  };
  constexpr float kNear = 0.5f;

  const std::vector<Reward> five(six.begin(), six.begin() + 5);
  PopupGetReward* popup = Open<PopupGetReward>([&](PopupGetReward* p) { p->Set(five, Config::GemLogPlace::onetime); });
  ASSERT_NE(popup, nullptr);
  ASSERT_GE(popup->itemList.size(), 5u);
  const engine::Component* grid = popup->itemList[0]->transform()->parent();
  // Kept for the second popup as well, whose grid is expected to stand in the same place.
  const float middle = ScreenCentre(grid).x;
  std::vector<engine::Vector2> at = centres(*popup, 5);
  EXPECT_NEAR(at[1].x, middle, kNear) << "the full row is centred";
  EXPECT_NEAR(at[0].y, at[2].y, kNear);
  EXPECT_NEAR(at[3].y, at[4].y, kNear);
  // Screen y grows upwards, so a lower row has the smaller value. The margin of 1 keeps rounding
  // from passing as a new row.
  EXPECT_LT(at[3].y, at[0].y - 1) << "the last two form a row of their own below";
  // With the centre at 640 and a step of 200, the full row sits at 440, 640 and 840, and the last
  // two at 540 and 740: their mean is 640 and their distance 200.
  EXPECT_NEAR((at[3].x + at[4].x) / 2, middle, kNear) << "and sit symmetric about the grid's centre";
  EXPECT_NEAR(at[4].x - at[3].x, at[1].x - at[0].x, kNear) << "with the grid's column step";
  Shoot("popup-get-reward-five.png");
  engine::Input::InjectBackKey();
  // The first popup must be gone before the next Open, which would otherwise find it already shown
  // and return at once.
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupGetReward>(); }));
  game->host.Step(5);

  popup = Open<PopupGetReward>([&](PopupGetReward* p) { p->Set(six, Config::GemLogPlace::onetime); });
  ASSERT_NE(popup, nullptr);
  ASSERT_GE(popup->itemList.size(), 6u);
  at = centres(*popup, 6);
  for (int column = 0; column < 3; ++column) {
    EXPECT_NEAR(at[column + 3].x, at[column].x, kNear) << "column " << column;
    EXPECT_NEAR(at[column + 3].y, at[3].y, kNear) << "column " << column;
  }
  EXPECT_NEAR(at[1].x, middle, kNear);
}

TEST_F(GeneralPopupsPlay, ATimeTravelCardIsWorthWhatTheAcademyEarnsNow) {
  // The fill sets no rewards, so nothing is granted; the popup only lends its first card.
  PopupGetReward* popup = Open<PopupGetReward>([](PopupGetReward*) {});
  ASSERT_NE(popup, nullptr);
  ItemCardTotal* card = popup->itemList.front().Get();
  ASSERT_NE(card, nullptr);
  card->Set(2, 1, 5);
  const BigInteger income = ProjectUtility::GetAcademyReward();
  ASSERT_GT(income, 0) << "the first class earns from the start";
  // The card is expected to show sixty times the current income: an income of 20 stands for 1200,
  // written in short form.
  EXPECT_EQ(card->itemCard->CountLine(), KrUtility::CalculateMoneyToShortString(income * 60));

  // A class grows: the same card is worth more at its next refresh.
  std::shared_ptr<ClassData> open;
  for (const auto& c : root().UserData().mainData->StageData->ClassDataList)
    if (c && c->isOpen.Value() && !open) open = c;
  // On a first launch the tutorial's class still waits closed: it opens here.
  if (!open) {
    open = root().UserData().mainData->StageData->GetClassData(101);
    ASSERT_NE(open, nullptr);
    open->isOpen.SetValue(true);
  }
  auto& seats = *open->levelProp[static_cast<size_t>(Config::ClassLevelIndexSeat)];
  // The reference points at the class's own property, so this changes the live class and with it
  // the academy's income.
  seats.SetValue(seats.Value() + 2);
  // Without a real rise in income, a card that never refreshed would pass the last check.
  ASSERT_GT(ProjectUtility::GetAcademyReward(), income);
  // Set is not called again, so the new figure has to come from the refresh itself.
  card->RefreshText();
  EXPECT_EQ(card->itemCard->CountLine(), KrUtility::CalculateMoneyToShortString(ProjectUtility::GetAcademyReward() * 60));
}

}  // namespace
}  // namespace Kestrune
