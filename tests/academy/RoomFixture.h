#pragma once

// What the room tests share: a returning stage-1 player in the main mode with arrivals held, the stage and its
// camera at hand, fresh students on demand, and the warnings and errors of a test collected once it watches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace roomtest {

inline bool Near(engine::Vector3 a, engine::Vector3 b, float d = 0.01f) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < d * d;
}

class RoomFixture : public ::testing::Test {
 protected:
  explicit RoomFixture(const std::string& name) : folder(name) {}

  void SetUp() override {
    settings.player = folder.path() / "player";
    PrepareData();
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainModeAt(*root, 1); }, 600));
    Kestrune::TutorialSystem::tutorialSpawnStop = true;
    Kestrune::TutorialSystem::tutorialNoPopup = false;
    stage = root->InGameSystem().GetInGame<Kestrune::InGameAcademy>()->stage.Get();
    camera = root->InGameSystem().GetInGame<Kestrune::InGameAcademy>()->IngameCamera();
  }
  void TearDown() override {
    // A model still loading when the game goes would outlive it; let the loads of the test's students land.
    if (game && engine::IsAlive(stage ? stage->gameObject() : nullptr))
      game->host.StepUntil(
          [&] {
            for (const Kestrune::InGameStudent* s : stage->studentPool.GetActiveList())
              if (s->IsPreloading) return false;
            return true;
          },
          120);
    if (logId) engine::Log::Unsubscribe(logId);
    Kestrune::TutorialSystem::tutorialSpawnStop = false;
    Kestrune::TutorialSystem::tutorialNoPopup = false;
  }
  // Changes to the data before the boot (a copy of the shipped data in settings.data).
  virtual void PrepareData() {}
  // From here on every line above info level goes into `problems`.
  void WatchLog() {
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }

  // The stage's first room of the kind.
  template <class Room>
  Room* FirstRoom() const {
    for (const auto& ref : stage->roomList)
      if (auto* room = dynamic_cast<Room*>(ref.Get())) return room;
    return nullptr;
  }
  engine::BigInteger Money() const { return root->UserData().GetCurrency(Kestrune::Config::IdMoney); }
  engine::BigInteger Fame() const { return root->UserData().GetCurrency(Kestrune::Config::IdFamePoint); }
  void OpenClass(int idx) {
    for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
      if (c && c->idx == idx) c->isOpen.SetValue(true);
  }
  // `n` new students, dressed and ready; recruiting is held, so they are the only new ones.
  std::vector<Kestrune::InGameStudent*> Students(int n) {
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(n);
    std::vector<Kestrune::InGameStudent*> fresh;
    game->host.StepUntil(
        [&] {
          fresh.clear();
          for (Kestrune::InGameStudent* s : stage->studentPool.GetActiveList())
            if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) fresh.push_back(s);
          return static_cast<int>(fresh.size()) == n;
        },
        300);
    return fresh;
  }
  static bool In(const Kestrune::InGameSlot* slot, const Kestrune::InGameStudent* s) {
    return std::any_of(slot->WorkingStudent.begin(), slot->WorkingStudent.end(),
                       [s](const engine::Ref<Kestrune::InGameStudent>& r) { return r.Get() == s; });
  }
  int Logged(const std::string& part) const {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [&](const std::string& m) { return m.find(part) != std::string::npos; }));
  }

  boottest::TempFolder folder;
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  Kestrune::GameRoot* root = nullptr;
  Kestrune::InGameAcademyStage* stage = nullptr;
  Kestrune::PanAndZoom* camera = nullptr;
  int logId = 0;
  std::vector<std::string> problems;
};

}  // namespace roomtest
