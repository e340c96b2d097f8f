#include "academy/world/InGameAcademyStage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameArea.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/StudentTables.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameAcademyStage);
ENGINE_DEFINE_FIELDS(FirePlaceInfo) {
  fields.Add("trans", &FirePlaceInfo::trans).Add("areaIdx", &FirePlaceInfo::areaIdx);
}
ENGINE_DEFINE_FIELDS(InGameAcademyStage) {
  fields.Add("Astar", &InGameAcademyStage::Astar)
      .Add("roomList", &InGameAcademyStage::roomList)
      .Add("outTrans", &InGameAcademyStage::outTrans)
      .Add("firePlaceList", &InGameAcademyStage::firePlaceList)
      .Add("recruit", &InGameAcademyStage::recruit)
      .Add("manage", &InGameAcademyStage::manage)
      .Add("studentRef", &InGameAcademyStage::studentRef)
      .Add("studentRoot", &InGameAcademyStage::studentRoot)
      .Add("areaList", &InGameAcademyStage::areaList)
      .Add("legendManagerList", &InGameAcademyStage::legendManagerList)
      .Add("tutorialTransList", &InGameAcademyStage::tutorialTransList)
      .Add("busTrans", &InGameAcademyStage::busTrans)
      .Add("busStartTrans", &InGameAcademyStage::busStartTrans)
      .Add("busEndTrans", &InGameAcademyStage::busEndTrans)
      .Add("busSpawnTrans", &InGameAcademyStage::busSpawnTrans)
      .Add("busMoveDuration", &InGameAcademyStage::busMoveDuration);
}

namespace {

int CurrentStageIdx() {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().mainData->CurStageIdx : 0;
}

template <class T>
const T* FindTable() {
  const GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<T>() : nullptr;
}

// The first of `rooms` for which `test` holds, as a T (none when that room is not one).
template <class T, class Test>
T* FirstAs(const std::vector<engine::Ref<InGameRoomBase>>* rooms, Test test) {
  if (!rooms) return nullptr;
  for (const auto& ref : *rooms)
    if (InGameRoomBase* room = ref.Get(); room && test(room)) return dynamic_cast<T*>(room);
  return nullptr;
}

engine::Transform* BubbleTrans(const InGameOpenClassUI* bubble) { return bubble ? bubble->transform() : nullptr; }

// The tutorials the restore asks for: the start, the class upgrade, and a second class (the third colour).
constexpr int kTutoStart = 1;
constexpr int kTutoClassUpgrade = 2;
constexpr int kTutoAddClass = 4;

}  // namespace

// ---- Creation and set-up

void InGameAcademyStage::Awake() {
  recruitTimer = 0;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const int stage = CurrentStageIdx();
  orderLogicList.clear();
  if (const auto* logic = root->Tables().GetTable<Student_Order_Logic>())
    for (const auto& row : logic->DataList())
      if (row->activate() == 1 && row->stage() == stage) orderLogicList.push_back(row.get());
  if (orderLogicList.empty())
    engine::Log::Warning(
        "InGameAcademyStage: Student_Order_Logic has no row with activate 1 for stage {}; no student is made", stage);
  root->MarketingSystem().IsRun.Subscribe([](bool) {
    if (GameRoot* r = GameRoot::GetInstance()) r->RecruitSystem().CalcRecruitTime();
  }).AddTo(disposables_);
  engine::Ref<InGameAcademyStage> self(this);
  root->RecruitSystem().recruitTime.Subscribe([self](float seconds) {
    if (InGameAcademyStage* s = self.Get()) s->recruitTime = seconds;
  }).AddTo(disposables_);
  mapAreaList.clear();
  if (const auto* areas = root->Tables().GetTable<Map_Area>())
    for (const auto& row : areas->DataList())
      if (row->stage() == stage) mapAreaList.push_back(row.get());
}

void InGameAcademyStage::OnDestroy() {
  disposables_.Clear();
  studentPool.Clear();
}

