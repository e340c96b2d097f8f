// The trophy list as a stage-2 player meets it: the morning's login clears the login trophy, its toast leads to
// the trophy tab, the row unlocks and its popup raises it with trophy material; locked rows show their progress
// by kind, keep the unlock away while their content is closed, and show a tooltip that a press elsewhere closes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/screens/PageMagicStoneUse.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/TrophyData.h"
#include "player/UserDataSystem.h"
#include "progression/ItemTrophy.h"
#include "progression/PopupToastmessageTrophy.h"
#include "progression/PopupTrophy.h"
#include "progression/TrophySystem.h"
#include "core/util/ProgressText.h"
#include "ui/GameNotificationRegister.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupLackCurrency.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::DateTime;
using engine::TimeSpan;
using playtest::PlayDriver;
using Category = GameNotificationSystem::NotificationCategory;

// A null part counts as not shown, and so does a part whose own flag is on under an inactive
// parent. Checks that expect false therefore pair with a null check or a true check where the
// part's existence matters.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* part) { return part && part->activeInHierarchy(); }

// The screen `T` once it is on top and shown, closing whatever else opens on the way.
template <typename T>
T* ShownPastOthers(PlayDriver& play, int tries = 40) {
  // Each pass steps a quarter second before looking, so 40 tries wait about 10 seconds before
  // giving up with null.
  for (int i = 0; i < tries; ++i) {
    play.StepSeconds(0.25);
    UIBase* top = play.ui().GetOpenPopupLastUI();
    if (auto* mine = dynamic_cast<T*>(top)) {
      // Still animating in: wait for it rather than fall through, which would hide the very screen
      // being sought.
      if (!mine->IsShowDone()) continue;
      play.StepSeconds(0.6);
      // Fetched again rather than returning `mine`, since that pointer was taken before the last
      // 0.6 seconds of stepping.
      return play.ui().GetUI<T>();
    }
    // Only a fully shown screen is hidden. A trophy toast is left alone even when `T` is another
    // type, so waiting for something else does not dismiss it.
    if (top && top->IsShowDone() && !dynamic_cast<PopupToastmessageTrophy*>(top)) top->Hide();
  }
  return nullptr;
}

// The trophy levels recorded since the last ClearRecord, oldest first. An unlock followed by one
// upgrade reads {1, 2}, so a step logged twice or out of order shows up.
std::vector<int64_t> TrophyLevelsLogged() {
  std::vector<int64_t> levels;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_trophy")
      for (const KrParameter& p : e.parameters)
        if (p._key == "trophy_lv") levels.push_back(p._value);
  return levels;
}

// Closes what opened over the page by itself (the magic stones' first-visit help).
void CloseOver(PlayDriver& play, UIBase* page) {
  // Ends as soon as the page is on top or nothing is open; the bound of five keeps a screen that
  // reopens itself from looping forever. The 0.6 seconds let each close finish before the top is
  // looked at again.
  for (int i = 0; i < 5; ++i) {
    UIBase* top = play.ui().GetOpenPopupLastUI();
    if (!top || top == page) return;
    top->Hide();
    play.StepSeconds(0.6);
  }
}

// Finds a row by its trophy number, not its place in the list, and skips empty references. Null
// means the page has no such row.
ItemTrophy* RowOf(PageMagicStoneUse& page, int idx) {
  for (const auto& row : page.trophyItemList)
    if (ItemTrophy* r = row.Get(); r && r->Idx() == idx) return r;
  return nullptr;
}

// Puts the game on a hand-set clock for the length of a test. Declare it before the PlayDriver: it
// is then in place when the game starts and, as locals are destroyed in reverse, still there while
// the driver is torn down.
class ClockGuard {
 public:
  ClockGuard() {
    clock->SetFixedOffset(TimeSpan(0));
    // Forty-five seconds before 09:00: late enough to reach the reset soon, early enough for the
    // game to start before it.
    clock->SetLocalNow(DateTime(2026, 3, 10, 8, 59, 15));
    engine::DeviceClock::Set(clock);
  }
  // Without this the fixed date would stay installed for the tests that run after this one.
  ~ClockGuard() { engine::DeviceClock::Set(nullptr); }
  // Declared last yet ready for the constructor, because member initialisers run before the
  // constructor's body.
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
};

