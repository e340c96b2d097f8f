/*
 * Carries a tutorial from request to end. StartTutorial filters the key and starts an asynchronous
 * load, OnLoaded checks the template and queues its map, and EndTuto records the key, applies its
 * end effect and starts the next map or closes the run. Refused and finished requests both reach
 * FireActiveTutoEnd, so a requester's chain goes on either way. The front of Active_ScenarioMap is
 * the running map, while loading_ covers the time before a map joins that queue. The remaining
 * methods answer questions about keys and stages and find highlight targets in the live world or
 * in the registry.
 */
#include "tutorial/TutorialSystem.h"

#include <algorithm>
#include <utility>

#include "academy/economy/SleepSystem.h"
#include "academy/screens/PageStudent.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameStudent.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialRegister.h"

namespace Kestrune {

namespace {
UserDataSystem* User() { return GameSystems::Current().UserData; }

// Null when there is no game root, no academy or no stage in it, so callers test one pointer
// instead of three.
InGameAcademyStage* AcademyStage() {
  GameRoot* root = GameRoot::GetInstance();
  InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

// Accepts null so that a getter's result can be passed straight in.
engine::GameObject* ObjectOf(engine::Transform* t) { return t ? t->gameObject() : nullptr; }
}  // namespace

// The system keeps the lasting reference in alive_. Pending loads hold weak copies, which expire
// when the system is destroyed.
TutorialSystem::TutorialSystem() : alive_(std::make_shared<TutorialSystem*>(this)) {
  // The keys have gaps. Key 8, for example, falls under the default stage 1, passes the stage
  // check there and is then refused for having no template name.
  LoadMapData = {{1, "Tutorial_Start"},        {2, "Tutorial_ClassUp"},         {3, "Tutorial_Mission"},
                 {4, "Tutorial_AddClass"},     {5, "Tutorial_Sleep"},           {6, "Tutorial_StudentUpgrade"},
                 {7, "Tutorial_MagicStone"},   {9, "Tutorial_SuccessPercent"},  {10, "Tutorial_PromoteNew"},
                 {11, "Tutorial_MoveStage"},   {16, "Tutorial_SeasonalOpen"},   {17, "Tutorial_SeasonalEnter"},
                 {18, "Tutorial_SeasonalMilestone"}, {19, "Tutorial_Symbol"}};
}

TutorialSystem::~TutorialSystem() = default;

// ---- Requests and ends

void TutorialSystem::StartTutorial(int _key, bool initCallback) {
  startedTutorials.push_back(_key);
  // Dropped before the checks below, so a request that ends at once does not fire callbacks left
  // from earlier ones. A callback meant for this request must not be added before a call that
  // passes true.
  if (initCallback) OnActiveTutoEnd.clear();
  // A cleared key or a wrong stage counts as already finished: the callbacks fire and nothing
  // loads. Key 5 asked for on stage 1 ends here, because its stage is 2.
  if (IsClearTuto(_key) || !TutorialStageCheck(_key)) {
    FireActiveTutoEnd();
    return;
  }
  // The promotion room asks again at each exam: a map already on its way is enough.
  if (std::find(loading_.begin(), loading_.end(), _key) != loading_.end() || IsActiveOrLoad(_key)) return;
  auto name = LoadMapData.find(_key);
  if (name == LoadMapData.end()) return Refuse(_key, "", "no template name");
  const std::string templateKey = kTemplateFolder + name->second;
  if (!engine::AssetStore::Exists(templateKey)) return Refuse(_key, name->second, "no template file");
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* uiRoot = root ? root->UISystem().UIRootT() : nullptr;
  if (!uiRoot) return Refuse(_key, name->second, "no UI root to load it under");

  // The key and the loading entry are set before the load starts, because a cached template can
  // complete inside the call and OnLoaded works on both.
  ActiveTutorialKey = _key;
  loading_.push_back(_key);
  std::weak_ptr<TutorialSystem*> weak = alive_;
  engine::AssetStore::InstantiateAsync(templateKey, uiRoot)
      .Completed([weak, key = _key, templateName = name->second](const engine::InstantiateOperation& op) {
        // Once the system is gone nobody would take the loaded object, so the completion gives it
        // back itself.
        auto alive = weak.lock();
        if (!alive) {
          engine::AssetStore::ReleaseOrDestroy(op.Result());
          return;
        }
        (*alive)->OnLoaded(op.Result(), key, templateName);
      });
}

void TutorialSystem::OnLoaded(engine::GameObject* loaded, int key, const std::string& templateName) {
  // Taken out before any check. A key left here after a failed load would make later requests for
  // it return without a load or a callback.
  if (auto it = std::find(loading_.begin(), loading_.end(), key); it != loading_.end()) loading_.erase(it);
  if (!loaded) return Refuse(key, templateName, "the template failed to load");
  TutorialMap* map = nullptr;
  if (std::string problem = CheckMap(loaded, map); !problem.empty()) {
    // A rejected map never enters the queue, and EndTuto releases only what is in the queue, so it
    // has to be released here.
    engine::AssetStore::ReleaseOrDestroy(loaded);
    return Refuse(key, templateName, problem);
  }
  // The map carries its own key because ActiveTutorialKey may already belong to a later request
  // when this map ends.
  map->tutorialKey = key;
  // The map joins the list before it starts, so a map that ends inside StartMap ends like any other.
  Active_ScenarioMap.push_back({engine::Ref<engine::GameObject>(loaded), templateName});
  // Only a map that finds the queue empty starts here; the others are started by EndTuto. The flag
  // goes up before StartMap, since a map that ends inside that call lowers it again, and the
  // reverse order would leave it up with no map.
  if (Active_ScenarioMap.size() == 1) {
    isRunTutorial.SetValue(true);
    map->StartMap();
  }
}

// The returned text decides, not the pointer: `map` is already set when a step check fails. The
// first problem found ends the check.
std::string TutorialSystem::CheckMap(engine::GameObject* loaded, TutorialMap*& map) {
  map = loaded->GetComponent<TutorialMap>();
  if (!map) return "its root has no TutorialMap";
  const std::vector<TutorialEntity*> steps = loaded->GetComponentsInChildren<TutorialEntity>(true);
  if (steps.empty()) return "its map has no step";
  for (TutorialEntity* step : steps) {
    // A finished step's object is destroyed with everything under it.
    for (TutorialEntity* other : step->gameObject()->GetComponentsInChildren<TutorialEntity>(true))
      if (other != step)
        return "step object \"" + step->gameObject()->name() + "\" holds another step (\"" +
               other->gameObject()->name() + "\")";
    std::string problem;
    if (!step->CheckTemplate(problem)) return "step \"" + step->gameObject()->name() + "\": " + problem;
  }
  return {};
}

void TutorialSystem::Refuse(int key, const std::string& templateName, const std::string& cause) {
  engine::Log::Warning("TutorialSystem: tutorial {} (\"{}\") cannot run: {}; refused", key, templateName, cause);
  // Touched only while the refused key is still the active one. If 3 fails to load while 2 runs,
  // the key goes back to 2; with no map running it becomes -1. This and the flags come before the
  // callbacks, which may start a new request with its own key and flags.
  if (ActiveTutorialKey == key) ActiveTutorialKey = RunningKey();
  LowerHandedStops(key);
  // A callback of a refused request waiting behind a running map would fire at that map's end anyway; firing now
  // keeps the requester's chain moving.
  FireActiveTutoEnd();
}

void TutorialSystem::LowerHandedStops(int key) {
  // Flags raised for a map that will never run would hold the world for good: nothing but that map (or the end
  // of its key) lowers them.
  switch (key) {
    case Tuto_Sleep:
      // The sleep system raised it right before asking.
      tutorialSleepStop = false;
      break;
    case Tuto_ClassUpgrade:
      // The start tutorial ends with the academy held for this one; a map that runs meanwhile holds its own.
      if (IsClearTuto(Tuto_Start) && Active_ScenarioMap.empty()) tutorialStop = false;
      break;
    default: break;
  }
}

// Read from the front map itself, and -1 when the queue is empty or the front object is gone.
int TutorialSystem::RunningKey() const {
  if (Active_ScenarioMap.empty()) return -1;
  engine::GameObject* head = Active_ScenarioMap.front().object.Get();
  TutorialMap* map = head ? head->GetComponent<TutorialMap>() : nullptr;
  return map ? map->tutorialKey : -1;
}

void TutorialSystem::EndTuto() {
  if (!Active_ScenarioMap.empty()) {
    LoadedMap head = Active_ScenarioMap.front();
    engine::GameObject* object = head.object.Get();
    TutorialMap* map = object ? object->GetComponent<TutorialMap>() : nullptr;
    // A key already in the player data is neither saved again nor given its end effect a second
    // time.
    if (map && !IsClearTuto(map->tutorialKey)) {
      if (UserDataSystem* user = User()) {
        user->Tutorial.Add(map->tutorialKey);
        // At once: a kill before a deferred save would replay the tutorial.
        user->Save(true);
      }
      // Outside the player data check, because the effect also lowers stop flags, and those must
      // fall even when nothing could be saved.
      ApplyEndEffect(map->tutorialKey);
    }
    if (object) engine::AssetStore::ReleaseOrDestroy(object);
    // The entry goes even if its object is already gone, so it does not stay at the front of the
    // queue.
    Active_ScenarioMap.erase(Active_ScenarioMap.begin());
    // While maps wait, the callbacks and the running flag are left alone. With 1 and 2 queued, the
    // end of 1 starts 2, and the end of 2 fires the callbacks.
    if (!Active_ScenarioMap.empty()) {
      engine::GameObject* next = Active_ScenarioMap.front().object.Get();
      if (TutorialMap* nextMap = next ? next->GetComponent<TutorialMap>() : nullptr) nextMap->StartMap();
      return;
    }
  }
  // Reset before the callbacks, because one of them may request the next tutorial and set this key
  // anew.
  ActiveTutorialKey = -1;
  FireActiveTutoEnd();
  // A callback may have loaded and started the next map already (its template was cached).
  if (Active_ScenarioMap.empty()) isRunTutorial.SetValue(false);
}

// Runs while the finished map is still loaded and before the next one starts, so the next map
// meets the world with these changes made. Keys without a case change nothing.
void TutorialSystem::ApplyEndEffect(int key) {
  GameRoot* root = GameRoot::GetInstance();
  switch (key) {
    case Tuto_AddClass:
      if (InGameAcademyStage* stage = AcademyStage()) {
        if (InGameManage* manage = stage->manage.Get()) manage->ActiveBubble();
        if (InGameRecruit* recruit = stage->recruit.Get()) recruit->ActiveBubble();
      }
      // Not tied to the stage lookup above, so the flag falls even when no academy stage is found.
      tutorialSpawnStop = false;
      break;
    case Tuto_Sleep: tutorialSleepStop = false; break;
    case Tuto_StudentUpgrade:
      if (HUDTotal* hud = root ? root->UISystem().GetUI<HUDTotal>() : nullptr)
        if (HUDBottom* bottom = hud->GetHudBottom()) bottom->PlayUnlockAni(HUDBottom::Category::Collection);
      // The tutorial opened the collection page and its last step closes only the popups: a page left open
      // would cover what the next tutorial points at.
      if (root) root->UISystem().CloseUI<PageStudent>();
      break;
    case Tuto_SuccessPercent:
      if (root) root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableFreeBox, -1);
      break;
    default: break;
  }
}

void TutorialSystem::FireActiveTutoEnd() {
  // The list is emptied before the first call. A callback whose own request ends at once comes
  // back into this method, and would otherwise run the same callbacks again and change the vector
  // being looped over.
  std::vector<std::function<void()>> callbacks = std::move(OnActiveTutoEnd);
  OnActiveTutoEnd.clear();
  for (auto& callback : callbacks)
    if (callback) callback();
}

// ---- Queries

bool TutorialSystem::IsActive(int compareKey) const {
  // A map destroyed from outside holds nothing back.
  const bool loaded = std::any_of(Active_ScenarioMap.begin(), Active_ScenarioMap.end(),
                                  [](const LoadedMap& m) { return static_cast<bool>(m.object); });
  if (!loaded) return false;
  // The key compared is that of the latest accepted request, which may still be loading behind the
  // running map. Passing -1 asks only whether a loaded map exists.
  return compareKey == -1 || ActiveTutorialKey == compareKey;
}

bool TutorialSystem::IsActiveOrLoad(int compareKey) const {
  if (compareKey == -1) return IsActive(-1);
  auto name = LoadMapData.find(compareKey);
  if (name == LoadMapData.end()) return false;
  // Finds maps that are running or waiting in the queue. A template still on its way is not seen
  // here, which is why StartTutorial searches loading_ as well.
  return std::any_of(Active_ScenarioMap.begin(), Active_ScenarioMap.end(),
                     [&](const LoadedMap& m) { return m.templateName == name->second; });
}

bool TutorialSystem::IsClearTuto(int key) const {
  const UserDataSystem* user = User();
  // Without player data a key reads as not cleared, but TutorialStageCheck then fails too, so
  // StartTutorial still ends the request at once.
  return user && user->Tutorial.Contains(key);
}

void TutorialSystem::TutoClear(int key) {
  if (UserDataSystem* user = User(); user && !user->Tutorial.Contains(key)) {
    user->Tutorial.Add(key);
    user->Save(false);
  }
  // Fires even when the key was cleared before, so a requester waiting on it is not left hanging.
  FireActiveTutoEnd();
}

// Lets StartTutorial accept the key again. It saves only when something was removed, and fires no
// callbacks.
void TutorialSystem::InitTuto(int key) {
  if (UserDataSystem* user = User(); user && user->Tutorial.Contains(key)) {
    user->Tutorial.Remove(key);
    user->Save(false);
  }
}

void TutorialSystem::ResetSeasonalTutorial() {
  InitTuto(Tuto_SeasonalOpen);
  InitTuto(Tuto_SeasonalEnter);
  InitTuto(Tuto_SeasonalMilestone);
}

int TutorialSystem::GetTargetStage(int key) const {
  auto contentStage = [](ContentsOpenIndex content) {
    ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
    // Without the contents system the stage is given as 0.
    return contents ? contents->GetTargetStage(content) : 0;
  };
  switch (key) {
    case 5:
    case 9:
      return 2;
    case 16:
    case 17:
    case 18:
      return contentStage(ContentsOpenIndex::Seasonal);
    case 19:
      return contentStage(ContentsOpenIndex::Symbol);
    default:
      return 1;
  }
}

bool TutorialSystem::TutorialStageCheck(int key) const {
  const UserDataSystem* user = User();
  // The stages must be equal. Key 9 belongs to stage 2, so it is turned away on stage 1 and again
  // from stage 3 on.
  return user && user->mainData && user->mainData->CurStageIdx == GetTargetStage(key);
}

std::vector<int> TutorialSystem::GetTutorialIndexList() const {
  std::vector<int> keys;
  keys.reserve(LoadMapData.size());
  // The map is sorted by key, so the list ascends: 7 is followed by 9, and 11 by 16.
  for (const auto& [key, name] : LoadMapData) keys.push_back(key);
  return keys;
}

void TutorialSystem::ClearRegister() {
  registerDic.clear();
  // Lowering a raised flag also makes the subscribed TutorialObjectControl components put their
  // objects back.
  isRunTutorial.SetValue(false);
}

// ---- Targets

bool TutorialSystem::IsDynamicTarget(TutorialIdent id) {
  // Keep this list in step with GetTarget: an identifier named here without a branch there
  // resolves to null.
  switch (id) {
    case TutorialIdent::TutorialStudent:
    case TutorialIdent::InGameAdmissionFocus:
    case TutorialIdent::InGameAdmissionTouch:
    case TutorialIdent::TouchOpenClass_2:
    case TutorialIdent::SleepStudentBtn:
    case TutorialIdent::HouseOpenBtn:
    case TutorialIdent::TouchOpenClass_1:
    case TutorialIdent::OutTrans:
    case TutorialIdent::SeasonalMainObj:
    case TutorialIdent::TouchSymbol: return true;
    default: return false;
  }
}

engine::GameObject* TutorialSystem::GetTarget(TutorialIdent id, int targetIdx, int targetSubIdx) const {
  (void)targetIdx;
  (void)targetSubIdx;
  // This target and the seasonal one are looked up before the academy stage, because neither needs
  // it; the ones further down give null without it.
  if (id == TutorialIdent::SleepStudentBtn) {
    GameRoot* root = GameRoot::GetInstance();
    engine::RectTransform* slot = root ? root->SleepSystem().GetLastSleepRt() : nullptr;
    return slot ? slot->gameObject() : nullptr;
  }
  if (id == TutorialIdent::SeasonalMainObj) {
    GameRoot* root = GameRoot::GetInstance();
    InGameSeasonal* seasonal = root ? root->InGameSystem().GetInGame<InGameSeasonal>() : nullptr;
    InGameAcademySeasonal* stage = seasonal ? seasonal->Stage() : nullptr;
    return stage ? ObjectOf(stage->GetMainObjTrans()) : nullptr;
  }
  InGameAcademyStage* stage = AcademyStage();
  if (!stage) return nullptr;
  auto roomOfOrder = [stage](int order) { return stage->GetRoomByOrder(order, false, 0, {}); };
  // The cast gives null both for a missing room and for a room of another kind, so one test covers
  // both.
  auto classOfOrder = [&](int order) { return dynamic_cast<InGameRoomClass*>(roomOfOrder(order)); };
  switch (id) {
    case TutorialIdent::TutorialStudent:
      // The list may be empty, or its first student may be gone; both give null.
      return !stage->tutorialStudent.empty() && stage->tutorialStudent.front()
                 ? stage->tutorialStudent.front()->gameObject()
                 : nullptr;
    case TutorialIdent::InGameAdmissionFocus: {
      InGameRoomBase* room = roomOfOrder(1);
      return room ? ObjectOf(room->GetFocusTrans()) : nullptr;
    }
    case TutorialIdent::InGameAdmissionTouch: {
      InGameRoomBase* room = roomOfOrder(1);
      if (!room) return nullptr;
      // The tutorial's admission room has its own touch object. Any other room in that place is
      // touched at its focus point.
      if (auto* office = dynamic_cast<InGameRoomAdmissionTutorial*>(room)) return office->touchTarget.Get();
      return ObjectOf(room->GetFocusTrans());
    }
    // The suffix is not the room's order: TouchOpenClass_2 is the room of order 4 and
    // TouchOpenClass_1 that of order 3.
    case TutorialIdent::TouchOpenClass_2: {
      InGameRoomClass* room = classOfOrder(4);
      return room ? room->GetOpenBtnObj() : nullptr;
    }
    case TutorialIdent::HouseOpenBtn: {
      InGameHouse* house = stage->GetHouse(1001);
      return house ? house->GetOpenBtnObj() : nullptr;
    }
    case TutorialIdent::TouchOpenClass_1: {
      InGameRoomClass* room = classOfOrder(3);
      return room ? room->GetOpenBtnObj() : nullptr;
    }
    case TutorialIdent::OutTrans:
      // The third entry is used, so the list needs at least three.
      return stage->tutorialTransList.size() > 2 ? ObjectOf(stage->tutorialTransList[2].Get()) : nullptr;
    case TutorialIdent::TouchSymbol: {
      InGameRoomClass* room = classOfOrder(3);
      return room ? ObjectOf(room->GetSymbolTrans()) : nullptr;
    }
    default: return nullptr;
  }
}

// ---- Registry

void TutorialSystem::AddRegister(TutorialIdent index, TutorialRegister* target) {
  // An entry whose component is gone counts as free and is overwritten. The caller is not told
  // when its registration is ignored, so TutorialRegister asks GetRegister afterwards and puts
  // itself on its waiting list.
  auto it = registerDic.find(index);
  if (it != registerDic.end() && it->second) return;  // the first live registration wins
  registerDic[index] = target;
}

void TutorialSystem::RemoveRegister(TutorialIdent index, const TutorialRegister* target) {
  auto it = registerDic.find(index);
  // An entry whose target is already gone is dropped whoever asks. TutorialRegister relies on the
  // index being free after this when it hands it to a waiting registration.
  if (it != registerDic.end() && (!it->second || it->second.Get() == target)) registerDic.erase(it);
}

TutorialRegister* TutorialSystem::GetRegister(TutorialIdent index) const {
  auto it = registerDic.find(index);
  return it != registerDic.end() ? it->second.Get() : nullptr;
}

}  // namespace Kestrune
