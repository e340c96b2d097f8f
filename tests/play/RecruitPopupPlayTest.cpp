// The recruit popup as a stage-1 player meets it after the recruit tutorial: a tap on the recruit point opens it;
// raises spend their price and shorten the recruit time; the first advertisement campaign starts without an ad;
// closing brings the trio, the camera and the toast; reopened, the campaign locks the toggles; after its end a
// money campaign costs exactly its price and cannot be started twice. The save holds level and campaign. Edge
// rows: the top level, a used-up row counting down to the reset, a negative bonus, a stage without the camera's spot.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/screens/PopupFeedbackEffciency.h"
#include "academy/screens/PopupManageReview.h"
#include "academy/screens/PopupRecruit.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "shop/AdsButton.h"
#include "ui/ButtonPressed.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
std::string L(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

class RecruitPopupPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                            .money = BigInteger(50000),
                            .more = [](GameRoot& r) {
                              r.UserData().SetReward(Config::TypeCurrency, Config::IdCash,
                                                     BigInteger(100) - r.UserData().GetCurrency(Config::IdCash), true);
                            }}));
    // The first one-second ticks run the day's first reset of the counts.
    play.StepSeconds(2.0);
  }

  GameRoot& root() { return play.root(); }
  InGameAcademyStage& stage() { return *root().InGameSystem().GetInGame<InGameAcademy>()->stage; }
  MarketingData& campaign() { return *play.Stage().MarketingData; }
  BigInteger Money() { return play.Stage().Money.Value(); }

  PopupRecruit* OpenFromTheWorld() {
    InGameRecruit* recruit = stage().GetRecruit();
    EXPECT_NE(recruit, nullptr);
    if (!recruit) return nullptr;
    EXPECT_TRUE(play.StepUntil([&] { return recruit->bubbleBtn && Shown(recruit->bubbleBtn->btn.Get()); }, 240));
    if (!recruit->bubbleBtn) return nullptr;
    engine::Ref<engine::Button> bubble = recruit->bubbleBtn->btn;
    play.TapWorld(recruit->bubbleBtn->transform()->position());
    if (!play.ui().GetUI<PopupRecruit>()) {
      EXPECT_TRUE(play.Tap(bubble.Get()));
    }
    return play.UntilShown<PopupRecruit>();
  }
  void Close(PopupRecruit* popup) {
    ASSERT_TRUE(play.Tap(popup->popupCloseBtn.Get()));
    play.StepSeconds(1.0);
  }
  engine::Toggle* ToggleAt(PopupRecruit* popup, int i) { return popup->marketingToggleList[static_cast<size_t>(i)].Get(); }
  engine::GameObject* RunChild(PopupRecruit* popup, int i) {
    return popup->toggleChildArr[static_cast<size_t>(i)]->FindChild(PopupRecruit::RunKey);
  }

  PlayDriver play{"kr_recruit_popup", true};
};

