// The student collection as a stage-2 player meets it on the shipped data, drawn offscreen: the stage's categories,
// a found one with its exp bar, its popup's level reward claimed once, a category found while the page shows, and
// "Master.dat" holding the claimed level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StudentSystem.h"
#include "academy/screens/ItemStudent.h"
#include "academy/screens/ItemStudentReward.h"
#include "academy/screens/PageStudent.h"
#include "academy/screens/PopupStudentInfo.h"
#include "academy/screens/PopupStudentUpgrade.h"
#include "academy/screens/RewardNewStudent.h"
#include "academy/screens/StudentCollectionShared.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "play/OfferPages.h"
#include "play/PlayDriver.h"
#include "core/config/Config.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "ui/HudGoodsInfo.h"
#include "ui/HUDMaterial.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;

bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }

std::shared_ptr<StudentLevelData> Found(StageData& stage, int idx, int exp) {
  auto record = std::make_shared<StudentLevelData>();
  record->idx = idx;
  record->exp.SetValue(exp);
  stage.StudentDataDict.Add(idx, record);
  return record;
}

class StudentCollectionPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({}));
    // The seasonal event opens on stage 2; its opening tutorial is not this test's.
    play.root().TutorialSystem().TutoClear(TutorialSystem::Tuto_SeasonalOpen);
    play.root().InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(play.StepUntil([&] { return boottest::InMainModeAt(play.root(), 2); }, 900));
    play.Step(30);
    // Stage 2 opens the minigames: the first one's open popup is closed before the academy is used.
    if (PopupMinigameOpen* open = play.UntilShown<PopupMinigameOpen>(120)) {
      open->Hide();
      play.StepSeconds(0.6);
    }
    playtest::CloseArrivalOffers(play.root(), [&] { play.Step(); });
    play.StepSeconds(0.6);
  }
  GameRoot& root() { return play.root(); }
  UISystem& ui() { return play.ui(); }
  StageData& stage() { return play.Stage(); }
  bool StepUntil(const std::function<bool()>& done, int frames = 240) { return play.StepUntil(done, frames); }
  // A tap on the bottom menu's collection button, as the player opens the page.
  void OpenCollection() {
    HUDTotal* hud = ui().GetUI<HUDTotal>();
    HUDBottom* bottom = hud ? hud->GetHudBottom() : nullptr;
    ASSERT_NE(bottom, nullptr);
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Student)->SetValue(true);
    play.Step(2);
    EXPECT_TRUE(play.Tap(bottom->CollectionBtn.Get()));
  }
  ItemStudent* Item(PageStudent& page, int category) {
    for (const auto& item : page.studentList)
      if (item && item->gameObject()->activeSelf() && item->Index == category) return item.Get();
    return nullptr;
  }


  playtest::PlayDriver play{"kr_student_collection_play", true};
};

// The screen's own currency bar is bound and shows the gems the player has (their HUD mirror).
::testing::AssertionResult ShowsGems(const HUDMaterial* bar, GameRoot& root) {
  if (!bar) return ::testing::AssertionFailure() << "no currency bar";
  if (!bar->IsBound()) return ::testing::AssertionFailure() << "the bar is not bound";
  const HudGoodsInfo* gems = bar->GetGoodsInfo(Config::IdCash);
  if (!gems || !gems->Text || !gems->Text->gameObject()->activeInHierarchy())
    return ::testing::AssertionFailure() << "no gems entry shown";
  root.UserData().SyncHUDCurrency(Config::IdCash);
  const std::string want = std::to_string(root.UserData().Cash.Value());
  if (gems->Text->text() != want)
    return ::testing::AssertionFailure() << "shows " << gems->Text->text() << ", the player has " << want;
  return ::testing::AssertionSuccess();
}

