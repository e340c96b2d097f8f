// The students' feedback review as a stage-1 player meets it on the shipped data, with ten saved feedbacks (five
// good ones on class 101, then, from the oldest, class 101's line, the admission office's line twice, class
// 101's line and the admission office's line again): the ratio 50 % and its band, the two complaints (the
// admission office's three before class 101's two), the list recycling its cells through the filters, a
// complaint's tap taking the player to the room; with nothing saved, the perfect mark and an empty list. Then
// the grouping of the complaints on its own, and the efficiency bands.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/screens/ItemManageFeedBackSlot.h"
#include "academy/screens/ItemManageReview.h"
#include "academy/screens/PopupBottomAdmission.h"
#include "academy/screens/PopupFeedbackEffciency.h"
#include "academy/screens/PopupManage.h"
#include "academy/screens/PopupManageReview.h"
#include "core/config/Config.h"
#include "core/ui/ChildObjectPicker.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/FeedBackData.h"
#include "ui/RecycleScrollRect.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using F = FeedbackSystem;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

SaveFeedBackData Feed(int type, int target, int ment = 0) { return {type, ment, target, 1, 0}; }

// The saved list, oldest first (each new one is put first).
void Save(GameRoot& root, const std::vector<SaveFeedBackData>& oldestFirst) {
  FeedBackData& data = *root.UserData().mainData->StageData->FeedBackData;
  for (const SaveFeedBackData& f : oldestFirst) data.AddFeedBack(FeedbackSystem::IsGoodFeedback(f.type), f);
}

PopupManageReview* OpenReview(PlayDriver& play) {
  play.ui().OpenUI<PopupManageReview>();
  PopupManageReview* popup = play.UntilShown<PopupManageReview>();
  if (popup) play.StepUntil([&] { return static_cast<bool>(popup->listPrefab); }, 120);
  return popup;
}

int ShownCells(const PopupManageReview* popup) {
  int n = 0;
  for (const auto& cell : popup->scroll->GetSlotList()) n += cell && cell->activeSelf();
  return n;
}

