// Reloading the game in place with the shipped data: a staged cloud copy taken in by ReLoadGame, compared with a
// cold start from the same copy; and the language switch over a running game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/LocalizeString.h"
#include "core/ui/UISystem.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "services/FreecashSystem.h"
#include "services/ScriptedRemoteConfig.h"
#include "services/KestruneNative.h"
#include "services/UserSegmentSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/HUDTotal.h"
#include "ui/PopupExit.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

// Main as the game type is not enough on its own: the reload test sees Main while the loading
// cover is still up. So this also asks for a built academy with its stage, a ready in-game system,
// finished start popups and no active loading. The academy pointer is tested before its stage is
// read, so the call is fine while no academy exists.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return root.CurGameType == GameType::Main && academy && academy->stage.Get() && inGame.ReadyInGame() &&
         !inGame.inInitPopups && inGame.InitPopupDone && !root.IsAnyLoadingActive();
}

// A file that cannot be opened gives an empty vector rather than an error, so a missing save shows
// up later, when the bytes are parsed.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An output stream does not create folders, so the parents are made first; the cold start's folder
// does not exist until then. The stream is a temporary and closes at the end of its statement, so
// the whole file is on disk when this returns.
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a player meets once the main mode is in.
struct Snapshot {
  // Kept as decimal text, so a failed comparison prints the amount as it is.
  std::string money;
  Config::Language language = Config::Language::en;
  // Comes from the shared unit words, not from the user's setting, so a language that was loaded
  // but never applied to the words makes two snapshots differ.
  std::string minuteWord;
  int stage = 0;
  int recordStage = 0;
  // Each class room: index, open, levels.
  std::vector<std::tuple<int, bool, std::vector<int>>> classes;
  // Ids in ascending order, so two equal sets also compare equal as vectors.
  std::vector<int> openContents;
  bool hudShown = false;
  int openPopups = 0;
  bool exitPopupLoaded = false;

  // A member added to this struct joins the comparison by itself, but Take and the printing
  // operator must be extended by hand.
  bool operator==(const Snapshot&) const = default;
};

// Follows mainData and its StageData without a null check, so call it only once the main mode is
// in.
Snapshot Take(GameRoot& root) {
  Snapshot s;
  UserDataSystem& user = root.UserData();
  const StageData& stage = *user.mainData->StageData;
  s.money = stage.Money.Value().ToString();
  s.language = user.Language;
  s.minuteWord = ProjectUtility::str_minute;
  s.stage = user.mainData->CurStageIdx;
  s.recordStage = stage.StageIdx;
  for (const auto& room : stage.ClassDataList) {
    std::vector<int> levels;
    for (const auto& level : room->levelProp) levels.push_back(level->Value());
    s.classes.emplace_back(room->idx, room->isOpen.Value(), levels);
  }
  // Asks for ids 1 to 46, both included; a content with a higher id stays out of the snapshot
  // until this bound is raised.
  for (int id = 1; id <= 46; ++id)
    if (root.ContentsOpenSystem().IsOpen(static_cast<ContentsOpenIndex>(id))) s.openContents.push_back(id);
  // A HUD that was never built counts as not shown, and so does one whose parent is inactive.
  const HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  s.hudShown = hud && hud->gameObject()->activeInHierarchy();
  s.openPopups = root.UISystem().GetOpenPopupCount();
  // Loaded is recorded apart from open. The reloaded run had this popup up before its reload while
  // the cold run does not open it here, so the snapshots match only if the reload leaves no trace
  // of it.
  s.exitPopupLoaded = root.UISystem().GetUI<PopupExit>() != nullptr;
  return s;
}

// Lives in the namespace of Snapshot so that gtest finds it when a comparison fails. Levels are
// written without separators: room 2, open, with levels 7 and 1 prints as " 2+71".
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  out << "money " << s.money << ", language " << EnumToString(s.language) << " (" << s.minuteWord << "), stage "
      << s.stage << "/" << s.recordStage << ", classes";
  for (const auto& [idx, open, levels] : s.classes) {
    out << " " << idx << (open ? "+" : "-");
    for (int l : levels) out << l;
  }
  out << ", contents";
  for (int c : s.openContents) out << " " << c;
  return out << ", HUD " << s.hudShown << ", popups " << s.openPopups << ", exit popup " << s.exitPopupLoaded;
}

