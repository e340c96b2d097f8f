// The library of the shipped stage 1, driven through its record: the unlock bubble and the opening, seats and
// times, completions paid when their income text is ready (or at once when it cannot be made), decorations that
// move the camera, the tap, and a room without its row. Students are placed by hand; recruiting is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "RoomFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using roomtest::Near;

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

class LibraryRoom : public roomtest::RoomFixture {
 protected:
  LibraryRoom() : RoomFixture("kr_library_room") {}
  void SetUp() override {
    RoomFixture::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only. Without this check
    // the lines below would go on with a game that never booted.
    if (HasFatalFailure()) return;
    library = FirstRoom<InGameRoomLibrary>();
    ASSERT_NE(library, nullptr);
    data = root->UserData().mainData->StageData->GetLibraryData(1);
    ASSERT_TRUE(data);
    // The library's map area opens with class 103.
    for (int idx : {101, 102, 103}) OpenClass(idx);
    // The room is active only once its map area has been checked again after the classes opened;
    // the rooms' own records do not show it by themselves.
    stage->CheckMapArea();
    ASSERT_TRUE(library->gameObject()->activeInHierarchy());
    ASSERT_NE(camera, nullptr);
    WatchLog();
  }

  InGameSlot* Seat(int i) const { return library->slotList[static_cast<size_t>(i)].Get(); }
  // Opens the record directly and lets Init read it as saved state, so a test gets an open library
  // without the bubble, the camera move or the fame of a purchase. The order matters: Init before
  // Open would read a closed record.
  void OpenLibrary() {
    data->Open();
    library->Init();
  }
  // A student put in seat `i` where it stands, `done` seconds into its work.
  InGameStudent* SeatStudent(int i, float done) {
    InGameStudent* s = Students(1).at(0);
    s->transform()->SetPosition(Seat(i)->GetProgressTransform(0)->position());
    EXPECT_TRUE(library->SetLoadSlot(i, s, done));
    // Being put in the slot and working are two states. The helper steps up to 120 frames until
    // the slot runs, so callers can count on work in progress. The checks are EXPECTs because the
    // function has to return a student.
    EXPECT_TRUE(game->host.StepUntil([&] { return Seat(i)->IsSlotRunning; }, 120));
    return s;
  }

  InGameRoomLibrary* library = nullptr;
  std::shared_ptr<LibraryData> data;
};

// Follows one purchase from start to end: a closed room, a bubble whose prerequisite is missing,
// the prerequisite opened, two taps, the camera move, and last the hide that shows the room and
// pays the fame. The record opens at once, while what the player sees comes later, so the two are
// checked apart.
TEST_F(LibraryRoom, AClosedLibraryOpensOnceFromItsBubbleWithTheCameraAndFameAfterTheHide) {
  EXPECT_FALSE(library->IsOpenRoom());
  EXPECT_FALSE(library->openObject->activeSelf());
  EXPECT_TRUE(library->closeObject->activeSelf());
  // The bubble arrives some frames after the boot, and unlockUI is null until then.
  ASSERT_TRUE(game->host.StepUntil([&] { return library->unlockUI.Get() != nullptr; }, 120));
  InGameOpenClassUI* bubble = library->unlockUI.Get();
  EXPECT_EQ(library->GetOpenBubbleUI(), bubble);
  EXPECT_EQ(library->GetUnlockTrans(), bubble->transform());
  ASSERT_NE(bubble->td, nullptr);
  EXPECT_EQ(bubble->td->type(), 5);
  EXPECT_EQ(bubble->needFame, 50) << "the row's fame hurdle";
  EXPECT_EQ(bubble->nameKey, "str_library_name_1");
  EXPECT_FALSE(library->IsOpenBubbleActive()) << "class 104 is still closed";
  EXPECT_FALSE(library->CheckEnterWaitLine(Students(1).at(0))) << "a closed library takes nobody";

  // The prerequisite closed: the open step does nothing.
  KrAnalyticsProp::ClearRecord();
  library->OnClickRoomOpen();
  EXPECT_FALSE(data->isOpen.Value());
  EXPECT_TRUE(boottest::EventsNamed("m_room_buy").empty());

  OpenClass(104);
  // No frame is stepped between opening class 104 and this check, so the answer follows the class
  // record directly.
  EXPECT_TRUE(library->IsOpenBubbleActive());
  const BigInteger fame = Fame();
  const float zoomBefore = camera->ZoomSize();
  library->OnClickRoomOpen();
  // The second tap comes in the same frame, while the bubble still stands. The record is already
  // open by then, and that has to be enough to stop a second purchase.
  library->OnClickRoomOpen();
  EXPECT_TRUE(data->isOpen.Value());
  // Opening also lifts the room's first object to level 1.
  EXPECT_EQ(data->objDatas[0]->Level.Value(), 1);
  const auto logs = boottest::EventsNamed("m_room_buy");
  ASSERT_EQ(logs.size(), 1u) << "a second tap opens nothing";
  EXPECT_TRUE(camera->focusing);
  EXPECT_TRUE(Near(camera->focusTargetPos, library->unlockMoneyTrans->position()));
  EXPECT_EQ(Fame(), fame) << "no fame while the camera moves";
  EXPECT_FALSE(library->openObject->activeSelf());

  // Up to 600 frames are allowed, since the camera has to travel and the bubble has to hide before
  // the open look replaces the closed one.
  ASSERT_TRUE(game->host.StepUntil([&] { return library->openObject->activeSelf(); }, 600));
  EXPECT_EQ(Fame(), fame + 15) << "build_get_point, once the bubble has hidden";
  EXPECT_FALSE(library->closeObject->activeSelf());
  EXPECT_EQ(library->unlockUI.Get(), nullptr) << "the bubble is released";
  EXPECT_FALSE(library->IsOpenBubbleActive());
  game->host.StepSeconds(2);
  EXPECT_NEAR(camera->ZoomSize(), zoomBefore, 0.01f) << "the view before the opening comes back";
  // Read again after two more seconds, so a late second payment from the double tap would show as
  // fame + 30.
  EXPECT_EQ(Fame(), fame + 15);
  EXPECT_TRUE(Seat(0)->gameObject()->activeSelf());
}

