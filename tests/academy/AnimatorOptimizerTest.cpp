#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameAnimatorOptimizer.h"
#include "academy/world/InGameAnimatorOptimizerSpawning.h"
#include "academy/world/InGameAnimatorOptimizerSync.h"
#include "academy/world/PanAndZoom.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {
namespace {

// Sets an animator's speed in its LateUpdate: game code changing the speed in a frame a batch stepped it.
class SpeedSetter : public engine::Behaviour {
  ENGINE_TYPE(SpeedSetter, engine::Behaviour)
 public:
  engine::Ref<engine::Animator> target;
  float speed = 5;
  bool armed = false;

 protected:
  void LateUpdate() override {
    if (!armed) return;
    if (engine::Animator* a = target.Get()) a->SetSpeed(speed);
    armed = false;
  }
};

// A mode scene with its world camera looking at x, y in [-8, 8] (viewport 0..1; the camera starts at size 8), and figures with a looping
// one-second state, whose animation time is the state's normalised time.
class AnimatorOptimizerTest : public ::testing::Test {
 protected:
  AnimatorOptimizerTest() {
    GameSystems::Current().InGameSystem = &flow;
    engine::AnimatorControllerData data;
    data.name = "Figure";
    data.states = {{"Idle", "", 1.0f, true, 1, {}, {}, {}}};
    controller = engine::AnimatorController::Create(data);
  }
  ~AnimatorOptimizerTest() override { GameSystems::Current() = GameSystems(); }

  void OpenMode() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetPixelSize(1000, 1000);
    auto* pan = cameraObject->AddComponent<PanAndZoom>();
    pan->cam = camera;
    pan->useMouse = false;
    engine::GameObject* modeObject = engine::GameObject::Create("Mode");
    modeObject->SetActive(false);  // an awake mode would ask for the game root
    auto* mode = modeObject->AddComponent<InGameMode>();
    mode->ingameCamera = pan;
    flow.RegisteInGame(mode);
  }

  engine::Animator* Figure(engine::Transform* parent, engine::Vector3 at, const std::string& name = "Figure") {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<engine::Animator>();
    a->SetController(controller);
    return a;
  }
  static double AnimTime(const engine::Animator* a) { return a->GetCurrentAnimatorStateInfo().normalizedTime; }

  // Steps until the optimizer has taken its animators.
  void StepUntilCollected(const InGameAnimatorOptimizer* o) {
    ASSERT_TRUE(host.StepUntil([o] { return !o->animators.empty(); }, 10));
  }

  engine::HeadlessHost host;  // 60 frames a second
  InGameSystem flow;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::AnimatorController> controller;
};

TEST_F(AnimatorOptimizerTest, ItWaitsForTheModeCameraThenTakesTheAnimatorsWhoseNearestOptimizerItIs) {
  engine::GameObject* root = engine::GameObject::Create("Room");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* own = Figure(root->transform(), {0, 0, 0});
  engine::Animator* hidden = Figure(root->transform(), {1, 0, 0});
  hidden->gameObject()->SetActive(false);
  engine::GameObject* inner = engine::GameObject::Create("Inner", root->transform());
  auto* innerOptimizer = inner->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* innerFigure = Figure(inner->transform(), {2, 0, 0});

  host.Step(5);
  EXPECT_TRUE(optimizer->animators.empty()) << "no mode camera yet";
  EXPECT_TRUE(own->enabled());
  OpenMode();
  host.Step(1);
  EXPECT_EQ(optimizer->cachedCamera.Get(), camera);
  EXPECT_TRUE(optimizer->animators.empty()) << "one more frame first";
  host.Step(1);
  ASSERT_EQ(optimizer->animators.size(), 2u);
  EXPECT_EQ(optimizer->animators[0].Get(), own);
  EXPECT_EQ(optimizer->animators[1].Get(), hidden) << "inactive ones included";
  ASSERT_EQ(innerOptimizer->animators.size(), 1u);
  EXPECT_EQ(innerOptimizer->animators[0].Get(), innerFigure) << "an optimizer further down owns its subtree";

  // Off outside the frames a batch steps them.
  for (int i = 0; i < 30; ++i) {
    host.Step(1);
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(innerFigure->enabled());
  }
}

