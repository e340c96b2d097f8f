/*
 * Decides which contents are unlocked by testing each one's condition row against the player's
 * records, and keeps the answer in a shared observable flag. Init builds the flags, and for a
 * closed content StartWatcher subscribes to the record behind its condition, so the flag turns
 * true by itself when that record changes. CheckContentOpen judges the present state and
 * StartWatcher follows later changes, so a new kind of condition has to be considered in both.
 * Watchers hang on the currently loaded records, hence ClearWatchers comes before a load replaces
 * them and Init after it. The remaining methods turn the same rows into a stage number, a room
 * name, a toast and a camera move.
 */
#include "game/ContentsOpenSystem.h"

#include <algorithm>
#include <set>

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

namespace {

using Type = ContentsOpenCheckType;

// A type number without an enumerator passes the cast unchanged and ends in the default branches
// of the switches below.
Type KindOf(const Content_OpenData& td) { return static_cast<Type>(td.type()); }
ContentsOpenIndex IndexOf(const Content_OpenData& td) { return static_cast<ContentsOpenIndex>(td.index()); }

// What a MissionClear value says: stage × 10000 + mission slot × 1000 + order.
struct MissionTarget {
  int stage, slot, order;
};
// For example 21005 gives stage 2, slot 1, order 5. The slot is a single digit counted from 1, and
// the order can go up to 999.
MissionTarget DecodeMission(int value) { return {value / 10000, (value / 1000) % 10, value % 1000}; }

// Follows `source` until `test` holds for a value it delivers (the current one too, for a value that delivers
// it at once), then fires once. A watcher that fires inside its own subscribe never joins its set.
template <class Source, class Test, class Fire>
void Watch(const Source& source, Test test, Fire fire, engine::SubscriptionGroup& set) {
  // Shared with the callback, which can run inside Subscribe, before the subscription exists, and
  // also long after this function has returned.
  auto fired = std::make_shared<bool>(false);
  engine::Subscription subscription = source.Subscribe([fired, test, fire](const auto& value) {
    // Firing can run actions that change the same source again. Because the mark is set before
    // fire(), such a nested delivery stops here instead of firing twice.
    if (*fired || !test(value)) return;
    *fired = true;
    fire();
  });
  // When this is already true, fire() has emptied the set before there was a subscription to put
  // in it; adding it now would leave a finished watcher behind.
  if (*fired)
    subscription.Dispose();
  else
    set.Add(std::move(subscription));
}

}  // namespace

ContentsOpenSystem::ContentsOpenSystem(const Tables& tables, UserDataSystem& user, TutorialSystem& tutorial)
    : tables_(tables), user_(user), tutorial_(tutorial) {}

ContentsOpenSystem::~ContentsOpenSystem() {
  // The sets are shared pointers, so a copy held by running code, as in ReSubscribe, would keep
  // its subscriptions going if the map were merely destroyed.
  for (auto& [key, set] : disposeDict)
    if (set) set->Clear();
}

// Without main data the stage is -1, below any real stage, so the stage comparisons that use it
// come out as not reached.
int ContentsOpenSystem::CurStage() const { return user_.mainData ? user_.mainData->CurStageIdx : -1; }

const Content_OpenData* ContentsOpenSystem::Row(ContentsOpenIndex key) const {
  const Content_Open* table = tables_.GetTable<Content_Open>();
  return table ? table->GetData(static_cast<int>(key)) : nullptr;
}

// Applies the same first-row-wins rule as Init, so an update by kind judges a content by the row
// its flag was made from: of the indices 7, 8, 7 the third row is left out. The pointers refer to
// rows the table owns.
std::vector<const Content_OpenData*> ContentsOpenSystem::DecidingRows() const {
  std::vector<const Content_OpenData*> rows;
  const Content_Open* table = tables_.GetTable<Content_Open>();
  if (!table) return rows;
  std::set<int> seen;
  for (const auto& row : table->DataList())
    if (row && seen.insert(row->index()).second) rows.push_back(row.get());
  return rows;
}