// Changes the record's levels on a running library and never calls Init again, so each effect seen
// here comes from the room watching its record.
TEST_F(LibraryRoom, SeatLevelsOpenSeatsWithACloudAndTimesReachOnlyLaterWork) {
  EffectSystem& effects = root->EffectSystem();
  OpenLibrary();
  EXPECT_EQ(library->activeSlotCount, 1);
  EXPECT_TRUE(Seat(0)->gameObject()->activeSelf());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(Seat(i)->gameObject()->activeSelf()) << i;
  // Kept before any change, to be compared with the level 10 time further down.
  const float t1 = root->StageSupportManager().GetLibraryTimeLevel(1, 1);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Seat(i)->GetWorkingTime(), t1) << "every seat, active or not";
  EXPECT_FALSE(camera->focusing) << "an open library's saved objects move no camera";

  // One worker and one waiting: seat level 2 opens seat 1 with one cloud and takes the head of the line.
  InGameStudent* worker = SeatStudent(0, 0);
  InGameStudent* waiting = Students(1).at(0);
  ASSERT_TRUE(library->CheckEnterWaitLine(waiting));
  EXPECT_EQ(library->GetWaitLine(0)->Count(), 1);
  // The opening's cloud over seat 0 has gone by now.
  game->host.StepSeconds(2);
  // The count is taken only after the opening's cloud is gone. Were it still live, its end would
  // take one off while the new cloud adds one, and the difference would read 0 instead of 1.
  const size_t live = effects.LiveCount();
  data->seatlevel.SetValue(2);
  EXPECT_EQ(library->activeSlotCount, 2);
  EXPECT_TRUE(Seat(1)->gameObject()->activeSelf());
  // The waiting student is moved within the SetValue call itself; no frame has been stepped since
  // the level changed.
  EXPECT_TRUE(In(Seat(1), waiting));
  EXPECT_EQ(library->GetWaitLine(0)->Count(), 0);
  game->host.Step(2);
  EXPECT_EQ(effects.LiveCount(), live + 1) << "one cloud";
  game->host.StepSeconds(2);
  EXPECT_EQ(effects.LiveCount(), live) << "gone after 1.5 s";

  // A time change: the running work keeps its time; the seats' next cycles take the new one.
  data->timeLevel.SetValue(10);
  const float t10 = root->StageSupportManager().GetLibraryTimeLevel(1, 10);
  // Guards the loop below: with equal times it would pass even if the seats had kept the old one.
  ASSERT_LT(t10, t1);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Seat(i)->GetWorkingTime(), t10) << i;
  EXPECT_TRUE(In(Seat(0), worker));

  // A seat level beyond the five seats opens the five, said once.
  problems.clear();
  // Both 9 and 8 lie beyond the five seats, so the count is held at 5 each time, yet the two
  // changes together leave a single message.
  data->seatlevel.SetValue(9);
  data->seatlevel.SetValue(8);
  EXPECT_EQ(library->activeSlotCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Seat(i)->gameObject()->activeSelf()) << i;
  EXPECT_EQ(Logged("seat level"), 1);
}