void InGameAcademyStage::Set() {
  const int stage = CurrentStageIdx();
  InGameStudent::ResetShared();
  const std::string& name = gameObject()->name();
  auto unset = [&](const char* field) {
    engine::Log::Warning("InGameAcademyStage: the template \"{}\" of stage {} has no {}; no student is made", name,
                         stage, field);
  };
  bool canMakeStudents = true;
  if (InGameAstar* astar = Astar.Get()) {
    astar->Init();
  } else {
    unset("Astar");
    canMakeStudents = false;
  }

  RoomOrderDict.clear();
  houseList.clear();
  for (auto& [key, rooms] : RoomNameDict) rooms.clear();
  RoomNameDict.clear();

  bool gradeFound = false;
  if (const auto* categories = FindTable<Student_Category>())
    for (const auto& row : categories->DataList())
      if (row->stage() == stage) {
        FirstGrade = row->index();
        gradeFound = true;
        break;
      }
  if (!gradeFound && GameRoot::GetInstance())
    engine::Log::Warning("InGameAcademyStage: Student_Category has no row for stage {}; FirstGrade stays {}",
                         stage, FirstGrade);

  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->Init();

  std::map<int, std::vector<engine::Ref<InGameRoomBase>>> byOrder;
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) byOrder[room->Order].emplace_back(room);
  for (auto& [order, rooms] : byOrder)
    if (rooms.size() > 1) RoomOrderDict.emplace(order, std::move(rooms));

  CheckMapArea();

  if (!outTrans) {
    unset("outTrans (the gate)");
    canMakeStudents = false;
  }
  if (studentRef.empty()) {
    unset("studentRef (the student template)");
    canMakeStudents = false;
  }
  if (!studentRoot) {
    unset("studentRoot");
    canMakeStudents = false;
  }
  if (canMakeStudents) {
    const GameRoot* root = GameRoot::GetInstance();
    const auto& record = root ? root->UserData().mainData->StageData : nullptr;
    const int saved = record ? static_cast<int>(record->SaveStudentList.size()) : 0;
    engine::Ref<InGameAcademyStage> self(this);
    studentPool.Init(studentRef, studentRoot.Get(), std::max(saved + 50, 50), [self] {
      if (InGameAcademyStage* s = self.Get()) s->LoadStudent();
    });
  } else {
    // Nothing to restore into: the rooms and the start of the stage go on without students.
    for (const auto& ref : roomList)
      if (InGameRoomBase* room = ref.Get()) room->StudentLoadDone();
    StudentLoadDone();
  }

  for (const auto& ref : legendManagerList)
    if (InGameLegendManager* legend = ref.Get()) legend->InitLegend(this);

  if (busTrans && busStartTrans) busTrans->SetPosition(busStartTrans->position());
}

void InGameAcademyStage::LoadStudent() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& record = root ? root->UserData().mainData->StageData : nullptr;
  std::vector<SaveStudentData> empty;
  std::vector<SaveStudentData>& list = record ? record->SaveStudentList : empty;
  const TutorialSystem* tutorial = root ? &root->TutorialSystem() : nullptr;
  const int stage = CurrentStageIdx();
  if (tutorial && tutorial->IsClearTuto(kTutoStart) && tutorial->IsClearTuto(kTutoClassUpgrade) &&
      record && (stage < 2 || record->CreateFirstStudent)) {
    // The third colour is handed out only once tutorial 4 is cleared.
    if (!tutorial->IsClearTuto(kTutoAddClass))
      std::erase_if(list, [](const SaveStudentData& d) { return d.colorIdx == 3; });
  } else {
    list.clear();
  }
  if (list.empty()) {
    for (const auto& ref : roomList)
      if (InGameRoomBase* room = ref.Get()) room->StudentLoadDone();
    StudentLoadDone();
    return;
  }
  loadCount = 0;
  loadStudentList = list;
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->ReadyLoadStudent();
  engine::Ref<InGameAcademyStage> self(this);
  for (size_t i = 0; i < loadStudentList.size(); ++i) {
    studentPool.Get([self, i](InGameStudent* s) {
      InGameAcademyStage* st = self.Get();
      if (st && i < st->loadStudentList.size()) st->RestoreStudent(s, st->loadStudentList[i]);
    });
    ResetLoadTimer(false);
  }
}

void InGameAcademyStage::SetReturn(InGameStudent* student) {
  engine::Ref<InGameAcademyStage> self(this);
  engine::Ref<InGameStudent> ref(student);
  student->onReturn = [self, ref] {
    InGameAcademyStage* st = self.Get();
    InGameStudent* s = ref.Get();
    if (st && s) st->studentPool.Return(s);
  };
}