bool ContentsOpenSystem::CheckContentOpen(const Content_OpenData* td) const {
  if (!td) return false;
  const int value = td->type_value();
  const UserDataMain* main = user_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  switch (KindOf(*td)) {
    case Type::ClassOpen:
      return ProjectUtility::IsOpenTarget(Config::FacilityType::Class, value);
    case Type::CafeteriaOpen:
      return ProjectUtility::IsOpenTarget(Config::FacilityType::Cafeteria, value);
    case Type::HouseOpen:
      return ProjectUtility::IsOpenTarget(Config::FacilityType::House, value);
    // With 21005 the content is closed on stage 1 and open on stage 3 without a look at the
    // missions, since just the current stage's list is at hand. On stage 2 the activeOrder of slot
    // 1 has to be 6 or more; at 5 the named mission is still the active one.
    case Type::MissionClear: {
      const MissionTarget m = DecodeMission(value);
      const int now = CurStage();
      if (m.stage != now) return m.stage < now;
      if (!stage || m.slot < 1 || m.slot > static_cast<int>(stage->MissionDataList.size())) return false;
      const auto& slot = stage->MissionDataList[static_cast<size_t>(m.slot - 1)];
      return slot && slot->activeOrder.Value() > m.order;
    }
    case Type::TutoClear:
      return tutorial_.IsClearTuto(value);
    case Type::OpenMainStage:
      return CurStage() >= value;
    // The lower four digits are the points, so 20150 needs 150. The upper part is the stage, which
    // StartWatcher and GetTargetStage read.
    case Type::FamePoint:
      return stage && stage->FamePoint.Value() >= value % 10000;
    case Type::MiniGamePlay:
      return user_.Minigamedata && user_.Minigamedata->Playcount.Value() >= value;
    default:
      return false;
  }
}

void ContentsOpenSystem::ClearWatchers() {
  for (auto& [key, set] : disposeDict)
    if (set) set->Clear();
  disposeDict = {};
}

void ContentsOpenSystem::Init() {
  ClearWatchers();
  // New flag objects replace the old ones, so a subscription made on a former flag does not carry
  // over and has to be made again after an Init.
  openDict = {};
  const Content_Open* table = tables_.GetTable<Content_Open>();
  if (!table) return;
  for (const auto& row : table->DataList()) {
    if (!row) continue;
    const ContentsOpenIndex key = IndexOf(*row);
    if (openDict.contains(key)) continue;
    const bool open = CheckContentOpen(row.get());
    OpenFlag flag = std::make_shared<engine::ObservableValue<bool>>(open);
    openDict.emplace(key, flag);
    // An open content gets no set at all; ReSubscribe has to create one if the content closes
    // later.
    if (open) continue;
    DisposeSet set = std::make_shared<engine::SubscriptionGroup>();
    disposeDict[row->index()] = set;
    StartWatcher(*row, flag, set);
  }
}

// Reached through GetOpenProperty for a content that has no flag yet, for instance before the
// first Init. A content without a row gets a closed flag and no watcher, and since
// UpdateContentOpenType goes by rows, nothing here opens it later.
ContentsOpenSystem::OpenFlag ContentsOpenSystem::AddData(ContentsOpenIndex key) {
  const Content_OpenData* row = Row(key);
  const bool open = CheckContentOpen(row);
  OpenFlag flag = std::make_shared<engine::ObservableValue<bool>>(open);
  openDict[key] = flag;
  if (row && !open) {
    DisposeSet set = std::make_shared<engine::SubscriptionGroup>();
    disposeDict[row->index()] = set;
    StartWatcher(*row, flag, set);
  }
  return flag;
}