// Separates two things that happen at the end of a student's work: the seat is freed and refilled
// at once, while the pay and the student's departure wait for the income text.
TEST_F(LibraryRoom, AFinishedStudentIsPaidAndSentOnWhenItsIncomeTextIsReadyWhileItsSeatRefillsAtOnce) {
  OpenLibrary();
  const float t = Seat(0)->GetWorkingTime();
  // A quarter of a second is left, which gives time to queue the next student and empty the pool
  // before the work ends, and still ends it well within the steps allowed below.
  InGameStudent* first = SeatStudent(0, t - 0.25f);
  InGameStudent* next = Students(1).at(0);
  ASSERT_TRUE(library->CheckEnterWaitLine(next));
  game->host.Step(2);
  // The income text's pool emptied: the next one loads over later frames.
  root->EffectSystem().Clear();
  const BigInteger income = root->StageSupportManager().GetLibraryTotalReward(1);
  // With an income of 0 the later wait for Money() to change could never succeed.
  ASSERT_GT(income, 0);
  const BigInteger before = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Seat(0), first); }, 120));
  EXPECT_TRUE(In(Seat(0), next)) << "the seat is refilled in the frame it is freed";
  EXPECT_EQ(Money(), before) << "not paid before the text is ready";
  // The student is out of its seat but not yet walking; it stays until the text has come.
  EXPECT_NE(first->state, InGameUnit::UnitState::Move);
  ASSERT_TRUE(game->host.StepUntil([&] { return Money() != before; }, 30));
  EXPECT_EQ(Money(), before + income);
  EXPECT_EQ(first->state, InGameUnit::UnitState::Move) << "sent on with its pay";
  game->host.StepSeconds(1);
  EXPECT_EQ(Money(), before + income) << "paid once";
}

TEST_F(LibraryRoom, ANewlyShownDecorationMovesTheCameraToItsPointAndASavedOneDoesNot) {
  data->Open();
  // Set before Init on purpose. A level that is already there when the room reads its record
  // counts as saved and moves no camera; the same change after Init would.
  data->objDatas[1]->Level.SetValue(5);
  library->Init();
  EXPECT_FALSE(camera->focusing) << "levels read at the opening show quietly";
  ASSERT_EQ(library->objList.size(), data->objDatas.size());
  // Init pairs entries and saved objects by position and gives each entry the index of its object.
  for (size_t i = 0; i < data->objDatas.size(); ++i) EXPECT_EQ(library->objList[i].Index, data->objDatas[i]->Index);

  struct Case {
    size_t obj;
    int level;
    const char* focus;  // none: no move
  };
  // The cases build on each other, because levels stay as the previous case left them. Object 1
  // already stands at 5 from the set-up above, so its step to 6 shows nothing new and its step to
  // 10 does. Reordering the rows changes what counts as new.
  const Case cases[] = {
      {2, 1, "Focus"},       // bought: its first decoration
      {2, 3, nullptr},       // nothing new below level 5
      {2, 5, "FocusDeco1"},  // the second decoration
      {1, 6, nullptr},       // already showing its second
      {1, 10, "FocusDeco2"},
  };
  for (const Case& c : cases) {
    // Cleared by hand, since a move begun by the previous case would still be on and would hide a
    // case that moves nothing.
    camera->focusing = false;
    data->objDatas[c.obj]->Level.SetValue(c.level);
    if (!c.focus) {
      EXPECT_FALSE(camera->focusing) << c.obj << " at " << c.level;
      continue;
    }
    EXPECT_TRUE(camera->focusing) << c.obj << " at " << c.level;
    const engine::Transform* point = library->transform()->Find(c.focus);
    ASSERT_NE(point, nullptr) << c.focus;
    EXPECT_TRUE(Near(camera->focusTargetPos, point->position())) << c.obj << " at " << c.level;
  }
}

// The same tap is made twice, first with the tutorial's flag up and then with it down, so the flag
// alone accounts for the difference.
TEST_F(LibraryRoom, ATapFocusesAndOpensThePanelWithTheRecordUnlessTheTutorialForbids) {
  OpenLibrary();
  // The flag is static and outlives this test. Only EXPECT checks stand between here and the line
  // that lowers it, so a failed check does not leave it set for the next test.
  TutorialSystem::tutorialNoPopup = true;
  library->OnClickRoom();
  // The panel takes some frames to appear, so its absence means something only after a few steps.
  game->host.Step(5);
  EXPECT_FALSE(camera->focusing);
  EXPECT_EQ(root->UISystem().GetUI<PopupBottomLibrary>(), nullptr);
  TutorialSystem::tutorialNoPopup = false;
  library->OnClickRoom();
  EXPECT_TRUE(camera->focusing);
  EXPECT_TRUE(Near(camera->focusTargetPos, library->FocusTrans->position()));
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupBottomLibrary>() != nullptr; }, 120));
  // Two shared pointers are compared, so the panel must hold this very record and not an equal
  // copy.
  EXPECT_EQ(root->UISystem().GetUI<PopupBottomLibrary>()->userData, data);
}

