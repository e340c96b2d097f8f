// The shipped tutorial templates: each one loads and passes the director's checks, targets only identifiers
// something can resolve, names only texts that exist, never stops the game clock (a line's second would never
// pass) and lowers every stop flag it raises.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/tables/Localize.h"
#include "core/ui/LocalizeString.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialEntityCamera.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialEntityWait.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// The identifiers a TutorialRegister component carries in any shipped template or scene.
std::set<int> RegisteredInData() {
  std::set<int> found;
  const std::string type = "\"TutorialRegister\"", index = "\"index\"";
  for (const auto& entry : fs::recursive_directory_iterator(boottest::ShippedData())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
      // The index sits in the component's fields, before the first closing brace.
      const size_t end = text.find('}', at), key = text.find(index, at);
      if (key == std::string::npos || key > end) continue;
      const size_t digits = text.find_first_of("0123456789", key + index.size());
      if (digits < end) found.insert(std::stoi(text.substr(digits)));
    }
  }
  return found;
}

// The identifiers of a step's targets; none for the kinds without a target.
std::vector<int> TargetsOf(const TutorialEntity* step) {
  std::vector<int> ids;
  if (auto* touch = dynamic_cast<const TutorialEntityTouch*>(step)) {
    if (!dynamic_cast<const TutorialEntityTextHighLightBtn*>(step)) ids.push_back(touch->id);
    if (auto* h = dynamic_cast<const TutorialEntityClickWaitHighlight*>(step)) ids.push_back(h->highlightID);
    if (auto* h = dynamic_cast<const TutorialEntityPressWaitCountHighLight*>(step)) ids.push_back(h->highlightID);
  }
  if (auto* focus = dynamic_cast<const TutorialEntityFocus*>(step)) ids.push_back(focus->id);
  if (auto* zoom = dynamic_cast<const TutorialEntityFocusZoom*>(step)) ids.push_back(zoom->id);
  if (auto* follow = dynamic_cast<const TutorialEntityFollowBase*>(step)) ids.push_back(follow->id);
  if (auto* talk = dynamic_cast<const TutorialEntityConversation*>(step)) ids.push_back(talk->highlightID);
  if (auto* talk = dynamic_cast<const TutorialEntityConversationTarget*>(step)) ids.push_back(talk->highlightID);
  if (auto* told = dynamic_cast<const TutorialEntityConversationClick*>(step)) ids.push_back(told->id);
  return ids;
}

// The text keys of a step's lines (a seasonal description line shows the theme's text, not its own).
std::vector<std::string> LinesOf(const TutorialEntity* step) {
  std::vector<std::string> keys;
  if (auto* talk = dynamic_cast<const TutorialEntityConversation*>(step))
    for (const auto& line : talk->Conversations) keys.push_back(line.Script);
  if (auto* talk = dynamic_cast<const TutorialEntityConversationTarget*>(step))
    for (const auto& line : talk->Conversations)
      if (line.target != ScriptTarget::SeasonalDesc) keys.push_back(line.Script);
  if (auto* told = dynamic_cast<const TutorialEntityConversationClick*>(step)) keys.push_back(told->Conversations.Script);
  return keys;
}

// The stop flags a tutorial leaves raised, by the kind of step that raised them: each raise must be lowered by a
// later step of the same kind.
std::set<std::string> RaisedAtEnd(const std::vector<TutorialEntity*>& steps) {
  std::set<std::string> raised;
  for (const TutorialEntity* step : steps) {
    auto* flag = dynamic_cast<const TutorialEntityStopBase*>(step);
    if (!flag) continue;
    if (flag->stop) raised.insert(flag->TypeName());
    else raised.erase(flag->TypeName());
  }
  return raised;
}

bool Lowers(const std::vector<TutorialEntity*>& steps, const std::string& kind) {
  for (const TutorialEntity* step : steps)
    if (auto* flag = dynamic_cast<const TutorialEntityStopBase*>(step); flag && !flag->stop && kind == flag->TypeName())
      return true;
  return false;
}

