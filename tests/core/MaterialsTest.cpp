/*
 * Checks the keyed material lookup along two paths. One test runs the creation coroutine against
 * the source tree's data and reads the shared static instance; the other fills a local object by
 * hand and calls Load itself. In both, GetMaterial answers null for a key that is not listed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/sound/Materials.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

TEST(MaterialsTest, DefaultAssetLoadsByItsTypeNameWithTheKeysTheGameReads) {
  engine::HeadlessHost host;
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
  auto* runner = engine::GameObject::Create("Runner")->AddComponent<engine::Behaviour>();
  runner->StartCoroutine(Materials::Create());
  ASSERT_TRUE(host.StepUntil([] { return Materials::IsCreate(); }, 30));

  Materials* materials = Materials::Instance();
  ASSERT_NE(materials->GetMaterial("SpriteDefault"), nullptr);
  ASSERT_NE(materials->GetMaterial("AdditiveMobile"), nullptr);
  EXPECT_NE(materials->GetMaterial("SpriteDefault"), materials->GetMaterial("AdditiveMobile"));
  // Keys match by exact case.
  EXPECT_EQ(materials->GetMaterial("spritedefault"), nullptr);
  EXPECT_EQ(materials->GetMaterial(""), nullptr);
  EXPECT_EQ(materials->MaterialDataList().size(), 2u);
  // The instance is static and would otherwise outlive this test's host.
  Materials::s_Instance.Reset();
}

TEST(MaterialsTest, LoadRebuildsTheLookupAndKeepsTheFirstOfADuplicateKey) {
  engine::HeadlessHost host;
  engine::Material first, second, other;
  auto materials = std::make_unique<Materials>();
  materials->materialDatas = {{"A", &first}, {"B", &other}};
  materials->Load();
  EXPECT_EQ(materials->GetMaterial("A"), &first);

  int errors = 0;
  // The duplicate's error is expected, so the console is muted while the subscriber counts it.
  engine::Log::SetConsoleEnabled(false);
  int id = engine::Log::Subscribe(
      [&](engine::LogType type, const std::string&) { errors += type == engine::LogType::Error; });
  // A gave &first before, so &second afterwards shows that the old entry was replaced and the
  // later duplicate did not overwrite.
  materials->materialDatas = {{"A", &second}, {"A", &first}};
  materials->Load();
  engine::Log::Unsubscribe(id);
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(materials->GetMaterial("A"), &second);
  EXPECT_EQ(materials->GetMaterial("B"), nullptr);  // the old entries are gone
}

}  // namespace
}  // namespace Kestrune
