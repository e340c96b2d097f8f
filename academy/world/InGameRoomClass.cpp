/*
 * Runs one class room on the academy stage, from a locked room with an offer bubble to an open one
 * where students study for pay. Init loads the table row and the player's record, ApplyRows
 * derives what both states share, then InitOpen subscribes to the levels or InitClose puts up the
 * bubble; a purchase leads back to Init. Students arrive through CheckEnterWaitLine, their result
 * is rolled before the seat starts working, and CompleteStudies settles it when the seat is done.
 * Subscriptions live in disposables, cleared before each set-up, and delayed callbacks that need
 * the room hold an engine::Ref and test it.
 */
#include "academy/world/InGameRoomClass.h"

#include <algorithm>
#include <utility>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/StudentSystem.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameManagerInfo.h"
#include "academy/world/InGameManagerNode.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/InGameSymbol.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/tables/ClassTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/world/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/CloudEffect.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameRoomClass) {
  fields.Add("openObject", &InGameRoomClass::openObject)
      .Add("closeObject", &InGameRoomClass::closeObject)
      .Add("stepDecoList", &InGameRoomClass::stepDecoList)
      .Add("unlockMoneyTrans", &InGameRoomClass::unlockMoneyTrans)
      .Add("Fx_Upgrade", &InGameRoomClass::Fx_Upgrade)
      .Add("manager", &InGameRoomClass::manager)
      .Add("fromCafePath", &InGameRoomClass::fromCafePath)
      .Add("enterDirectPath", &InGameRoomClass::enterDirectPath)
      .Add("enterWaitLinePath", &InGameRoomClass::enterWaitLinePath)
      .Add("symbol", &InGameRoomClass::symbol);
}

