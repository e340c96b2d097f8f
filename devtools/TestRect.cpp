/*
 * Feeds a recycling list with test numbers and logs clicks on its cells. On waking, TestRect
 * builds the data, registers a listener that fills the cell it is handed, and only then gives the
 * list its slot and count. A separate outline component deletes itself on waking.
 */
#include "devtools/TestRect.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/RecycleScrollRect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TestSlot);
ENGINE_DEFINE_FIELDS(TestSlot) { fields.Add("text", &TestSlot::text).Add("index", &TestSlot::index); }

ENGINE_REGISTER_COMPONENT(TestRect);
ENGINE_DEFINE_FIELDS(TestRect) {
  fields.Add("rect", &TestRect::rect).Add("slot", &TestRect::slot).Add("DataCount", &TestRect::DataCount);
}

ENGINE_REGISTER_COMPONENT(HitBoxOutline);
ENGINE_DEFINE_FIELDS(HitBoxOutline) {
  fields.Add("outlineSize", &HitBoxOutline::outlineSize).Add("active", &HitBoxOutline::active);
}

void TestSlot::Set(int value, int idx) {
  index = idx;
  if (engine::Text* shown = text.Get()) shown->SetText(std::to_string(value));
}

void TestRect::Awake() {
  RecycleScrollRect* list = rect.Get();
  if (!list) return;
  for (int i = 0; i < DataCount; ++i) testData.push_back(i);
  // The callback is handed to the list, so it holds a Ref and checks it on use instead of keeping
  // a raw pointer to the harness.
  engine::Ref<TestRect> self(this);
  list->AddListener([self](int idx, engine::GameObject* cell) {
    TestRect* harness = self.Get();
    TestSlot* slotOf = cell ? cell->GetComponent<TestSlot>() : nullptr;
    if (!harness || !slotOf || idx < 0 || idx >= static_cast<int>(harness->testData.size())) return;
    slotOf->Set(harness->testData[static_cast<size_t>(idx)], idx);
    // The list has no click of its own: each cell's button reports it, bound once per pooled cell.
    if (engine::Button* button = cell->GetComponent<engine::Button>(); button && button->onClick().listenerCount() == 0) {
      // The slot is captured, not idx, because cells are reused: one bound at index 3 and later
      // refilled for 12 logs 12.
      engine::Ref<TestSlot> clicked(slotOf);
      button->onClick().AddListener([clicked] {
        if (TestSlot* s = clicked.Get()) engine::Log::Info("clicked index:{}", s->Index());
      });
    }
  });
  list->SetSlotObject(slot.Get(), static_cast<int>(testData.size()));
}

void HitBoxOutline::Awake() { engine::Destroy(this); }

}  // namespace Kestrune
