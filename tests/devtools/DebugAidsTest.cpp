// The recycling list's test harness and the editor-only outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/TestRect.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/RecycleScrollRect.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::RectTransform;

TEST(DebugAids, TheHarnessFillsTheListWithItsNumbersAndLogsAClickedCell) {
  engine::HeadlessHost host;
  GameObject* view = GameObject::CreateWith<RectTransform>("List");
  // The view and the harness both stay inactive while they are wired, so neither is enabled before
  // the content, the cell and the references are set. The view is activated first, so the list is
  // up when the harness starts on it.
  view->SetActive(false);
  auto* viewRect = view->GetComponent<RectTransform>();
  viewRect->SetSizeDelta({300, 350});
  auto* contentRect = GameObject::CreateWith<RectTransform>("Content", viewRect)->GetComponent<RectTransform>();
  contentRect->SetLayout({0, 1}, {0, 1}, {0, 1}, {0, 0, 0}, {300, 350});
  auto* list = view->AddComponent<RecycleScrollRect>();
  list->SetContent(contentRect);
  list->SetInertia(false);
  list->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);

  GameObject* cell = GameObject::CreateWith<RectTransform>("Cell");
  cell->GetComponent<RectTransform>()->SetSizeDelta({300, 100});
  auto* slot = cell->AddComponent<TestSlot>();
  slot->text = GameObject::CreateWith<RectTransform>("Text", cell->transform())->AddComponent<engine::Text>();
  cell->AddComponent<engine::Button>();
  cell->SetActive(false);

  GameObject* harnessObject = GameObject::Create("Harness");
  harnessObject->SetActive(false);
  auto* harness = harnessObject->AddComponent<TestRect>();
  harness->rect = list;
  harness->slot = cell;
  harness->DataCount = 30;
  view->SetActive(true);
  harnessObject->SetActive(true);

  ASSERT_EQ(harness->testData.size(), 30u);
  // The view is 350 high and a cell 100, so 3.5 cells fit and at least four slots are needed to
  // cover it, far fewer than the 30 entries of data.
  ASSERT_GE(list->GetSlotList().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    auto* shown = list->GetSlotList()[i]->GetComponent<TestSlot>();
    EXPECT_EQ(shown->Index(), static_cast<int>(i));
    EXPECT_EQ(shown->text->text(), std::to_string(i));
  }
  std::vector<std::string> lines;
  // The callback holds a reference to the local vector, so it must be unsubscribed before that
  // vector goes out of scope.
  const int id = engine::Log::Subscribe([&](engine::LogType, const std::string& line) { lines.push_back(line); });
  // The loop above has shown that slot 2 carries index 2, which is the number expected in the
  // logged line.
  list->GetSlotList()[2]->GetComponent<engine::Button>()->Press();
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(lines, (std::vector<std::string>{"clicked index:2"}));
}

TEST(DebugAids, TheHitBoxOutlineRemovesItselfInTheRunningGame) {
  engine::HeadlessHost host;
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<HitBoxOutline>();
  // One frame is enough for the outline to be gone. The box itself is checked as well, because
  // removing the whole object would also satisfy a test of the component alone.
  host.Step();
  EXPECT_EQ(box->GetComponent<HitBoxOutline>(), nullptr);
  EXPECT_TRUE(box->IsAlive()) << "only the outline goes";
}

}  // namespace
}  // namespace Kestrune
