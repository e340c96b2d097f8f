// Stage 3 headless with the shipped data: its animated objects sit under animator optimizers, which keep them
// off outside their batch frames, and a figure that walks out of the view is still stepped within a second.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAnimatorOptimizer.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/SpriteAnimation.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

int SavedStage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  return read ? read.root->curstageidx() : -1;
}

double AnimTime(const engine::Animator* a) { return a->GetCurrentAnimatorStateInfo().normalizedTime; }

TEST(AnimatorThrottlePlay, StageThreeAnimatesInBatchesAndKeepsFiguresOutOfViewGoing) {
  boottest::TempFolder folder("animator_throttle_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  // The advance to stage 3 (the caller sets the stage first); it saves the new stage at once.
  root.UserData().mainData->CurStageIdx = 3;
  root.InGameSystem().NextGameStage(false, true);
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3); }, 600));
  EXPECT_EQ(SavedStage(settings.player / "Master.dat"), 3);
  game.host.Step(5);

  engine::GameObject* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage->gameObject();
  // The students' animators (their models and promotion effects) are not under an optimizer yet, and a slot's
  // own (the sorting hat's hats) is played by its slot in step with the work.
  std::vector<engine::Animator*> all = stage->GetComponentsInChildren<engine::Animator>(true);
  std::erase_if(all, [](engine::Animator* a) {
    return a->gameObject()->GetComponentInParent<InGameStudent>(true) ||
           a->gameObject()->GetComponentInParent<InGameSlot>(true);
  });
  ASSERT_GE(all.size(), 9u) << "owls, fountain and lanterns";
  for (engine::Animator* a : all) {
    auto* owner = a->gameObject()->GetComponentInParent<InGameAnimatorOptimizer>(true);
    ASSERT_NE(owner, nullptr) << a->gameObject()->name() << " has no optimizer";
    bool owned = false;
    for (const auto& r : owner->animators) owned = owned || r.Get() == a;
    EXPECT_TRUE(owned) << a->gameObject()->name();
  }
  // Off outside their batch frames, and moving all the same.
  std::vector<double> before;
  for (engine::Animator* a : all) before.push_back(AnimTime(a));
  for (int f = 0; f < 70; ++f) {
    game.host.Step(1);
    for (engine::Animator* a : all) ASSERT_FALSE(a->enabled()) << a->gameObject()->name() << " frame " << f;
  }
  for (size_t i = 0; i < all.size(); ++i) EXPECT_GT(AnimTime(all[i]), before[i]) << all[i]->gameObject()->name();

  // The flags flip-book through the stage atlas.
  const auto flags = stage->GetComponentsInChildren<SpriteAnimation>();
  ASSERT_EQ(flags.size(), 2u);
  for (SpriteAnimation* flag : flags) {
    ASSERT_NE(flag->GetSpriteRenderer()->sprite(), nullptr);
    EXPECT_EQ(flag->GetSpriteRenderer()->sprite()->atlasName(), "Atlas_Stage_003");
    EXPECT_TRUE(flag->CurAniName() == "idle" || flag->CurAniName() == "Idle_2");
  }

  // An owl walks out of the view: the out-of-view batch still steps it within a second.
  engine::GameObject* owl = stage->transform()->Find("Life/Owls/Owl_1")->gameObject();
  auto* optimizer = owl->GetComponent<InGameAnimatorOptimizer>();
  ASSERT_NE(optimizer, nullptr) << "given by the container";
  engine::Animator* owlAnimator = owl->GetComponent<engine::Animator>();
  engine::Camera* camera = optimizer->cachedCamera.Get();
  ASSERT_NE(camera, nullptr);
  const engine::Vector3 centre = camera->transform()->position();
  owl->transform()->SetPosition({centre.x, centre.y, 0});
  game.host.Step(3);
  ASSERT_TRUE(optimizer->IsRendered(owl));
  int walked = 0;
  while (optimizer->IsRendered(owl) && walked < 120) {
    owl->transform()->Translate({0.5f, 0, 0});
    game.host.Step(1);
    ++walked;
  }
  ASSERT_FALSE(optimizer->IsRendered(owl)) << "the owl never left the view";
  const double leftAt = AnimTime(owlAnimator);
  int framesToStep = 0;
  while (AnimTime(owlAnimator) == leftAt && framesToStep < 120) {
    game.host.Step(1);
    ++framesToStep;
  }
  EXPECT_LE(framesToStep, 61) << "stepped within a second out of the view";
  EXPECT_FALSE(owlAnimator->enabled());
}

}  // namespace
}  // namespace Kestrune
