// Stage 3 headless with the shipped data: its animated objects sit under animator optimizers, which keep them
// off outside their batch frames, and a figure that walks out of the view is still stepped within a second.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAnimatorOptimizer.h"
#include "academy/world/InGameAnimatorOptimizerSync.h"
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
  // The students' animators are under their own optimizers, which hand them to the office's sync area while
  // they are in it (checked below), and a slot's own (the sorting hat's hats) is played by its slot in step with
  // the work.
  std::vector<engine::Animator*> all = stage->GetComponentsInChildren<engine::Animator>(true);
  // Hidden figures (managers still to hire) do not animate; their optimizer takes them when it first runs.
  std::erase_if(all, [](engine::Animator* a) {
    return a->gameObject()->GetComponentInParent<InGameStudent>(true) ||
           a->gameObject()->GetComponentInParent<InGameSlot>(true) || !a->gameObject()->activeInHierarchy();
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

bool Owns(const InGameAnimatorOptimizer* o, const engine::Animator* a) {
  for (const auto& r : o->animators)
    if (r.Get() == a) return true;
  return false;
}

TEST(AnimatorThrottlePlay, StudentsAnimateUnderTheirOwnOptimizerAndInStepWithTheOfficeWhileInIt) {
  boottest::TempFolder folder("animator_students_play");
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  root.UserData().mainData->CurStageIdx = 3;
  root.InGameSystem().NextGameStage(false, true);
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 3); }, 600));

  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  auto* area = stage->transform()->Find("Area1/Admission/SyncArea")->gameObject()->GetComponent<InGameAnimatorOptimizerSync>();
  ASSERT_NE(area, nullptr);
  auto students = [&] {
    std::vector<InGameStudent*> out;
    for (InGameStudent* s : stage->studentRoot->gameObject()->GetComponentsInChildren<InGameStudent>())
      if (s->charInst.Get()) out.push_back(s);
    return out;
  };
  // Two minutes of play, checking every frame that each shown model's animators belong to their student's
  // optimizer alone, and that a student in the office is driven by it.
  std::map<const InGameStudent*, bool> wasIn;
  int synced = 0, released = 0;
  for (int f = 0; f < 60 * 120; ++f) {
    game.host.Step(1);
    std::map<const engine::Animator*, int> owners;
    for (InGameAnimatorOptimizer* o : stage->gameObject()->GetComponentsInChildren<InGameAnimatorOptimizer>(true))
      for (const auto& r : o->animators)
        if (r.Get()) ++owners[r.Get()];
    for (InGameStudent* s : students()) {
      auto* own = s->GetComponent<InGameAnimatorOptimizer>();
      ASSERT_NE(own, nullptr);
      // A student just taken from the pool for the first time: its optimizer collects a frame after its start
      // (it always owns the promotion effect's animator from then on).
      if (own->animators.empty()) continue;
      for (engine::Animator* a : s->charInst->GetComponentsInChildren<engine::Animator>(true)) {
        ASSERT_TRUE(Owns(own, a)) << s->gameObject()->name() << " frame " << f;
        ASSERT_EQ(owners[a], 1) << "a model's animator stepped by two optimizers";
      }
      bool in = false;
      for (const auto& r : area->syncAnimators) in = in || r.Get() == own;
      ASSERT_EQ(in, !own->enabled()) << "an optimizer is off exactly while the area drives it";
      if (in && !wasIn[s]) ++synced;
      if (!in && wasIn[s]) ++released;
      wasIn[s] = in;
    }
  }
  EXPECT_GT(synced, 0) << "no student entered the office's sync area";
  EXPECT_GT(released, 0) << "no student left it again";

  // A grade-up swaps the model: the new one's animators go to the student's optimizer, the old one's are handed
  // back, running, before the old model returns to its pool.
  std::vector<InGameStudent*> shown = students();
  ASSERT_FALSE(shown.empty());
  InGameStudent* student = shown.front();
  auto* own = student->GetComponent<InGameAnimatorOptimizer>();
  engine::GameObject* oldModel = student->charInst.Get();
  std::vector<engine::Animator*> oldAnimators = oldModel->GetComponentsInChildren<engine::Animator>(true);
  ASSERT_FALSE(oldAnimators.empty());
  student->GradeUp();
  ASSERT_TRUE(game.host.StepUntil([&] { return student->charInst.Get() && student->charInst.Get() != oldModel; }, 120));
  for (engine::Animator* a : oldAnimators) {
    EXPECT_FALSE(Owns(own, a));
    EXPECT_TRUE(a->enabled()) << "handed back running";
  }
  for (engine::Animator* a : student->charInst->GetComponentsInChildren<engine::Animator>(true))
    EXPECT_TRUE(Owns(own, a)) << "the new model's animator";
  // A driven student's model still moves.
  for (InGameStudent* s : students()) {
    bool in = false;
    for (const auto& r : area->syncAnimators) in = in || r.Get() == s->GetComponent<InGameAnimatorOptimizer>();
    if (!in) continue;
    engine::Animator* a = s->charAnim.Get();
    ASSERT_NE(a, nullptr);
    const double t0 = AnimTime(a);
    game.host.Step(6);
    EXPECT_NE(AnimTime(a), t0) << s->gameObject()->name();
    break;
  }
}

}  // namespace
}  // namespace Kestrune