TEST_F(AnimatorOptimizerTest, InViewAndOutOfViewBatchesKeepTheAnimationTimeExact) {
  OpenMode();
  engine::GameObject* root = engine::GameObject::Create("Stage");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  // The view with its 20 % margin spans -11.2 to 11.2: 11 is still "rendered", -12 is not.
  engine::Animator* inView = Figure(root->transform(), {1, 1, 0});
  engine::Animator* margin = Figure(root->transform(), {-11, 11, 0});
  engine::Animator* outOfView = Figure(root->transform(), {0, -12, 0});
  engine::Animator* behind = Figure(root->transform(), {0, 0, -20});
  StepUntilCollected(optimizer);
  EXPECT_TRUE(optimizer->IsRendered(inView->gameObject()));
  EXPECT_TRUE(optimizer->IsRendered(margin->gameObject()));
  EXPECT_FALSE(optimizer->IsRendered(outOfView->gameObject()));
  EXPECT_FALSE(optimizer->IsRendered(behind->gameObject())) << "behind the camera";
  EXPECT_TRUE(optimizer->IsCulled(behind->gameObject()));
  // The first visible batch after the collection settles what the frames before it owe.
  host.Step(2);

  int visibleBatches = 0, unvisibleBatches = 0;
  auto a = optimizer->UpdateVisibleAnimatorStream.Subscribe([&](float) { ++visibleBatches; });
  auto b = optimizer->UpdateUnvisibleAnimatorStream.Subscribe([&](float) { ++unvisibleBatches; });
  for (int frame = 0; frame < 200; ++frame) {
    host.Step(1);
    // Made before the first frame, a figure's animation time is the game time less what it is still owed.
    const double now = engine::Time::time();
    EXPECT_GE(now - AnimTime(inView), -1e-4) << "never ahead, frame " << frame;
    EXPECT_LE(now - AnimTime(inView), 0.022) << "frame " << frame;
    EXPECT_GE(now - AnimTime(outOfView), -1e-4) << "frame " << frame;
    EXPECT_LE(now - AnimTime(outOfView), 1.0 + 1e-4) << "frame " << frame;
  }
  EXPECT_NEAR(visibleBatches, 100, 1) << "every second frame at 60 a second";
  EXPECT_EQ(unvisibleBatches, 3);
  EXPECT_EQ(optimizer->updatedUnvisibleAnimatorCount, 2);
  EXPECT_EQ(optimizer->updatedVisibleAnimatorCount, 2);
  EXPECT_FLOAT_EQ(inView->speed(), 1) << "speeds are put back";
  EXPECT_FLOAT_EQ(outOfView->speed(), 1);
}

TEST_F(AnimatorOptimizerTest, AFigureCrossingTheViewEdgeIsSteppedWithinASecondByTheTimeItIsOwed) {
  OpenMode();
  engine::GameObject* root = engine::GameObject::Create("Stage");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* walker = Figure(root->transform(), {0, 0, 0});
  StepUntilCollected(optimizer);
  for (int leg = 0; leg < 6; ++leg) {
    // Out of the view for 1.3 s, back in for 0.7 s.
    const bool out = leg % 2 == 0;
    walker->transform()->SetPosition(out ? engine::Vector3{30, 0, 0} : engine::Vector3{0, 0, 0});
    const int frames = out ? 78 : 42;
    int lastStep = 0;
    double lastTime = AnimTime(walker);
    for (int f = 1; f <= frames; ++f) {
      host.Step(1);
      if (AnimTime(walker) != lastTime) {
        lastTime = AnimTime(walker);
        lastStep = f;
      }
      const double owed = engine::Time::time() - AnimTime(walker);
      EXPECT_GE(owed, -1e-4) << "leg " << leg << " frame " << f << ": never ahead";
      // Back in the view, the first visible batch (within two frames) pays all it is owed.
      EXPECT_LE(owed, out || f <= 2 ? 1.0 + 1.0 / 60 + 1e-4 : 0.022) << "leg " << leg << " frame " << f;
    }
    if (out) {
      EXPECT_GE(lastStep, frames - 60) << "stepped within a second out of the view";
    }
  }
}

