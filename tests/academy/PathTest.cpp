/*
 * Checks how a path component answers for points, vertices, times and rotations of the curve it is
 * given. The fixture lays a straight lane, so expected points can be worked out by hand, while
 * vertex answers are compared with the curve's own. A time is first divided by the total time to
 * give a ratio, and the ratio then picks the point or vertex. The last test asks a component that
 * has no curve.
 */
#include <gtest/gtest.h>

#include "academy/world/InGamePath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/world/BezierPath.h"

using Kestrune::InGamePath;
using engine::EndOfPathInstruction;
using engine::Vector3;

namespace {

// A straight lane of 4 units along x, placed at (10, 0): ratio r is the point (10 + 4r, 0).
class Lane : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* go = engine::GameObject::Create("Lane");
    go->transform()->SetPosition({10, 0, 0});
    curve = go->AddComponent<engine::BezierPath>();
    curve->SetCurve(engine::BezierCurve::FromAnchors({{0, 0, 0}, {4, 0, 0}}), 0.5f);
    path = go->AddComponent<InGamePath>();
    path->SetPath(curve);
  }
  engine::HeadlessHost host;
  engine::BezierPath* curve = nullptr;
  InGamePath* path = nullptr;
};

TEST_F(Lane, PointsByRatioAndByTimeWithTheEndRules) {
  EXPECT_FLOAT_EQ(path->TotalDuration(), 0.5f) << "the time to walk the whole curve at creation";
  EXPECT_TRUE(engine::Approximately(path->GetPathByRatio(0.25f, EndOfPathInstruction::Stop), {11, 0, 0}));
  EXPECT_TRUE(engine::Approximately(path->GetPathByRatio(1.5f, EndOfPathInstruction::Stop), {14, 0, 0}));
  // Past the end, Loop goes on from the start, so 1.25 is read as 0.25 and gives 11. Reverse walks
  // back instead, so 1.25 is read as 0.75 and gives 13. A ratio of exactly 1 is still the end
  // under Loop, not the start.
  EXPECT_TRUE(engine::Approximately(path->GetPathByRatio(1.25f, EndOfPathInstruction::Loop), {11, 0, 0}));
  EXPECT_TRUE(engine::Approximately(path->GetPathByRatio(1.25f, EndOfPathInstruction::Reverse), {13, 0, 0}));
  EXPECT_TRUE(engine::Approximately(path->GetPathByRatio(1, EndOfPathInstruction::Loop), {14, 0, 0}));
  // By time over totalTime.
  EXPECT_FLOAT_EQ(path->GetPathRatioByTime(0.25f), 0.5f);
  EXPECT_TRUE(engine::Approximately(path->GetPathByTime(0.25f, EndOfPathInstruction::Stop), {12, 0, 0}));
  // With 2 s in all, 0.5 s is a ratio of 0.25 and gives 11; with the first total of 0.5 s, half
  // that time already gave 12.
  path->SetTime(2);
  EXPECT_TRUE(engine::Approximately(path->GetPathByTime(0.5f, EndOfPathInstruction::Stop), {11, 0, 0}));
  // No time to walk it in: every time is the end of the curve, not a division by zero.
  for (float t : {0.0f, -1.0f}) {
    path->SetTime(t);
    EXPECT_FLOAT_EQ(path->GetPathRatioByTime(0.1f), 1) << t;
    EXPECT_TRUE(engine::Approximately(path->GetPathByTime(0.1f, EndOfPathInstruction::Loop), {14, 0, 0})) << t;
    EXPECT_EQ(path->GetPathIdxAtTime(0.1f, EndOfPathInstruction::Stop), path->GetPathIndexMax() - 1) << t;
  }
}

TEST_F(Lane, VerticesByIndexAndPoint) {
  const int count = path->GetPathIndexMax();
  ASSERT_EQ(count, curve->NumPoints());
  // With three vertices or more, index 1 is an inner one, neither the first nor the last.
  ASSERT_GE(count, 3);
  EXPECT_TRUE(engine::Approximately(path->GetPathFirst(), {10, 0, 0}));
  EXPECT_TRUE(engine::Approximately(path->GetPathLast(), {14, 0, 0}));
  EXPECT_EQ(path->GetPathIndex(1), curve->GetPoint(1));
  // Outside the vertices: a point far off the map, also before the first.
  EXPECT_EQ(path->GetPathIndex(count), Vector3(5000, 0, 0));
  EXPECT_EQ(path->GetPathIndex(-1), Vector3(5000, 0, 0));
  EXPECT_EQ(path->GetPathIdxAtRatio(0, EndOfPathInstruction::Stop), 0);
  EXPECT_EQ(path->GetPathIdxAtRatio(1, EndOfPathInstruction::Stop), count - 1);
  EXPECT_EQ(path->GetPathIdxAtTime(0.25f, EndOfPathInstruction::Stop), curve->GetIndexAtTime(0.5f));
  EXPECT_FLOAT_EQ(path->GetTimebyIdx(count - 1), 0.5f);
  // A vertex's time is its share of the curve times the total of 0.5 s.
  EXPECT_FLOAT_EQ(path->GetTimebyIdx(1), curve->GetTimeAtIndex(1) * 0.5f);
  // Points off the lane get the vertex nearest to them, here the last and the first.
  EXPECT_EQ(path->GetIdxByPoint({14.2f, 1, 0}), count - 1);
  EXPECT_EQ(path->GetIdxByPoint({9, 0, 0}), 0);
}

TEST_F(Lane, RotationKeepsTheTurnAsTheWorkingSlotsReadIt) {
  // A curve turning from +x to +y: the rotation at a distance, the curve taken as looping, as (0, 0, r.x, r.w).
  curve->SetCurve(engine::BezierCurve::FromAnchors({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), 0.1f);
  // The last distance is 3.9 past one whole length, so it needs the loop rule.
  for (float d : {0.5f, 2.5f, 3.9f + curve->length()}) {
    const engine::Quaternion r = curve->GetRotationAtDistance(d, EndOfPathInstruction::Loop);
    const engine::Quaternion got = path->GetPathRotate(d);
    // The curve's x and w are copied and its y and z dropped. Nothing is computed on the way, so
    // exact equality can be asked for.
    EXPECT_EQ(got, engine::Quaternion(0, 0, r.x, r.w)) << d;
    EXPECT_EQ(path->GetBoneRotate(d), got) << d;
  }
}

TEST(PathWithoutCurve, AnswersPlainValues) {
  engine::HeadlessHost host;
  auto* path = engine::GameObject::Create("Lane")->AddComponent<InGamePath>();
  // No curve was set: a point by ratio is the origin, and with 0 vertices even index 0 lies
  // outside and gives the far point.
  EXPECT_EQ(path->GetPathByRatio(0.5f, EndOfPathInstruction::Stop), Vector3());
  EXPECT_EQ(path->GetPathIndexMax(), 0);
  EXPECT_EQ(path->GetPathIndex(0), Vector3(5000, 0, 0));
}

}  // namespace
