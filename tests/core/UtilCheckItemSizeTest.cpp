/*
 * Runs ProjectUtility::CheckItemSize on a small live scene and checks how it grows, shows and
 * hides a list of cells. The fixture builds Screen > Content > Cell with a label and a hidden
 * badge, and the tests pass lists whose first entry is that cell, the model for the copies.
 * ItemCellProbe holds references into and out of the cell, and records when its fields were
 * filled, so a copy can be inspected after the call. Two tests also count log messages through a
 * subscription that they remove themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ProjectUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kestrune {
namespace {

// A list cell as screens declare them: its own parts by reference, one reference outside the cell, values.
class ItemCellProbe : public engine::Behaviour {
  ENGINE_TYPE(ItemCellProbe, engine::Behaviour)
  ENGINE_FIELDS(ItemCellProbe)

 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::GameObject> badge;
  engine::Ref<engine::GameObject> screen;  // outside the cell
  std::vector<engine::Ref<engine::GameObject>> parts;
  int slot = 0;
  std::string caption;

  // Says something only for copies: the fixture adds the original probe before it assigns label
  // and slot. A copy must find both already filled when its Awake runs.
  bool fieldsAtAwake = false;
  // A copy must show exactly 1 here, so the hook is neither skipped nor run twice.
  int afterFields = 0;

 protected:
  void Awake() override { fieldsAtAwake = label && slot != 0; }

 private:
  void AfterFields() { ++afterFields; }
};

ENGINE_REGISTER_COMPONENT(ItemCellProbe);
// Lists what a copy carries over. fieldsAtAwake and afterFields are left out, so their values in a
// copy come from its own Awake and AfterFields, not from the original.
ENGINE_DEFINE_FIELDS(ItemCellProbe) {
  fields.Add("label", &ItemCellProbe::label)
      .Add("badge", &ItemCellProbe::badge)
      .Add("screen", &ItemCellProbe::screen)
      .Add("parts", &ItemCellProbe::parts)
      .Add("slot", &ItemCellProbe::slot)
      .Add("caption", &ItemCellProbe::caption)
      .AfterLoad(&ItemCellProbe::AfterFields);
}

// Known to this test only: the registry cannot make it.
class CodeOnlyPart : public engine::Behaviour {
  // ENGINE_TYPE alone is enough for AddComponent and GetComponent by type; there is no
  // ENGINE_REGISTER_COMPONENT as ItemCellProbe has.
  ENGINE_TYPE(CodeOnlyPart, engine::Behaviour)
};

class UtilCheckItemSize : public ::testing::Test {
 protected:
  UtilCheckItemSize() {
    // Only the console is silenced, since some tests provoke errors and warnings. Log subscribers
    // still get the messages, which the counting tests depend on.
    engine::Log::SetConsoleEnabled(false);
    screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    content = engine::GameObject::CreateWith<engine::RectTransform>("Content", screen->transform());
    engine::GameObject* cellObject =
        engine::GameObject::CreateWith<engine::RectTransform>("Cell", content->transform());
    static_cast<engine::RectTransform*>(cellObject->transform())
        ->SetLayout({0, 1}, {0, 1}, {0.5f, 0.5f}, {40, -30, 0}, {80, 60});
    engine::GameObject* labelObject =
        engine::GameObject::CreateWith<engine::RectTransform>("Label", cellObject->transform());
    engine::GameObject* badgeObject =
        engine::GameObject::CreateWith<engine::RectTransform>("Badge", cellObject->transform());
    // Hidden by its own flag, so the copy test can tell that an inactive child is copied and stays
    // inactive.
    badgeObject->SetActive(false);
    badgeObject->AddComponent<engine::Image>()->SetFillAmount(0.25f);
    cellObject->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    first = cellObject->AddComponent<ItemCellProbe>();
    first->label = labelObject->AddComponent<engine::Text>();
    first->label->SetText("first");
    first->badge = badgeObject;
    first->screen = screen;
    // One entry inside the cell and one outside, so each element of a list must be redirected on
    // its own: the first to the copy's label, the second left on the screen.
    first->parts = {labelObject, screen};
    first->slot = 7;
    first->caption = "cell";
  }
  ~UtilCheckItemSize() override { engine::Log::SetConsoleEnabled(true); }

  engine::HeadlessHost host;
  engine::GameObject* screen = nullptr;
  engine::GameObject* content = nullptr;
  ItemCellProbe* first = nullptr;
};

TEST_F(UtilCheckItemSize, CopiesTheFirstCellUnderItsParentUntilTheListIsLongEnough) {
  std::vector<engine::Ref<ItemCellProbe>> cells{first};
  ProjectUtility::CheckItemSize(cells, 3);
  ASSERT_EQ(cells.size(), 3u);
  // One original and two copies make 3, so the copies are siblings of the first cell and no spare
  // object was left behind.
  EXPECT_EQ(content->transform()->childCount(), 3);
  for (size_t i = 1; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    ItemCellProbe* copy = cells[i].Get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, first);
    engine::GameObject* go = copy->gameObject();
    EXPECT_EQ(go->name(), "Cell(Clone)");
    EXPECT_EQ(go->transform()->parent(), content->transform());
    EXPECT_TRUE(go->activeInHierarchy());
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(80, 60));
    EXPECT_EQ(rect->anchoredPosition3D(), engine::Vector3(40, -30, 0));

    // References into the cell go to the copy's own parts; the one outside stays.
    ASSERT_TRUE(copy->label);
    EXPECT_EQ(copy->label->gameObject()->transform()->parent(), go->transform());
    EXPECT_EQ(copy->label->text(), "first");
    ASSERT_TRUE(copy->badge);
    // If the reference still pointed at the first cell's badge, every copy would switch that one
    // badge instead of its own.
    EXPECT_NE(copy->badge.Get(), first->badge.Get());
    EXPECT_FALSE(copy->badge->activeSelf());
    EXPECT_FLOAT_EQ(copy->badge->GetComponent<engine::Image>()->fillAmount(), 0.25f);
    EXPECT_EQ(copy->screen.Get(), screen);
    ASSERT_EQ(copy->parts.size(), 2u);
    EXPECT_EQ(copy->parts[0].Get(), copy->label->gameObject());
    EXPECT_EQ(copy->parts[1].Get(), screen);
    EXPECT_EQ(copy->slot, 7);
    EXPECT_EQ(copy->caption, "cell");
    EXPECT_FLOAT_EQ(go->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
    EXPECT_TRUE(copy->fieldsAtAwake);
    EXPECT_EQ(copy->afterFields, 1);
  }
  EXPECT_EQ(first->label->text(), "first");  // the original is untouched
  EXPECT_EQ(first->badge->transform()->parent(), first->transform());
}

TEST_F(UtilCheckItemSize, ShowsTheFirstSizeCellsAndHidesTheRest) {
  // Raw pointers here, engine::Ref in the test above: the call accepts lists of either.
  std::vector<ItemCellProbe*> cells{first};
  ProjectUtility::CheckItemSize(cells, 4);
  ASSERT_EQ(cells.size(), 4u);

  // Asking for 2 of 4 leaves indices 0 and 1 shown and hides 2 and 3, which stay in the list for
  // reuse.
  ProjectUtility::CheckItemSize(cells, 2);
  ASSERT_EQ(cells.size(), 4u);  // never shrinks
  const bool shown[] = {true, true, false, false};
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->gameObject()->activeSelf(), shown[i]) << i;

  ProjectUtility::CheckItemSize(cells, 0);
  for (ItemCellProbe* cell : cells) EXPECT_FALSE(cell->gameObject()->activeSelf());
  // A hidden first cell is shown before it is copied, so the copies are shown too.
  ProjectUtility::CheckItemSize(cells, 5);
  ASSERT_EQ(cells.size(), 5u);
  for (ItemCellProbe* cell : cells) EXPECT_TRUE(cell->gameObject()->activeSelf());
}

TEST_F(UtilCheckItemSize, SceneObjectListsWorkTheSameWay) {
  // A list of objects rather than components still copies the whole cell, so the new row has its
  // own ItemCellProbe.
  std::vector<engine::GameObject*> rows{first->gameObject()};
  ProjectUtility::CheckItemSize(rows, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->name(), "Cell(Clone)");
  EXPECT_NE(rows[1]->GetComponent<ItemCellProbe>(), nullptr);
}

TEST_F(UtilCheckItemSize, WithoutAFirstCellNothingIsCopied) {
  int errors = 0;
  int id = engine::Log::Subscribe(
      [&](engine::LogType type, const std::string&) { errors += type == engine::LogType::Error; });
  // With an empty list a size of 0 needs no copy and is silent, while a size of 2 has nothing to
  // copy from: one error, and the list stays empty.
  std::vector<engine::Ref<ItemCellProbe>> empty;
  ProjectUtility::CheckItemSize(empty, 0);
  EXPECT_EQ(errors, 0);
  ProjectUtility::CheckItemSize(empty, 2);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(errors, 1);

  // The entry stays in the list but its target is destroyed, so the list keeps its size of 1 and
  // the running error count goes from 1 to 2.
  std::vector<engine::Ref<ItemCellProbe>> gone{first};
  engine::DestroyImmediate(first->gameObject());
  ProjectUtility::CheckItemSize(gone, 2);
  EXPECT_EQ(gone.size(), 1u);
  EXPECT_EQ(errors, 2);
  engine::Log::Unsubscribe(id);
}

TEST_F(UtilCheckItemSize, PartsTheRegistryCannotMakeAreLeftOutWithAWarning) {
  first->gameObject()->AddComponent<CodeOnlyPart>();
  int warnings = 0;
  int id = engine::Log::Subscribe(
      [&](engine::LogType type, const std::string&) { warnings += type == engine::LogType::Warning; });
  std::vector<ItemCellProbe*> cells{first};
  ProjectUtility::CheckItemSize(cells, 2);
  // Removed before the ASSERT below, which leaves the test on failure and would keep a handler
  // that refers to a dead local.
  engine::Log::Unsubscribe(id);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1]->GetComponent<CodeOnlyPart>(), nullptr);
  // Growing from 1 to 2 makes one copy with one part left out, hence one warning; the copy itself
  // is still made.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace Kestrune