TEST_F(AnimatorOptimizerTest, SpeedsAreScaledPutBackOrLeftAsGameCodeSetThem) {
  OpenMode();
  engine::GameObject* root = engine::GameObject::Create("Stage");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* touched = Figure(root->transform(), {0, 0, 0});
  engine::Animator* untouched = Figure(root->transform(), {1, 0, 0});
  untouched->SetSpeed(0.5f);
  auto* setter = root->AddComponent<SpeedSetter>();
  setter->target = touched;
  StepUntilCollected(optimizer);
  EXPECT_FLOAT_EQ(InGameAnimatorOptimizer::CalculateAdjustedSpeed(2, 0.05f), 2 * 0.05f / engine::Time::deltaTime());
  host.Step(4);  // past the first batch, which also pays for the frames of the collection

  // A frame with a visible batch: the speed seen during the frame is scaled by elapsed / frame time.
  float seenTouched = 0, seenUntouched = 0;
  auto watch = optimizer->UpdateVisibleAnimatorStream.Subscribe([&](float elapsed) {
    seenTouched = touched->speed();
    seenUntouched = untouched->speed();
    EXPECT_NEAR(seenTouched, elapsed / engine::Time::deltaTime(), 1e-3);
    EXPECT_NEAR(seenUntouched, 0.5f * elapsed / engine::Time::deltaTime(), 1e-3);
    setter->armed = true;  // its LateUpdate comes later in this frame
  });
  ASSERT_TRUE(host.StepUntil([&] { return seenTouched != 0; }, 5));
  // The batch came in the frame just stepped; the setter ran after it in that frame.
  EXPECT_FLOAT_EQ(touched->speed(), 5) << "set by game code during the stepped frame: kept";
  EXPECT_FLOAT_EQ(untouched->speed(), 0.5f) << "put back";
  EXPECT_GT(seenUntouched, 0.5f);
  EXPECT_FALSE(touched->enabled());

  // A zero frame time: the batch's speed is 0 and nothing is stepped.
  host.StepWithDelta(0);
  const double before = AnimTime(untouched);
  optimizer->UpdateVisibleAnimator(0.5f);
  EXPECT_FLOAT_EQ(untouched->speed(), 0);
  EXPECT_FLOAT_EQ(InGameAnimatorOptimizer::CalculateAdjustedSpeed(1, 0.5f), 0);
  optimizer->LateUpdateAnimators();
  EXPECT_FLOAT_EQ(untouched->speed(), 0.5f);
  EXPECT_EQ(AnimTime(untouched), before);
}

TEST_F(AnimatorOptimizerTest, AnAnimatorArrivingLaterIsTakenAndOneHandedBackRunsAtItsOwnSpeed) {
  engine::GameObject* root = engine::GameObject::Create("Student");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* early = Figure(root->transform(), {0, 0, 0}, "Early");
  optimizer->AddAnimator(early);
  EXPECT_TRUE(optimizer->animators.empty()) << "before the collection: the collection takes it";
  OpenMode();
  StepUntilCollected(optimizer);
  ASSERT_EQ(optimizer->animators.size(), 1u);

  // A model arriving after the collection, and one under a nearer optimizer.
  engine::Animator* model = Figure(root->transform(), {0, 0, 0}, "Model");
  model->SetSpeed(0.5f);
  engine::GameObject* inner = engine::GameObject::Create("Inner", root->transform());
  inner->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* foreign = Figure(inner->transform(), {0, 0, 0}, "Foreign");
  optimizer->AddAnimator(model);
  optimizer->AddAnimator(model);
  optimizer->AddAnimator(foreign);
  ASSERT_EQ(optimizer->animators.size(), 2u) << "taken once; the nearer optimizer's stays its own";
  EXPECT_FALSE(model->enabled());
  const double before = AnimTime(model);
  host.Step(10);
  EXPECT_NEAR(AnimTime(model) - before, 0.5 * 10 / 60.0, 0.5 * 0.023) << "stepped at its own speed since it came";

  // Handed back in the middle of a stepped frame: its own speed again, running.
  bool removed = false;
  auto watch = optimizer->UpdateVisibleAnimatorStream.Subscribe([&](float) {
    if (removed) return;
    removed = true;
    EXPECT_NE(model->speed(), 0.5f);
    optimizer->RemoveAnimator(model);
  });
  ASSERT_TRUE(host.StepUntil([&] { return removed; }, 5));
  EXPECT_FLOAT_EQ(model->speed(), 0.5f);
  EXPECT_TRUE(model->enabled());
  ASSERT_EQ(optimizer->animators.size(), 1u);
  host.Step(3);
  EXPECT_TRUE(model->enabled()) << "no batch switches it off any more";
  optimizer->RemoveAnimator(model);  // not owned: nothing
  EXPECT_EQ(optimizer->animators.size(), 1u);
}

