// Student feedback as a returning stage-1 player meets it, on the shipped data: with the feedback content open
// (tutorial 4 cleared) the students' comments fill the stage's list up to its limit while the rooms work, the
// good ratio follows and the recruiting pace moves with its band; a reboot keeps the list, the ratio and the
// pace; the review's short-cuts close the popups and open the room's panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/FeedBackData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using FB = FeedbackSystem::FeedbackType;

InGameAcademyStage* Stage(const GameRoot& root) {
  const auto* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

FeedBackData& List(GameRoot& root) { return *root.UserData().mainData->StageData->FeedBackData; }

// The types "Master.dat" holds in the stage's feedback list, newest first.
std::vector<int> SavedTypes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  std::vector<int> out;
  const auto* stage = read ? read.root->stagedatalist() : nullptr;
  const auto* feedback = stage ? stage->feedbackdata() : nullptr;
  if (feedback && feedback->savedata())
    for (const auto* entry : *feedback->savedata()) out.push_back(entry->type());
  return out;
}

// One comment of `type` from a student of the stage's pool, as a room raises it: asked until the kind's chance
// lets it through. No frame runs meanwhile, so no comment of the world's own comes between.
bool RaiseComment(GameRoot& root, int type, int facility) {
  InGameAcademyStage* stage = Stage(root);
  const std::vector<InGameStudent*> students =
      stage ? stage->studentPool.GetActiveList() : std::vector<InGameStudent*>{};
  for (int tries = 0; tries < 5000; ++tries) {
    InGameStudent* student = students.empty() ? nullptr : students[static_cast<size_t>(tries) % students.size()];
    if (root.FeedbackSystem().ShowFeedBack(1, type, student, facility)) return true;
  }
  return false;
}

// Seconds between two recruits on stage 1 at recruit level 1 (4 a minute) with a bonus in percent.
float PaceAt(int bonus) { return 60.0f / (4.0f + 4.0f * static_cast<float>(bonus) * 0.01f); }
// The shipped bands: below 50 -20 %, below 80 none, from 80 +20 %.
int BonusOf(float ratio) { return ratio < 50.0f ? -20 : ratio < 80.0f ? 0 : 20; }
// The stage's list as its counts give it.
float RatioOf(FeedBackData& list) {
  const int total = list.GoodCount() + list.BadCount();
  return total == 0 ? 100.0f : 100.0f * static_cast<float>(list.GoodCount()) / static_cast<float>(total);
}

TEST(FeedbackPlay, CommentsFillTheListMoveThePaceWithTheirBandAndSurviveAReboot) {
  boottest::TempFolder folder{"kr_feedback_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    // The first run ends with tutorial 4 cleared, which opens the feedback content.
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    EXPECT_FALSE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::ApplyFeedback));
    root.UserData().Tutorial.Add(4);
    root.UserData().Save(true);
  }

  std::vector<int> kept;
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.StartUntil("SeasonalSystem.Init"));
    GameRoot& root = *game.root();
    ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::ApplyFeedback));
    FeedbackSystem& feedback = root.FeedbackSystem();
    const int limit = FeedbackSystem::student_efficiency_apply_count;
    ASSERT_EQ(limit, 10);
    EXPECT_EQ(List(root).saveFeedList.Count(), 0);
    EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 100.0f);
    ASSERT_TRUE(game.StepUntilStarted(600)) << root.StartUpError();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    // The academy works a while; whatever its students said meanwhile, the ratio and the pace are the list's.
    game.host.StepSeconds(20.0);
    EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), RatioOf(List(root)));
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), PaceAt(BonusOf(feedback.FeedBackRatio.Value())));

    // Students complain of waiting: the list fills with bad comments up to its limit, the ratio falls to 0 and
    // the pace to the bottom band's.
    for (int i = 0; i < limit + 3; ++i) ASSERT_TRUE(RaiseComment(root, FB::FB_WaitLineBad_WaitLine, -1));
    EXPECT_EQ(List(root).saveFeedList.Count(), limit);
    EXPECT_EQ(List(root).BadCount(), limit);
    EXPECT_EQ(List(root).GoodCount(), 0);
    EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), 0.0f);
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), PaceAt(-20));

    // Good lessons push the complaints out: the ratio climbs in tenths, the pace changes at 50 and 80.
    for (int good = 1; good <= 9; ++good) {
      ASSERT_TRUE(RaiseComment(root, FB::FB_ClassGood, 101));
      const float ratio = 10.0f * static_cast<float>(good);
      EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), ratio) << good << " good";
      EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), PaceAt(BonusOf(ratio))) << good << " good";
    }
    // Three more complaints: the last old one goes first, then two good ones: 7 of 10.
    for (float ratio : {90.0f, 80.0f, 70.0f}) {
      ASSERT_TRUE(RaiseComment(root, FB::FB_WaitLineBad_WaitLine, -1));
      EXPECT_FLOAT_EQ(feedback.FeedBackRatio.Value(), ratio);
    }
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), PaceAt(0));
    for (const SaveFeedBackData& entry : List(root).saveFeedList) {
      kept.push_back(entry.type);
      EXPECT_FALSE(feedback.GetFeedBackText(entry).empty()) << "type " << entry.type;
    }
    root.UserData().Save(true);
    game.host.Step(2);
    EXPECT_FLOAT_EQ(Stage(root)->recruitTime, PaceAt(0)) << "the stage's recruit timer follows";
  }
  EXPECT_EQ(SavedTypes(settings.player / "Master.dat"), kept);

  GameBoot game(settings);
  ASSERT_TRUE(game.StartUntil("SeasonalSystem.Init"));
  GameRoot& root = *game.root();
  std::vector<int> loaded;
  for (const SaveFeedBackData& entry : List(root).saveFeedList) loaded.push_back(entry.type);
  EXPECT_EQ(loaded, kept);
  EXPECT_FLOAT_EQ(root.FeedbackSystem().FeedBackRatio.Value(), 70.0f);
  EXPECT_EQ(root.FeedbackSystem().GetRecruitAddValue(), 0);
  ASSERT_TRUE(game.StepUntilStarted(600)) << root.StartUpError();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  const float pace = PaceAt(BonusOf(root.FeedbackSystem().FeedBackRatio.Value()));
  EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), pace);
  EXPECT_FLOAT_EQ(Stage(root)->recruitTime, pace);
}