TEST(TutorialData, EveryShippedTutorialLoadsAndNamesOnlyWhatExists) {
  boottest::TempFolder folder("kr_tutorial_data");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  const Localize* texts = root.Tables().GetTable<Localize>();
  ASSERT_NE(texts, nullptr);

  std::set<int> resolvable = RegisteredInData();
  for (int byCode : {38, 39, 75}) resolvable.insert(byCode);  // the bottom bar, the student page, a seasonal facility
  std::set<std::string> tutorialNames;
  for (const auto& [key, name] : tutorial.LoadMapData) tutorialNames.insert(name);

  const fs::path folderOfTutorials = boottest::ShippedData() / "Tutorial";
  int checked = 0;
  std::map<std::string, std::vector<std::string>> lowered;  // tutorial: the flag kinds it lowers
  std::map<std::string, std::set<std::string>> leftRaised;
  for (const auto& entry : fs::directory_iterator(folderOfTutorials)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto load = engine::AssetStore::InstantiateAsync(std::string(TutorialSystem::kTemplateFolder) + name, root.MainUITrans.Get());
    ASSERT_TRUE(game.host.StepUntil([&] { return load.IsDone(); }, 30));
    ASSERT_NE(load.Result(), nullptr) << load.error();
    engine::GameObject* object = load.Result();
    for (LocalizeString* text : object->GetComponentsInChildren<LocalizeString>(true))
      EXPECT_NE(texts->GetData(text->keyLocalize), nullptr) << "text key " << text->keyLocalize;
    if (name == "TutorialFrame") {
      EXPECT_EQ(object->GetComponent<TutorialMap>(), nullptr);
    } else {
      EXPECT_TRUE(tutorialNames.count(name)) << "no tutorial key loads this template";
      TutorialMap* map = nullptr;
      EXPECT_EQ(TutorialSystem::CheckMap(object, map), "");
      const std::vector<TutorialEntity*> steps = object->GetComponentsInChildren<TutorialEntity>(true);
      for (TutorialEntity* step : steps) {
        for (int id : TargetsOf(step))
          EXPECT_TRUE(id == 0 || TutorialSystem::IsDynamicTarget(id) || resolvable.count(id))
              << "step " << step->gameObject()->name() << " targets " << id << ", which nothing registers";
        for (const std::string& key : LinesOf(step))
          EXPECT_NE(texts->GetData(key), nullptr) << "step " << step->gameObject()->name() << " tells " << key;
        if (auto* speed = dynamic_cast<const TutorialEntityGameSpeed*>(step)) {
          EXPECT_GT(speed->gameSpeedValue, 0) << "step " << step->gameObject()->name() << " stops the game clock";
        }
      }
      leftRaised[name] = RaisedAtEnd(steps);
      if (Lowers(steps, "TutorialEntityWorkingStop")) lowered[name].push_back("TutorialEntityWorkingStop");
      ++checked;
    }
    engine::AssetStore::ReleaseInstance(object);
  }
  EXPECT_GE(checked, 3);

  // Tutorial 1 hands its working stop on: the academy holds still until tutorial 2, the next of the start chain,
  // lowers it. Every other flag is lowered by the tutorial that raised it.
  for (const auto& [name, raised] : leftRaised) {
    SCOPED_TRACE(name);
    std::set<std::string> left = raised;
    if (name == tutorial.LoadMapData.at(TutorialSystem::StartTutorialArr[0]) && left.erase("TutorialEntityWorkingStop")) {
      const std::string next = tutorial.LoadMapData.at(TutorialSystem::StartTutorialArr[1]);
      ASSERT_TRUE(lowered.count(next)) << next << " does not lower the working stop handed to it";
    }
    EXPECT_TRUE(left.empty()) << "raised and never lowered: " << *left.begin();
  }
}

}  // namespace
}  // namespace Kestrune