TEST_F(AnimatorOptimizerTest, ADisabledOptimizerLetsItsAnimatorsRunEveryFrameAtTheirOwnSpeeds) {
  OpenMode();
  engine::GameObject* root = engine::GameObject::Create("Stage");
  auto* optimizer = root->AddComponent<InGameAnimatorOptimizer>();
  engine::Animator* a = Figure(root->transform(), {0, 0, 0});
  engine::Animator* far = Figure(root->transform(), {40, 0, 0});
  far->SetSpeed(2);
  StepUntilCollected(optimizer);
  host.Step(3);
  // Switched off in the middle of a stepped frame: the recorded speeds go back.
  optimizer->UpdateUnvisibleAnimator(1);
  EXPECT_NE(far->speed(), 2);
  optimizer->SetEnabled(false);
  EXPECT_TRUE(optimizer->animatorSpeeds.empty());
  EXPECT_FLOAT_EQ(far->speed(), 2);
  for (int f = 0; f < 10; ++f) {
    const double ta = AnimTime(a), tf = AnimTime(far);
    host.Step(1);
    EXPECT_TRUE(a->enabled());
    EXPECT_NEAR(AnimTime(a) - ta, 1.0 / 60, 1e-5) << "frame " << f;
    EXPECT_NEAR(AnimTime(far) - tf, 2.0 / 60, 1e-5) << "frame " << f;
  }
  // Enabled again it owns them once more, without losing or repeating time.
  const double t0 = AnimTime(a), clock0 = engine::Time::time();
  optimizer->SetEnabled(true);
  host.Step(20);
  EXPECT_FALSE(a->enabled());
  EXPECT_NEAR(AnimTime(a) - t0, engine::Time::time() - clock0, 0.022);
}

TEST_F(AnimatorOptimizerTest, ASpawningContainerGivesEachChildItsOwnOptimizer) {
  OpenMode();
  engine::GameObject* container = engine::GameObject::Create("Students");
  container->SetActive(false);
  auto* spawning = container->AddComponent<InGameAnimatorOptimizerSpawning>();
  spawning->visibleAnimatorUpdateInterval = 0.05f;
  spawning->unvisibleAnimatorUpdateInterval = 2;
  Figure(container->transform(), {0, 0, 0}, "A");
  engine::Animator* b = Figure(container->transform(), {1, 0, 0}, "B");
  auto* ownB = b->gameObject()->AddComponent<InGameAnimatorOptimizer>();
  engine::GameObject* nested = Figure(container->transform(), {2, 0, 0}, "C")->gameObject();
  Figure(nested->transform(), {2, 1, 0}, "Hat");
  container->SetActive(true);
  host.Step(1);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* child = container->transform()->GetChild(i)->gameObject();
    auto optimizers = child->GetComponents<InGameAnimatorOptimizer>();
    ASSERT_EQ(optimizers.size(), 1u) << child->name();
    if (optimizers[0] == ownB) continue;
    EXPECT_FLOAT_EQ(optimizers[0]->visibleAnimatorUpdateInterval, 0.05f);
    EXPECT_FLOAT_EQ(optimizers[0]->unvisibleAnimatorUpdateInterval, 2);
  }
  EXPECT_FLOAT_EQ(ownB->visibleAnimatorUpdateInterval, 0.022f) << "a child with one keeps its own";
  host.Step(3);
  EXPECT_EQ(nested->GetComponent<InGameAnimatorOptimizer>()->animators.size(), 2u);
}

class SyncAreaTest : public AnimatorOptimizerTest {
 protected:
  void SetUp() override {
    OpenMode();
    // The room: out of the view, so its own optimizer's out-of-view batch is the one that changes rate.
    engine::GameObject* room = engine::GameObject::Create("Room");
    room->transform()->SetPosition({20, 0, 0});
    roomOptimizer = room->AddComponent<InGameAnimatorOptimizer>();
    roomFigure = Figure(room->transform(), {20, 1, 0}, "Desk");
    auto* box = room->AddComponent<engine::BoxCollider2D>();
    box->SetSize({4, 4});
    box->SetIsTrigger(true);
    sync = room->AddComponent<InGameAnimatorOptimizerSync>();
    sync->optimizer = roomOptimizer;

    student = engine::GameObject::Create("Student");
    student->transform()->SetPosition({40, 0, 0});
    student->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    studentOptimizer = student->AddComponent<InGameAnimatorOptimizer>();
    studentFigure = Figure(student->transform(), {40, 0, 0}, "Body");
    host.Step(4);
    ASSERT_FALSE(studentOptimizer->animators.empty());
    ASSERT_FALSE(roomOptimizer->animators.empty());
  }