// Follows one trophy from a count of 29 through reset, toast, unlock and upgrade to the save file.
// The stages depend on one another, so what the next stage needs is asserted and the rest only
// expected.
TEST(TrophyRowPlay, TheMorningLoginClearsTheTrophyWhoseRowUnlocksAndWhosePopupRaisesIt) {
  ClockGuard time;
  PlayDriver play("kr_trophy_row");
  ASSERT_TRUE(play.Start({.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .more = [](GameRoot& root) {
                            root.UserData().Trophydatas.at(1)->Achievevalue.SetValue(BigInteger(29));
                          }}));
  GameRoot& root = play.root();
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::Trophy));
  TrophyData& login = *root.UserData().Trophydatas.at(1);
  // Starting the game must not count a login itself; at 30 already, the wait below would prove
  // nothing about the reset.
  ASSERT_EQ(login.Achievevalue.Value(), BigInteger(29));
  ASSERT_FALSE(root.TrophySystem().IsAchieve(1));

  // The game's clock runs on to 09:00: the daily reset counts the login that reaches the goal.
  ASSERT_LT(TimeSystem::GetCurTime(), DateTime(2026, 3, 10, 9, 0, 0));
  ASSERT_TRUE(play.StepUntil([&] { return login.Achievevalue.Value() == BigInteger(30); }, 60 * 120));
  EXPECT_GE(TimeSystem::GetCurTime(), DateTime(2026, 3, 10, 9, 0, 0));
  PopupToastmessageTrophy* toast = ShownPastOthers<PopupToastmessageTrophy>(play);
  ASSERT_NE(toast, nullptr);
  // Checked again after the popups on the way were closed: the morning's login counts once, not
  // once per screen.
  EXPECT_EQ(login.Achievevalue.Value(), BigInteger(30));
  EXPECT_TRUE(login.Ischecked);
  // Held across the unlock, so the same entry is seen on here and off after the tap.
  const auto badge = root.GameNotification().GetData(Category::AchieveTrophy, -1, 1);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->on.Value()) << "ready to unlock";

  ASSERT_TRUE(play.Tap(toast->shortcutBtn.Get()));
  PageMagicStoneUse* page = play.UntilShown<PageMagicStoneUse>();
  ASSERT_NE(page, nullptr);
  // Gives anything that opens by itself time to appear, so that CloseOver finds it before the row
  // is tapped.
  play.StepSeconds(1);
  CloseOver(play, page);
  EXPECT_FALSE(root.UISystem().isOpenUI<PopupToastmessageTrophy>()) << "one toast, gone with its shortcut";
  ASSERT_GT(page->tabToggleList.size(), 1u);
  ASSERT_TRUE(page->tabToggleList[1]->isOn());
  ItemTrophy* row = RowOf(*page, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(Shown(row->lockObj.Get()));
  EXPECT_FALSE(Shown(row->unlockObj.Get()));
  ASSERT_TRUE(Shown(row->unlockBtn.Get()));
  EXPECT_TRUE(Shown(row->unlockReddot->redDot.Get()));
  Config* config = Config::Instance();
  EXPECT_EQ(row->icon->color(), config->GetImageColor("Trophy_Disable")) << "a locked trophy's icon is greyed";

  // Cleared once only: the unlock logs {1}, and the later upgrade must extend the same record to
  // {1, 2}.
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(row->unlockBtn.Get()));
  EXPECT_EQ(login.Level.Value(), 1);
  EXPECT_EQ(TrophyLevelsLogged(), std::vector<int64_t>{1});
  EXPECT_FALSE(badge->on.Value());
  EXPECT_TRUE(Shown(row->unlockObj.Get()));
  EXPECT_FALSE(Shown(row->lockObj.Get()));
  EXPECT_TRUE(Shown(row->unlockFx.Get()));
  EXPECT_EQ(row->icon->color(), config->GetImageColor("BgColor_RealWhite"));
  const Trophy_Upgrade* upgrades = root.Tables().GetTable<Trophy_Upgrade>();
  // The key is level first, then trophy: {2, 1} is level 2 of trophy 1.
  const Trophy_UpgradeData* level1 = upgrades->GetData({1, 1});
  const Trophy_UpgradeData* level2 = upgrades->GetData({2, 1});
  ASSERT_TRUE(level1 && level2);
  EXPECT_EQ(root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room), level1->trophy_stat_value());
  // Invoked directly instead of tapped, so the handler itself has to refuse a second unlock,
  // whatever the button shows.
  row->unlockBtn->onClick().Invoke();
  EXPECT_EQ(login.Level.Value(), 1) << "a row unlocks once";

  // The unlocked row opens its popup. Short of material, a tap on the greyed upgrade button reaches the
  // button under it, which asks for the rest; with enough, the same tap buys the step.
  ASSERT_TRUE(play.Tap(row->btn.Get()));
  PopupTrophy* popup = play.UntilShown<PopupTrophy>();
  ASSERT_NE(popup, nullptr);
  ASSERT_GT(popup->price, 0);
  UserDataSystem& user = root.UserData();
  const int mat = static_cast<int>(Config::CurrencyID::TrophyMat);
  // The reward is added to what is held, so this leaves exactly one short: with a price of 10 and
  // 3 held it grants 6, making 9.
  user.SetReward(Config::TypeCurrency, mat, BigInteger(popup->price - 1 - user.Trophymat.Value()), true);
  EXPECT_FALSE(popup->upBtn->IsInteractable());
  EXPECT_FALSE(Shown(popup->reddot.Get()));
  ASSERT_TRUE(play.Tap(popup->disableBtn.Get())) << "the greyed button takes the press";
  PopupLackCurrency* lack = play.UntilShown<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  EXPECT_EQ(login.Level.Value(), 1);
  lack->Hide();
  play.StepSeconds(1);

  // One more makes the balance equal the price. That is enough to buy, and the purchase then
  // leaves 0.
  user.SetReward(Config::TypeCurrency, mat, BigInteger(1), true);
  ASSERT_TRUE(popup->upBtn->IsInteractable());
  EXPECT_TRUE(Shown(popup->reddot.Get()));
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(login.Level.Value(), 2);
  EXPECT_EQ(user.Trophymat.Value(), 0);
  EXPECT_EQ(root.TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Reward_Room), level2->trophy_stat_value());
  EXPECT_EQ(TrophyLevelsLogged(), (std::vector<int64_t>{1, 2}));
  popup->Hide();
  play.StepSeconds(1);

  user.Save(true);
  std::vector<uint8_t> bytes;
  auto read = play.ReadSave(bytes);
  ASSERT_TRUE(read && read->root->trophydatas());
  // Without this flag a save lacking trophy 1 would skip both checks in the loop and pass.
  bool found = false;
  for (const auto* saved : *read->root->trophydatas())
    if (saved->idx() == 1) {
      found = true;
      EXPECT_EQ(saved->level(), 2);
      EXPECT_TRUE(saved->ischecked());
    }
  EXPECT_TRUE(found);
}