void InGameAcademyStage::RestoreStudent(InGameStudent* s, const SaveStudentData& d) {
  const auto* logic = FindTable<Student_Order_Logic>();
  const Student_Order_LogicData* row = logic ? logic->GetData({d.logicTdIdx, CurrentStageIdx()}) : nullptr;
  s->InitLoad(this, d, row);
  SetReturn(s);
  if (s->IsPathFindError()) {
    engine::Log::Warning("InGameAcademyStage: a saved student at ({}, {}) has no path to the gate; it is not restored",
                         d.position.x, d.position.y);
    s->Destroy();
    CheckLoadCount();
    return;
  }
  engine::Ref<InGameAcademyStage> self(this);
  engine::Ref<InGameStudent> ref(s);
  // The placement waits for the model; a student whose model fails is left to the limit timer.
  auto place = [self, ref](std::function<void(InGameAcademyStage*, InGameStudent*)> step) {
    return [self, ref, step = std::move(step)] {
      InGameAcademyStage* st = self.Get();
      InGameStudent* st_s = ref.Get();
      if (!st || !st_s) return;
      step(st, st_s);
      st->CheckLoadCount();
    };
  };
  auto drop = [this, s] {
    s->Destroy();
    CheckLoadCount();
  };
  using State = InGameStudent::SaveState;
  switch (d.saveState) {
    case State::OnSlot:
    case State::OnWaitLine: {
      InGameRoomBase* room = GetRoomByIndexOrder(d.targetIndex, d.targetOrder);
      if (!room || !room->IsOpenRoom()) {
        drop();
        return;
      }
      const bool slot = d.saveState == State::OnSlot;
      const int posIdx = d.posIdx, waitNum = d.waitNum;
      const float progress = d.progress;
      engine::Ref<InGameRoomBase> roomRef(room);
      s->LoadModel(place([roomRef, slot, posIdx, waitNum, progress](InGameAcademyStage*, InGameStudent* student) {
        InGameRoomBase* r = roomRef.Get();
        student->targetRoom = r;
        const bool taken = r && (slot ? r->SetLoadSlot(posIdx, student, progress)
                                      : r->SetLoadWaitLine(posIdx, waitNum, student));
        if (!taken) student->Destroy();
      }));
      return;
    }
    case State::OutClass: {
      const int point = d.movePointIdx;
      s->LoadModel(place([point](InGameAcademyStage*, InGameStudent* student) {
        student->FindTargetRoom();
        student->MoveToOutNowRoom(point);
      }));
      return;
    }
    case State::OutAcademyFromHouse: {
      const int point = d.movePointIdx;
      s->LoadModel(place([point](InGameAcademyStage*, InGameStudent* student) { student->MoveToOutHouse(point); }));
      return;
    }
    case State::OnSearching: {
      auto* store = dynamic_cast<InGameRoomStore*>(GetRoomByIndexOrder(d.targetIndex, d.targetOrder));
      if (!store || !store->IsOpenRoom()) {
        drop();
        return;
      }
      engine::Ref<InGameRoomStore> storeRef(store);
      s->LoadModel(place([storeRef](InGameAcademyStage*, InGameStudent* student) {
        InGameRoomStore* r = storeRef.Get();
        student->targetRoom = r;
        if (!r || !r->SetLoadStore(student)) student->Destroy();
      }));
      return;
    }
    default: {
      const int order = d.targetOrder, point = d.movePointIdx;
      s->LoadModel(
          place([order, point](InGameAcademyStage*, InGameStudent* student) { student->SetTargetRoom(order, point); }));
      return;
    }
  }
}

void InGameAcademyStage::CheckLoadCount() {
  ++loadCount;
  if (loadCount != static_cast<int>(loadStudentList.size())) return;
  for (InGameStudent* s : studentPool.GetActiveList()) s->CheckHouse();
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get()) room->StudentLoadDone();
  StudentLoadDone();
}

void InGameAcademyStage::ResetLoadTimer(bool isEnd) {
  StopCoroutine(loadTimerRoutine);
  loadTimerRoutine = {};
  if (!isEnd) loadTimerRoutine = StartCoroutine(LoadTimer());
}