  InGameAnimatorOptimizer* roomOptimizer = nullptr;
  InGameAnimatorOptimizerSync* sync = nullptr;
  engine::Animator* roomFigure = nullptr;
  engine::GameObject* student = nullptr;
  InGameAnimatorOptimizer* studentOptimizer = nullptr;
  engine::Animator* studentFigure = nullptr;
};

TEST_F(SyncAreaTest, AFigureInsideTheAreaIsSteppedWithTheRoomAtTheVisibleRate) {
  EXPECT_FLOAT_EQ(sync->unvisibleAnimatorUpdateInterval, 1);
  student->transform()->SetPosition({20, 0, 0});
  host.Step(1);
  ASSERT_EQ(sync->syncAnimators.size(), 1u);
  EXPECT_EQ(sync->syncAnimators[0].Get(), studentOptimizer);
  EXPECT_FALSE(studentOptimizer->enabled()) << "its own timing stops";
  EXPECT_FLOAT_EQ(roomOptimizer->unvisibleAnimatorUpdateInterval, 0.022f);

  // In step with the room: stepped in the frames the room's figure is, and at its rate.
  host.Step(2);
  const double start = engine::Time::time();
  const double studentStart = AnimTime(studentFigure), roomStart = AnimTime(roomFigure);
  for (int f = 0; f < 60; ++f) {
    host.Step(1);
    EXPECT_FALSE(studentFigure->enabled()) << "off between batches";
    EXPECT_NEAR(AnimTime(studentFigure) - studentStart, AnimTime(roomFigure) - roomStart, 1e-4) << f;
  }
  EXPECT_NEAR(AnimTime(studentFigure) - studentStart, engine::Time::time() - start, 0.022 + 0.017);

  // Leaving hands it back, and the room returns to its out-of-view rate.
  student->transform()->SetPosition({40, 0, 0});
  host.Step(1);
  EXPECT_TRUE(sync->syncAnimators.empty());
  EXPECT_TRUE(studentOptimizer->enabled());
  EXPECT_FLOAT_EQ(roomOptimizer->unvisibleAnimatorUpdateInterval, 1);
}

TEST_F(SyncAreaTest, AFigureMovedToAnotherParentIsHandedBackOnce) {
  student->transform()->SetPosition({20, 0, 0});
  host.Step(1);
  ASSERT_EQ(sync->syncAnimators.size(), 1u);
  engine::GameObject* seat = engine::GameObject::Create("Seat");
  seat->transform()->SetPosition({20, 0, 0});
  student->transform()->SetParent(seat->transform());
  EXPECT_TRUE(sync->syncAnimators.empty());
  EXPECT_TRUE(studentOptimizer->enabled());
  EXPECT_FLOAT_EQ(roomOptimizer->unvisibleAnimatorUpdateInterval, 1);

  // Still overlapping, it is not reported again; a second move changes nothing.
  host.Step(2);
  EXPECT_TRUE(sync->syncAnimators.empty());
  student->transform()->SetParent(nullptr);
  EXPECT_TRUE(studentOptimizer->enabled());
}

