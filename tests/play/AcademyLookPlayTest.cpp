// The academy as a player sees it on the shipped stage 1: the camera on the admission office at the stage's
// entry, the rooms' floors and the students drawn where they stand, each in a colour of its own, walking students
// moving on screen, and a room bought in play changing its look in the frame it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/SceneObjectPool.h"
#include "engine/animation/Animator.h"
#include "engine/render/Placeholder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;
using playtest::PlayerSetup;
using playtest::RegionShot;
using playtest::ScreenRegion;

// An offscreen renderer that draws only when asked: the minute of play before the pictures costs no frames.
struct Eye {
  engine::RenderSystem* renderer = nullptr;
  Eye() {
    engine::RenderSettings settings;
    settings.font = playtest::kFont;
    settings.drawEveryFrame = false;
    std::string error;
    renderer = engine::RenderSystem::Attach(settings, &error);
    EXPECT_NE(renderer, nullptr) << error;
  }
  ~Eye() {
    if (renderer) engine::RenderSystem::Detach();
  }
  void Shoot(const PlayDriver& play, const std::string& name) const {
    const std::filesystem::path file = playtest::ShotFolder(play.PlayerFolder().parent_path() / "shots") / name;
    std::string error;
    EXPECT_TRUE(renderer->SaveScreenshot(file, &error)) << error;
    std::printf("screenshot: %s\n", file.string().c_str());
  }
};