TEST(ReloadPlay, AStagedCopyReloadedInPlaceMatchesAColdStartFromIt) {
  boottest::TempFolder folder("kr_reload_play");
  const auto player = folder.path() / "player";
  // These three outlive the block below, which ends the first game before the second is built.
  // They are plain values, so nothing in them refers to the game that is gone.
  std::vector<uint8_t> copy;
  Snapshot reloaded;
  size_t copyStudents = 0;
  {
    BootSettings settings;
    settings.player = player;
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 600));
    game.host.StepSeconds(3);
    UserDataSystem& user = root.UserData();
    // Refers to the record of the running game. It is used only until the copy is loaded; later
    // checks go through user.mainData again, because a load may put another record there.
    StageData& stage = *user.mainData->StageData;

    // The copy: a returning player with other money and language, one class room levelled up and one room
    // record missing (the copy was saved before that row was added).
    // Past the start tutorials, whose restart would refund the levelled-up class, and the second class's.
    user.Tutorial.Add(1), user.Tutorial.Add(2), user.Tutorial.Add(3), user.Tutorial.Add(4);
    stage.Money.SetValue(engine::BigInteger(987654321));
    user.Language = Config::Language::ja;
    user.SlowGraphic = true;
    // Room 0 is edited and room 1 removed, so a third room is needed to leave the gap in the
    // middle of the list and not at its end.
    ASSERT_GE(stage.ClassDataList.size(), 3u);
    stage.ClassDataList[0]->levelProp[0]->SetValue(7);
    // Held so that the same record can go back to its old place once the copy has been built.
    const auto removed = stage.ClassDataList[1];
    stage.ClassDataList.erase(stage.ClassDataList.begin() + 1);
    // The bytes are fixed here; the changes made to the running game below do not reach them.
    copy = user.BuildSaveBuffer();
    {
      const Data::SaveReadResult read = Data::ReadUserData(copy);
      ASSERT_TRUE(read && read.root->stagedatalist());
      // Counted from the bytes, not from the live list. The list may be absent from the save, and
      // then the expected count stays 0.
      if (const auto* list = read.root->stagedatalist()->savestudentdata()) copyStudents = list->size();
    }

    // The running game differs from the copy in each of those.
    stage.ClassDataList.insert(stage.ClassDataList.begin() + 1, removed);
    // Each value is unlike the one in the copy: level 2 against 7, money 5 against 987654321,
    // Korean against Japanese. Anything the reload failed to replace would show in the snapshot.
    stage.ClassDataList[0]->levelProp[0]->SetValue(2);
    stage.Money.SetValue(engine::BigInteger(5));
    user.SlowGraphic = false;
    // Goes through ChangeLanguage so that the unit words change too. The copy's language was set
    // on the field alone, so a Japanese minute word after the reload can only come from the
    // reload.
    ProjectUtility::ChangeLanguage(Config::Language::ko);
    ASSERT_EQ(ProjectUtility::str_minute, "분");

    // A screen open and an action waiting behind it.
    bool popupOpen = false;
    // The popup opens asynchronously and the callback tells when it is up; queueing the action
    // before that would not show that the popup holds it.
    root.UISystem().OpenUI<PopupExit>([&](PopupExit*) { popupOpen = true; }, {}, false);
    ASSERT_TRUE(game.host.StepUntil([&] { return popupOpen; }, 300));
    // The reload takes the popup away, which would let a surviving queue run. The flag still being
    // false at the end therefore shows the action was dropped, not merely held.
    bool queuedRan = false;
    root.WaitNoPopupCallback([&](std::function<void()> next) { queuedRan = true; next(); }, 1);
    game.host.Step(10);
    ASSERT_FALSE(queuedRan) << "the popup holds the queue";

    WriteBytes(player / "Master.dat.backup", copy);
    ProjectUtility::ReLoadGame(false);
    // No step is run between the reload call and the game-type and world checks below, so they
    // describe what the call does at once: the reload is only waiting, the cover is up and the old
    // world is already gone.
    ASSERT_TRUE(ProjectUtility::IsReloadWaiting());
    ProjectUtility::ReLoadGame(false);  // a second one while the first waits: ignored
    Loading* basic = root.GetLoadingObj(LoadingType::Basic);
    ASSERT_TRUE(basic);
    EXPECT_TRUE(basic->gameObject()->activeSelf());
    ASSERT_TRUE(root.BasicDim.Get());
    EXPECT_FALSE(root.BasicDim.Get()->activeSelf());
    EXPECT_EQ(root.CurGameType, GameType::None);
    EXPECT_EQ(root.InGameSystem().CurInGame.Get(), nullptr);

    // The cover stays for at least a second; then the copy is loaded and the main mode entered.
    game.host.StepSeconds(0.9);
    EXPECT_TRUE(basic->gameObject()->activeSelf());
    // Still reads the old record, which is valid to compare because no load has happened yet; 5 is
    // the running game's money.
    EXPECT_EQ(stage.Money.Value(), engine::BigInteger(5)) << "nothing loaded before the second is up";
    ASSERT_TRUE(game.host.StepUntil([&] { return root.CurGameType == GameType::Main; }, 120));
    // Fixes the order: the waiting flag has dropped by the time the type becomes Main, while the
    // cover goes down later, which is why InMainMode is awaited next.
    EXPECT_FALSE(ProjectUtility::IsReloadWaiting());
    EXPECT_TRUE(basic->gameObject()->activeSelf()) << "still up while the mode is entered";
    // The students to restore are the copy's, none of the old run's.
    EXPECT_EQ(user.mainData->StageData->SaveStudentList.size(), copyStudents);
    EXPECT_FALSE(std::filesystem::exists(player / "Master.dat.backup")) << "the staged copy is used up";

    ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900)) << root.ModeSummary();
    // The cold start gets the same extra second before its snapshot, so both runs are compared at
    // the same point after entering the main mode.
    game.host.StepSeconds(1);
    EXPECT_FALSE(queuedRan) << "the old run's queued action was dropped";
    reloaded = Take(root);
    EXPECT_EQ(reloaded.money, "987654321");
    EXPECT_EQ(reloaded.language, Config::Language::ja);
    EXPECT_EQ(reloaded.minuteWord, "分");
    // The running game had the option off before the reload, so a halved screen can only come from
    // applying the copy.
    EXPECT_EQ(engine::Screen::width(), root.OriginScreenWidth / 2) << "the copy has the low-graphics option on";
    EXPECT_EQ(engine::Screen::height(), root.OriginScreenHeight / 2);
    EXPECT_TRUE(engine::Screen::fullScreen());

    // The file holds the copy (and what the reloaded run did since).
    const std::vector<uint8_t> saved = ReadBytes(player / "Master.dat");
    const Data::SaveReadResult read = Data::ReadUserData(saved);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read.root->stagedatalist());
    EXPECT_EQ(read.root->stagedatalist()->money()->str(), "987654321");
  }

  // A cold start from the same copy.
  const auto coldPlayer = folder.path() / "cold";
  // The copy goes in under the ordinary save name and in a folder of its own, so this run loads it
  // the normal way and shares no file with the reloaded one.
  WriteBytes(coldPlayer / "Master.dat", copy);
  BootSettings settings;
  settings.player = coldPlayer;
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900));
  game.host.StepSeconds(1);
  const Snapshot cold = Take(root);
  EXPECT_EQ(reloaded, cold) << "reloaded: " << reloaded << "\ncold:     " << cold;
  // The missing room came back in both, at its starting levels.
  EXPECT_EQ(reloaded.classes.size(), cold.classes.size());
}