TEST(FeedbackReviewPlay, TheRatioTheTwoComplaintsAndTheRecycledListWithItsFilters) {
  PlayDriver play("kr_feedback_review");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            root.UserData().mainData->StageData->GetClassData(102)->isOpen.SetValue(true);
                            Save(root, {Feed(F::FB_WaitLineBad_Class, 101), Feed(F::FB_WaitLineBad_Addmiss, 1),
                                        Feed(F::FB_WaitLineBad_Addmiss, 1), Feed(F::FB_WaitLineBad_Class, 101),
                                        Feed(F::FB_WaitLineBad_Addmiss, 1)});
                            for (int i = 0; i < 5; ++i) Save(root, {Feed(F::FB_ClassGood, 101)});
                          }}));
  FeedbackSystem& feedback = play.root().FeedbackSystem();
  ASSERT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 50.0f);
  PopupManageReview* popup = OpenReview(play);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->listPrefab) << "the cell template loaded";
  EXPECT_FLOAT_EQ(popup->ratioSlider->value(), 50.0f);
  EXPECT_EQ(popup->ratioText->text(), "50%");
  ASSERT_NE(feedback.efcData, nullptr);
  EXPECT_EQ(popup->descText->text(), "Students are fine with the academy.");
  EXPECT_EQ(popup->catImage->sprite(), Config::Instance()->GetAtlasImg("manage", "Manage_Image_Cat_Dizzy").get());

  EXPECT_TRUE(Shown(popup->needObj.Get()));
  EXPECT_FALSE(Shown(popup->perfectObj.Get()));
  ASSERT_EQ(popup->itemList.size(), 2u);
  ItemManageReview* first = popup->itemList[0].Get();
  ItemManageReview* second = popup->itemList[1].Get();
  EXPECT_EQ(first->data.type, F::FB_WaitLineBad_Addmiss) << "three of the admission office";
  EXPECT_EQ(second->data.type, F::FB_WaitLineBad_Class) << "then two of class 101";
  EXPECT_EQ(first->icon->sprite(), Config::Instance()->GetAtlasImg("dynamic", "Dynamic_Manage_Icon_Angry").get());
  EXPECT_EQ(second->icon->sprite(), Config::Instance()->GetAtlasImg("dynamic", "Dynamic_Manage_Icon_Class101").get());
  EXPECT_EQ(first->descText->text(), "Upgrade " + feedback.GetTargetName(F::FB_WaitLineBad_Addmiss, 1));

  // The list: every feedback, newest first, in as many cells as the view needs.
  ASSERT_EQ(popup->dataList.size(), 10u);
  const size_t cells = popup->scroll->GetSlotList().size();
  EXPECT_LT(cells, 10u);
  EXPECT_EQ(ShownCells(popup), static_cast<int>(cells));
  const auto* top = popup->scroll->GetSlotList()[0]->GetComponent<ItemManageFeedBackSlot>();
  EXPECT_EQ(top->feedbackText->text(), feedback.GetFeedBackText(popup->dataList[0]));
  EXPECT_TRUE(Shown(top->goodObj.Get()));

  // Folded, the dropdown's buttons are not over the list.
  for (const auto& button : popup->filterBtnList) EXPECT_FALSE(button->gameObject()->activeInHierarchy());
  // A filter tap right after the dropdown opens is ignored; then the bad ones, re-bound in the same cells.
  ASSERT_TRUE(play.Tap(popup->dropDownBtn.Get()));
  EXPECT_TRUE(popup->onDropdown);
  EXPECT_TRUE(popup->dropdownAnim->IsCurrentState(0, "Open"));
  popup->OnClickFilter(static_cast<int>(PopupManageReview::Filter::Bad));
  EXPECT_EQ(popup->filter, PopupManageReview::Filter::All);
  play.StepSeconds(0.1);
  for (const auto& button : popup->filterBtnList) EXPECT_TRUE(button->gameObject()->activeInHierarchy());
  ASSERT_TRUE(play.Tap(popup->filterBtnList[2].Get()));
  EXPECT_EQ(popup->filter, PopupManageReview::Filter::Bad);
  EXPECT_FALSE(popup->onDropdown);
  play.StepSeconds(0.2);
  for (const auto& button : popup->filterBtnList) EXPECT_FALSE(button->gameObject()->activeInHierarchy());
  const engine::Transform* list = popup->dropdownAnim->transform()->Find("List");
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->localScale().y, 0) << "folded up";
  ASSERT_EQ(popup->dataList.size(), 5u);
  EXPECT_EQ(popup->scroll->GetSlotList().size(), cells) << "no new cells";
  EXPECT_EQ(ShownCells(popup), 5);
  const auto* bad = popup->scroll->GetSlotList()[0]->GetComponent<ItemManageFeedBackSlot>();
  EXPECT_TRUE(Shown(bad->badObj.Get()));
  // The current filter again only closes the dropdown.
  popup->SwitchDropDown();
  play.StepSeconds(0.1);
  popup->OnClickFilter(static_cast<int>(PopupManageReview::Filter::Bad));
  EXPECT_FALSE(popup->onDropdown);
  EXPECT_EQ(popup->dataList.size(), 5u);
  popup->SwitchDropDown();
  play.StepSeconds(0.1);
  popup->OnClickFilter(static_cast<int>(PopupManageReview::Filter::Good));
  EXPECT_EQ(popup->dataList.size(), 5u);
  for (const SaveFeedBackData& f : popup->dataList) EXPECT_TRUE(FeedbackSystem::IsGoodFeedback(f.type));

  // A new feedback while it is open: the list and the ratio follow.
  Save(play.root(), {Feed(F::FB_ClassGood, 101)});
  EXPECT_EQ(popup->dataList.size(), 6u);

  // The admission office's complaint takes the player there.
  ASSERT_TRUE(play.Tap(first->btn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return play.ui().isOpenUI<PopupBottomAdmission>(); }, 240));
  EXPECT_FALSE(play.ui().isOpenUI<PopupManageReview>());
}