namespace {

// A null transform gives a default vector, so callers can pass an optional anchor without testing
// it first.
engine::Vector3 PositionOf(const engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

// Null entries are dropped rather than replaced, so the result can be shorter than the path and
// its indexes need not match.
std::vector<engine::Vector3> Positions(const std::vector<engine::Ref<engine::Transform>>& path) {
  std::vector<engine::Vector3> points;
  points.reserve(path.size());
  for (const auto& t : path)
    if (const engine::Transform* p = t.Get()) points.push_back(p->position());
  return points;
}

// The pointer is borrowed: the main data keeps ownership. Null when there is no root, no main data
// or no stage data.
StageData* CurrentStage(GameRoot* root) {
  if (!root || !root->UserData().mainData) return nullptr;
  return root->UserData().mainData->StageData.get();
}

// Gives the address of the entry inside levelProp, so it is valid only while the class data lives
// and the container is not changed. An out-of-range index and an empty entry both give null, which
// lets callers dereference a non-null result twice.
const std::shared_ptr<engine::ObservableValue<int>>* LevelEntry(const std::shared_ptr<ClassData>& data, int entry) {
  if (!data || entry < 0 || entry >= static_cast<int>(data->levelProp.size())) return nullptr;
  const auto& level = data->levelProp[static_cast<size_t>(entry)];
  return level ? &level : nullptr;
}

// A missing entry counts as level 0.
int LevelOf(const std::shared_ptr<ClassData>& data, int entry) {
  const auto* level = LevelEntry(data, entry);
  return level ? (*level)->Value() : 0;
}

}  // namespace

// The upper bound is exclusive, so Roll(0, 100) < chance holds for exactly chance of the 100
// values: 30 passes on 0 to 29, 0 never passes and 100 always does. When draw is set it replaces
// the random generator, which makes every roll of the room controllable.
int InGameRoomClass::Roll(int min, int maxExclusive) {
  if (draw) return draw(min, maxExclusive);
  return engine::Random::Default().Range(min, maxExclusive);
}

// ---- Creation

void InGameRoomClass::Awake() {
  InGameRoomBase::Awake();
  // Both paths are turned into positions once, here; moving their transforms later does not change
  // where students walk. The cafe path differs: AppendEnterPoints reads it on each call.
  enterDirectPointList = Positions(enterDirectPath);
  enterWaitLinePointList = Positions(enterWaitLinePath);
  WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Class;
  engine::GameObject* fx = Fx_Upgrade.Get();
  // The template is switched off so that the upgrade effect does not show before a level rises.
  KrUtility::SetActiveCheck(fx, false);
  fxPool.Init(fx, fx ? fx->transform()->parent() : nullptr, 1, {});
  // -1 means that this stage has no cafe order, and AppendEnterPoints tests for it. If several
  // rows match, the first one wins.
  cafeOrder = -1;
  GameRoot* root = GameRoot::GetInstance();
  const Student_Order* orders = root ? root->Tables().GetTable<Student_Order>() : nullptr;
  const int stageIdx = root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
  if (orders)
    for (const auto& row : orders->DataList())
      if (row && row->stage() == stageIdx && row->type() == static_cast<int>(Config::FacilityOrderType::Cafe)) {
        cafeOrder = row->order();
        break;
      }
}

void InGameRoomClass::OnDisable() { fxPool.Clear(); }

void InGameRoomClass::OnDestroy() {
  fxPool.Clear();
  InGameRoomBase::OnDestroy();
}

// ---- Set-up

bool InGameRoomClass::LoadRows(bool warn) {
  // Old subscriptions are dropped before td and userData are replaced, so no handler left from the
  // last set-up runs against the new rows. The result is true only when both rows exist; warn
  // affects nothing but the log.
  InGameRoomBase::Init();
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const Class_Info* table = root ? root->Tables().GetTable<Class_Info>() : nullptr;
  td = table ? table->GetData(Index) : nullptr;
  const StageData* stage = CurrentStage(root);
  userData = stage ? stage->GetClassData(Index) : nullptr;
  if (td && userData) return true;
  if (warn)
    engine::Log::Warning("InGameRoomClass: {} for class index {}; the class is not set up",
                         td ? "the stage's player data has no class record" : "table Class_Info has no row", Index);
  return false;
}

// Call only after LoadRows returned true: td and userData are used here without a test.
void InGameRoomClass::ApplyRows() {
  GameRoot* root = GameRoot::GetInstance();
  maxWaitStudentCount = td->wait_max_person();
  activeWaitLineCount = static_cast<int>(waitSpotList.size());
  // The grade a successful student moves up to: the first category whose change_location_type is 1
  // and whose change_location is this room's Index. -1 stays when there is none, and then studies
  // still pay but promote nobody.
  nextGrade = -1;
  if (const Student_Category* categories = root ? root->Tables().GetTable<Student_Category>() : nullptr)
    for (const auto& row : categories->DataList())
      if (row && row->change_location_type() == 1 && row->change_location() == Index) {
        nextGrade = row->index();
        break;
      }
  const bool open = userData->isOpen.Value();
  KrUtility::SetActiveCheck(openObject, open);
  KrUtility::SetActiveCheck(closeObject, !open);
  if (InGameManager* figure = manager.Get()) {
    // The figure's spots and origin come from the room's "Manager_Root" when its template names none.
    if (engine::Transform* spots = transform()->Find("Manager_Root")) {
      // The list is filled only while empty, because Init runs again after a purchase and would
      // otherwise add the same nodes twice. The argument true takes in inactive nodes as well.
      if (figure->nodeList.empty())
        for (InGameManagerNode* node : spots->gameObject()->GetComponentsInChildren<InGameManagerNode>(true))
          figure->nodeList.emplace_back(node);
      if (!figure->originTrans) figure->originTrans = spots->Find("OriginTrans");
    }
    // The stage above this room in the hierarchy comes first; the running academy's stage is the
    // fallback. Both can be missing, and then InitManager gets null.
    InGameAcademyStage* academyStage = gameObject()->GetComponentInParent<InGameAcademyStage>(true);
    if (!academyStage && root) {
      const InGameAcademy* academy = root->InGameSystem().GetInGame<InGameAcademy>();
      academyStage = academy ? academy->stage.Get() : nullptr;
    }
    figure->InitManager(academyStage);
  }
}

// Runs at first set-up and again from OpenAfterFocus once the room is bought. By then isOpen is
// true, so the same call takes the open branch. With a row missing it stops before ApplyRows.
void InGameRoomClass::Init() {
  if (!LoadRows(true)) return;
  ApplyRows();
  if (userData->isOpen.Value())
    InitOpen();
  else
    InitClose();
}

void InGameRoomClass::InitOpen() {
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !td) return;
  engine::Ref<InGameRoomClass> self(this);
  if (const auto* seat = LevelEntry(userData, Config::ClassLevelIndexSeat))
    (*seat)
        ->Subscribe([self](const int& level) {
          if (InGameRoomClass* room = self.Get()) room->OnChangeSlotLevel(level);
        })
        .AddTo(disposables);
  // Counted from now on; a re-initialisation keeps the naps already running in the count.
  root->SleepSystem().classSleepCount.try_emplace(Index, 0);

  // The room number is the last two digits of the index: 103 % 100 is 3, so the name ends in "_3".
  const std::string roomName = fmt::format("{0}_{1}", Config::ClassRoomName, Index % 100);
  for (size_t i = 0; i < slotList.size(); ++i) {
    InGameSlot* slot = slotList[i].Get();
    if (!slot) continue;
    KrUtility::SetActiveCheck(slot->gameObject(), static_cast<int>(i) < UsableSlotCount());
    // Seats above the usable count are switched off but still initialised, so a later seat level
    // only has to turn the object on.
    slot->Init(
        Index, static_cast<int>(i),
        [self](int idx) {
          if (InGameRoomClass* room = self.Get()) room->OnSlotWorkingDone(idx);
        },
        true);
    slot->SetRoomName(roomName, true);
  }