// Expects a closed flag. If the record to follow does not exist, no watcher starts and the flag
// stays as it is until UpdateContentOpenType, ReSubscribe or Init deals with it again.
void ContentsOpenSystem::StartWatcher(const Content_OpenData& td, const OpenFlag& flag, const DisposeSet& set) {
  // Sets the flag, then ends the content's own watchers.
  auto fire = [flag, weak = std::weak_ptr<engine::SubscriptionGroup>(set)] {
    // The set owns the subscriptions and these own this lambda, so a shared pointer in the capture
    // would be a cycle that keeps all of them alive. The lock holds the set through the next
    // lines, as setting the flag can run actions that drop it from the dictionary.
    DisposeSet held = weak.lock();
    // Comes before the clearing, which ends the subscription this lambda belongs to and may free
    // the captured flag.
    flag->SetValue(true);
    if (held) held->Clear();
  };
  const int value = td.type_value();
  const UserDataMain* main = user_.mainData.get();
  const StageData* stage = main ? main->StageData.get() : nullptr;
  auto isTrue = [](bool v) { return v; };
  // CheckContentOpen asks ProjectUtility about rooms, but a watcher needs a value to subscribe to,
  // so the room kinds follow isOpen of the room's record in the current stage.
  switch (KindOf(td)) {
    case Type::ClassOpen:
      if (auto record = stage ? stage->GetClassData(value) : nullptr) Watch(record->isOpen, isTrue, fire, *set);
      break;
    case Type::CafeteriaOpen:
      if (auto record = stage ? stage->GetCafeteriaData(value) : nullptr) Watch(record->isOpen, isTrue, fire, *set);
      break;
    case Type::HouseOpen:
      if (auto record = stage ? stage->GetHouseData(value) : nullptr) Watch(record->isOpen, isTrue, fire, *set);
      break;
    case Type::MissionClear: {
      const MissionTarget m = DecodeMission(value);
      // A mission of an earlier stage already counts as cleared, and one of a later stage has no
      // record to follow yet, so a watcher makes sense for the current stage alone.
      if (!stage || m.stage != CurStage() || m.slot < 1 || m.slot > static_cast<int>(stage->MissionDataList.size()))
        break;
      if (const auto& slot = stage->MissionDataList[static_cast<size_t>(m.slot - 1)])
        Watch(slot->activeOrder, [order = m.order](int active) { return active > order; }, fire, *set);
      break;
    }
    case Type::TutoClear: {
      TutorialSystem* tutorial = &tutorial_;
      // The added entry itself is ignored: each addition asks IsClearTuto again, and the watcher
      // goes on waiting when another tutorial was the one added.
      Watch(user_.Tutorial.ObserveAdd(), [tutorial, value](const auto&) { return tutorial->IsClearTuto(value); }, fire,
            *set);
      break;
    }
    case Type::FamePoint:
      // On stage 2, 20150 is followed until the stage has 150 points, while 10150 names an earlier
      // stage and gets no watcher.
      if (stage && value / 10000 >= CurStage())
        Watch(stage->FamePoint, [fame = value % 10000](int points) { return points >= fame; }, fire, *set);
      break;
    case Type::MiniGamePlay:
      if (user_.Minigamedata)
        Watch(user_.Minigamedata->Playcount, [value](int plays) { return plays >= value; }, fire, *set);
      break;
    default:
      // OpenMainStage and the rest change only at the next Init.
      break;
  }
}

bool ContentsOpenSystem::IsOpen(ContentsOpenIndex key) const {
  auto it = openDict.find(key);
  return it != openDict.end() && it->second && it->second->Value();
}

// Never returns null, but unlike IsOpen it can add a flag, and a watcher with it, to the
// dictionaries.
ContentsOpenSystem::OpenFlag ContentsOpenSystem::GetOpenProperty(ContentsOpenIndex key) {
  auto it = openDict.find(key);
  if (it != openDict.end() && it->second) return it->second;
  return AddData(key);
}

void ContentsOpenSystem::Subscribe(ContentsOpenIndex key, std::function<void()> action,
                                   engine::SubscriptionGroup* dispose) {
  auto it = openDict.find(key);
  if (it == openDict.end() || !it->second) return;
  // Without a set of the caller's, the subscription keeps one of its own until it fires.
  std::shared_ptr<engine::SubscriptionGroup> own;
  if (!dispose) {
    // The callback holds this set and the set holds the subscription; the cycle keeps both alive
    // until the Clear below breaks it.
    own = std::make_shared<engine::SubscriptionGroup>();
    dispose = own.get();
  }
  // A plain bool captured by value would be constant inside the callback, so the mark lives behind
  // a pointer.
  auto skipped = std::make_shared<bool>(false);
  engine::Subscription subscription =
      it->second->Subscribe([skipped, dispose, own, action = std::move(action)](bool open) {
        // The flag delivers its current value on subscribing, and that first delivery is swallowed
        // whether it is true or false.
        if (!*skipped) {
          *skipped = true;
          return;
        }
        // UpdateContentOpenType can store false again; the subscription then simply waits for the
        // next true.
        if (!open) return;
        // Copies: clearing the set ends this subscription and may free what it holds.
        auto run = action;
        auto keep = own;
        // This ends everything in the caller's set, not just this subscription, so unrelated
        // subscriptions belong in another set. The set is held by a raw pointer and has to stay
        // valid as long as the subscription lives.
        dispose->Clear();
        if (run) run();
      });
  dispose->Add(std::move(subscription));
}