TEST(FeedbackPlay, ShortCutsCloseThePopupsAndOpenTheRoomsPanel) {
  boottest::TempFolder folder{"kr_feedback_shortcut_play"};
  GameBoot game(BootSettings{folder.path() / "player"});
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  UISystem& ui = root.UISystem();
  FeedbackSystem& feedback = root.FeedbackSystem();
  InGameRoomClass* room = Stage(root)->GetClassRoomByIdx(101);
  ASSERT_NE(room, nullptr);
  ASSERT_NE(room->FocusTrans.Get(), nullptr);
  auto openHelp = [&] {
    ui.OpenUI<PopupHelpinfoFame>();
    return game.host.StepUntil([&] { return ui.isOpenUI<PopupHelpinfoFame>(); }, 120);
  };
  auto closeAll = [&] {
    ui.ClosePopupAll();
    return game.host.StepUntil([&] { return ui.GetOpenPopupCount() == 0; }, 120);
  };

  // A complaint about waiting in line names no room: the popups stay.
  ASSERT_TRUE(openHelp());
  feedback.ShortCut(FB::FB_WaitLineBad_WaitLine, 101);
  game.host.Step(10);
  EXPECT_TRUE(ui.isOpenUI<PopupHelpinfoFame>());
  EXPECT_FALSE(ui.isOpenUI<PopupBottomClass>());

  // A full class: the popups close, the camera goes to the class and its panel opens for it.
  feedback.ShortCut(FB::FB_WaitLineBad_Class, 101);
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupBottomClass>(); }, 120));
  EXPECT_FALSE(ui.isOpenUI<PopupHelpinfoFame>());
  EXPECT_EQ(ui.GetUI<PopupBottomClass>()->classIdx, 101);
  PanAndZoom* camera = root.InGameSystem().CurInGame.Get()->IngameCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->focusTargetPos.x, room->FocusTrans->position().x);
  EXPECT_FLOAT_EQ(camera->focusTargetPos.y, room->FocusTrans->position().y);
  EXPECT_FLOAT_EQ(camera->focusSize, Config::BasicZoom);
  EXPECT_FALSE(ui.isOpenUI<PopupManagerInfo>());
  ASSERT_TRUE(closeAll());

  // A bad lesson about a class that is not on the map opens nothing and arms nothing: the next class panel is
  // only the panel.
  ASSERT_TRUE(openHelp());
  feedback.ShortCut(FB::FB_ClassBad, 999);
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.GetOpenPopupCount() == 0; }, 120));
  room->OnClickRoom();
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupBottomClass>(); }, 120));
  game.host.Step(30);
  EXPECT_FALSE(ui.isOpenUI<PopupManagerInfo>());
  ASSERT_TRUE(closeAll());

  // A bad lesson in class 101: its panel, then its manager's popup.
  feedback.ShortCut(FB::FB_ClassBad, 101);
  ASSERT_TRUE(game.host.StepUntil([&] { return ui.isOpenUI<PopupManagerInfo>(); }, 240));
  EXPECT_TRUE(ui.isOpenUI<PopupBottomClass>());
  const Class_InfoData* row = Tables::Instance()->GetTable<Class_Info>()->GetData(101);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(ui.GetUI<PopupManagerInfo>()->Index, row->manager_index());
}

}  // namespace
}  // namespace Kestrune