// The manage and review popups only read: closing them leaves the feedback as it was, and the game started again
// from "Master.dat" shows the same ratio, complaints and list.
TEST(FeedbackReviewPlay, ThePopupsWriteNothingAndARelaunchShowsTheSameReview) {
  PlayDriver play("kr_feedback_relaunch");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            Save(root, {Feed(F::FB_WaitLineBad_Class, 101), Feed(F::FB_WaitLineBad_Addmiss, 1),
                                        Feed(F::FB_WaitLineBad_Addmiss, 1)});
                            for (int i = 0; i < 3; ++i) Save(root, {Feed(F::FB_ClassGood, 101)});
                          }}));
  auto saved = [&] {
    std::vector<SaveFeedBackData> list;
    const FeedBackData& data = *play.root().UserData().mainData->StageData->FeedBackData;
    for (int i = 0; i < data.saveFeedList.Count(); ++i) list.push_back(data.saveFeedList[i]);
    return list;
  };
  struct Seen {
    std::string ratio;
    std::vector<std::pair<int, int>> complaints;
    std::vector<SaveFeedBackData> list;
  };
  auto look = [&]() -> Seen {
    PopupManageReview* popup = OpenReview(play);
    EXPECT_NE(popup, nullptr);
    if (!popup) return {};
    Seen seen{popup->ratioText->text(), {}, popup->dataList};
    for (const auto& item : popup->itemList)
      if (item) seen.complaints.emplace_back(item->data.type, item->data.targetIdx);
    // Through the filters and back, then closed.
    for (auto filter : {PopupManageReview::Filter::Bad, PopupManageReview::Filter::Good, PopupManageReview::Filter::All}) {
      popup->SwitchDropDown();
      play.StepSeconds(0.1);
      popup->OnClickFilter(static_cast<int>(filter));
    }
    popup->Hide();
    play.StepSeconds(0.6);
    return seen;
  };

  const std::vector<SaveFeedBackData> before = saved();
  ASSERT_EQ(before.size(), 6u);
  play.ui().OpenUI<PopupManage>();
  PopupManage* manage = play.UntilShown<PopupManage>();
  ASSERT_NE(manage, nullptr);
  manage->Hide();
  play.StepSeconds(0.6);
  const Seen first = look();
  EXPECT_EQ(first.ratio, "50%");
  EXPECT_EQ(first.complaints.size(), 2u);
  EXPECT_EQ(first.list.size(), 6u);
  EXPECT_EQ(saved(), before) << "the popups changed the feedback";

  play.root().UserData().Save(true);
  ASSERT_TRUE(play.Relaunch(1));
  const Seen again = look();
  EXPECT_EQ(again.ratio, first.ratio);
  EXPECT_EQ(again.complaints, first.complaints);
  EXPECT_EQ(again.list, first.list);
}

TEST(FeedbackReviewPlay, WithNothingSavedTheReviewIsPerfectAndTheListEmpty) {
  PlayDriver play("kr_feedback_review_empty");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  ASSERT_TRUE(play.Stage().FeedBackData->saveFeedList.Empty());
  PopupManageReview* popup = OpenReview(play);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ratioText->text(), "100%");
  EXPECT_TRUE(Shown(popup->perfectObj.Get()));
  EXPECT_FALSE(Shown(popup->needObj.Get()));
  EXPECT_TRUE(popup->dataList.empty());
  EXPECT_EQ(ShownCells(popup), 0);

  // One complaint about a class that studies at 100 % now: still perfect, though the ratio is below 100.
  Save(play.root(), {Feed(F::FB_ClassGood, 101), Feed(F::FB_ClassBad, 101)});
  play.root().FeedbackSystem().CalcRatio();
  play.Stage().GetClassData(101)->successProp.SetValue(100);
  popup->OnShowBefore();
  EXPECT_LT(play.root().FeedbackSystem().FeedBackRatio.Value(), 100.0f);
  EXPECT_TRUE(Shown(popup->perfectObj.Get()));
  EXPECT_EQ(popup->dataList.size(), 2u);
}