engine::Routine InGameAcademyStage::LoadTimer() {
  co_await engine::WaitForSeconds(loadingMaxWaitTime);
  loadTimerRoutine = {};
  engine::Log::Warning("InGameAcademyStage: the saved students of stage {} were not all back within {} s; the stage "
                       "starts",
                       CurrentStageIdx(), loadingMaxWaitTime);
  StudentLoadDone();
}

void InGameAcademyStage::StudentLoadDone() {
  ResetLoadTimer(true);
  isStudentLoadDone = true;
  StartDelayStart();
}

void InGameAcademyStage::CreateStudent(int count) {
  engine::Ref<InGameAcademyStage> self(this);
  for (int i = 0; i < count; ++i)
    studentPool.Get([self](InGameStudent* s) {
      InGameAcademyStage* st = self.Get();
      if (!st) return;
      if (const engine::Transform* gate = st->outTrans.Get()) s->transform()->SetPosition(gate->position());
      st->SetReturn(s);
      s->Init(st, st->GetRandomLogicData(), -1, false);
    });
}

void InGameAcademyStage::StartDelayStart() {
  if (delayStartStarted_) return;
  delayStartStarted_ = true;
  delayStartRoutine = StartCoroutine(DelayStart());
}

engine::Routine InGameAcademyStage::DelayStart() {
  co_await engine::WaitNextFrame();
  if (GameRoot* root = GameRoot::GetInstance()) root->InGameSystem().InitPopups();
}

void InGameAcademyStage::UnLoad() {
  StopCoroutine(delayStartRoutine);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(root->UserData().mainData->CurStageIdx);
}

// ---- Map areas and registries

void InGameAcademyStage::CheckMapArea() {
  for (size_t i = static_cast<size_t>(std::max(curMapAreaIdx, 0)); i < mapAreaList.size(); ++i) {
    const Map_AreaData* row = mapAreaList[i];
    if (row->type() == -1 || ProjectUtility::IsOpenTarget(row->type(), row->type_index())) curMapAreaIdx = row->index();
  }
  CheckAreaOpen();
}

void InGameAcademyStage::CheckAreaOpen() {
  InGameStudent::mapOpenIdx = curMapAreaIdx;
  for (const auto& ref : areaList) {
    InGameArea* area = ref.Get();
    if (!area) continue;
    area->gameObject()->SetActive(curMapAreaIdx >= area->AreaIndex);
    area->SetArea(curMapAreaIdx);
  }
}

void InGameAcademyStage::AddRoomNameDict(const std::string& key, InGameRoomBase* room) {
  RoomNameDict[key].emplace_back(room);
}

// ---- Lookups

InGameRoomBase* InGameAcademyStage::GetRoomByOrder(int curOrder, bool isMove, int houseIdx, engine::Vector3 pos) const {
  if (isMove) {
    if (auto it = RoomOrderDict.find(curOrder); it != RoomOrderDict.end()) {
      const GameRoot* root = GameRoot::GetInstance();
      const int houseOrder = root ? root->StageSupportManager().HouseOrder : -1;
      if (curOrder != houseOrder) return GetRoomByDistance(it->second, pos);
      if (houseIdx < 0) return GetRoomByWaitCount(it->second);
      return GetSupervisorByHouseIdx(houseIdx);
    }
  }
  return FirstAs<InGameRoomBase>(&roomList, [curOrder](const InGameRoomBase* r) { return r->Order == curOrder; });
}

InGameRoomBase* InGameAcademyStage::GetRoomByDistance(const std::vector<engine::Ref<InGameRoomBase>>& rooms,
                                                     engine::Vector3 pos) {
  InGameRoomBase* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const auto& ref : rooms) {
    InGameRoomBase* room = ref.Get();
    if (!room || !room->IsOpenRoom()) continue;
    const engine::Transform* at = room->GetTransferTrans();
    const float d = at ? engine::Vector3::Distance(at->position(), pos) : std::numeric_limits<float>::max();
    if (d < nearest) {
      nearest = d;
      best = room;
    }
  }
  return best;
}