// Stores the result in either direction. A content that closes here gets no watcher from this
// call; ReSubscribe starts one.
void ContentsOpenSystem::UpdateContentOpenType(ContentsOpenCheckType type) {
  if (openDict.empty()) return;
  for (const Content_OpenData* row : DecidingRows()) {
    if (KindOf(*row) != type) continue;
    auto it = openDict.find(IndexOf(*row));
    if (it != openDict.end() && it->second) it->second->SetValue(CheckContentOpen(row));
  }
}

void ContentsOpenSystem::ReSubscribe(ContentsOpenCheckType type) {
  for (const Content_OpenData* row : DecidingRows()) {
    if (KindOf(*row) != type || IsOpen(IndexOf(*row))) continue;
    auto flag = openDict.find(IndexOf(*row));
    // A content without a flag has nothing a watcher could set.
    if (flag == openDict.end() || !flag->second) continue;
    // Creates an empty entry for a content that was open at Init and so never had a set. An
    // existing set is emptied first, or the content would be watched twice.
    DisposeSet& set = disposeDict[row->index()];
    if (set)
      set->Clear();
    else
      set = std::make_shared<engine::SubscriptionGroup>();
    // Copies: a watcher that fires at once runs actions, which may rebuild both dictionaries.
    DisposeSet held = set;
    OpenFlag current = flag->second;
    StartWatcher(*row, current, held);
  }
}

int ContentsOpenSystem::GetTargetStage(ContentsOpenIndex key) {
  const Content_OpenData* td = Row(key);
  if (!td) return 0;
  // A MiniGamePlay row asks for the stage of MiniGameOpen. If the row of MiniGameOpen were of that
  // kind too, the second question would find its own key in the list and end here instead of
  // recursing without limit.
  if (std::find(stageQuestions_.begin(), stageQuestions_.end(), key) != stageQuestions_.end()) {
    engine::Log::Warning("ContentsOpenSystem: the opening stage of content {} ({}) depends on itself; 0 is used",
                         EnumToString(key), static_cast<int>(key));
    return 0;
  }
  stageQuestions_.push_back(key);
  // Takes the key off on every return path; a key left behind would make the next question about
  // it look like a circle. Nested questions finish in reverse order, so the last entry is the
  // right one to remove.
  struct Pop {
    std::vector<ContentsOpenIndex>& list;
    ~Pop() { list.pop_back(); }
  } pop{stageQuestions_};

  const int value = td->type_value();
  switch (KindOf(*td)) {
    // A class index carries its stage in the hundreds: 203 belongs to stage 2.
    case Type::ClassOpen:
      return value / 100;
    case Type::MissionClear:
    case Type::FamePoint:
      return value / 10000;
    case Type::TutoClear:
      return tutorial_.GetTargetStage(value);
    case Type::OpenMainStage:
      return value;
    case Type::CafeteriaOpen:
      if (const auto* cafeterias = tables_.GetTable<Cafeteria_Info>())
        for (const auto& row : cafeterias->DataList())
          if (row && row->stage() == value) return row->stage();
      return 0;
    // The stage comes from the supervisors: the first row whose house list contains the index
    // gives it, and 0 is returned when no list does.
    case Type::HouseOpen:
      if (const auto* supervisors = tables_.GetTable<House_Supervisor>())
        for (const auto& row : supervisors->DataList()) {
          if (!row) continue;
          const auto& houses = row->house_index();
          if (std::find(houses.begin(), houses.end(), value) != houses.end()) return row->stage();
        }
      return 0;
    case Type::MiniGamePlay:
      return GetTargetStage(ContentsOpenIndex::MiniGameOpen);
    default:
      return 0;
  }
}