  if (const auto* step = LevelEntry(userData, Config::ClassLevelIndexStep))
    (*step)
        ->Subscribe([self](const int& level) {
          if (InGameRoomClass* room = self.Get()) room->OnChangeStepLevel(level);
        })
        .AddTo(disposables);
  userData->symbolLevel
      .Subscribe([self](const int& value) {
        if (InGameRoomClass* room = self.Get()) room->OnChangeSymbol(value);
      })
      .AddTo(disposables);
  const int idx = Index;
  // The index is captured by value, but managerStat is read when the notification comes, so the
  // percentage uses the manager's stats of that moment.
  if (const auto legend = root->ManagerSystem().GetLegendManagerData(LegendManagerStat::ClassSuccess))
    legend->level
        .Subscribe([self, idx](const int&) {
          InGameRoomClass* room = self.Get();
          GameRoot* r = GameRoot::GetInstance();
          if (room && r) r->StageSupportManager().CalculateSuccessPercent(idx, room->managerStat.ClassSuccess);
        })
        .AddTo(disposables);
  if (const auto data = root->ManagerSystem().GetManagerData(td->manager_index()))
    data->level
        .Subscribe([self](const int& level) {
          if (InGameRoomClass* room = self.Get()) room->OnChangeManagerLevel(level);
        })
        .AddTo(disposables);
  const auto& trophies = root->UserData().Trophydatas;
  // The trophy may be absent from the map or hold a null record; the room then has no subscription
  // for it.
  if (const auto trophy = trophies.find(SuccessClassTrophy); trophy != trophies.end() && trophy->second)
    trophy->second->Level
        .Subscribe([idx](const int&) {
          if (GameRoot* r = GameRoot::GetInstance()) r->StageSupportManager().CalculateSuccessPercent(idx, -1);
        })
        .AddTo(disposables);

  // Has to follow the subscriptions above, since their handlers are what refreshes curReward. Set
  // earlier, the next payout could use an outdated amount.
  nowProgressReward = curReward;
  // Called directly as well as from OnChangeStepLevel, so the decorations are also set when the
  // record has no step entry; the level is then 0.
  CheckDecoObject(LevelOf(userData, Config::ClassLevelIndexStep));
  if (const auto* time = LevelEntry(userData, Config::ClassLevelIndexTime))
    (*time)
        ->Subscribe([self](const int& level) {
          if (InGameRoomClass* room = self.Get()) room->OnChangeTimeLevel(level);
        })
        .AddTo(disposables);
  if (InGameSymbol* s = symbol.Get()) s->Init(userData);
  if (InGameOpenClassUI* bubble = unlockUI.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), false);

  if (InGameManager* figure = manager.Get()) {
    root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::ManagerLevelUpEach,
                                                figure->index);
    // The flag is raised before loading starts, not when the badge arrives. A second InitOpen in
    // between would otherwise ask for a second badge.
    if (!loadManagerInfo) {
      loadManagerInfo = true;
      root->UISystem().LoadFloatingUI<InGameManagerInfo>([self](InGameManagerInfo* badge) {
        InGameRoomClass* room = self.Get();
        // A badge that arrives after the room is gone has nobody to hold it, so it is destroyed at
        // once.
        if (!room) return badge->Destroy();
        room->managerInfoUI = badge;
        InGameManager* figure = room->manager.Get();
        GameRoot* r = GameRoot::GetInstance();
        const int managerIdx = room->td ? room->td->manager_index() : -1;
        badge->Init(figure ? figure->transform() : room->transform(),
                    r ? r->ManagerSystem().GetManagerData(managerIdx) : nullptr, room->userData);
      });
    }
  }
  StartCheckDistance();
}

void InGameRoomClass::LoadUnlockUI(std::function<void()> open) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameRoomClass> self(this);
  // One set-up serves both a newly loaded bubble and one already held, so either gets the offer
  // and sends NotifyOpenBubbleLoaded. The rows are read when it runs, not when loading starts.
  // Without td the name is empty and both costs are 0.
  auto setUp = [self, open = std::move(open)](InGameOpenClassUI* bubble) {
        InGameRoomClass* room = self.Get();
        if (!room) return bubble->Destroy();
        room->unlockUI = bubble;
        GameRoot* r = GameRoot::GetInstance();
        const Room_Open_Bubble* bubbles = r ? r->StageSupportManager().mapOpen() : nullptr;
        const Room_Open_BubbleData* row =
            bubbles ? bubbles->GetData({static_cast<int>(Config::FacilityType::Class), room->Index}) : nullptr;
        const Class_InfoData* info = room->td;
        bubble->Init(room->unlockMoneyTrans.Get(), row, info ? info->class_name() : std::string(),
                     info ? info->class_unlock_point() : 0, info ? info->class_unlock_gold() : engine::BigInteger(0),
                     open);
        if (r) r->StageSupportManager().NotifyOpenBubbleLoaded();
      };
  // A set-up again while closed keeps the bubble it has.
  if (InGameOpenClassUI* held = unlockUI.Get()) {
    KrUtility::SetActiveCheck(held->gameObject(), true);
    setUp(held);
    return;
  }
  root->UISystem().LoadFloatingUI<InGameOpenClassUI>(std::move(setUp));
}