InGameAcademyStage* StageOf(GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// A square of pixels around where a world point shows, rows from the top.
ScreenRegion Around(const PlayDriver& play, engine::Vector3 world, int half) {
  const engine::Vector2 s = play.ScreenOfWorld(world);
  const int h = engine::RenderSystem::Current()->height();
  return {static_cast<int>(std::lround(s.x)) - half, h - static_cast<int>(std::lround(s.y)) - half, 2 * half, 2 * half};
}

bool OnScreen(const PlayDriver& play, engine::Vector3 world) {
  const engine::Vector2 s = play.ScreenOfWorld(world);
  const float w = static_cast<float>(engine::RenderSystem::Current()->width()), h = static_cast<float>(engine::RenderSystem::Current()->height());
  // Clear of the HUD's bars at the top and the bottom.
  return s.x > 40 && s.x < w - 40 && s.y > h * 0.25f && s.y < h * 0.72f;
}

RegionShot Shot(PlayDriver&, ScreenRegion region) {
  engine::RenderSystem::Current()->RenderNow();
  return playtest::Capture(*engine::RenderSystem::Current(), region);
}

// The share of a region's pixels that change when `object` is hidden: what it draws there.
double ShareDrawnBy(PlayDriver& play, engine::GameObject* object, ScreenRegion region) {
  const RegionShot with = Shot(play, region);
  object->SetActive(false);
  const RegionShot without = Shot(play, region);
  object->SetActive(true);
  return static_cast<double>(playtest::DifferentPixels(with, without, 8)) / (region.width * region.height);
}

struct Mean {
  double r = 0, g = 0, b = 0;
};
Mean MeanColour(const RegionShot& shot) {
  Mean m;
  const size_t n = shot.rgb.size() / 3;
  for (size_t i = 0; i < n; ++i) m.r += shot.rgb[3 * i], m.g += shot.rgb[3 * i + 1], m.b += shot.rgb[3 * i + 2];
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}
double Distance(Mean a, Mean b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

engine::GameObject* FloorOf(engine::Component* room, const std::string& under = "") {
  engine::Transform* floor = room->transform()->Find(under.empty() ? "Floor" : under + "/Floor");
  return floor ? floor->gameObject() : nullptr;
}

// A point on a room's floor clear of its furniture (with the students out of the way).
engine::Vector3 OnFloor(const engine::Component* room) { return room->transform()->TransformPoint({0.4f, 0.1f, 0}); }

TEST(AcademyLookPlay, TheStageOpensOnTheOfficeWithRoomsAndStudentsDrawnWhereTheyStand) {
  PlayDriver play("kr_play_academy_look");
  ASSERT_TRUE(play.Start(PlayerSetup{.stage = 1, .tutorials = {1, 2, 3, 4, 6, 10, 11}}));
  Eye eye;
  ASSERT_NE(eye.renderer, nullptr);
  GameRoot& root = play.root();
  InGameAcademyStage* stage = StageOf(root);
  ASSERT_NE(stage, nullptr);
  engine::Transform* start = stage->transform()->Find("CameraStart");
  ASSERT_NE(start, nullptr);
  const engine::Vector3 view = play.Eye()->transform()->position();
  EXPECT_NEAR(view.x, start->position().x, 0.01f) << "the camera does not start on the admission office";
  EXPECT_NEAR(view.y, start->position().y, 0.01f) << "the camera does not start on the admission office";

  engine::Transform* admission = stage->transform()->Find("Area1/Admission");
  engine::Transform* class101Object = stage->transform()->Find("Area1/Class_101");
  InGameRoomClass* class101 = class101Object ? class101Object->gameObject()->GetComponent<InGameRoomClass>() : nullptr;
  ASSERT_NE(admission, nullptr);
  ASSERT_NE(class101, nullptr);
  ASSERT_TRUE(class101->IsOpenRoom());
  const std::vector<engine::Transform*> rooms{admission, class101Object};
  for (engine::Transform* room : rooms)
    EXPECT_TRUE(OnScreen(play, room->position())) << room->gameObject()->name() << " is not in view";

  // Every open room's footprint lies inside the camera's bounds: panning, or zooming out to the bound, reaches it.
  const PanAndZoom* pan = root.InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  ASSERT_NE(pan, nullptr);
  for (const auto& ref : stage->roomList)
    if (const InGameRoomBase* room = ref.Get(); room && room->gameObject()->activeInHierarchy()) {
      const engine::Vector3 at = room->transform()->position();
      EXPECT_TRUE(at.x - 3 >= pan->boundMinX && at.x + 3 <= pan->boundMaxX && at.y - 1.5f >= pan->boundMinY &&
                  at.y + 2 <= pan->boundMaxY)
          << room->gameObject()->name() << " reaches outside the camera's bounds";
    }

  // A simulated minute of students arriving, then the view where the stage opened (events may have moved it).
  // A busy minute: new recruits come in every few seconds, as the recruit calls bring them. The popups the
  // minute brought (a new kind of student, ...) are then closed as the player would.
  for (int s = 0; s < 60; s += 5) {
    stage->CreateStudent(3);
    play.StepSeconds(5);
  }
  for (int i = 0; i < 3 && play.ui().GetOpenPopupCount() > 0; ++i) {
    play.ui().ClosePopupAll();
    play.StepSeconds(1);
  }
  ASSERT_EQ(play.ui().GetOpenPopupCount(), 0) << "a popup stays over the academy";
  play.Eye()->transform()->SetPosition({start->position().x, start->position().y, view.z});
  play.Step();

  // The rooms' floors, each in its own colour (the students stepped aside for the look).
  stage->studentRoot->gameObject()->SetActive(false);
  std::vector<Mean> roomColours;
  for (engine::Transform* room : rooms) {
    engine::GameObject* floor = FloorOf(room, room == admission ? "" : "Open");
    ASSERT_NE(floor, nullptr) << room->gameObject()->name() << " has no floor";
    const ScreenRegion region = Around(play, OnFloor(room), 10);
    EXPECT_GT(ShareDrawnBy(play, floor, region), 0.8) << room->gameObject()->name() << "'s floor is not drawn there";
    roomColours.push_back(MeanColour(Shot(play, region)));
  }
  EXPECT_GT(Distance(roomColours[0], roomColours[1]), 30) << "the office and class 101 share a colour";
  stage->studentRoot->gameObject()->SetActive(true);

  // Students in view, each drawn at its feet; figures of different kinds or colours look different.
  struct Seen {
    int grade, colour;
    Mean look;
  };
  std::vector<Seen> seen;
  for (InGameStudent* student : stage->studentPool.GetActiveList()) {
    engine::GameObject* model = student->charInst.Get();
    if (seen.size() >= 8) break;
    if (!student->charLoadDone || !model || !model->activeInHierarchy()) continue;
    const engine::Vector3 body = student->transform()->TransformPoint({0, 0.2f, 0});
    if (!OnScreen(play, body)) continue;
    const ScreenRegion region = Around(play, body, 6);
    const double share = ShareDrawnBy(play, model, region);
    if (share < 0.6) continue;  // behind another figure or a widget
    seen.push_back({student->Grade, student->colorIdx, MeanColour(Shot(play, region))});
  }
  ASSERT_GE(seen.size(), 3u) << "fewer than three students drawn in view after a minute";
  for (size_t a = 0; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b)
      if (std::tie(seen[a].grade, seen[a].colour) != std::tie(seen[b].grade, seen[b].colour)) {
        EXPECT_GT(Distance(seen[a].look, seen[b].look), 20)
            << "students of grade " << seen[a].grade << " colour " << seen[a].colour << " and grade " << seen[b].grade
            << " colour " << seen[b].colour << " look alike";
      }

  // A walking student is somewhere else on screen a second later.
  InGameStudent* walker = nullptr;
  auto findWalker = [&] {
    for (InGameStudent* student : stage->studentPool.GetActiveList()) {
      engine::GameObject* model = student->charInst.Get();
      auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr;
      if (student->charLoadDone && animator && animator->GetCurrentAnimatorStateInfo().name.starts_with("Move_") &&
          OnScreen(play, student->transform()->position()))
        return (walker = student) != nullptr;
    }
    return false;
  };
  play.StepUntil(findWalker, 600);
  ASSERT_NE(walker, nullptr) << "no student walks in view";
  const ScreenRegion around = Around(play, walker->transform()->TransformPoint({0, 0.5f, 0}), 40);
  const RegionShot before = Shot(play, around);
  eye.Shoot(play, "academy-stage1.png");
  play.StepSeconds(1);
  const RegionShot after = Shot(play, around);
  EXPECT_GT(playtest::DifferentPixels(before, after, 8), 200) << "the walking student does not move on screen";

  const int placeholders = engine::RenderSystem::Current()->stats().placeholders;
  std::printf("placeholders drawn: %d, sprites: %d, tiles: %d\n", placeholders, engine::RenderSystem::Current()->stats().sprites,
              engine::RenderSystem::Current()->stats().tiles);
  ::testing::Test::RecordProperty("placeholders", placeholders);
  EXPECT_GT(placeholders, 50);
}

TEST(AcademyLookPlay, ARoomBoughtInPlayLosesItsLockedTintInTheFrameItOpens) {
  PlayDriver play("kr_play_academy_look_open");
  ASSERT_TRUE(play.Start(PlayerSetup{.stage = 1, .tutorials = {1, 2, 3, 4, 6, 10, 11}}));
  Eye eye;
  ASSERT_NE(eye.renderer, nullptr);
  InGameAcademyStage* stage = StageOf(play.root());
  ASSERT_NE(stage, nullptr);
  InGameRoomClass* locked = nullptr;
  for (const auto& ref : stage->roomList)
    if (auto* room = dynamic_cast<InGameRoomClass*>(ref.Get()); room && room->gameObject()->activeInHierarchy())
      if (engine::GameObject* closed = FloorOf(room, "Close"); closed && closed->activeInHierarchy()) {
        locked = room;
        break;
      }
  ASSERT_NE(locked, nullptr) << "no locked class room in the open areas";
  play.Eye()->transform()->SetPosition(
      {locked->transform()->position().x, locked->transform()->position().y, play.Eye()->transform()->position().z});
  play.Step();
  // Below the room's name, clear of its unlock bubble.
  const ScreenRegion region = Around(play, locked->transform()->TransformPoint({-0.4f, -0.2f, 0}), 10);
  engine::GameObject* closed = FloorOf(locked, "Close");
  engine::GameObject* opened = FloorOf(locked, "Open");
  ASSERT_NE(opened, nullptr);
  EXPECT_GT(ShareDrawnBy(play, closed, region), 0.8) << "the locked floor is not drawn there";
  const RegionShot before = Shot(play, region);

  // What the unlock does once the camera has shown the room: the record opens and the room sets itself up.
  locked->userData->isOpen.SetValue(true);
  locked->Init();
  EXPECT_FALSE(closed->activeInHierarchy());
  EXPECT_TRUE(opened->activeInHierarchy());
  EXPECT_GT(ShareDrawnBy(play, opened, region), 0.8) << "the open floor is not drawn there";
  const RegionShot after = Shot(play, region);
  EXPECT_GT(playtest::DifferentPixels(before, after, 20), region.width * region.height * 8 / 10)
      << "the room looks the same open as locked";
  const Mean dark = MeanColour(before), light = MeanColour(after);
  EXPECT_GT(light.r + light.g + light.b, dark.r + dark.g + dark.b + 60) << "the opened room stays dark";
  eye.Shoot(play, "academy-room-opened.png");
}

// A student who leaves by the gate draws nothing from the frame it is gone, and the same pooled student sent out
// again as another kind shows that kind's figure, not the one it left with.
TEST(AcademyLookPlay, AStudentWhoLeavesIsNoLongerDrawnAndComesBackFromThePoolInItsNewLook) {
  PlayDriver play("kr_play_academy_look_pool");
  ASSERT_TRUE(play.Start(PlayerSetup{.stage = 1, .tutorials = {1, 2, 3, 4, 6, 10, 11}}));
  Eye eye;
  ASSERT_NE(eye.renderer, nullptr);
  InGameAcademyStage* stage = StageOf(play.root());
  ASSERT_NE(stage, nullptr);
  stage->CreateStudent(3);
  play.StepSeconds(5);
  for (int i = 0; i < 3 && play.ui().GetOpenPopupCount() > 0; ++i) {
    play.ui().ClosePopupAll();
    play.StepSeconds(1);
  }
  const engine::Transform* gate = stage->outTrans.Get();
  ASSERT_NE(gate, nullptr);
  const engine::Vector3 eyeAt = play.Eye()->transform()->position();
  play.Eye()->transform()->SetPosition({gate->position().x, gate->position().y, eyeAt.z});

  InGameStudent* leaver = nullptr;
  for (InGameStudent* s : stage->studentPool.GetActiveList())
    if (s->charLoadDone && s->charInst.Get() && s->houseIdx < 0 && !s->EnterHouse && !s->isBus) {
      leaver = s;
      break;
    }
  ASSERT_NE(leaver, nullptr) << "no student in the academy";
  engine::GameObject* oldModel = leaver->charInst.Get();
  const int oldColour = leaver->colorIdx;
  leaver->MoveToOut();
  auto inAcademy = [&] {
    const auto active = stage->studentPool.GetActiveList();
    return std::find(active.begin(), active.end(), leaver) != active.end();
  };
  // On its way it is drawn where it walks; then it is gone.
  bool seen = false;
  for (int frame = 0; frame < 60 * 60 && inAcademy(); ++frame) {
    play.Step();
    const engine::Vector3 body = leaver->transform()->TransformPoint({0, 0.2f, 0});
    if (!seen && frame % 20 == 0 && leaver->charInst.Get() == oldModel && OnScreen(play, body))
      seen = ShareDrawnBy(play, oldModel, Around(play, body, 6)) > 0.5;
  }
  ASSERT_FALSE(inAcademy()) << "the student never reached the gate";
  EXPECT_TRUE(seen) << "the student was not drawn on its way to the gate";
  EXPECT_FALSE(leaver->gameObject()->activeInHierarchy()) << "the student who left is still in the world";
  EXPECT_EQ(leaver->charInst.Get(), nullptr);
  EXPECT_FALSE(oldModel->transform()->IsChildOf(leaver->transform())) << "the old figure stays on the student";
  // The figure it gave back draws nothing anywhere (unless another student took it up since). Only its own flag
  // is turned, which leaves an idle figure idle.
  if (!oldModel->activeInHierarchy() && oldModel->activeSelf()) {
    const ScreenRegion screen{0, 0, engine::RenderSystem::Current()->width(), engine::RenderSystem::Current()->height()};
    EXPECT_EQ(ShareDrawnBy(play, oldModel, screen), 0.0) << "the figure given back is still drawn";
  }

  // Send the pool round until the same student comes out, then in as another colour of the first grade, as an
  // arrival is set up (its way back to the pool is the one it was given at its first hand-out). What a hand-out
  // needs is held by value: one served later runs after this test's locals are gone.
  const int newColour = oldColour % 3 + 1;
  auto reused = std::make_shared<bool>(false);
  const engine::Ref<InGameStudent> target(leaver);
  const engine::Vector3 gateAt = gate->position();
  for (size_t i = 0, n = stage->studentPool.IdleCount(); i < n && !*reused; ++i)
    stage->studentPool.Get([reused, target, gateAt, newColour, stageRef = engine::Ref<InGameAcademyStage>(stage)](
                               InGameStudent* s) {
      InGameAcademyStage* st = stageRef.Get();
      if (!st) return;
      if (*reused || s != target.Get()) {
        st->studentPool.Return(s);
        return;
      }
      *reused = true;
      s->transform()->SetPosition(gateAt);
      s->Init(st, st->GetRandomLogicData(), newColour, false);
    });
  ASSERT_TRUE(*reused) << "the pool never gave the student back";
  ASSERT_TRUE(play.StepUntil([&] { return leaver->charLoadDone && leaver->charInst.Get(); }, 120));
  engine::GameObject* model = leaver->charInst.Get();
  const std::string letter(1, static_cast<char>('a' + newColour - 1));
  const std::string body = "G" + std::to_string(stage->FirstGrade) + letter;
  const std::string key = "Character/Student_0" + std::to_string(stage->FirstGrade) + "_" + std::to_string(newColour);
  const auto* user = model->GetComponent<SceneObjectPoolUser>();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->poolName, key);
  EXPECT_EQ(leaver->colorIdx, newColour);
  EXPECT_EQ(leaver->Grade, stage->FirstGrade);
  // Its body is drawn in the new kind's colour where it stands, once nothing covers it.
  const engine::Color expected = engine::Placeholder::ColorOf(body);
  auto ownColourShare = [&] {
    const RegionShot shot = Shot(play, Around(play, leaver->transform()->TransformPoint({0, 0.12f, 0}), 3));
    int near = 0;
    const size_t n = shot.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i)
      near += std::abs(shot.rgb[3 * i] - expected.r * 255) + std::abs(shot.rgb[3 * i + 1] - expected.g * 255) +
                      std::abs(shot.rgb[3 * i + 2] - expected.b * 255) <
                  24;
    return n ? static_cast<double>(near) / static_cast<double>(n) : 0.0;
  };
  double share = 0;
  for (int frame = 0; frame < 600 && share < 0.5; frame += 10) {
    if (OnScreen(play, leaver->transform()->position())) share = ownColourShare();
    if (share < 0.5) play.Step(10);
  }
  EXPECT_GE(share, 0.5) << "the reused student is not drawn as " << body;
  eye.Shoot(play, "academy-student-reused.png");
}

}  // namespace
}  // namespace Kestrune