std::vector<std::string> ContentsOpenSystem::GetTargetName(ContentsOpenIndex key) const {
  const Content_OpenData* td = Row(key);
  if (!td) {
    engine::Log::Warning("ContentsOpenSystem: content {} ({}) has no Content_Open row; no room name",
                         EnumToString(key), static_cast<int>(key));
    return {};
  }
  const Localize* texts = Config::Localize();
  const int value = td->type_value();
  // A gap in the design data costs just the name: the warning is logged and the toast still
  // appears with its key.
  auto missing = [](const char* table, const std::string& rowKey) {
    engine::Log::Warning("ContentsOpenSystem: no {} row {}; the lock toast names no room", table, rowKey);
    return std::vector<std::string>{};
  };
  switch (KindOf(*td)) {
    case Type::HouseOpen: {
      const auto* houses = tables_.GetTable<House_Info>();
      const House_InfoData* row = houses ? houses->GetData(value) : nullptr;
      if (!row) return missing("House_Info", std::to_string(value));
      return {LocalizeExtension::GetString(texts, row->name())};
    }
    case Type::CafeteriaOpen: {
      const auto* cafeterias = tables_.GetTable<Cafeteria_Info>();
      // Cafeteria rows are keyed by index and stage together, so the name is looked up for the
      // stage the player is on now.
      const Cafeteria_InfoData* row = cafeterias ? cafeterias->GetData({value, CurStage()}) : nullptr;
      if (!row) return missing("Cafeteria_Info", fmt::format("({}, {})", value, CurStage()));
      return {LocalizeExtension::GetString(texts, row->name())};
    }
    case Type::ClassOpen: {
      const auto* classes = tables_.GetTable<Class_Info>();
      const Class_InfoData* row = classes ? classes->GetData(value) : nullptr;
      if (!row) return missing("Class_Info", std::to_string(value));
      return {LocalizeExtension::GetString(texts, row->class_name())};
    }
    default:
      return {};
  }
}

bool ContentsOpenSystem::IsBoxOpen() const {
  return IsOpen(ContentsOpenIndex::Box_01) || IsOpen(ContentsOpenIndex::Box_02) ||
         IsOpen(ContentsOpenIndex::Box_03) || IsOpen(ContentsOpenIndex::Box_04);
}

std::string ContentsOpenSystem::GetLockToastKey(ContentsOpenIndex id) const {
  const Content_OpenData* td = Row(id);
  if (!td) return kNextUpdateKey;
  // The kind of condition decides first: a content waiting for a room gets the room text whatever
  // its id. The second switch is for the other kinds, where the content itself picks the text.
  switch (KindOf(*td)) {
    case Type::None:
      return kNextUpdateKey;
    case Type::ClassOpen:
    case Type::CafeteriaOpen:
    case Type::HouseOpen:
      return kContentLockKey;
    default:
      break;
  }
  switch (id) {
    case ContentsOpenIndex::Trophy:
      return kTrophyLockKey;
    case ContentsOpenIndex::Student:
      return kStudentLockKey;
    case ContentsOpenIndex::Manager:
      return CurStage() == 1 ? kStage2UnlockKey : kManagerLockKey;
    default:
      return kNextUpdateKey;
  }
}

// Counts 0 for a content that was open from the start as well as for one whose watcher has fired,
// because firing empties the set.
size_t ContentsOpenSystem::WatcherCount(ContentsOpenIndex key) const {
  auto it = disposeDict.find(static_cast<int>(key));
  return it != disposeDict.end() && it->second ? it->second->Count() : 0;
}

void ContentsOpenSystem::ShowToastOnContentLock(ContentsOpenIndex id, bool isFocus) {
  const Content_OpenData* td = Row(id);
  const std::string key = GetLockToastKey(id);
  // GetTargetName warns about a content without a row.
  std::vector<std::string> names = GetTargetName(id);
  // The key and the names are copied into the callback, so it does not depend on the locals of
  // this call.
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupToastmessageSimple>(
        [key, names](PopupToastmessageSimple* toast) { toast->ShowKey(key, names); });
  // From here on just the camera is concerned. Any missing link on the way to the room ends the
  // function quietly, with the toast already requested.
  if (!isFocus || !td) return;
  const Type kind = KindOf(*td);
  if (kind != Type::HouseOpen && kind != Type::CafeteriaOpen && kind != Type::ClassOpen) return;
  const InGameSystem* flow = GameSystems::Current().InGameSystem;
  InGameAcademy* academy = flow ? flow->GetInGame<InGameAcademy>() : nullptr;
  InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
  PanAndZoom* camera = academy ? academy->IngameCamera() : nullptr;
  if (!stage || !camera) return;
  engine::Transform* focus = nullptr;
  const int value = td->type_value();
  // The row's value is the room's index in the stage's scene. A room that is not found leaves
  // focus null and the camera where it is.
  if (kind == Type::HouseOpen) {
    if (InGameHouse* house = stage->GetHouse(value)) focus = house->FocusTrans.Get();
  } else if (kind == Type::CafeteriaOpen) {
    if (InGameRoomCafeteria* room = stage->GetCafeteriaRoomByIdx(value)) focus = room->FocusTrans.Get();
  } else if (InGameRoomClass* room = stage->GetClassRoomByIdx(value)) {
    focus = room->FocusTrans.Get();
  }
  if (focus) camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
}

}  // namespace Kestrune
