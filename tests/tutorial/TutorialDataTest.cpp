// The shipped tutorial templates: each one loads and passes the director's checks, targets only identifiers
// something can resolve, and names only texts that exist.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "tutorial/TutorialEntityTouch.h"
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
  return ids;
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
      for (TutorialEntity* step : object->GetComponentsInChildren<TutorialEntity>(true))
        for (int id : TargetsOf(step))
          EXPECT_TRUE(id == 0 || TutorialSystem::IsDynamicTarget(id) || resolvable.count(id))
              << "step " << step->gameObject()->name() << " targets " << id << ", which nothing registers";
      ++checked;
    }
    engine::AssetStore::ReleaseInstance(object);
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace Kestrune
