#pragma once

// Boots the shipped game with a tutorial folder of the test's own, where fixture templates are served under the
// tutorials' names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameStudent.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialObjectControl.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace tutorialtest {

namespace fs = std::filesystem;
using boottest::BootSettings;
using boottest::GameBoot;

inline fs::path Fixture(const std::string& name) {
  return fs::path(KR_SOURCE_DIR) / "tests" / "tutorial" / "fixtures" / "Tutorial" / (name + ".json");
}

inline std::vector<int> SavedTutorials(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  std::vector<int> keys;
  if (read && read.root->tutorial())
    for (int key : *read.root->tutorial()) keys.push_back(key);
  return keys;
}

class TutorialFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped data with a tutorial folder of the test's own.
    data = folder.path() / "data";
    fs::create_directories(data / "Tutorial");
    for (const auto& entry : fs::directory_iterator(boottest::ShippedData()))
      if (entry.path().filename() != "Tutorial") fs::create_directory_symlink(entry.path(), data / entry.path().filename());
    PrepareData();
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
      if (type == engine::LogType::Error) errors.push_back(text);
    });
    settings.player = folder.path() / "player";
    settings.data = data;
    // The start tutorials stay uncleared (their templates are the test's to serve; until then they are refused).
    settings.tutorials = true;
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(*root); }, 900));
    warnings.clear();
    KrAnalyticsProp::ClearRecord();
  }
  void TearDown() override {
    game.reset();
    engine::Log::Unsubscribe(logId);
  }

  // Changes the test's data folder before the game boots.
  virtual void PrepareData() {}

  TutorialSystem& tutorial() { return root->TutorialSystem(); }
  UserDataSystem& user() { return root->UserData(); }
  // Serves a fixture as the template of `key`.
  void Serve(const std::string& fixture, int key) {
    fs::copy_file(Fixture(fixture), data / "Tutorial" / (tutorial().LoadMapData.at(key) + ".json"),
                  fs::copy_options::overwrite_existing);
  }
  void ServeText(const std::string& text, int key) {
    std::ofstream(data / "Tutorial" / (tutorial().LoadMapData.at(key) + ".json")) << text;
    // A template loaded before stays cached while unused; the next load must read the new text.
    engine::AssetStore::ReleaseUnusedAssets();
  }
  bool Step(const std::function<bool()>& until, int frames = 60) { return game->host.StepUntil(until, frames); }
  TutorialMap* Head() {
    auto& maps = tutorial().Active_ScenarioMap;
    engine::GameObject* go = maps.empty() ? nullptr : maps.front().object.Get();
    return go ? go->GetComponent<TutorialMap>() : nullptr;
  }
  // Finishes the running map's current step.
  void FinishStep() {
    TutorialMap* map = Head();
    ASSERT_TRUE(map && map->curEntity);
    map->curEntity->Done();
    game->host.Step();
  }
  std::vector<std::vector<int64_t>> StepEvents() const {
    std::vector<std::vector<int64_t>> out;
    for (const auto& e : boottest::EventsNamed("m_tutorial")) {
      std::vector<int64_t> values;
      std::string names;
      for (const auto& p : e.parameters) {
        names += p._key + " ";
        values.push_back(p._value);
      }
      EXPECT_EQ(names, "idx sequence lv ");
      out.push_back(values);
    }
    return out;
  }
  // A template of one step of `type` with `fields` (JSON members), and a hidden UI rectangle "Mask".
  static std::string SingleStep(const std::string& type, const std::string& fields) {
    return R"({"type": "Template", "root": {"components": [{"type": "TutorialMap", "fields": {"tutoNum": 1}}],
      "children": [{"name": "Mask", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                   {"name": "Step", "active": false,
                    "components": [{"type": ")" + type + R"(", "fields": {)" + fields + R"(}}]}]}})";
  }
  // Serves `text` under `key` (uncleared first), requests it and returns its first step once it has started.
  TutorialEntity* Begin(const std::string& text, int key = 1) {
    user().Tutorial.Remove(key);
    ServeText(text, key);
    tutorial().StartTutorial(key, false);
    if (!Step([&] { return Head() && Head()->curEntity; })) return nullptr;
    return Head()->curEntity.Get();
  }
  // Serves `text` under `key` (uncleared first) and runs it to its end, at most `frames` frames.
  bool RunThrough(const std::string& text, int frames = 10, int key = 1) {
    user().Tutorial.Remove(key);
    ServeText(text, key);
    tutorial().StartTutorial(key, false);
    return Step([&] { return user().Tutorial.Contains(key) && !tutorial().IsActive(-1); }, frames);
  }
  // Frames until `step` completes (or is gone), at most `frames`; -1 when it did not.
  int FramesUntilDone(TutorialEntity* step, int frames) {
    engine::Ref<TutorialEntity> alive(step);
    for (int i = 0; i <= frames; ++i) {
      if (!alive.Get() || alive->Complete) return i;
      game->host.Step();
    }
    return -1;
  }
  InGameAcademyStage* Stage() { return root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get(); }
  // The three frozen tutorial students of a first launch, at spots 0 to 2.
  void MakeTutorialStudents() {
    InGameAcademyStage* stage = Stage();
    stage->tutorialStudent.clear();
    for (int i = 0; i < 3; ++i) stage->CreateTutorialStudent(i);
    ASSERT_TRUE(Step([&] { return stage->tutorialStudent.size() == 3; }, 120));
  }

  size_t UiRootChildren() const { return root->UISystem().UIRootT()->childCount(); }

  boottest::TempFolder folder{"kr_tutorial"};
  fs::path data;
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  int logId = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

}  // namespace tutorialtest
}  // namespace Kestrune
