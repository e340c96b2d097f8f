/*
 * Shows one hub entry as a dot and an optional number. Awake binds it from the stored fields, or
 * waits for the category to be added when the entry is missing; a widget not marked for that is
 * bound by Init. Bind puts the live subscriptions into disposables, while nulldisposables holds
 * just the wait. Both hold callbacks with a plain this pointer, so OnDestroy clears them.
 */
#include "ui/GameNotificationRegister.h"

#include <string>

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GameNotificationRegister);
ENGINE_DEFINE_FIELDS(GameNotificationRegister) {
  fields.Add("awakeRegit", &GameNotificationRegister::awakeRegit)
      .Add("category", &GameNotificationRegister::category)
      .Add("targetIdx", &GameNotificationRegister::targetIdx)
      .Add("targetSubIdx", &GameNotificationRegister::targetSubIdx)
      .Add("redDot", &GameNotificationRegister::redDot)
      .Add("reddotCount", &GameNotificationRegister::reddotCount)
      .Add("reverse", &GameNotificationRegister::reverse)
      .Add("anyCheckInCategory", &GameNotificationRegister::anyCheckInCategory);
}

namespace {
GameNotificationSystem* Hub() { return GameSystems::Current().GameNotification; }
}  // namespace

void GameNotificationRegister::Awake() {
  if (!awakeRegit) return;
  GameNotificationSystem* hub = Hub();
  if (!hub) return;
  // Layouts store the category as a number that nothing checks on the way in.
  if (!GameNotificationSystem::IsCategory(static_cast<int>(category))) {
    engine::Log::Warning(
        "GameNotificationRegister: {} has category {}, which "
        "is none; left unbound",
        gameObject() ? gameObject()->name() : std::string(), static_cast<int>(category));
    return;
  }
  disposables.Clear();
  if (auto entry = hub->GetData(category, targetIdx, targetSubIdx)) {
    Bind(entry);
  } else {
    // The wait is for the category key, and it ends at the first add of that key, whether or not
    // the entry is then found.
    hub->GetNotifications()
        .ObserveAdd()
        .Subscribe([this](const GameNotificationSystem::AddEvent& e) {
          if (e.key != category) return;
          nulldisposables.Clear();
          if (GameNotificationSystem* current = Hub())
            if (auto entry = current->GetData(category, targetIdx, targetSubIdx)) Bind(entry);
        })
        .AddTo(nulldisposables);
  }
  // Set when the whole category has decided the dot, so the single entry below does not overwrite
  // it.
  bool anyChecked = false;
  if (anyCheckInCategory) {
    if (const auto* list = hub->GetNotifications().TryGetValue(category); list && *list) {
      // The list as it stands now: entries added later are not watched.
      auto snapshot = std::make_shared<GameNotificationSystem::DataList>(**list);
      // Each callback shares ownership of the snapshot. Skip(1) drops the value given on
      // subscribing, so one AnyCheck after the loop sets the start.
      for (const auto& entry : *snapshot)
        if (entry)
          entry->on.AsObservable()
              .Skip(1)
              .Subscribe([this, snapshot](bool) { AnyCheck(*snapshot); })
              .AddTo(disposables);
      AnyCheck(*snapshot);
      anyChecked = true;
    }
  }
  if (auto entry = hub->GetData(category, targetIdx, targetSubIdx)) {
    if (!anyChecked) ShowDot(entry->on.Value() != reverse);
    // The number comes from the single entry, also when the dot stands for the whole category.
    if (engine::Text* text = reddotCount.Get()) text->SetText(std::to_string(entry->onCount.Value()));
  }
}

void GameNotificationRegister::OnDestroy() {
  disposables.Clear();
  nulldisposables.Clear();
}

void GameNotificationRegister::Bind(const GameNotificationSystem::DataPtr& entry) {
  entry->on.Subscribe([this](bool v) { ShowDot(v != reverse); }).AddTo(disposables);
  // The count is followed when a text is set at the time of the bind.
  if (reddotCount.Get())
    entry->onCount
        .Subscribe([this](int count) {
          if (engine::Text* text = reddotCount.Get()) text->SetText(std::to_string(count));
        })
        .AddTo(disposables);
}

void GameNotificationRegister::ShowDot(bool show) { KrUtility::SetActiveCheck(redDot, show); }

void GameNotificationRegister::AnyCheck(const GameNotificationSystem::DataList& list) {
  bool any = false;
  for (const auto& entry : list)
    if (entry && entry->on.Value()) {
      any = true;
      break;
    }
  // With reverse, the dot shows when nothing in the list is on: false != true.
  ShowDot(any != reverse);
}

void GameNotificationRegister::UpdateActive() {
  GameNotificationSystem* hub = Hub();
  auto entry = hub ? hub->GetData(category, targetIdx, targetSubIdx) : nullptr;
  if (!entry) return;
  ShowDot(entry->on.Value() != reverse);
  if (engine::Text* text = reddotCount.Get()) text->SetText(std::to_string(entry->onCount.Value()));
}

void GameNotificationRegister::Init(int _targetIdx, int _targetSubIdx) {
  Init(category, _targetIdx, _targetSubIdx, reverse);
}

void GameNotificationRegister::Init(Category _category, int _targetIdx, int _targetSubIdx, bool _reverse) {
  category = _category;
  targetIdx = _targetIdx;
  targetSubIdx = _targetSubIdx;
  reverse = _reverse;
  // A widget bound in Awake stops here, yet its callbacks read reverse from the fields just
  // stored, and a pending wait reads the category and targets.
  if (awakeRegit) return;
  // The old entry must stop driving the dot before the new one is bound.
  disposables.Clear();
  GameNotificationSystem* hub = Hub();
  if (auto entry = hub ? hub->GetData(category, targetIdx, targetSubIdx) : nullptr) Bind(entry);
  UpdateActive();
}

void GameNotificationRegister::RemoveRegist() {
  disposables.Clear();
  nulldisposables.Clear();
  targetIdx = -1;
  targetSubIdx = -1;
  // Hidden directly, without applying reverse: an unbound widget shows no dot.
  ShowDot(false);
}

// The new dot object keeps its state until the next value or UpdateActive.
void GameNotificationRegister::SetReddot(engine::GameObject* dot) { redDot = engine::Ref<engine::GameObject>(dot); }

void GameNotificationRegister::UpdateRedDotPos(engine::Vector3 worldPos) {
  if (engine::GameObject* dot = redDot.Get())
    if (engine::Transform* t = dot->transform()) t->SetPosition(worldPos);
}

}  // namespace Kestrune