// A text kept up to date by a language change, the way a screen's own refreshable parts are.
class RefreshCounter : public ILocalizeRefresh {
 public:
  // Counts calls instead of setting a flag, so being refreshed twice for one change is noticed as
  // well.
  void RefreshText() override { ++count; }
  int count = 0;
};

// Nothing is stepped between the change and the checks, so all of the refreshing has to happen
// inside ChangeLanguage itself.
TEST(ReloadPlay, ALanguageChangeRefreshesEveryLiveTextAndTheUnitWordsWithoutASave) {
  boottest::TempFolder folder("kr_language_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 600));
  UserDataSystem& user = root.UserData();
  // The start language must differ from Japanese, or the texts could be right without any refresh.
  ASSERT_EQ(user.Language, Config::Language::en);

  // Builds a label under the game root, so it belongs to the live scene, and returns its Text so
  // that the checks read the words actually shown.
  auto makeLabel = [&](const std::string& name, const std::string& key) {
    engine::GameObject* label = engine::GameObject::Create(name, root.transform());
    auto* text = label->AddComponent<engine::Text>();
    label->AddComponent<LocalizeString>()->keyLocalize = key;
    return text;
  };
  engine::Text* loading = makeLabel("loading", "str_stage_loading");
  engine::Text* minute = makeLabel("minute", "str_minute_time");
  engine::Text* gone = makeLabel("gone", "str_minute_time");
  // A label that existed and was destroyed must not trouble the change; the step lets the
  // destruction go through first.
  engine::Destroy(gone->gameObject());
  game.host.Step(1);
  RefreshCounter counter;
  root.UISystem().AddLocalizeRefresh(&counter);

  // Cleared beforehand, so a true value after the change could come only from the change.
  user.saving = false;
  ProjectUtility::ChangeLanguage(Config::Language::ja);
  EXPECT_EQ(user.Language, Config::Language::ja);
  // The placeholder stays as it is: the refresh puts in the localized pattern and fills in no
  // argument.
  EXPECT_EQ(loading->text(), "{0}へようこそ");
  EXPECT_EQ(minute->text(), "分");
  EXPECT_EQ(ProjectUtility::str_minute, "分");
  // Looks for the minute word inside the result, so the check does not depend on how the rest of
  // the time is written.
  EXPECT_NE(ProjectUtility::GetTimeStringFormattingShort(90).find("分"), std::string::npos);
  EXPECT_EQ(counter.count, 1);
  EXPECT_FALSE(user.saving) << "the language is saved with the next save, not for itself";
  // The system was given the address of a local that is destroyed before the game, so it has to be
  // taken out of the list before the test ends.
  root.UISystem().RemoveLocalizeRefresh(&counter);
}

TEST(ReloadPlay, SettingsSegmentChangeAndTheOfferwallChecks) {
  boottest::TempFolder folder("kr_settings_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  // Start-up is held at a named step: the root and the user data can be used, but start-up is not
  // complete.
  ASSERT_TRUE(game.StartUntil("UserData.Load"));
  GameRoot& root = *game.root();
  UserDataSystem& user = root.UserData();
  FreecashSystem& freecash = root.FreecashSystem();

  // Before start-up has completed neither the segment change nor a reload does anything.
  user.UserSegmentID = "segment-user";
  // The segment id is already set, so a missing id, which also prevents the account set-up, cannot
  // be the reason why the count stays 0.
  ProjectUtility::SetSegmentChange();
  EXPECT_EQ(freecash.InitCount(), 0);
  ProjectUtility::ReLoadGame(false);
  EXPECT_FALSE(ProjectUtility::IsReloadWaiting());
  ASSERT_TRUE(game.StepUntilStarted(600)) << root.StartUpError();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 600));
  EXPECT_EQ(ProjectUtility::GetRunStage(), 1);

  // The segment changes: the HUD is built again and the offerwall gets the segment id.
  const HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_TRUE(hud);
  root.UserSegmentSystem().SetUserSegmentType(3);
  EXPECT_EQ(static_cast<int>(user.UserSegmentType), 3);
  EXPECT_EQ(root.UserSegmentSystem().PrevSegmentType, SegmentType::NewUser);
  // Exactly one also shows that the call made before start-up completed was not kept for later.
  EXPECT_EQ(freecash.InitCount(), 1);
  EXPECT_EQ(freecash.Account(), "segment-user");
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        // The old pointer is only compared and not dereferenced, as its HUD may be gone by now.
        const HUDTotal* now = root.UISystem().GetUI<HUDTotal>();
        return now && now != hud && now->gameObject()->activeInHierarchy();
      },
      300));
  user.UserSegmentID.clear();
  ProjectUtility::SetSegmentChange();
  EXPECT_EQ(freecash.InitCount(), 1) << "no id, no offerwall account";

  using Field = UserSegmentSystem::Field;
  ASSERT_TRUE(root.UserSegmentSystem().IsReady(Field::uuid));
  // A value other than "0" is stored first, so the "0" read back must have been written by the
  // clearing.
  engine::PreferenceStore::Default().SetString(UserSegmentSystem::kNextResetTimeKey, "123");
  root.UserSegmentSystem().ClearUserDataParam();
  EXPECT_FALSE(root.UserSegmentSystem().IsReady(Field::uuid));
  EXPECT_EQ(engine::PreferenceStore::Default().GetString(UserSegmentSystem::kNextResetTimeKey), "0");

  // The offerwall link reward: every condition must hold.
  ::setenv("KR_AD_COUNTRY_CODE", "US", 1);
  root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::FreeCash)->SetValue(true);
  ScopedRemoteConfig remote;
  // The text names the broken condition in the failure message; the function breaks it.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Each case breaks one condition of the state allHold sets up. The block list "kr; us" against
  // the reported "US" also shows that letter case and the space after the separator do not matter.
  const std::vector<Case> cases = {
      {"the content is locked",
       [&] { root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::FreeCash)->SetValue(false); }},
      {"the country is not one of the service's", [&] { ::setenv("KR_AD_COUNTRY_CODE", "BR", 1); }},
      {"the country is blocked", [&] { remote->Set("freecash_blocked_countries_android", "kr; us"); }},
      {"no country is reported", [&] { ::setenv("KR_AD_COUNTRY_CODE", "", 1); }},
      {"the reward was linked already", [&] { user.SetRecordValue(Config::RecordKeys::FreecashLinked, 1); }},
      {"no segment id", [&] { user.UserSegmentID.clear(); }},
      {"the install came from the offerwall's campaign", [&] { freecash.SetMediaSource("Freecash_int_7"); }},
  };
  // Must undo whatever any case changes. A new case that touches something else needs its reset
  // here, or the cases after it would be refused for the earlier reason.
  auto allHold = [&] {
    ::setenv("KR_AD_COUNTRY_CODE", "US", 1);
    root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::FreeCash)->SetValue(true);
    remote->texts.clear();
    user.SetRecordValue(Config::RecordKeys::FreecashLinked, 0);
    user.UserSegmentID = "segment-user";
    freecash.SetMediaSource("");
  };
  allHold();
  // The baseline the loop rests on: without a true result here, each refusal below could have some
  // other cause.
  EXPECT_TRUE(ProjectUtility::IsReceivableFreecashReward());
  for (const Case& c : cases) {
    allHold();
    c.change();
    EXPECT_FALSE(ProjectUtility::IsReceivableFreecashReward()) << c.what;
  }
  allHold();
  EXPECT_EQ(ProjectUtility::GetFreecashRewardCount(), 50);
  // Set after allHold, which empties the remote texts. With "US" both reported and listed the
  // count doubles from 50 to 100; the list stays in place when the country is removed below.
  remote->Set("freecash_boost_countries", "US");
  EXPECT_EQ(ProjectUtility::GetFreecashRewardCount(), 100);
  ::unsetenv("KR_AD_COUNTRY_CODE");
  EXPECT_EQ(ProjectUtility::GetFreecashRewardCount(), 50) << "no country, no boost";

  // Vibration follows the player's setting; the low-graphics option is saved at once.
  const int vibrations = KestruneNative::VibrateCount();
  user.Vib = true;
  ProjectUtility::Vibrate();
  user.Vib = false;
  ProjectUtility::Vibrate();
  EXPECT_EQ(KestruneNative::VibrateCount(), vibrations + 1);
  // Moved away from 60 first, so the 60 found afterwards is the work of SlowGraphic.
  engine::Application::SetTargetFrameRate(30);
  ProjectUtility::SlowGraphic(true);
  EXPECT_TRUE(user.SlowGraphic);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  // No save is requested and no step is run before this read, so SlowGraphic itself must have
  // written the file.
  const std::vector<uint8_t> saved = ReadBytes(settings.player / "Master.dat");
  const Data::SaveReadResult read = Data::ReadUserData(saved);
  ASSERT_TRUE(read);
  ASSERT_TRUE(read.root->optiondata());
  EXPECT_TRUE(read.root->optiondata()->slowgraphic());
}

}  // namespace
}  // namespace Kestrune
