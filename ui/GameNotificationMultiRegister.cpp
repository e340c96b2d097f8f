/*
 * Counts how many of a list of records are on and shows the result as dots and a number. Awake
 * binds the stored records marked for it; Add and Init bind records at run time. A hub callback
 * finds its record by serial, updates the on flag and calls UpdateActive, which recounts the whole
 * list. A serial is used because the list can grow or be emptied, which would leave a captured
 * pointer dangling.
 */
#include "ui/GameNotificationMultiRegister.h"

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

ENGINE_REGISTER_COMPONENT(GameNotificationMultiRegister);
ENGINE_DEFINE_FIELDS(GameNotificationMultiRegister) {
  fields.Add("redDot", &GameNotificationMultiRegister::redDot)
      .Add("multiRedDotObj", &GameNotificationMultiRegister::multiRedDotObj)
      .Add("reddotCount", &GameNotificationMultiRegister::reddotCount)
      .Add("listNoti", &GameNotificationMultiRegister::listNoti);
}
ENGINE_DEFINE_FIELDS(GameNotificationMultiRegister::Data) {
  using D = GameNotificationMultiRegister::Data;
  fields.Add("awakeRegit", &D::awakeRegit)
      .Add("category", &D::category)
      .Add("targetIdx", &D::targetIdx)
      .Add("targetSubIdx", &D::targetSubIdx)
      .Add("reverse", &D::reverse)
      .Add("anyCategory", &D::anyCategory);
}

namespace {
GameNotificationSystem* Hub() { return GameSystems::Current().GameNotification; }
}  // namespace

// The pointer holds until listNoti next changes. Null means the record was cleared.
GameNotificationMultiRegister::Data* GameNotificationMultiRegister::Find(int serial) {
  for (auto& record : listNoti)
    if (record.serial == serial) return &record;
  return nullptr;
}

void GameNotificationMultiRegister::Awake() {
  // Serials start at 1 and are assigned before the binds, because a callback already needs one
  // when the first value arrives.
  for (auto& record : listNoti) record.serial = ++nextSerial;
  GameNotificationSystem* hub = Hub();
  if (!hub) return;
  for (size_t i = 0; i < listNoti.size(); ++i) {
    Data& record = listNoti[i];
    if (!record.awakeRegit) continue;
    const int serial = record.serial;
    if (!GameNotificationSystem::IsCategory(static_cast<int>(record.category))) {
      engine::Log::Warning(
          "GameNotificationMultiRegister: {} has category {} "
          "in record {}, which is none; left "
          "unbound",
          gameObject() ? gameObject()->name() : std::string(), static_cast<int>(record.category), i);
      continue;
    }
    if (record.anyCategory) {
      const auto* list = hub->GetNotifications().TryGetValue(record.category);
      if (!list || !*list) continue;
      // Skip(1) drops the value delivered on subscribing; the single EvaluateAny after the loop
      // covers the start instead of one call per entry.
      for (const auto& entry : **list)
        if (entry)
          entry->on.AsObservable()
              .Skip(1)
              .Subscribe([this, serial](bool) { EvaluateAny(serial); })
              .AddTo(awakeDisposables);
      EvaluateAny(serial);
      continue;
    }
    if (auto bound = BindRecord(record)) {
      awakeDisposables.Add(std::move(*bound));
      UpdateActive();
    }
  }
}

void GameNotificationMultiRegister::OnDestroy() {
  disposables.Clear();
  // The callbacks hold this, so the bindings from Awake must end here too.
  awakeDisposables.Clear();
  for (auto& record : listNoti)
    if (record.disposables) record.disposables->Dispose();
}

std::shared_ptr<engine::Subscription> GameNotificationMultiRegister::BindRecord(const Data& record) {
  GameNotificationSystem* hub = Hub();
  auto entry = hub ? hub->GetData(record.category, record.targetIdx, record.targetSubIdx) : nullptr;
  if (!entry) return nullptr;
  const int serial = record.serial;
  return std::make_shared<engine::Subscription>(entry->on.Subscribe([this, serial](bool v) {
    if (Data* r = Find(serial)) {
      // An entry that is off counts as on when reverse is set: false != true.
      r->on = v != r->reverse;
      UpdateActive();
    }
  }));
}

void GameNotificationMultiRegister::EvaluateAny(int serial) {
  Data* record = Find(serial);
  if (!record) return;
  GameNotificationSystem* hub = Hub();
  // A record of this kind adds one to the count, however many entries of its category are lit.
  const bool any = hub && hub->IsAnyNotiOn(record->category);
  record->on = any != record->reverse;
  UpdateActive();
}

void GameNotificationMultiRegister::Add(Category category, int targetIdx, int targetSubIdx, bool reverse) {
  Data record;
  record.category = category;
  record.targetIdx = targetIdx;
  record.targetSubIdx = targetSubIdx;
  record.reverse = reverse;
  // Clear does not reset nextSerial, so a late callback of a forgotten record cannot hit a new
  // one.
  record.serial = ++nextSerial;
  listNoti.push_back(std::move(record));
  // Bound after it is in the list: the first value lands on the record itself.
  listNoti.back().disposables = BindRecord(listNoti.back());
  UpdateActive();
}

void GameNotificationMultiRegister::Init(Category category, int targetIdx, int targetSubIdx) {
  for (auto& record : listNoti) {
    if (record.category != category) continue;
    // Just the first record of the category is looked at; if it binds at creation, a later one is
    // not tried.
    if (record.awakeRegit) return;
    if (record.disposables) record.disposables->Dispose();
    record.disposables.reset();
    record.targetIdx = targetIdx;
    record.targetSubIdx = targetSubIdx;
    const int serial = record.serial;
    auto bound = BindRecord(record);
    // Found again after the bind, whose callback may already have run UpdateActive.
    if (Data* r = Find(serial)) r->disposables = std::move(bound);
    UpdateActive();
    return;
  }
}

void GameNotificationMultiRegister::Clear() {
  disposables.Clear();
  for (auto& record : listNoti)
    if (record.disposables) record.disposables->Dispose();
  listNoti.clear();
}

void GameNotificationMultiRegister::UpdateActive() {
  int count = 0;
  // Records that are on, off and on give 2: the dots are shown and the text reads 2. With none on,
  // the text is 0 and the dots are hidden.
  for (const auto& record : listNoti)
    if (record.on) ++count;
  KrUtility::SetActiveCheck(redDot, count > 0);
  for (const auto& dot : multiRedDotObj) KrUtility::SetActiveCheck(dot, count > 0);
  if (engine::Text* text = reddotCount.Get()) text->SetText(std::to_string(count));
}

void GameNotificationMultiRegister::UpdateRedDotPos(engine::Vector3 worldPos) {
  if (engine::GameObject* dot = redDot.Get())
    if (engine::Transform* t = dot->transform()) t->SetPosition(worldPos);
}

}  // namespace Kestrune