void InGameRoomClass::InitClose() {
  disposables.Clear();
  engine::Ref<InGameRoomClass> self(this);
  LoadUnlockUI([self] {
    if (InGameRoomClass* room = self.Get()) room->OnClickRoomOpen();
  });
}

// The steps run as a chain: camera focus, the bubble's hide animation, Init, afterInit, camera
// back, bubble released. Without a camera or a bubble that step is skipped and the rest follows
// directly, so the room still gets set up. Each link tests the room again, because it may be
// destroyed during an animation.
void InGameRoomClass::OpenAfterFocus(std::function<void()> afterInit) {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  engine::Ref<InGameRoomClass> self(this);
  auto finish = [self, afterInit = std::move(afterInit)] {
    InGameRoomClass* room = self.Get();
    if (!room) return;
    InGameOpenClassUI* bubble = room->unlockUI.Get();
    auto opened = [self, afterInit] {
      InGameRoomClass* r = self.Get();
      if (!r) return;
      r->Init();
      if (afterInit) afterInit();
      GameRoot* g = GameRoot::GetInstance();
      const InGameMode* m = g ? g->InGameSystem().CurInGame.Get() : nullptr;
      if (PanAndZoom* cam = m ? m->IngameCamera() : nullptr) cam->FocusOutBackup();
      // The bubble goes last, and the room's reference is cleared before the object is released,
      // so later calls on this room find no bubble instead of a released one.
      if (InGameOpenClassUI* b = r->unlockUI.Get()) {
        r->unlockUI = nullptr;
        engine::AssetStore::ReleaseOrDestroy(b->gameObject());
      }
    };
    if (bubble)
      bubble->StartHideAni(std::move(opened));
    else
      opened();
  };
  if (!camera) {
    finish();
    return;
  }
  camera->FocusPosition(PositionOf(unlockMoneyTrans.Get()), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  camera->OnFocusEnd.push_back(std::move(finish));
}

void InGameRoomClass::OnClickRoomOpen() {
  // isOpen doubles as the guard against a repeated tap: it is already true while the camera and
  // the bubble are still moving, so a second tap ends here.
  if (!userData || userData->isOpen.Value()) return;
  if (!InGameOpenClassUI::CanOpen(static_cast<int>(Config::FacilityType::Class), Index)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Clear();
  // Set at once rather than after the animation. The purchase therefore stands even if the room is
  // destroyed before OpenAfterFocus finishes; only the visible set-up waits.
  userData->isOpen.SetValue(true);
  root->StageSupportManager().OpenNewFacility();
  root->StageSupportManager().SendOpenRoomLog(Config::FacilityType::Class, Index);
  engine::Ref<InGameRoomClass> self(this);
  OpenAfterFocus([self] {
    InGameRoomClass* room = self.Get();
    const int fame = room && room->td ? room->td->build_get_point() : 0;
    // Covers the lost room too: fame is 0 when room is null, so the use of room below needs no
    // test of its own.
    if (fame <= 0) return;
    ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(fame),
                                    {.isCenterStart = true,
                                     .startPos = PositionOf(room->unlockMoneyTrans.Get()),
                                     .delayOnEnd = FameEffectDelay});
  });
}

// ---- The room protocol

bool InGameRoomClass::IsOpenRoom() const { return userData && userData->isOpen.Value(); }

std::string InGameRoomClass::GetRoomNameString() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!td || !root) return {};
  return LocalizeExtension::GetString(root->Tables().GetTable<Localize>(), td->class_name());
}

bool InGameRoomClass::IsOpenBubbleActive() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  if (IsOpenRoom() || !bubble) return false;
  return bubble->IsActive();
}

engine::GameObject* InGameRoomClass::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

engine::Transform* InGameRoomClass::GetSymbolTrans() const {
  InGameSymbol* s = symbol.Get();
  return s ? s->transform() : nullptr;
}

void InGameRoomClass::SetActiveManagerInfo(bool show) {
  if (InGameManagerInfo* badge = managerInfoUI.Get()) KrUtility::SetActiveCheck(badge->gameObject(), show);
}

