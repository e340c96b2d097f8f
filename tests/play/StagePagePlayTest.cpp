// The stage page as a stage-1 player meets it on the shipped data, drawn offscreen: one fame short of stage 2 the
// row says so and a tap opens the fame help; with the fame the page points at stage 2, and a tap there moves the
// player on, saving at once and never leaving "Master.dat" with a stage paired to another stage's record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "academy/screens/ItemStageUpgrade.h"
#include "academy/screens/PageStageUpgrade.h"
#include "academy/screens/PopupHelpinfoClassSuccessRate.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/screens/PopupHelpinfoHowToExam.h"
#include "academy/screens/PopupHelpinfoLegendaryManager.h"
#include "academy/screens/PopupHelpinfoMagicStone.h"
#include "academy/screens/PopupHelpinfoStudentSpecial.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/PopupHelpinfoSucessPercentManager.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PassSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;

bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }

struct SavedStage {
  int curStageIdx = 0;
  std::optional<int> recordStageIdx;
};

std::optional<SavedStage> ReadSaved(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  if (!read) return std::nullopt;
  SavedStage saved;
  saved.curStageIdx = read.root->curstageidx();
  if (const Data::StageData* record = read.root->stagedatalist()) {
    saved.recordStageIdx = record->stageidx();
  }
  return saved;
}

class StagePagePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play.Start({}));
  }
  GameRoot& root() { return play.root(); }
  UISystem& ui() { return play.ui(); }
  StageData& stage() { return play.Stage(); }
  bool StepUntil(const std::function<bool()>& done, int frames = 240) { return play.StepUntil(done, frames); }

  // Opened by a tap on the HUD's stage button, shown, and stepped past the scroll's tween.
  PageStageUpgrade* OpenPage() {
    HUDTotal* hud = ui().GetUI<HUDTotal>();
    EXPECT_NE(hud, nullptr);
    if (!hud) return nullptr;
    root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::MoveStage)->SetValue(true);
    hud->CheckStageBtn();
    play.Step(2);
    EXPECT_TRUE(play.Tap(hud->stageBtn.Get()));
    PageStageUpgrade* page = nullptr;
    EXPECT_TRUE(StepUntil([&] { return (page = ui().GetUI<PageStageUpgrade>()) && page->IsShowDone(); }));
    play.Step(60);
    return page;
  }
  void ClosePage() {
    if (PageStageUpgrade* page = ui().GetUI<PageStageUpgrade>()) page->Hide();
    EXPECT_TRUE(StepUntil([&] { return !ui().isOpenUI<PageStageUpgrade>(); }));
    play.Step(5);
  }
  ItemStageUpgrade& Row(PageStageUpgrade& page, size_t i) { return *page.itemStageUpgradeList.at(i).Get(); }
  std::string Label(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }


  playtest::PlayDriver play{"kr_stage_page_play", true};
};