TEST_F(RecruitPopupPlay, RaisesTheFirstAdvertCampaignTheTrioThenAPricedMoneyCampaignOnceItEnds) {
  PopupRecruit* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr) << "a tap on the recruit point opens the popup";
  const int toggles = static_cast<int>(popup->marketingToggleList.size());
  ASSERT_EQ(toggles, 4);
  ASSERT_EQ(popup->tdList.size(), 4u);

  // Nothing runs: the advertisement campaign (the last toggle) is selected, its free start showing.
  EXPECT_EQ(popup->selectBtnIdx, toggles - 1);
  EXPECT_TRUE(ToggleAt(popup, toggles - 1)->isOn());
  EXPECT_TRUE(Shown(popup->adsMarketingBtn.Get()));
  EXPECT_TRUE(Shown(popup->adsMarketingBtn->noAdsBtn.Get())) << "the first advert campaign needs no ad";
  EXPECT_FALSE(Shown(popup->moneyMarketingBtn.Get()));
  EXPECT_FALSE(Shown(popup->runMarketingObj.Get()));
  EXPECT_EQ(TextOf(popup->marketingCountList[0]), "5/5");
  EXPECT_EQ(TextOf(popup->marketingCountList[1]), "3/3");
  EXPECT_EQ(TextOf(popup->personText), std::to_string(popup->tdList.back()->efficiency_value()) + "%");

  const double perMinute = std::round(static_cast<double>(root().RecruitSystem().recruitStudent) * 100.0) / 100.0;
  EXPECT_EQ(TextOf(popup->valueText), LocalizeExtension::GetFormat(Config::Localize(), "str_effciency_person_minute", perMinute));
  EXPECT_EQ(TextOf(popup->valueText).find("0000"), std::string::npos) << TextOf(popup->valueText);

  // Level 1 is free: the raise spends nothing; level 2 costs its row's gold.
  EXPECT_EQ(TextOf(popup->upBtnText), L("str_free"));
  EXPECT_FALSE(Shown(popup->upBtnIconObj.Get()));
  const BigInteger money = Money();
  const float slow = root().RecruitSystem().recruitTime.Value();
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(play.Stage().RecruitLevel.Value(), 2);
  EXPECT_EQ(Money(), money);
  const int price2 = popup->curTd->upgrade_need_gold();
  ASSERT_GT(price2, 0);
  EXPECT_EQ(TextOf(popup->upBtnText), KrUtility::CalculateMoneyToShortString(BigInteger(price2)));
  EXPECT_TRUE(Shown(popup->upBtnIconObj.Get()));
  ASSERT_TRUE(play.Tap(popup->upBtn.Get()));
  EXPECT_EQ(play.Stage().RecruitLevel.Value(), 3);
  EXPECT_EQ(Money(), money - BigInteger(price2));
  EXPECT_LT(root().RecruitSystem().recruitTime.Value(), slow) << "the world recruits faster at once";
  EXPECT_EQ(TextOf(popup->levelText), LocalizeExtension::GetFormat(Config::Localize(), "str_lv", 3));
  EXPECT_FLOAT_EQ(popup->levelSlider->value(), 3.0f);

  // The advertisement campaign starts at once, without an ad, and locks the toggles.
  const float beforeCampaign = root().RecruitSystem().recruitTime.Value();
  ASSERT_TRUE(play.Tap(popup->adsMarketingBtn->noAdsBtn.Get()));
  EXPECT_EQ(campaign().applyIndex, popup->tdList.back()->index());
  EXPECT_EQ(root().UserData().GetRecordValue(Config::RecordKeys::FirstInstagram), 3);
  EXPECT_TRUE(popup->startMarketing);
  EXPECT_LT(root().RecruitSystem().recruitTime.Value(), beforeCampaign);
  EXPECT_TRUE(Shown(popup->runMarketingObj.Get()));
  EXPECT_FALSE(Shown(popup->adsMarketingBtn.Get()));
  EXPECT_FALSE(Shown(popup->moneyMarketingBtn.Get()));
  for (int i = 0; i < toggles; ++i) {
    EXPECT_FALSE(ToggleAt(popup, i)->interactable()) << i;
    EXPECT_EQ(RunChild(popup, i)->activeSelf(), i == toggles - 1) << i;
  }
  EXPECT_EQ(popup->timeSlider->maxValue(), static_cast<float>(popup->tdList.back()->time()));
  const std::string effect = TextOf(popup->effectValueText);
  EXPECT_EQ(effect.front(), '+') << effect;

  // A start handler run while the campaign runs changes nothing.
  ToggleAt(popup, 0)->SetIsOn(true);
  popup->OnChangeMarketing(0, true);
  popup->OnClickMoneyMarketingBtn();
  EXPECT_EQ(campaign().applyIndex, popup->tdList.back()->index());
  EXPECT_EQ(Money(), money - BigInteger(price2));

  // Closing brings three students at the tutorial spots, the camera on spot 2 and the toast; the next student
  // comes at once.
  ASSERT_EQ(stage().tutorialTransList.size(), 3u);
  const size_t before = stage().studentPool.GetActiveList().size();
  ASSERT_TRUE(play.Tap(popup->popupCloseBtn.Get()));
  play.Step(3);
  EXPECT_GE(stage().studentPool.GetActiveList().size(), before + 3);
  EXPECT_EQ(root().UserData().GetRecordValue(Config::RecordKeys::ShowFirstRecruitAnim), 1);
  auto* toast = play.ui().GetUI<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), L("str_makreting_start_toast"));
  play.StepSeconds(2.5);
  EXPECT_GE(stage().studentPool.GetActiveList().size(), before + 4) << "the forced next arrival";
  const engine::Vector3 spot = stage().tutorialTransList[2]->position();
  const engine::Vector3 eye = play.Eye()->transform()->position();
  EXPECT_NEAR(eye.x, spot.x, 0.5f);
  EXPECT_NEAR(eye.y, spot.y, 0.5f);

  // Reopened: locked, with the countdown; a later closing forces no arrival.
  popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < toggles; ++i) EXPECT_FALSE(ToggleAt(popup, i)->interactable()) << i;
  const int remain = root().MarketingSystem().remainTime.Value();
  EXPECT_GT(remain, 0);
  EXPECT_EQ(TextOf(popup->timeText), ProjectUtility::GetTimeStringFormattingShort(remain));
  EXPECT_FLOAT_EQ(popup->timeSlider->value(), static_cast<float>(remain));
  root().MarketingSystem().showFirstAnim = false;
  Close(popup);
  EXPECT_FALSE(root().MarketingSystem().showFirstAnim);

  // Past the campaign's end the toggles unlock; the first money campaign costs exactly its price.
  root().editorTime += popup->tdList.back()->time() + 5;
  play.StepSeconds(2.0);
  ASSERT_EQ(campaign().applyIndex, -1);
  popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(ToggleAt(popup, 0)->interactable());
  EXPECT_FALSE(Shown(popup->adsMarketingBtn->noAdsBtn.Get())) << "later advert campaigns need the ad";
  ASSERT_TRUE(play.Tap(ToggleAt(popup, 0)));
  ASSERT_EQ(popup->selectBtnIdx, 0);
  const School_MarketingData& first = *popup->tdList[0];
  ASSERT_EQ(first.type(), Config::IdMoney);
  const BigInteger cost = popup->GetPrice(first.value());
  EXPECT_EQ(cost, BigInteger(first.value()) * ProjectUtility::GetAcademyReward() * BigInteger(99) / BigInteger(100));
  EXPECT_EQ(TextOf(popup->priceText), KrUtility::CalculateMoneyToShortString(cost));
  EXPECT_EQ(TextOf(popup->moneyTitleText), L("str_start_marketing"));
  ASSERT_TRUE(Shown(popup->moneyMarketingBtn.Get()));
  const BigInteger beforeMoney = Money();
  ASSERT_GE(beforeMoney, cost);
  ASSERT_TRUE(play.Tap(popup->moneyMarketingBtn.Get()));
  EXPECT_EQ(Money(), beforeMoney - cost);
  EXPECT_EQ(campaign().applyIndex, first.index());
  EXPECT_EQ(TextOf(popup->marketingCountList[0]), "4/5");
  const engine::DateTime end = campaign().endTime;
  popup->OnClickMoneyMarketingBtn();
  EXPECT_EQ(Money(), beforeMoney - cost) << "no second start over the running one";
  EXPECT_EQ(campaign().endTime.Ticks(), end.Ticks());
  EXPECT_EQ(campaign().countList[0]->Value(), 1);
  play.Shoot("recruit_popup_running.png");
  Close(popup);

  // "Master.dat" holds the level, the campaign and its counts.
  root().UserData().Save(true);
  ASSERT_TRUE(play.StepUntil([&] { return !root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->recruitlevel(), 3);
  ASSERT_NE(saved->marketingdata(), nullptr);
  EXPECT_EQ(saved->marketingdata()->applyidx(), first.index());
  ASSERT_NE(saved->marketingdata()->countlist(), nullptr);
  ASSERT_GE(saved->marketingdata()->countlist()->size(), 1u);
  EXPECT_EQ(saved->marketingdata()->countlist()->Get(0), 1);
}

TEST_F(RecruitPopupPlay, TheTopLevelAUsedUpRowAndANegativeBonus) {
  PopupRecruit* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);

  // At the top level the raise hides and a press spends nothing.
  play.Stage().RecruitLevel.SetValue(popup->maxLevel);
  EXPECT_FALSE(Shown(popup->upBtn.Get()));
  const BigInteger money = Money();
  popup->OnClickLvUp();
  EXPECT_EQ(play.Stage().RecruitLevel.Value(), popup->maxLevel);
  EXPECT_EQ(Money(), money);
  // A level without its row hides the raise too.
  play.Stage().RecruitLevel.SetValue(popup->maxLevel + 7);
  EXPECT_FALSE(Shown(popup->upBtn.Get()));
  EXPECT_FALSE(Shown(popup->upDisableBtn.Get()));
  play.Stage().RecruitLevel.SetValue(1);
  EXPECT_TRUE(Shown(popup->upBtn.Get()));

  // A used-up row counts down to the reset instead of a price, and is startable once the reset has passed.
  campaign().nextResetTime = TimeSystem::GetCurTime().AddTicks(3 * engine::TimeSpan::TicksPerSecond);
  campaign().countList[0]->SetValue(popup->tdList[0]->daily_limit());
  ASSERT_TRUE(play.Tap(ToggleAt(popup, 0)));
  EXPECT_EQ(TextOf(popup->marketingCountList[0]), "0/5");
  EXPECT_EQ(TextOf(popup->moneyTitleText), L("str_marketing_cooltime"));
  EXPECT_FALSE(popup->moneyMarketingBtn->interactable());
  EXPECT_FALSE(Shown(popup->goodsImg.Get()));
  const std::string countdown = TextOf(popup->priceText);
  EXPECT_TRUE(countdown == ProjectUtility::GetTimeStringFormattingShort(2, true) ||
              countdown == ProjectUtility::GetTimeStringFormattingShort(1, true))
      << countdown;
  popup->OnClickMoneyMarketingBtn();
  EXPECT_EQ(campaign().applyIndex, -1) << "a used-up row does not start";
  play.StepSeconds(4.5);
  EXPECT_EQ(campaign().countList[0]->Value(), 0);
  EXPECT_EQ(TextOf(popup->marketingCountList[0]), "5/5");
  EXPECT_EQ(TextOf(popup->moneyTitleText), L("str_start_marketing"));
  EXPECT_TRUE(Shown(popup->goodsImg.Get()));
  EXPECT_GT(campaign().nextResetTime.Ticks(), TimeSystem::GetCurTime().Ticks()) << "the next reset is the coming 09:00";

  // A negative bonus: the warnings and no "+".
  root().RecruitSystem().feedbackAddValue = [] { return -30; };
  root().RecruitSystem().CalcRecruitTime();
  EXPECT_EQ(TextOf(popup->effectValueText), "-30%");
  for (const auto& w : popup->warningObjs) EXPECT_TRUE(w->activeSelf());
  root().RecruitSystem().feedbackAddValue = [] { return 0; };
  root().RecruitSystem().CalcRecruitTime();
  EXPECT_EQ(TextOf(popup->effectValueText), "0%");
  for (const auto& w : popup->warningObjs) EXPECT_FALSE(w->activeSelf());
  root().RecruitSystem().feedbackAddValue = {};

  // A stage without tutorial spot 2: a started campaign still brings the trio and the toast, the camera stays.
  stage().tutorialTransList.resize(2);
  const engine::Vector3 eye = play.Eye()->transform()->position();
  const size_t before = stage().studentPool.GetActiveList().size();
  popup->OnChangeMarketing(static_cast<int>(popup->tdList.size()) - 1, true);
  popup->OnClickAdsMarketingBtn();
  ASSERT_NE(campaign().applyIndex, -1);
  ASSERT_TRUE(play.Tap(popup->popupCloseBtn.Get()));
  play.StepSeconds(1.0);
  EXPECT_GE(stage().studentPool.GetActiveList().size(), before + 3);
  EXPECT_NEAR(play.Eye()->transform()->position().x, eye.x, 0.01f);
  EXPECT_NEAR(play.Eye()->transform()->position().y, eye.y, 0.01f);
  auto* toast = play.ui().GetUI<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), L("str_makreting_start_toast"));
}