// Two rooms whose areas overlap: a figure standing in both is driven by both but stepped once a frame, and each
// hands it back when it is moved to another parent. A figure made, walked through both areas and destroyed
// between two frames is never reported; one destroyed inside them leaves without a report.
TEST_F(SyncAreaTest, AFigureInTwoAreasIsSteppedOnceAFrameAndHandedBackByBoth) {
  engine::GameObject* hall = engine::GameObject::Create("Hall");
  hall->transform()->SetPosition({22, 0, 0});
  auto* hallOptimizer = hall->AddComponent<InGameAnimatorOptimizer>();
  Figure(hall->transform(), {22, 1, 0}, "Bench");
  auto* box = hall->AddComponent<engine::BoxCollider2D>();
  box->SetSize({4, 4});
  box->SetIsTrigger(true);
  auto* hallSync = hall->AddComponent<InGameAnimatorOptimizerSync>();
  hallSync->optimizer = hallOptimizer;
  host.Step(4);

  // (The two areas overlap, so each also drives the other's own optimizer.)
  auto holds = [](const InGameAnimatorOptimizerSync* area, const InGameAnimatorOptimizer* o) {
    return std::any_of(area->syncAnimators.begin(), area->syncAnimators.end(),
                       [o](const auto& r) { return r.Get() == o; });
  };
  student->transform()->SetPosition({21, 0, 0});
  host.Step(1);
  ASSERT_TRUE(holds(sync, studentOptimizer));
  ASSERT_TRUE(holds(hallSync, studentOptimizer));
  host.Step(2);
  const double start = engine::Time::time(), studentStart = AnimTime(studentFigure);
  host.Step(60);
  EXPECT_NEAR(AnimTime(studentFigure) - studentStart, engine::Time::time() - start, 0.022 + 0.017)
      << "both areas step it, once a frame";

  engine::GameObject* seat = engine::GameObject::Create("Seat");
  student->transform()->SetParent(seat->transform());
  EXPECT_FALSE(holds(sync, studentOptimizer));
  EXPECT_FALSE(holds(hallSync, studentOptimizer));
  EXPECT_TRUE(studentOptimizer->enabled());

  // Through both areas and gone before the trigger step.
  engine::GameObject* passer = engine::GameObject::Create("Passer");
  passer->transform()->SetPosition({19, 0, 0});
  passer->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
  passer->AddComponent<InGameAnimatorOptimizer>();
  passer->transform()->SetPosition({23, 0, 0});
  const size_t roomHeld = sync->syncAnimators.size(), hallHeld = hallSync->syncAnimators.size();
  engine::DestroyImmediate(passer);
  host.Step(2);
  EXPECT_EQ(sync->syncAnimators.size(), roomHeld);
  EXPECT_EQ(hallSync->syncAnimators.size(), hallHeld);

  // Inside both when destroyed: the areas go on stepping what is left, with no report for it.
  engine::GameObject* visitor = engine::GameObject::Create("Visitor");
  visitor->transform()->SetPosition({21, 0, 0});
  visitor->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
  visitor->AddComponent<InGameAnimatorOptimizer>();
  Figure(visitor->transform(), {21, 0, 0}, "Coat");
  host.Step(4);
  ASSERT_EQ(sync->syncAnimators.size(), roomHeld + 1);
  ASSERT_EQ(hallSync->syncAnimators.size(), hallHeld + 1);
  engine::DestroyImmediate(visitor);
  const double roomStart = AnimTime(roomFigure);
  host.Step(30);
  EXPECT_GT(AnimTime(roomFigure), roomStart) << "the room's own figures still step";
}

// A crowded map: 300 figures, two thirds out of the view, with optimizers and without, 10 s.
TEST_F(AnimatorOptimizerTest, ThreeHundredFiguresKeepTheirAnimationTimeWithinOneBatchInterval) {
  OpenMode();
  constexpr int kFigures = 300;
  engine::GameObject* optimized = engine::GameObject::Create("Optimized");
  engine::GameObject* plainRoot = engine::GameObject::Create("Plain");
  std::vector<engine::Animator*> withOptimizer, without;
  for (int i = 0; i < kFigures; ++i) {
    // Every third figure in the view; the others spread to the right, out of it.
    const engine::Vector3 at = i % 3 == 0 ? engine::Vector3{static_cast<float>(i % 9) - 4, 0, 0}
                                          : engine::Vector3{20.0f + static_cast<float>(i), 0, 0};
    engine::GameObject* holder = engine::GameObject::Create("Figure" + std::to_string(i), optimized->transform());
    holder->AddComponent<InGameAnimatorOptimizer>();
    withOptimizer.push_back(Figure(holder->transform(), at));
    without.push_back(Figure(plainRoot->transform(), at));
  }
  // Both sets start together; the optimizers take theirs on their second frame.
  host.StepSeconds(10);
  for (int i = 0; i < kFigures; ++i) {
    const double interval = i % 3 == 0 ? 0.022 : 1.0;
    const double behind = AnimTime(without[i]) - AnimTime(withOptimizer[i]);
    EXPECT_GE(behind, -1e-3) << "figure " << i;
    EXPECT_LE(behind, interval + 1e-3) << "figure " << i;
  }
}

}  // namespace
}  // namespace Kestrune