TEST_F(StagePagePlay, OneFameShortThenEnoughMovesThePlayerOnToStageTwo) {
  stage().FamePoint.SetValue(1039);
  PageStageUpgrade* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->itemStageUpgradeList.size(), 3u) << "one row per stage of Stage_Info";
  EXPECT_NEAR(page->scroll->verticalNormalizedPosition(), 0.0f, 1e-3) << "stage 1, at the bottom, in view";

  ItemStageUpgrade& now = Row(*page, 0);
  ItemStageUpgrade& next = Row(*page, 1);
  EXPECT_TRUE(now.isOpen && now.isNow);
  EXPECT_TRUE(Shown(now.nowObj) && !Shown(now.clearObj));
  EXPECT_EQ(Label(now.curFameText), "1039/1746");
  EXPECT_FALSE(next.isOpen);
  EXPECT_EQ(Label(next.lockFameText), "1039/1040");
  EXPECT_TRUE(Shown(next.fameNotEnoughObj) && !Shown(next.fameEnoughObj));
  EXPECT_FALSE(Shown(next.fingerObj));
  EXPECT_EQ(Label(Row(*page, 2).lockFameText), "0/2090") << "a stage two ahead counts no fame";
  EXPECT_EQ(Label(next.nameText[0]).rfind("Stage 2: ", 0), 0u) << Label(next.nameText[0]);

  // Short of fame: the tap explains fame instead; its close button closes it.
  ASSERT_TRUE(play.Tap(next.btn.Get()));
  PopupHelpinfoFame* help = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (help = ui().GetUI<PopupHelpinfoFame>()) && help->IsShowDone(); }));
  play.Step(40);
  EXPECT_EQ(root().UserData().mainData->CurStageIdx, 1);
  ASSERT_TRUE(play.Tap(help->closeBtn.Get()));
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupHelpinfoFame>(); }));

  // A tap on the current stage does nothing.
  ASSERT_TRUE(play.Tap(now.btn.Get()));
  play.Step(10);
  EXPECT_FALSE(ui().isOpenUI<PopupHelpinfoFame>());
  EXPECT_EQ(root().UserData().mainData->CurStageIdx, 1);

  // One more fame and the page again: the same rows, the finger on stage 2, one row further up.
  ClosePage();
  stage().FamePoint.SetValue(1040);
  page = OpenPage();
  ASSERT_EQ(page->itemStageUpgradeList.size(), 3u) << "a second showing clones no row";
  ItemStageUpgrade& ready = Row(*page, 1);
  EXPECT_TRUE(ready.isUnlock);
  EXPECT_TRUE(Shown(ready.fingerObj) && Shown(ready.fameEnoughObj));
  EXPECT_EQ(Label(ready.lockFameText), "1040/1040");
  EXPECT_NEAR(page->scroll->verticalNormalizedPosition(), 1.0f / 3.0f, 1e-3);

  // The picture of the page as the player sees it before the tap.
  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  std::string error;
  EXPECT_TRUE(play.Renderer()->SaveScreenshot(dump / "stage-page.png", &error)) << error;
  const playtest::RegionShot shot =
      playtest::Capture(*play.Renderer(), playtest::RegionOf(page->GetComponent<engine::RectTransform>(), *play.Renderer()));
  const std::string mismatch = playtest::MatchGolden(shot, "stage-page", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // The tap moves on: the clear events, the save at once, then the new stage.
  KrAnalyticsProp::ClearRecord();
  const int playTime = stage().StagePlayTime();
  const int passRank = root().PassSystem().rankProp.Value();
  // The next save the game builds tells which stage it writes: the one being left, with the fame it reached.
  struct SaveSeen {
    int stage = 0, curStage = 0, fame = 0;
  };
  std::optional<SaveSeen> firstSave;
  UserDataSystem& user = root().UserData();
  user.cb_SaveAddDatas.push_back([&](Data::UserDataBuilder&) {
    firstSave = SaveSeen{user.mainData->StageData->StageIdx, user.mainData->CurStageIdx,
                         user.mainData->StageData->FamePoint.Value()};
  });
  // Pressed by hand rather than through the driver's tap, so that the file is read after every frame from the
  // tap's own on.
  const engine::Vector2 at = playtest::PlayDriver::ScreenCentre(ready.btn.Get());
  ASSERT_TRUE(playtest::PlayDriver::Hits(at, ready.btn.Get()));
  engine::Input::InjectClick(at);
  int frames = 0;
  const std::filesystem::path file = play.PlayerFolder() / "Master.dat";
  bool movedOn = false;
  for (; frames < 600 && !movedOn; ++frames) {
    play.Step();
    const std::optional<SavedStage> saved = ReadSaved(file);
    ASSERT_TRUE(saved) << "frame " << frames << ": Master.dat is missing or does not verify";
    if (saved->recordStageIdx) {
      ASSERT_EQ(*saved->recordStageIdx, saved->curStageIdx)
          << "frame " << frames << ": the save pairs stage " << saved->curStageIdx << " with another stage's record";
    }
    movedOn = InMainModeAt(root(), 2);
  }
  ASSERT_TRUE(movedOn) << "the main mode never came back on stage 2";
  ASSERT_TRUE(firstSave);
  EXPECT_EQ(firstSave->stage, 1);
  EXPECT_EQ(firstSave->curStage, 1) << "saved before the stage index moves";
  EXPECT_EQ(firstSave->fame, 1040);
  std::printf("[ measure ] stage page tap to the main mode on stage 2: %d frames headless\n", frames);
  EXPECT_EQ(root().UserData().mainData->StageData->StageIdx, 2);
  EXPECT_EQ(root().UserData().mainData->CurStageIdx, 2);

  const std::vector<KrAnalyticsEvent> clear = boottest::EventsNamed("m_stage_clear");
  ASSERT_EQ(clear.size(), 1u);
  ASSERT_EQ(clear[0].parameters.size(), 4u);
  const std::vector<std::pair<std::string, int64_t>> expected{
      {"stage", 1}, {"time", playTime}, {"pass", passRank}, {"lv", 1040}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(clear[0].parameters[i]._key, expected[i].first);
    EXPECT_EQ(clear[0].parameters[i]._value, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(boottest::EventsNamed("m_stage_clear_1").size(), 1u);

  // Stage 2 opens the minigames: the first one's open popup shows once the screen is quiet, and the player closes
  // it before going back to the stage page.
  play.Step(30);
  PopupMinigameOpen* open = play.UntilShown<PopupMinigameOpen>(600);
  ASSERT_NE(open, nullptr) << "the first minigame is announced on stage 2";
  ASSERT_TRUE(play.Tap(open->closeBtn.Get()));
  ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupMinigameOpen>(); }));
  // The attendance package opens on stage 2 too and announces itself next; the player closes it as well.
  PopupPackageAttendanceFive* attendance = play.UntilShown<PopupPackageAttendanceFive>(120);
  if (attendance) {
    ASSERT_TRUE(play.Tap(attendance->closeBtn.Get()));
    ASSERT_TRUE(StepUntil([&] { return !ui().isOpenUI<PopupPackageAttendanceFive>(); }));
  }
  play.Step(30);

  // On stage 2: stage 1 cleared, stage 2 now with the new stage's fame, stage 3 locked by its own need.
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Shown(Row(*page, 0).clearObj) && !Shown(Row(*page, 0).nowObj));
  EXPECT_TRUE(Shown(Row(*page, 1).nowObj));
  EXPECT_EQ(Label(Row(*page, 1).curFameText), std::to_string(stage().FamePoint.Value()) + "/3492");
  EXPECT_EQ(Label(Row(*page, 2).lockFameText), std::to_string(stage().FamePoint.Value()) + "/2090");
}