// The approach path is used only when both the order and the index of the room the student comes
// from match, so two of the cases miss by one value each.
TEST_F(LibraryRoom, OnlyStudentsFromTheNamedRoomWalkTheApproachPath) {
  library->pathHouseOrder = 5;
  library->pathHouseIdx = 1002;
  library->fromHousePointList = {{1, 2, 0}, {3, 4, 0}};
  // One more than the room's own enter points, for the transfer point that closes each path. The
  // two approach points set above make the matching path plain + 2 long.
  const size_t plain = library->enterPointList.size() + 1;
  struct Case {
    int order, idx;
    size_t count;
  };
  for (const Case& c : {Case{5, 1002, plain + 2}, Case{5, 1001, plain}, Case{4, 1002, plain}, Case{3, 104, plain}}) {
    const auto points = library->GetEnterPointList(c.order, c.idx);
    ASSERT_EQ(points.size(), c.count) << c.order << "/" << c.idx;
    EXPECT_TRUE(Near(points.back(), library->TransferTrans->position()));
    if (c.count > plain) {
      // The approach points go in front of the usual ones, so the path starts at the first of
      // them.
      EXPECT_TRUE(Near(points.front(), {1, 2, 0}));
    }
  }
}

// Covers two mismatches between the record and the scene: one more saved object than there are
// entries, and then a room index with no row in the stage.
TEST_F(LibraryRoom, WithoutARowTheRoomTakesNobodyAndShortObjectListsPairToTheShorter) {
  OpenLibrary();
  // Saved objects beyond the template's entries are left out, said once per set-up.
  problems.clear();
  // One entry fewer than the saved objects, so Init can pair all but the last of them.
  library->objList.pop_back();
  library->Init();
  EXPECT_EQ(Logged("decoration entries"), 1);
  ASSERT_EQ(library->objList.size(), data->objDatas.size() - 1);
  // Pairing runs from the front: the last entry gets the second to last object, and the one
  // without an entry is the last.
  EXPECT_EQ(library->objList.back().Index, data->objDatas[data->objDatas.size() - 2]->Index);
  data->objDatas.back()->Level.SetValue(1);  // no entry: nothing to show, nothing breaks

  problems.clear();
  // Init has to be run again for the new index to count, and the room then loses the record it
  // had.
  library->Index = 99;
  library->Init();
  EXPECT_FALSE(library->IsOpenRoom());
  EXPECT_FALSE(library->HasRecord());
  ASSERT_EQ(Logged("room 99 of stage 1"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_FALSE(library->CheckEnterWaitLine(Students(1).at(0)));
}

// The same library on data whose income text and opening fame are missing.
class LibraryRoomBareData : public LibraryRoom {
 protected:
  // Edits a copy in the test's own folder, so the shipped data that other tests read stays as it
  // is. The last line points the settings at the copy; without it the changes would have no
  // effect.
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "Effect" / "IconText.json");
    const auto table = copy / "tables" / "Library_Info.json";
    // The input stream is a temporary and is closed when this statement ends, so the same file can
    // be rewritten below.
    nlohmann::json info = nlohmann::json::parse(std::ifstream(table));
    // Rows are arrays read by position: column 0 picks library 1, and column 6 holds the fame
    // given at its opening.
    for (auto& row : info["rows"])
      if (row[0] == 1) row[6] = 0;
    std::ofstream(table) << info.dump();
    settings.data = copy;
  }
};

// The counterpart of the two tests above on payment and opening fame: here the text's template is
// gone and the fame is 0, and neither may hold up the pay or the opening.
TEST_F(LibraryRoomBareData, AnIncomeTextThatCannotBeMadePaysAndSendsOnAtOnceAndNoFameOpensNone) {
  OpenClass(104);
  ASSERT_TRUE(game->host.StepUntil([&] { return library->unlockUI.Get() != nullptr; }, 120));
  const BigInteger fame = Fame();
  library->OnClickRoomOpen();
  ASSERT_TRUE(game->host.StepUntil([&] { return library->openObject->activeSelf(); }, 600));
  // Fame is paid only after the bubble has hidden, so a further second is given before it is found
  // unchanged.
  game->host.StepSeconds(1);
  EXPECT_EQ(Fame(), fame) << "build_get_point 0";

  InGameStudent* student = SeatStudent(0, Seat(0)->GetWorkingTime() - 0.25f);
  const BigInteger income = root->StageSupportManager().GetLibraryTotalReward(1);
  const BigInteger before = Money();
  problems.clear();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Seat(0), student); }, 120));
  // No frame is stepped between the student leaving the seat and this check, unlike the case where
  // a text is still loading and the pay comes later.
  EXPECT_EQ(Money(), before + income) << "paid in the frame the work ended";
  EXPECT_EQ(student->state, InGameUnit::UnitState::Move);
  EXPECT_EQ(Logged("Effect/IconText"), 1);
}

}  // namespace
}  // namespace Kestrune
