/*
 * Checks that a UIParticle drives just the particle systems below its own object. Play starts both
 * and sets their transforms to its scale, Stop ends their emission, and a system on the parent
 * object stays as it was.
 */
#include <gtest/gtest.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/UIParticle.h"

namespace engine {
namespace {

TEST(UiParticle, PlaysTheSystemsBeneathItScaledAndStopsThem) {
  HeadlessHost host;
  GameObject* above = GameObject::Create("Above");
  auto* outside = above->AddComponent<ParticleSystem>();
  outside->playOnAwake = false;
  outside->Stop(false);
  GameObject* group = GameObject::Create("Group", above->transform());
  auto* particle = group->AddComponent<UIParticle>();
  particle->scale = 2;
  ParticleSystem* systems[2];
  for (auto*& s : systems) {
    s = GameObject::Create("Burst", group->transform())->AddComponent<ParticleSystem>();
    // Stopped before the frame runs, so a system found playing later was started by Play.
    s->Stop(false);
  }
  host.Step(1);
  particle->Play();
  EXPECT_EQ(particle->playedCount(), 2);
  for (auto* s : systems) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->transform()->localScale().x, 2);
  }
  EXPECT_FALSE(outside->isPlaying()) << "nothing above it";
  particle->Stop();
  for (auto* s : systems) EXPECT_FALSE(s->isEmitting());
}

}  // namespace
}  // namespace engine