// Each help popup opens by type with nothing to set up and closes by its close button, its dim or the back key.
enum class CloseBy { Button, Dim, BackKey };

template <class T>
void OpenAndClose(playtest::PlayDriver& play, CloseBy how) {
  UISystem& ui = play.ui();
  SCOPED_TRACE(T::StaticTypeName());
  ui.OpenUI<T>();
  T* popup = nullptr;
  ASSERT_TRUE(play.StepUntil([&] { return (popup = ui.GetUI<T>()) && popup->IsShowDone(); }, 240));
  play.Step(40);  // past the touch lock of its close buttons
  ASSERT_NE(popup->closeBtn.Get(), nullptr);
  ASSERT_NE(popup->closeDimBtn.Get(), nullptr);
  switch (how) {
    case CloseBy::Button: ASSERT_TRUE(play.Tap(popup->closeBtn.Get())); break;
    // A corner of the dim, away from the panel.
    case CloseBy::Dim: engine::Input::InjectClick({20, 20}); break;
    case CloseBy::BackKey: engine::Input::InjectBackKey(); break;
  }
  EXPECT_TRUE(play.StepUntil([&] { return !ui.isOpenUI<T>(); }, 240));
  play.Step(5);
}

TEST_F(StagePagePlay, TheHelpPopupsOpenByTypeAndCloseEachWay) {
  int errors = 0;
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string&) {
    if (t == engine::LogType::Error) ++errors;
  });
  OpenAndClose<PopupHelpinfoExam>(play, CloseBy::Button);
  OpenAndClose<PopupHelpinfoFame>(play, CloseBy::Dim);
  OpenAndClose<PopupHelpinfoMagicStone>(play, CloseBy::BackKey);
  OpenAndClose<PopupHelpinfoSucessPercent>(play, CloseBy::Button);
  OpenAndClose<PopupHelpinfoClassSuccessRate>(play, CloseBy::Dim);
  OpenAndClose<PopupHelpinfoHowToExam>(play, CloseBy::BackKey);
  OpenAndClose<PopupHelpinfoLegendaryManager>(play, CloseBy::Button);
  OpenAndClose<PopupHelpinfoStudentSpecial>(play, CloseBy::Dim);
  OpenAndClose<PopupHelpinfoSucessPercentManager>(play, CloseBy::BackKey);
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(errors, 0) << "every template loads whole";
}

// A page whose layout lost its row shows nothing and says so once, at each showing.
TEST_F(StagePagePlay, APageWithoutARowToCloneShowsNothing) {
  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
  });
  engine::GameObject* object = engine::GameObject::Create("BarePage");
  object->SetActive(false);
  auto* page = object->AddComponent<PageStageUpgrade>();
  object->SetActive(true);  // shown: the page sets itself up
  EXPECT_TRUE(page->itemStageUpgradeList.empty());
  engine::Log::Unsubscribe(id);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("UI/Page/PageStageUpgrade"), std::string::npos) << warnings[0];
  engine::Destroy(object);
  play.Step();
}

}  // namespace
}  // namespace Kestrune