TEST(TrophyRowPlay, LockedRowsShowProgressByKindKeepTheUnlockBehindTheirContentAndOpenATooltip) {
  PlayDriver play("kr_trophy_rows_locked", true);
  ASSERT_TRUE(play.Start({.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  GameRoot& root = play.root();
  auto& saved = root.UserData().Trophydatas;
  // Both counts are set before the page opens, so these rows need no second Init as trophy 9's
  // does below.
  saved.at(2)->Achievevalue.SetValue(BigInteger(1234));     // gems spent: a plain count
  saved.at(3)->Achievevalue.SetValue(BigInteger(250000));   // seasonal milestone money: short money
  root.UISystem().OpenUI<PageMagicStoneUse>([](PageMagicStoneUse* p) { p->Focus(PageMagicStoneUse::ToggleTab::Trophy); });
  PageMagicStoneUse* page = play.UntilShown<PageMagicStoneUse>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  CloseOver(play, page);

  TrophySystem& trophies = root.TrophySystem();
  struct Case {
    int idx;
    std::string front;
    std::string back;
  };
  // Goals come from the trophy table and are formatted like the count beside them, so a changed
  // goal does not break the cases.
  const Case cases[] = {
      {2, "1234", trophies.AchieveDict.at(2)->goalValue.ToString()},
      {3, KrUtility::CalculateMoneyToString(BigInteger(250000)),
       KrUtility::CalculateMoneyToString(trophies.AchieveDict.at(3)->goalValue)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idx);
    ItemTrophy* row = RowOf(*page, c.idx);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shown(row->lockObj.Get()));
    // Searched for both numbers rather than compared whole, leaving the separator and any styling
    // free.
    const std::string text = row->progressText->GetText()->text();
    EXPECT_NE(text.find(c.front), std::string::npos) << text;
    EXPECT_NE(text.find(c.back), std::string::npos) << text;
    EXPECT_FALSE(Shown(row->unlockBtn.Get()));
  }
  // If the formatter returned the plain digits, the second case could not tell short money from a
  // plain count.
  ASSERT_NE(cases[1].front, "250000") << "the seasonal count is written short";

  // Trophy 9 counts boxes, fed by the manager content: with that content closed a row at its goal shows the
  // content's lock and no unlock, and its unlock does nothing even when reached.
  auto managers = root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Manager);
  ASSERT_NE(managers, nullptr);
  // Remembered so that the forced closing and opening can be undone before the tooltip part.
  const bool wasOpen = managers->Value();
  managers->SetValue(false);
  ItemTrophy* boxes = RowOf(*page, 9);
  ASSERT_NE(boxes, nullptr);
  saved.at(9)->Achievevalue.SetValue(trophies.AchieveDict.at(9)->goalValue);
  // The row is initialised again after each change of count or content, so the checks read its
  // state afresh.
  boxes->Init(9);
  EXPECT_TRUE(Shown(boxes->contentLockObj.Get()));
  EXPECT_FALSE(Shown(boxes->contentUnlockObj.Get()));
  EXPECT_FALSE(Shown(boxes->unlockBtn.Get()));
  managers->SetValue(true);
  boxes->Init(9);
  EXPECT_FALSE(Shown(boxes->contentLockObj.Get()));
  EXPECT_TRUE(Shown(boxes->unlockBtn.Get())) << "open again, the goal reached shows the unlock";
  managers->SetValue(wasOpen);

  // A tap on a locked row shows its tooltip with the achievement; a press inside keeps it, one elsewhere
  // closes it at once.
  ItemTrophy* gems = RowOf(*page, 2);
  ASSERT_FALSE(Shown(gems->toolTip.Get()));
  ASSERT_TRUE(play.Tap(gems->btn.Get()));
  ASSERT_TRUE(Shown(gems->toolTip.Get()));
  EXPECT_EQ(gems->achieveText->text(), trophies.GetAchieveName(TrophySystem::TrophyType::Main_Cost_Room));
  // Keeps the comparison above from passing on two empty strings.
  EXPECT_FALSE(gems->achieveText->text().empty());
  const engine::Vector2 inside = play.ScreenCentre(gems->toolTipRect.Get());
  engine::Input::InjectPointerDown(inside);
  play.Step(2);
  engine::Input::InjectPointerUp(inside);
  play.Step(2);
  EXPECT_TRUE(Shown(gems->toolTip.Get())) << "a press inside keeps it";
  play.Shoot("trophy-row-tooltip.png");
  const engine::Vector2 elsewhere = play.ScreenCentre(page->trophyValueText.Get());
  engine::Input::InjectPointerDown(elsewhere);
  // Stepped while the pointer is still down: the close must come from the press, without waiting
  // for the release.
  play.Step();
  EXPECT_FALSE(Shown(gems->toolTip.Get())) << "closed on the press";
  engine::Input::InjectPointerUp(elsewhere);
  play.Step(2);
  EXPECT_FALSE(gems->toolTipProc);
}

}  // namespace
}  // namespace Kestrune