TEST_F(StudentCollectionPlay, AFoundCategoryShowsItsBarAndItsRewardIsClaimedOnce) {
  std::shared_ptr<StudentLevelData> found = Found(stage(), 12, 60);
  auto dot = root().GameNotification().GetData(GameNotificationSystem::NotificationCategory::GetNewStudent, -1, -1);
  ASSERT_NE(dot, nullptr);
  dot->on.SetValue(true);

  OpenCollection();
  PageStudent* page = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (page = ui().GetUI<PageStudent>()) && page->IsShowDone(); }));
  play.Step(40);
  EXPECT_FALSE(dot->on.Value()) << "opening the page clears the new-student dot";
  EXPECT_TRUE(ShowsGems(page->hudMaterial.Get(), root()));

  // The stage's nine listed categories (11 is not listed), 12 found with its bar toward the 200 threshold.
  int shown = 0;
  for (const auto& item : page->studentList)
    if (item && item->gameObject()->activeSelf()) ++shown;
  EXPECT_EQ(shown, 9);
  ItemStudent* twelve = Item(*page, 12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_TRUE(Shown(twelve->openObj) && !Shown(twelve->lockObj));
  EXPECT_EQ(twelve->expSliderText->text(), "60/200");
  ItemStudent* thirteen = Item(*page, 13);
  ASSERT_NE(thirteen, nullptr);
  EXPECT_TRUE(Shown(thirteen->lockObj));
  EXPECT_FALSE(Shown(page->completeObj));

  // Its popup: the level-10 reward is money, 500 × the academy's income / 100.
  ASSERT_TRUE(play.Tap(twelve->btn.Get()));
  PopupStudentInfo* popup = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (popup = ui().GetUI<PopupStudentInfo>()) && popup->IsShowDone(); }));
  play.Step(40);
  EXPECT_EQ(popup->Index, 12);
  EXPECT_TRUE(ShowsGems(popup->hudMaterial.Get(), root()));
  EXPECT_EQ(popup->expSliderText->text(), "60/200");
  EXPECT_FALSE(Shown(popup->expSliderUpObj));
  ItemStudentReward* first = popup->rewardItemList[0].Get();
  ASSERT_EQ(first->td->level(), 10);
  ASSERT_TRUE(first->getBtn->interactable());
  ItemStudentReward* third = popup->rewardItemList[2].Get();
  EXPECT_FALSE(third->getBtn->interactable()) << "200 is not reached";
  EXPECT_EQ(third->getBtnText->text(), "Not yet");
  const engine::BigInteger expected = engine::BigInteger(500) * ProjectUtility::GetAcademyReward() / engine::BigInteger(100);
  const engine::BigInteger before = stage().Money.Value();
  ASSERT_TRUE(play.Tap(first->getBtn.Get()));
  play.Step(2);
  EXPECT_EQ(stage().Money.Value(), before + expected);
  EXPECT_TRUE(found->rewardList.Contains(10));
  EXPECT_TRUE(Shown(first->rewardDoneObj));
  EXPECT_FALSE(first->getBtn->gameObject()->activeSelf());
  first->OnClickGet();  // a second claim
  EXPECT_EQ(stage().Money.Value(), before + expected);
  EXPECT_EQ(found->rewardList.Count(), 1);
  popup->Hide();
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupStudentInfo>(); }));

  // Category 13 found while the page shows: its item turns found at once.
  Found(stage(), 13, 5);
  play.Step(2);
  EXPECT_TRUE(Shown(thirteen->openObj) && !Shown(thirteen->lockObj));
  EXPECT_EQ(thirteen->expSliderText->text(), "5/10");
  play.Step(240);  // past the money's flight

  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  std::string error;
  EXPECT_TRUE(play.Renderer()->SaveScreenshot(dump / "student-collection.png", &error)) << error;
  const playtest::RegionShot shot =
      playtest::Capture(*play.Renderer(), playtest::RegionOf(page->GetComponent<engine::RectTransform>(), *play.Renderer()));
  const std::string mismatch = playtest::MatchGolden(shot, "student-collection", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // The claimed level is in the file with the category's record.
  ASSERT_EQ(root().UserData().SaveFile(), SaveResult::Written);
  std::ifstream in(play.PlayerFolder() / "Master.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  ASSERT_TRUE(read && read.root->stagedatalist() && read.root->stagedatalist()->studentleveldata());
  bool saved = false;
  for (const auto* record : *read.root->stagedatalist()->studentleveldata())
    if (record->idx() == 12) {
      saved = true;
      EXPECT_EQ(record->exp(), 60);
      ASSERT_TRUE(record->rewardlist());
      EXPECT_EQ(std::vector<int>(record->rewardlist()->begin(), record->rewardlist()->end()), std::vector<int>{10});
    }
  EXPECT_TRUE(saved);
}

// A category found for the first time is announced; closing the popup flies the new student to the collection
// button only once the collection is open.
TEST_F(StudentCollectionPlay, TheNewStudentPopupFliesItsPictureOnlyWithTheCollectionOpen) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  UISystem& screens = ui();
  auto flight = [&]() -> RewardNewStudent* {
    engine::Transform* uiRoot = screens.UIRootT();
    return uiRoot ? uiRoot->gameObject()->GetComponentInChildren<RewardNewStudent>() : nullptr;
  };
  const Student_CategoryData* row = Tables::Instance()->GetTable<Student_Category>()->GetData(13);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "collection open" : "collection closed");
    contents.GetOpenProperty(ContentsOpenIndex::Student)->SetValue(open);
    const int category = open ? 13 : 14;
    root().StudentSystem().AddStudentExp(category, 1, false);
    PopupStudentUpgrade* popup = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (popup = screens.GetUI<PopupStudentUpgrade>()) && popup->IsShowDone(); }, 300));
    play.Step(40);
    if (open) {
      EXPECT_EQ(popup->afterList[0]->sprite()->name(), "Icon_Avatar_Student_00_13");
      EXPECT_EQ(popup->beforeList[0]->sprite()->name(),
                "Icon_Avatar_Student_00_" + std::to_string(row->before_student()));
    }
    ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
    ASSERT_TRUE(StepUntil([&] { return !screens.isOpenUI<PopupStudentUpgrade>(); }));
    play.Step(10);
    if (!open) {
      EXPECT_EQ(flight(), nullptr) << "nothing flies before the collection opens";
      continue;
    }
    RewardNewStudent* fly = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (fly = flight()) != nullptr; }, 60));
    HUDBottom* bottom = screens.GetUI<HUDTotal>()->GetHudBottom();
    const engine::Vector3 target = bottom->GetBtnTrans(HUDBottom::Category::Collection)->position();
    EXPECT_EQ(fly->end, target);
    ASSERT_TRUE(StepUntil([&] { return flight() == nullptr; }, 240)) << "released when it lands";
  }
}