InGameRoomBase* InGameAcademyStage::GetRoomByWaitCount(const std::vector<engine::Ref<InGameRoomBase>>& rooms) {
  InGameRoomBase* best = nullptr;
  int fewest = INT_MAX;
  for (const auto& ref : rooms) {
    InGameRoomBase* room = ref.Get();
    if (!room || !room->IsOpenRoom()) continue;
    const InGameRoomBase::WaitLine* line = room->GetWaitLine(0);
    if (line && line->Count() < fewest) {
      fewest = line->Count();
      best = room;
    }
  }
  return best;
}

InGameRoomBase* InGameAcademyStage::GetRoomByIndexOrder(int idx, int order) const {
  if (order < 0) return nullptr;
  const GameRoot* root = GameRoot::GetInstance();
  if (root && order == root->StageSupportManager().PromoteFieldOrder)
    return GetRoomByName(Config::PromoteFieldRoomName, -1);
  return FirstAs<InGameRoomBase>(
      &roomList, [idx, order](const InGameRoomBase* r) { return r->Index == idx && r->Order == order; });
}

InGameRoomBase* InGameAcademyStage::GetRoomByidx(int idx) const {
  return FirstAs<InGameRoomBase>(&roomList, [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

InGameRoomClass* InGameAcademyStage::GetClassRoomByIdx(int idx) const {
  return FirstAs<InGameRoomClass>(&roomList, [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

InGameRoomCafeteria* InGameAcademyStage::GetCafeteriaRoomByIdx(int idx) const {
  for (const auto& ref : roomList)
    if (auto* room = dynamic_cast<InGameRoomCafeteria*>(ref.Get()); room && room->Index == idx) return room;
  return nullptr;
}

namespace {
const std::vector<engine::Ref<InGameRoomBase>>* Registered(
    const std::map<std::string, std::vector<engine::Ref<InGameRoomBase>>>& dict, const std::string& key) {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}
}  // namespace

InGameRoomPromote* InGameAcademyStage::GetPromoteRoom(int idx) const {
  return FirstAs<InGameRoomPromote>(Registered(RoomNameDict, Config::PromoteRoomName),
                                    [idx](const InGameRoomBase* r) { return r->Index == idx; });
}

InGameRoomBase* InGameAcademyStage::GetPromoteAndField(int idx) const {
  const auto* promotes = FindTable<Student_Promote>();
  const Student_PromoteData* row = promotes ? promotes->GetData(idx) : nullptr;
  if (!row) return nullptr;
  if (row->group_target() == -1)
    return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteRoomName),
                                   [idx](const InGameRoomBase* r) { return r->Index == idx; });
  return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteFieldRoomName), [idx](InGameRoomBase* r) {
    const auto* field = dynamic_cast<const InGameRoomPromoteField*>(r);
    return field && field->ContainsPromote(idx);
  });
}

InGameRoomPromote* InGameAcademyStage::GetPromoteRoomByStudent(int idx) const {
  return FirstAs<InGameRoomPromote>(Registered(RoomNameDict, Config::PromoteRoomName), [idx](InGameRoomBase* r) {
    const auto* promote = dynamic_cast<const InGameRoomPromote*>(r);
    return promote && promote->IsPromoteStudent(idx);
  });
}

InGameRoomBase* InGameAcademyStage::GetPromoteAndFieldByStudent(int idx) const {
  if (InGameRoomPromote* room = GetPromoteRoomByStudent(idx)) return room;
  return FirstAs<InGameRoomBase>(Registered(RoomNameDict, Config::PromoteFieldRoomName), [idx](InGameRoomBase* r) {
    const auto* field = dynamic_cast<const InGameRoomPromoteField*>(r);
    return field && field->IsPromoteStudent(idx);
  });
}

InGameRoomSupervisor* InGameAcademyStage::GetSupervisorByHouseIdx(int houseIdx) const {
  return FirstAs<InGameRoomSupervisor>(
      Registered(RoomNameDict, Config::SupervisorRoomName), [houseIdx](InGameRoomBase* r) {
        const auto* supervisor = dynamic_cast<const InGameRoomSupervisor*>(r);
        if (!supervisor) return false;
        return std::any_of(supervisor->HouseList.begin(), supervisor->HouseList.end(),
                           [houseIdx](const engine::Ref<InGameHouse>& h) { return h && h->Index == houseIdx; });
      });
}

InGameHouse* InGameAcademyStage::GetHouse(int idx) const {
  for (const auto& ref : houseList)
    if (InGameHouse* house = ref.Get(); house && house->Index == idx) return house;
  return nullptr;
}

InGameRoomBase* InGameAcademyStage::GetRoomByName(const std::string& key, int idx) const {
  const auto* rooms = Registered(RoomNameDict, key);
  if (!rooms) return nullptr;
  return FirstAs<InGameRoomBase>(rooms, [idx](const InGameRoomBase* r) { return idx < 0 || r->Index == idx; });
}

InGameRecruit* InGameAcademyStage::GetRecruit() const { return recruit.Get(); }
InGameManage* InGameAcademyStage::GetManage() const { return manage.Get(); }

engine::Transform* InGameAcademyStage::GetRoomFocusTrans(int type, int idx) const {
  using Type = Config::FacilityType;
  switch (static_cast<Type>(type)) {
    case Type::Class: {
      const InGameRoomClass* room = GetClassRoomByIdx(idx);
      return room ? room->unlockMoneyTrans.Get() : nullptr;
    }
    case Type::House: {
      const InGameHouse* house = GetHouse(idx);
      return house ? BubbleTrans(house->GetOpenBubbleUI()) : nullptr;
    }
    case Type::Cafeteria: {
      const InGameRoomCafeteria* room = GetCafeteriaRoomByIdx(idx);
      return room ? BubbleTrans(room->GetOpenBubbleUI()) : nullptr;
    }
    case Type::Promote: {
      const InGameRoomPromote* room = GetPromoteRoom(idx);
      return room ? room->GetFocusTrans() : nullptr;
    }
    case Type::Library: {
      const auto* room = dynamic_cast<const InGameRoomLibrary*>(GetRoomByName(Config::LibraryRoomName, idx));
      return room ? room->GetUnlockTrans() : nullptr;
    }
    case Type::Store: {
      const auto* room = dynamic_cast<const InGameRoomStore*>(GetRoomByName(Config::StoreRoomName, idx));
      return room ? room->GetUnlockTrans() : nullptr;
    }
    default:
      return nullptr;
  }
}

InGameOpenClassUI* InGameAcademyStage::FindActiveOpenBubble() const {
  InGameOpenClassUI* best = nullptr;
  int lowest = INT_MAX;
  auto consider = [&](InGameOpenClassUI* bubble) {
    if (!bubble || bubble->needMoney == 0) return;
    if (bubble->needFame < lowest) {
      lowest = bubble->needFame;
      best = bubble;
    }
  };
  for (const auto& ref : roomList)
    if (const InGameRoomBase* room = ref.Get(); room && room->IsOpenBubbleActive()) consider(room->GetOpenBubbleUI());
  for (const auto& ref : houseList)
    if (const InGameHouse* house = ref.Get(); house && house->IsOpenBubbleActive()) consider(house->GetOpenBubbleUI());
  return best;
}

engine::Vector3 InGameAcademyStage::GetHouseOutMovePoint(const engine::Transform* pos) const {
  const engine::Vector3 from = pos ? pos->position() : engine::Vector3{};
  const engine::Transform* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const FirePlaceInfo& fire : firePlaceList) {
    const engine::Transform* at = fire.trans.Get();
    if (!at || curMapAreaIdx < fire.areaIdx) continue;
    const float d = (at->position() - from).SqrMagnitude();
    if (d < nearest) {
      nearest = d;
      best = at;
    }
  }
  if (best) return best->position();
  const engine::Transform* gate = outTrans.Get();
  return gate ? gate->position() : engine::Vector3{};
}

std::vector<engine::Vector3> InGameAcademyStage::GetHouseOutMovePointList(const engine::Transform* pos) const {
  return {GetHouseOutMovePoint(pos)};
}

const Student_Order_LogicData* InGameAcademyStage::GetRandomLogicData() const {
  if (orderLogicList.empty()) return nullptr;
  const int pick = engine::Random::Default().Range(0, static_cast<int>(orderLogicList.size()));
  return orderLogicList[static_cast<size_t>(pick)];
}

}  // namespace Kestrune