// The money price follows the academy reward at enabling: 1,000 and a factor of 60 make 59,400.
TEST_F(RecruitPopupPlay, TheMoneyPriceIsTheFactorTimesTheRewardLessOnePercent) {
  PopupRecruit* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->baseReward, ProjectUtility::GetAcademyReward());
  popup->baseReward = BigInteger(1000);
  EXPECT_EQ(popup->GetPrice(60), BigInteger(59400));
  popup->baseReward = BigInteger(7);
  EXPECT_EQ(popup->GetPrice(3), BigInteger(21)) << "21 / 100 truncates to nothing off";
}

// The feedback links: the ratio's info button opens the efficiency bands over the popup; the manage button closes
// the popup and opens the students' review.
TEST_F(RecruitPopupPlay, TheRatioInfoOpensTheBandsAndTheManageButtonTheReview) {
  PopupRecruit* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(play.Tap(popup->ratioInfo.Get()));
  PopupFeedbackEffciency* bands = play.UntilShown<PopupFeedbackEffciency>();
  ASSERT_NE(bands, nullptr);
  EXPECT_TRUE(play.ui().isOpenUI<PopupRecruit>());
  bands->Hide();
  play.StepSeconds(0.6);
  ASSERT_TRUE(play.Tap(popup->manageBtn.Get()));
  EXPECT_NE(play.UntilShown<PopupManageReview>(), nullptr);
  EXPECT_FALSE(play.ui().isOpenUI<PopupRecruit>());
}

}  // namespace
}  // namespace Kestrune