// The complaint cells: per room, the largest groups first, the earlier of equal ones, each by its earliest.
TEST(FeedbackReview, ComplaintsAreGroupedByRoomLargestFirstThenEarliest) {
  struct Case {
    const char* what;
    std::vector<SaveFeedBackData> saved;  // in list order
    std::vector<std::pair<int, int>> picked;  // type, target
  };
  const Case cases[] = {
      {"three of the office before two of class 101",
       {Feed(F::FB_WaitLineBad_Class, 101, 0), Feed(F::FB_WaitLineBad_Addmiss, 1), Feed(F::FB_WaitLineBad_Addmiss, 1),
        Feed(F::FB_WaitLineBad_Class, 101, 1), Feed(F::FB_WaitLineBad_Addmiss, 1)},
       {{F::FB_WaitLineBad_Addmiss, 1}, {F::FB_WaitLineBad_Class, 101}}},
      {"equal groups: the one saved first",
       {Feed(F::FB_WaitLineBad_Hat, 1), Feed(F::FB_WaitLineBad_Cafe, 1), Feed(F::FB_WaitLineBad_Cafe, 1),
        Feed(F::FB_WaitLineBad_Hat, 1), Feed(F::FB_ClassGood, 101)},
       {{F::FB_WaitLineBad_Hat, 1}, {F::FB_WaitLineBad_Cafe, 1}}},
      {"every bad one counts, a class's line and its success together",
       {Feed(F::FB_WaitLineBad_Hat, 1), Feed(F::FB_ClassBad, 101), Feed(F::FB_WaitLineBad_Class, 101)},
       {{F::FB_ClassBad, 101}, {F::FB_WaitLineBad_Hat, 1}}},
      {"good ones are no complaint", {Feed(F::FB_ClassGood, 101), Feed(F::FB_StoreGood, 1)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<SaveFeedBackData> picked = PopupManageReview::PickComplaints(c.saved);
    ASSERT_EQ(picked.size(), c.picked.size());
    for (size_t i = 0; i < picked.size(); ++i) {
      EXPECT_EQ(picked[i].type, c.picked[i].first) << i;
      EXPECT_EQ(picked[i].targetIdx, c.picked[i].second) << i;
    }
  }
  // The earliest of the group is the one shown.
  EXPECT_EQ(PopupManageReview::PickComplaints(cases[0].saved)[1].mentIdx, 0);
}

TEST(FeedbackReviewPlay, TheEfficiencyPopupHasOneRowPerBand) {
  PlayDriver play("kr_feedback_bands");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  play.ui().OpenUI<PopupFeedbackEffciency>();
  PopupFeedbackEffciency* popup = play.UntilShown<PopupFeedbackEffciency>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemList.size(), 3u);
  const char* ranges[] = {"0% - 49%", "50% - 79%", "80% - 100%"};
  const char* bonuses[] = {"-20%", "0%", "20%"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Shown(popup->itemList[i].Get()));
    EXPECT_EQ(popup->itemList[i]->FindChild<engine::Text>("value")->text(), ranges[i]);
    EXPECT_EQ(popup->itemList[i]->FindChild<engine::Text>("add")->text(), bonuses[i]);
  }
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

// Drawn offscreen: the ratio bar and its percentage, the cat and the band's text, the two complaint cells and the
// list of comments with faces and marks.
TEST(FeedbackReviewPlay, TheReviewDrawnWithItsRatioComplaintsAndComments) {
  PlayDriver play("kr_feedback_review_shot", true);
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4},
                          .money = BigInteger(1000),
                          .more = [](GameRoot& root) {
                            Save(root, {Feed(F::FB_WaitLineBad_Class, 101), Feed(F::FB_WaitLineBad_Addmiss, 1),
                                        Feed(F::FB_ClassGood, 101), Feed(F::FB_WaitLineBad_Addmiss, 1)});
                          }}));
  PopupManageReview* popup = OpenReview(play);
  ASSERT_NE(popup, nullptr);
  play.StepSeconds(0.3);
  play.Shoot("feedback-review.png");
  EXPECT_EQ(popup->ratioText->text(), "25%");
  EXPECT_TRUE(Shown(popup->itemList[0].Get()));
  EXPECT_TRUE(Shown(popup->itemList[1].Get()));
  EXPECT_EQ(ShownCells(popup), 4);
  const engine::RenderSystem& renderer = *play.Renderer();
  // A quarter of the bar is filled: its left end green, its right end the empty track.
  const playtest::ScreenRegion bar =
      playtest::RegionOf(static_cast<const engine::RectTransform*>(popup->ratioSlider->transform()), renderer);
  const playtest::RegionShot left = playtest::Capture(renderer, {bar.x + 4, bar.y + bar.height / 2, 8, 2});
  const playtest::RegionShot right = playtest::Capture(renderer, {bar.x + bar.width - 12, bar.y + bar.height / 2, 8, 2});
  ASSERT_FALSE(left.rgb.empty());
  ASSERT_FALSE(right.rgb.empty());
  EXPECT_GT(left.rgb[1], left.rgb[0]) << "green";
  EXPECT_GT(right.rgb[0], right.rgb[2]) << "the beige track";
}

}  // namespace
}  // namespace Kestrune