void InGameRoomClass::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  // Without a camera the tap does nothing at all, so the panel does not open either.
  if (!camera || !mode->MainCamera()) return;
  // A class not bought yet has no panel to sell from: the tap shows its bubble's offer, or nothing.
  if (!IsOpenRoom()) {
    if (InGameOpenClassUI::HasOffer(unlockUI.Get()))
      if (engine::Transform* offer = unlockMoneyTrans.Get())
        camera->FocusPosition(offer->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
    return;
  }
  if (engine::Transform* focus = FocusTrans.Get())
    camera->FocusPosition(focus->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  // Only the index is captured, so the panel can finish loading without depending on this room
  // object.
  const int idx = Index;
  root->UISystem().OpenUI<PopupBottomClass>([idx](PopupBottomClass* panel) { panel->Init(idx); });
}

void InGameRoomClass::AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const {
  // The test against -1 keeps a caller's fromOrder of -1 from matching a stage that has no cafe.
  // The cafe points go in ahead of those the base class adds, as students walk the list in order.
  if (cafeOrder != -1 && fromOrder == cafeOrder)
    for (const auto& t : fromCafePath)
      if (const engine::Transform* p = t.Get()) out.push_back(p->position());
  InGameRoomBase::AppendEnterPoints(fromOrder, fromIdx, out);
}

// True means that the room has taken the student, false that it is closed, no student was given or
// no queue could take one. A free seat is tried first, and only then a waiting line.
bool InGameRoomClass::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpenRoom() || !student) return false;
  engine::Ref<InGameRoomClass> self(this);
  if (InGameSlot* slot = GetDirectEnterSlot()) {
    // The student is entered in the seat before the walk begins, while the study itself starts
    // from the arrival callback below. Both the room and the seat are tested there, as either can
    // vanish during the walk.
    slot->EnterSlot(student, 0);
    engine::Transform* place = slot->GetProgressTransform(0);
    // The student copies the path at once; the list keeps its storage for the next one.
    static std::vector<engine::Vector3> path;
    path.assign(enterDirectPointList.begin(), enterDirectPointList.end());
    path.push_back(PositionOf(place ? place : slot->transform()));
    engine::Ref<InGameSlot> slotRef(slot);
    student->MoveToSlot(slot->SlotIdx, path, [self, slotRef] {
      InGameRoomClass* room = self.Get();
      InGameSlot* s = slotRef.Get();
      if (room && s) room->OnWorkingStart(s);
    });
    return true;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // Read before Add, so it is the place of the newcomer: with two students waiting, n is 2 and the
  // spot is spotList[2], the third.
  const int n = line.Count();
  const WaitSpotTransList& spots = waitSpotList[static_cast<size_t>(k)];
  const engine::Transform* spot =
      n < static_cast<int>(spots.spotList.size()) ? spots.spotList[static_cast<size_t>(n)].Get() : nullptr;
  line.Add(student);
  student->waitNum = n;
  // A line may be longer than its marked spots. The student is then queued with a waitNum but is
  // not sent walking, and still counts as taken.
  if (!spot) return true;
  static std::vector<engine::Vector3> path;
  path.assign(enterWaitLinePointList.begin(), enterWaitLinePointList.end());
  path.push_back(spot->position());
  // Arrival looks for an empty seat again, since one may have come free while the student was
  // walking.
  student->MoveToWaitSpot(k, spots.direction, path, [self] {
    if (InGameRoomClass* room = self.Get()) room->CheckEmptySlot();
  });
  return true;
}

// ---- Studies

bool InGameRoomClass::RollStudies(InGameSlot* slot) {
  GameRoot* root = GameRoot::GetInstance();
  StageSupportManager* economy = root ? &root->StageSupportManager() : nullptr;
  const InGameSymbol* s = symbol.Get();
  if (s && s->IsActive() && economy && Roll(0, 100) < economy->GetSymbolValueFocus(Index)) {
    for (const auto& ref : slot->WorkingStudent)
      if (InGameStudent* student = ref.Get()) {
        student->IsStudySuccess = true;
        student->isFocusMode = true;
        // Loading starts now so that the next grade can be ready when the study ends; students who
        // will fail do not load it.
        if (nextGrade != -1) student->StartPreLoad(nextGrade);
      }
    return true;
  }
  for (const auto& ref : slot->WorkingStudent) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    // With no economy the chance is 0, and no roll can be below that, so the student fails.
    const int chance = economy ? economy->GetClassStudyPercent(Index) : 0;
    student->IsStudySuccess = Roll(0, 100) < chance;
    if (student->IsStudySuccess && nextGrade != -1) student->StartPreLoad(nextGrade);
  }
  return false;
}

// The allowed flag reaches only the ordinary start; a focus study begins without it. False is
// returned for focus, true for an ordinary study.
bool InGameRoomClass::StartStudies(InGameSlot* slot, bool allowed) {
  if (RollStudies(slot)) {
    slot->WorkingStartFocus();
    return false;
  }
  slot->WorkingStart(allowed);
  return true;
}