// The edges of the collection: the bar at the top threshold, the arrows only toward found neighbours, the surplus
// items hidden on a stage with fewer categories, and the complete mark only once everything is found and claimed.
TEST_F(StudentCollectionPlay, TheBarAtItsTopTheArrowsTheSurplusItemsAndTheCompleteMark) {
  const std::vector<int> stage2 = root().StudentSystem().GetStageStudentList(2);
  for (int idx : stage2) {
    const Student_CategoryData* row = Tables::Instance()->GetTable<Student_Category>()->GetData(idx);
    if (row->change_location_type() != -1 && idx != 15) Found(stage(), idx, idx == 12 ? 1000 : 1);
  }
  OpenCollection();
  PageStudent* page = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (page = ui().GetUI<PageStudent>()) && page->IsShowDone(); }));
  play.Step(10);
  EXPECT_FALSE(Shown(page->completeObj)) << "category 15 is not found";

  // At the highest threshold the bar is full and the popup shows its mark; 13 and 14 are found, 15 is not.
  ui().OpenUI<PopupStudentInfo>([](PopupStudentInfo* p) { p->Init(StudentCollection::CategoryRow(12)); });
  PopupStudentInfo* popup = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (popup = ui().GetUI<PopupStudentInfo>()) && popup->IsShowDone(); }));
  EXPECT_EQ(popup->expSliderText->text(), "1000/1000");
  EXPECT_TRUE(Shown(popup->expSliderUpObj));
  EXPECT_EQ(popup->right, 13);
  EXPECT_EQ(popup->left, -1) << "11 is not listed and not found";
  popup->OnClickRight();
  popup->OnClickRight();
  EXPECT_EQ(popup->Index, 14);
  EXPECT_EQ(popup->right, -1) << "15 is not found";
  EXPECT_FALSE(popup->rightBtn->gameObject()->activeSelf());
  popup->Hide();
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupStudentInfo>(); }));

  // Everything found and claimed: the mark.
  Found(stage(), 15, 1);
  for (int idx : stage2)
    if (auto record = StudentCollection::Record(idx))
      for (const Student_Upgrade_RewardData* row : StudentCollection::RewardRows(idx)) record->rewardList.Add(row->level());
  play.Step(2);
  EXPECT_TRUE(Shown(page->completeObj));

  // Stage 3 lists more categories than stage 2: back on stage 2 the items made for stage 3 stay, the surplus
  // hidden, and no item is made again.
  page->Refresh(3);
  const size_t made = page->studentList.size();
  page->Refresh(2);
  int shown = 0;
  for (const auto& item : page->studentList)
    if (item && item->gameObject()->activeSelf()) ++shown;
  EXPECT_EQ(page->studentList.size(), made);
  EXPECT_EQ(shown, 9);
  EXPECT_GT(made, 9u);

  // Before the student tutorial, stage 1's category 4 is its target.
  ASSERT_FALSE(root().TutorialSystem().IsClearTuto(6));
  page->Refresh(1);
  int targets = 0;
  for (const auto& item : page->studentList)
    if (item && item->gameObject()->activeSelf())
      if (const auto* target = item->GetComponent<TutorialRegister>()) {
        ++targets;
        EXPECT_EQ(item->Index, 4);
        EXPECT_EQ(target->index, TutorialIdent::ItemStudent);
      }
  EXPECT_EQ(targets, 1);
}

TEST(StudentRewards, TheAmountsFollowTheIncomeAndTheTrophy) {
  struct Case {
    int type, idx, value, trophy;
    int64_t expected;
  };
  const engine::BigInteger income(2000);
  for (const Case& c : {Case{1, 1, 150, 10, 3300}, Case{1, 2, 500, 10, 5}, Case{5, 1, 100, 10, 1}, Case{1, 2, 1000, 0, 10}}) {
    EXPECT_EQ(ItemStudentReward::RewardAmount(c.type, c.idx, c.value, income, c.trophy), engine::BigInteger(c.expected))
        << c.type << "/" << c.idx << " " << c.value;
  }
}

}  // namespace
}  // namespace Kestrune
