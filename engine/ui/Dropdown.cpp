/*
 * Keeps a chosen index into a list of options, shows that option in a caption, and builds a
 * temporary popup to choose from. RefreshShownValue indexes options_ by value_, so value_ must be
 * in range before it is called. Show creates the list and a blocker over the root canvas; an item
 * leads to Pick, the blocker to Hide. Both objects are held by references that Hide clears, and
 * IsExpanded reads the list's reference.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Dropdown);
// Test drivers open and close the list by name.
[[maybe_unused]] static const bool kListForDrivers = [] {
  TypeRegistry::RegisterMethod<Dropdown>("Show", &Dropdown::Show, TypeRegistry::MethodCallers::EngineAndDriver);
  TypeRegistry::RegisterMethod<Dropdown>("Hide", &Dropdown::Hide, TypeRegistry::MethodCallers::EngineAndDriver);
  return true;
}();
ENGINE_DEFINE_FIELDS(Dropdown) {
  fields.Add("options", &Dropdown::options_)
      .Add("value", &Dropdown::value_)
      .Add("captionText", &Dropdown::captionText_)
      .Add("captionImage", &Dropdown::captionImage_)
      .Add("itemHeight", &Dropdown::itemHeight_)
      .AfterLoad(&Dropdown::AfterLoad);
}

ENGINE_DEFINE_FIELDS(Dropdown::OptionData) { fields.Add("text", &OptionData::text).Add("image", &OptionData::image); }

namespace {
// Drawn above everything of its canvas.
constexpr int kListOrder = 30000;

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 position, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetLayout(anchorMin, anchorMax, pivot, position, size);
  return rt;
}

// Gives the object a canvas that sorts by itself, in the layer the canvas below is drawn by, so
// that the order decides between them. Its own raycaster makes it hittable even if no canvas above
// has one.
void AddOverCanvas(GameObject* go, const Canvas* below, int order) {
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  if (below) canvas->SetSortingLayerName(below->sortingCanvas()->sortingLayerName());
  canvas->SetSortingOrder(order);
  go->AddComponent<GraphicRaycaster>();
}
}  // namespace

void Dropdown::AfterLoad() {
  // A loaded index may lie outside the loaded options: 7 with three options becomes 2, and -1
  // becomes 0.
  value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* text) {
  captionText_ = text;
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
  captionImage_ = image;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  if (options_.empty()) return;
  int next = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (next == value_) return;
  // Value and caption change before listeners run, so they see the new state.
  value_ = next;
  RefreshShownValue();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  const OptionData* option = options_.empty() ? nullptr : &options_[static_cast<size_t>(value_)];
  if (Text* t = captionText_.Get()) t->SetText(option ? option->text : "");
  if (Image* i = captionImage_.Get()) {
    i->SetSprite(option ? option->image.Get() : nullptr);
    i->SetEnabled(option && option->image);
  }
}

void Dropdown::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Show();
}

void Dropdown::Show() {
  if (!IsInteractable() || IsExpanded()) return;
  const Canvas* canvas = nullptr;
  for (Transform* t = transform(); t && !canvas; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvas = c;
  Canvas* root = canvas ? const_cast<Canvas*>(canvas)->rootCanvas() : nullptr;

  if (root) {
    RectTransform* blocker = MakeRect("Blocker", root->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // One order below the list: clicks on the list meet it first, and clicks elsewhere meet the
    // blocker.
    AddOverCanvas(blocker->gameObject(), canvas, kListOrder - 1);
    // Hit testing finds graphics only, so the button needs this invisible image.
    blocker->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
    // The blocker is parented to the root canvas and can outlive the dropdown, so the listener
    // checks the reference.
    Ref<Dropdown> self(this);
    blocker->gameObject()->AddComponent<Button>()->onClick().AddListener([self] {
      if (self) self->Hide();
    });
    blocker_ = blocker->gameObject();
  }

  float h = itemHeight_;
  // Anchored to the dropdown's bottom edge with its pivot on top, the list hangs down. With height
  // 60 and three options it is 180 tall and the items start at 0, -60 and -120.
  RectTransform* listRect = MakeRect("Dropdown List", transform(), {0, 0}, {1, 0}, {0.5f, 1}, {0, 0},
                                     {0, h * static_cast<float>(options_.size())});
  GameObject* list = listRect->gameObject();
  AddOverCanvas(list, canvas, kListOrder);
  list->AddComponent<Image>();
  for (size_t i = 0; i < options_.size(); ++i) {
    RectTransform* item = MakeRect("Item " + std::to_string(i) + ": " + options_[i].text, listRect, {0, 1}, {1, 1},
                                   {0.5f, 1}, {0, -h * static_cast<float>(i)}, {0, h});
    item->gameObject()->AddComponent<Image>();
    auto* toggle = item->gameObject()->AddComponent<Toggle>();
    toggle->SetTransition(Transition::None);
    // Set before the listener is added, and without notice, so building the list picks nothing.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    RectTransform* label = MakeRect("Item Label", item, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText(options_[i].text);
    text->SetRaycastTarget(false);
    Ref<Dropdown> self(this);
    int index = static_cast<int>(i);
    // The toggle's new state is ignored: clicking the chosen item switches it off, yet Pick still
    // runs, leaves the value and closes the list.
    toggle->onValueChanged().AddListener([self, index](bool) {
      if (self) self->Pick(index);
    });
  }
  list_ = list;
}

void Dropdown::Pick(int index) {
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  for (Ref<GameObject>* r : {&list_, &blocker_})
    if (GameObject* go = r->Get()) {
      // Deactivating takes the object out of hit testing at once, whenever the destruction takes
      // effect.
      go->SetActive(false);
      Destroy(go);
      r->Reset();
    }
}

void Dropdown::OnDisable() {
  // The blocker sits under the root canvas, so disabling the dropdown alone would leave it over
  // the screen.
  Hide();
  Selectable::OnDisable();
}

}  // namespace engine