void InGameRoomClass::OnWorkingStart(InGameSlot* slot) {
  if (!slot || slot->WorkingStudent.empty()) return;
  bool allowed = managerStat.Sleep != 1;
  // These two classes also need the promotion tutorial to be cleared. The test can only take the
  // permission away: a Sleep stat of 1 has already refused it, and a missing root refuses it too.
  if (Index == 103 || Index == 104) {
    GameRoot* root = GameRoot::GetInstance();
    allowed = allowed && root && root->TutorialSystem().IsClearTuto(TutorialSystem::Tuto_PromoteNew);
  }
  StartStudies(slot, allowed);
}

// Settles one seat. Each student either succeeds, studies again or fails for good; those who
// succeed or fail are gathered in finished and leave the seat after the loop, while a retrying
// student keeps it.
void InGameRoomClass::CompleteStudies(int idx) {
  if (idx < 0 || idx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(idx)].Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!slot || !root) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int stage = curStage();
  const int classIdx = Index;
  // The scratch vector is moved out for the duration of the call, so a nested call would work on
  // its own empty vector instead of overwriting this one. It is moved back at the end to keep its
  // storage for the next seat.
  std::vector<InGameStudent*> finished = std::move(finishedScratch_);
  finished.clear();
  // A copy: a retry starts the seat again while the loop runs.
  std::vector<engine::Ref<InGameStudent>> students = std::move(studentsScratch_);
  students.assign(slot->WorkingStudent.begin(), slot->WorkingStudent.end());
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    engine::Ref<InGameStudent> who(student);
    if (student->IsStudySuccess) {
      root->EmojiSystem().ShowEmoji(student->GetResultTrans(), true, false, [who, stage, classIdx] {
        InGameStudent* s = who.Get();
        GameRoot* r = GameRoot::GetInstance();
        if (!s || !r) return;
        int type = FeedbackSystem::FB_ClassGood;
        // The focus flag is read and cleared when the emoji's callback runs, so the next feedback
        // is an ordinary one unless focus is rolled again.
        if (s->isFocusMode) {
          type = FeedbackSystem::FB_ClassGoodFocus;
          s->isFocusMode = false;
        }
        r->FeedbackSystem().ShowFeedBack(stage, type, s, classIdx);
      });
      // Paid here, what the class held when the study ended: the rising text only shows it, so a text that
      // comes late, or not at all, changes nothing of the pay.
      const engine::BigInteger amount = nowProgressReward;
      root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, amount, true);
      // One pending amount serves all seats of the class. If a step level lifts curReward from 100
      // to 120 while two students study, the first success pays 100 and the next one 120.
      nowProgressReward = curReward;
      const std::string text = KrUtility::CalculateMoneyToShortString(amount);
      const engine::Transform* anchor = student->GetMoneyTrans();
      root->EffectSystem().MultiPlay<IconTextEffect>(PositionOf(anchor ? anchor : student->transform()),
                                                     [text](IconTextEffect* effect) {
                                                       if (!effect) return;
                                                       effect->SetText(text, true);
                                                       effect->SetAutoRemove(true, MoneyTextSeconds);
                                                     });
      if (nextGrade != -1) {
        student->GradeUp(nextGrade);
        root->StudentSystem().AddExpClass(nextGrade);
      }
      SetStudentResultCount(true);
      student->WorkingDone();
      finished.push_back(student);
      continue;
    }
    // With a retry count of 1 and a percentage of 30, a first failure on a roll of 0 to 29 studies
    // again; a second failure is final, as StudyRetryCount is then 1. The comparison is in floats,
    // so 12.5 passes on 0 to 12. Nothing is rolled once the retries are used up.
    if (student->StudyRetryCount < economy.student_class_fail_retry_count &&
        static_cast<float>(Roll(0, 100)) < economy.student_class_fail_retry_percent) {
      root->EmojiSystem().ShowEmoji(student->GetResultTrans(), false, true, {});
      ++student->StudyRetryCount;
      OnWorkingStart(slot);
      continue;
    }
    // Decided here and captured as a value, before SetStudentResultCount records this failure.
    // Rolling inside the callback would make the choice depend on when the emoji ends.
    const bool symbolBlamed = IsBadFeedbackForSymbol();
    root->EmojiSystem().ShowEmoji(student->GetResultTrans(), false, false, [who, stage, classIdx, symbolBlamed] {
      InGameStudent* s = who.Get();
      GameRoot* r = GameRoot::GetInstance();
      if (!s || !r) return;
      r->FeedbackSystem().ShowFeedBack(
          stage, symbolBlamed ? FeedbackSystem::FB_ClassBadSymbol : FeedbackSystem::FB_ClassBad, s, classIdx);
    });
    SetStudentResultCount(false);
    student->WorkingFail();
    finished.push_back(student);
  }
  for (InGameStudent* student : finished) slot->RemoveStudent(student);
  students.clear();
  studentsScratch_ = std::move(students);
  finished.clear();
  finishedScratch_ = std::move(finished);
  // Comes last, after the finished students have left, so that their places can be given to
  // waiting ones.
  CheckEmptySlot();
}

void InGameRoomClass::OnSlotWorkingDone(int idx) { CompleteStudies(idx); }

// Blames the missing symbol only when symbols are open to the player, this class has none yet, and
// its success rate is at least the feedback threshold.
bool InGameRoomClass::IsBadFeedbackForSymbol() const {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return false;
  if (!root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Symbol)) return false;
  if (userData->symbolLevel.Value() >= 1) return false;
  if (userData->successProp.Value() < root->FeedbackSystem().class_success_symbol_feedback) return false;
  // True for 50 to 99, which is half of the rolls; the other half gives the ordinary complaint.
  return Roll(0, 100) > 49;
}

// Keeps a sliding window of the latest results and the number of successes in it. With a window of
// 3 holding success, fail, success, another fail drops the oldest success: the count goes from 2
// to 1 and the maximum stays 3. With a window of 0 the new result is dropped again at once, and
// both end at 0.
void InGameRoomClass::SetStudentResultCount(bool isSuccess) {
  if (!userData) return;
  resultList.push_back(isSuccess);
  if (isSuccess) successCountProp.SetValue(successCountProp.Value() + 1);
  const auto window = static_cast<size_t>(std::max(0, StageSupportManager::student_class_success_fail_count));
  if (resultList.size() > window && !resultList.empty()) {
    const bool oldest = resultList.front();
    resultList.erase(resultList.begin());
    if (oldest) successCountProp.SetValue(successCountProp.Value() - 1);
  }
  successMaxProp.SetValue(static_cast<int>(resultList.size()));
}

// ---- Levels and stats

void InGameRoomClass::OnChangeSlotLevel(int level) {
  const int seats = static_cast<int>(slotList.size());
  if (level > seats && !seatOverReported_) {
    // A stored level the template cannot show: the seats it has are used.
    seatOverReported_ = true;
    engine::Log::Warning("InGameRoomClass: class {} has seat level {} over its {} seats; the rest stay out", Index,
                         level, seats);
  }
  // Level 6 in a room of 4 seats gives 4, and a negative level gives 0, which turns on no seat
  // below.
  activeSlotCount = std::clamp(level, 0, seats);
  // Only the seat that belongs to the new level is switched on: level 3 turns on slotList[2]. The
  // lower seats depend on InitOpen or earlier raises to be on already.
  InGameSlot* slot = activeSlotCount > 0 ? slotList[static_cast<size_t>(activeSlotCount - 1)].Get() : nullptr;
  if (slot) {
    KrUtility::SetActiveCheck(slot->gameObject(), true);
    if (GameRoot* root = GameRoot::GetInstance())
      root->EffectSystem().MultiPlay<CloudEffect>(slot->transform()->position(), [](CloudEffect* cloud) {
        if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
      });
  }
  CheckEmptySlot();
}

void InGameRoomClass::OnChangeStepLevel(int level) {
  // Stored first because RefreshReward reads stepLevel, not the argument.
  stepLevel = level;
  RefreshReward();
  FxUpgradeOn();
  CheckDecoObject(level);
}

void InGameRoomClass::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const float time = root->StageSupportManager().GetClassTimeValue(Index, level);
  // Seats that are still switched off get the time too, so one unlocked later already has the
  // right value.
  for (const auto& ref : slotList)
    if (InGameSlot* slot = ref.Get()) slot->SetWorkingTime(time);
}

void InGameRoomClass::OnChangeSymbol(int) { RefreshReward(); }

void InGameRoomClass::OnChangeManagerLevel(int) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td) return;
  // The stats are fetched again instead of being derived from the level. This must come first: the
  // ClassSuccess passed on below is read from managerStat, as is Sleep when a study starts.
  managerStat = root->ManagerSystem().GetManagerStatInfo(td->manager_index(), -1);
  RefreshReward();
  root->StageSupportManager().CalculateSuccessPercent(Index, managerStat.ClassSuccess);
}

void InGameRoomClass::RefreshReward() {
  // Changes curReward alone. The amount already pending in nowProgressReward stays until the next
  // payout or InitOpen.
  if (GameRoot* root = GameRoot::GetInstance()) curReward = root->StageSupportManager().GetClassReward(Index, stepLevel);
}

void InGameRoomClass::CheckDecoObject(int level) {
  for (const auto& ref : stepDecoList)
    if (InGameRoomDecoControl* deco = ref.Get()) deco->CheckDecoObj(level);
}

void InGameRoomClass::FxUpgradeOn() {
  // The first call only clears the flag, so no effect plays for it; later calls do play one. A
  // repeated Init does not raise the flag again.
  if (isFirstInit) {
    isFirstInit = false;
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameRoomClass> self(this);
  fxPool.Get([self, root](engine::GameObject* fx) {
    engine::Ref<engine::GameObject> copy(fx);
    // The copy goes back to the pool when its time is up. If the room has gone meanwhile there is
    // no pool to take it, so it is destroyed; if the copy itself has gone, nothing is left to do.
    root->WaitTimeAndCallback(FxUpgradeSeconds, [self, copy] {
      InGameRoomClass* room = self.Get();
      engine::GameObject* obj = copy.Get();
      if (!obj) return;
      if (room)
        room->fxPool.Return(obj);
      else
        engine::Destroy(obj);
    });
  });
}

// ---- The low-success complaints

void InGameRoomClass::StartCheckDistance() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const Define* defines = root->Tables().GetTable<Define>();
  // A negative value marks a setting that has not been read yet, so later calls skip the table.
  if (class_low_success_student_toast < 0)
    class_low_success_student_toast = DefineExtension::FValue(defines, "class_low_success_student_toast");
  if (student_low_class_success_bubble_cooltime < 0)
    student_low_class_success_bubble_cooltime =
        DefineExtension::FValue(defines, "student_low_class_success_bubble_cooltime");
  if (!userData || static_cast<float>(userData->successProp.Value()) > class_low_success_student_toast ||
      !userData->isOpen.Value())
    return;
  // InitOpen can run more than once. Without stopping the old routine, two loops would add to the
  // same timer and the complaints would come too early.
  if (checkDistanceRoutine.IsRunning()) StopCoroutine(checkDistanceRoutine);
  checkDistanceRoutine = {};
  if (gameObject()->activeInHierarchy()) checkDistanceRoutine = StartCoroutine(CheckCameraDistance());
}

// The camera is looked up once, when the routine starts, and held by reference. If it is missing
// or destroyed, the loop keeps waiting without doing anything.
engine::Routine InGameRoomClass::CheckCameraDistance() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  engine::Camera* camera = mode ? mode->MainCamera() : nullptr;
  engine::Ref<engine::Transform> cameraTrans(camera ? camera->transform() : nullptr);
  while (true) {
    // The wait stands at the top so that each continue below passes through it; at the bottom, a
    // skipped round would loop without yielding.
    co_await engine::WaitForSeconds(CheckInterval);
    const engine::Transform* cam = cameraTrans.Get();
    if (!userData || !cam) continue;
    if (static_cast<float>(userData->successProp.Value()) > class_low_success_student_toast ||
        !userData->isOpen.Value()) {
      // A success rate above the limit, or a closed room, clears the cooldown as well as the time
      // gathered so far.
      timer = 0;
      continue;
    }
    const engine::Vector3 focus = PositionOf(FocusTrans ? FocusTrans.Get() : transform());
    const engine::Vector3 eye = cam->position();
    const float dx = focus.x - eye.x;
    const float dy = focus.y - eye.y;
    // The timer has three states: above 0 it counts how long the camera has stayed near, below 0
    // it is a cooldown, and 0 is idle. With an interval of 1, a hold of 3 and a cooldown of 10,
    // three near checks show the bubbles and set -10; thirteen more near checks are needed for the
    // next ones. Moving away resets a positive count, while a cooldown keeps running.
    const float a = timer + CheckInterval;
    // The squared distance is compared, so checkDistance is a squared value too: 9 means nearer
    // than 3 units. Depth is ignored.
    if (dx * dx + dy * dy < checkDistance) {
      timer = a;
      if (a >= CheckHoldSeconds) {
        timer = -student_low_class_success_bubble_cooltime;
        if (GameRoot* r = GameRoot::GetInstance())
          for (InGameStudent* student : GetRandomStudent()) r->FeedbackSystem().PlaySuccessRateDown(student, userData->idx);
      }
    } else if (timer > 0) {
      timer = 0;
    } else if (timer < 0) {
      timer = a;
    }
  }
}

// Only the number is random: Roll(3, 5) gives 3 or 4. The students are then the first ones found
// in seat order among running seats, so the list can be shorter, or empty when no seat is running.
std::vector<InGameStudent*> InGameRoomClass::GetRandomStudent() const {
  const auto count = static_cast<size_t>(Roll(3, 5));
  std::vector<InGameStudent*> students;
  for (const auto& ref : slotList) {
    const InGameSlot* slot = ref.Get();
    if (!slot || !slot->IsSlotRunning) continue;
    for (const auto& s : slot->WorkingStudent) {
      if (students.size() >= count) return students;
      if (InGameStudent* student = s.Get()) students.push_back(student);
    }
  }
  return students;
}

}  // namespace Kestrune
