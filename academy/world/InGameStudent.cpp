// The student's set-ups, its character model and grade, its speed, its bed in the house record and its end.
// Routing is in InGameStudentRoute.cpp.

#include "academy/world/InGameStudent.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameAnimatorOptimizer.h"
#include "academy/world/InGameFloatingUI.h"
#include "academy/world/InGameHeadFloatingIcon.h"
#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameSlot.h"
#include "core/effects/Effect.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/SceneObjectPool.h"
#include "core/tables/Define.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/HouseData.h"
#include "player/MagicStoneAbility.h"
#include "player/SaveStudentData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameStudent);
ENGINE_DEFINE_FIELDS(InGameStudent) {
  fields.Add("charRoot", &InGameStudent::charRoot)
      .Add("studyResultTrans", &InGameStudent::studyResultTrans)
      .Add("moneyEfcTrans", &InGameStudent::moneyEfcTrans)
      .Add("marketingTrans", &InGameStudent::marketingTrans)
      .Add("promoteAnim", &InGameStudent::promoteAnim)
      .Add("progressTrans", &InGameStudent::progressTrans);
}

namespace {

// Tutorial 4 (a second class room) unlocks the third colour.
constexpr int kTutoAddClass = 4;

// Keys as strings made once: the table looks them up by std::string, and these are read at every arrival.
const std::string kStudentMoveSpeed = "student_move_speed";
const std::string kWaitingToastTime = "waiting_student_toast_time";

// The fallback covers three cases alike: no GameRoot yet, no Define table, and a key without a
// row. Callers therefore get a usable number at any time.
float DefineOr(const std::string& key, float fallback) {
  const GameRoot* root = GameRoot::GetInstance();
  const Define* table = root ? root->Tables().GetTable<Define>() : nullptr;
  if (!table || !table->GetData(key)) return fallback;
  return DefineExtension::FValue(table, key);
}

// Null when the root, the table or the row is missing. ChangeCharModel answers null by sending the
// student back to the pool, StartPreLoad by doing nothing more.
const Student_CategoryData* CategoryRow(int grade) {
  const GameRoot* root = GameRoot::GetInstance();
  const auto* table = root ? root->Tables().GetTable<Student_Category>() : nullptr;
  return table ? table->GetData(grade) : nullptr;
}

int RandomColor() {
  const GameRoot* root = GameRoot::GetInstance();
  const bool all = root && root->TutorialSystem().IsClearTuto(kTutoAddClass);
  // The upper bound is exclusive: with MAX_CAT_COLOR at 3 the range is 1 to 3 once the tutorial is
  // cleared, and 1 to 2 before that.
  return engine::Random::Default().Range(1, all ? InGameStudent::MAX_CAT_COLOR + 1 : InGameStudent::MAX_CAT_COLOR);
}

}  // namespace

// ---- Creation and set-ups

void InGameStudent::Awake() {
  InGameUnit::Awake();
  // The member's present value is the fallback, so a missing row leaves the speed as it was, and
  // the toast time below at its default of 5 seconds.
  speed = DefineOr(kStudentMoveSpeed, speed);
  waiting_student_toast_time = DefineOr(kWaitingToastTime, waiting_student_toast_time);
}

// Each set-up calls this before it writes its own values. InitLoad depends on that order, as it
// puts movePointIdx and progressTime back from the save afterwards. Grade, colour, bed, save state
// and route are not reset here, so a new set-up must fill them itself.
void InGameStudent::ResetVisit() {
  // A new number makes icon loads asked for in an earlier life stale; their callbacks compare it
  // with the one they captured.
  ++lifeSerial_;
  marketingIconWanted_ = false;
  nextGrade = -1;
  IsChecked = false;
  IsStudySuccess = true;
  StudyRetryCount = 0;
  isFocusMode = false;
  PositionIndex = 0;
  waitNum = -1;
  progressTime = 0;
  isCloseRoomWait = false;
  closeRoomAniCallBack = nullptr;
  tutorialWalkingDone = nullptr;
  targetRoom = nullptr;
  movePointList.clear();
  movePointIdx = 0;
  CurTargetNode = nullptr;
  MoveNodeList.Clear();
  moveProgress = 0;
  state = UnitState::Idle;
  IsStudyFail = false;
  waitLineTimer = 0;
  isShowWaitLineFeedback = false;
  // The speed of the last life (a frozen tutorial student's 0) must not carry over. The speed subscription may:
  // the set-ups keep it, or end it where the new life has none.
  SetDefaultSpeed();
}

void InGameStudent::Init(InGameAcademyStage* st, const Student_Order_LogicData* ltd, int color,
                         bool forceFloatingIcon) {
  ResetVisit();
  stage = st;
  InGameUnit::Init(st ? st->Astar.Get() : nullptr);
  saveState = SaveState::None;
  EnterHouse = false;
  Grade = st ? st->FirstGrade : 1;
  logicIdx = 0;
  logicData = ltd;
  isBus = false;
  CurTargetOrder = 0;
  CurTargetIndex = 0;
  colorIdx = color == -1 ? RandomColor() : color;
  houseIdx = houseBedIdx = -1;
  // Stage, grade, colour and route have to be set by this point: with an idle model in the pool,
  // the callback runs inside this call, not later.
  ChangeCharModel([this] { SetTargetRoom(1, 0); });
  CreateFloatingIconIfNeeded(forceFloatingIcon, false);
  const GameRoot* root = GameRoot::GetInstance();
  // Outside the main game the speed stays at what ResetVisit has just worked out, and later level
  // changes of the ability do not reach this student.
  if (root && root->CurGameType == GameType::Main) SubscribeSpeed();
  else StopSpeedSubscription();
}

void InGameStudent::InitBusStudent(InGameAcademyStage* st, const Student_Order_LogicData* ltd, int classOrder,
                                   bool afterChange) {
  ResetVisit();
  stage = st;
  InGameUnit::Init(st ? st->Astar.Get() : nullptr);
  saveState = SaveState::None;
  EnterHouse = false;
  // With a FirstGrade of 1 the student gets off at grade 2, or at grade 3 when afterChange is set.
  Grade = (st ? st->FirstGrade : 1) + (afterChange ? 2 : 1);
  logicIdx = 0;
  logicData = ltd;
  isBus = true;
  colorIdx = RandomColor();
  houseIdx = houseBedIdx = -1;
  CurTargetIndex = 0;
  CurTargetOrder = classOrder;
  ChangeCharModel([this, classOrder] { SetTargetRoom(classOrder, 0); });
  SubscribeSpeed();
}

void InGameStudent::InitTutorial(int grade, int startOrder, InGameAcademyStage* st,
                                 const Student_Order_LogicData* ltd) {
  ResetVisit();
  stage = st;
  InGameUnit::Init(st ? st->Astar.Get() : nullptr);
  saveState = SaveState::None;
  EnterHouse = false;
  logicIdx = 0;
  Grade = grade;
  logicData = ltd;
  isBus = false;
  CurTargetOrder = 0;
  CurTargetIndex = 0;
  // The colour already in the field is kept: 1 for a new object, the last life's for a reused one.
  // One is drawn only when the field holds -1.
  if (colorIdx == -1) colorIdx = RandomColor();
  houseIdx = houseBedIdx = -1;
  // Without a subscription, a later change of the ability's level cannot overwrite a speed set
  // through SetSpeed, such as the 0 of a frozen student.
  StopSpeedSubscription();
  ChangeCharModel([this, startOrder] { SetTargetRoom(startOrder, 0); });
  CreateFloatingIconIfNeeded(false, true);
}

// Only values are restored here. No model is requested and no room is chosen, so the student stays
// undressed until LoadModel is called. The bed numbers are copied without marking the bed as
// taken.
void InGameStudent::InitLoad(InGameAcademyStage* st, const SaveStudentData& data, const Student_Order_LogicData* ltd) {
  ResetVisit();
  StopSpeedSubscription();
  stage = st;
  InGameUnit::Init(st ? st->Astar.Get() : nullptr);
  saveState = SaveState::None;
  logicData = ltd;
  isBus = false;
  Grade = data.grade;
  CurTargetOrder = data.targetOrder;
  CurTargetIndex = data.targetIndex;
  logicIdx = data.logicOrderIdx;
  colorIdx = data.colorIdx;
  if (trans) trans->SetPosition({data.position.x, data.position.y, 0});
  EnterHouse = data.enterHouse;
  houseIdx = data.houseIdx;
  houseBedIdx = data.houseBedIdx;
  // Has to come after ResetVisit, which sets the index to 0; the restored walk goes on from the
  // saved point.
  movePointIdx = data.movePointIdx;
  // The store's browse resumes from the time already spent.
  progressTime = data.progress;
}

// ---- Speed

void InGameStudent::SetDefaultSpeed() {
  // Starts from the table's base every time and not from the current speed, so repeated calls do
  // not pile the bonus up. A base of 2 with a bonus of 50 gives 2 + 2 * 50 / 100 = 3, however
  // often it runs.
  const float v = DefineOr(kStudentMoveSpeed, 2);
  const GameRoot* root = GameRoot::GetInstance();
  const int bonus = root ? root->MagicStoneSystem().GetValueAbility(AbilityType::Main_Speed_Student, false) : 0;
  speed = v + v * static_cast<float>(bonus) / 100;
}

// The subscription and the ability it follows are dropped together, because SubscribeSpeed looks
// at both to decide whether the old subscription can be kept.
void InGameStudent::StopSpeedSubscription() {
  speedDispose.Clear();
  speedAbility_.reset();
}

// Ends with exactly one subscription to the ability's level, or with none when the root or the
// ability is missing. In that last case the speed keeps the value set before the call.
void InGameStudent::SubscribeSpeed() {
  const GameRoot* root = GameRoot::GetInstance();
  if (!root) {
    StopSpeedSubscription();
    return;
  }
  const auto& abilities = root->MagicStoneSystem().Ability();
  auto it = abilities.find(static_cast<int>(AbilityType::Main_Speed_Student));
  if (it == abilities.end() || !it->second) {
    StopSpeedSubscription();
    return;
  }
  // A pooled student keeps its subscription from one life to the next (making one allocates); the new life only
  // takes up the current speed, as a new subscription's first value would.
  if (speedDispose.Count() > 0 && speedAbility_.lock() == it->second) {
    SetDefaultSpeed();
    return;
  }
  // Reached when nothing is subscribed yet or when the ability object has been replaced. The old
  // subscription goes first, so a level change never runs two callbacks for one student.
  StopSpeedSubscription();
  // Held weakly: the student only needs to recognise the ability again and must not keep it alive.
  speedAbility_ = it->second;
  engine::Ref<InGameStudent> self(this);
  // The level passed in is ignored; SetDefaultSpeed asks the magic-stone system for the bonus
  // again, so the formula stays in one place.
  speedDispose.Add(it->second->level.Subscribe([self](int) {
    if (InGameStudent* s = self.Get()) s->SetDefaultSpeed();
  }));
}

// ---- Model

namespace {

// The model key of a grade's prefab for a colour, formatted once per pair and kept for the run (a few dozen at
// most): a student taking a model, at every recruit and grade-up, makes no new text, and its load callbacks hold
// a pointer to the kept key instead of copies of it.
const std::string& ModelKey(std::string_view prefab, int colorIdx) {
  // The transparent comparison lets find() take a string_view pair, so looking up a known key
  // builds no std::string. All three overloads must give the same order, which is why they go
  // through the same view pair.
  struct Less {
    using is_transparent = void;
    using Key = std::pair<std::string, int>;
    using View = std::pair<std::string_view, int>;
    static View Of(const Key& k) { return {k.first, k.second}; }
    bool operator()(const Key& a, const Key& b) const { return Of(a) < Of(b); }
    bool operator()(const Key& a, const View& b) const { return Of(a) < b; }
    bool operator()(const View& a, const Key& b) const { return a < Of(b); }
  };
  // Entries are never erased, and std::map does not move its nodes on insertion. Both matter:
  // callers keep references and pointers to these texts across asynchronous loads, and a container
  // that relocates its elements would leave them dangling.
  static std::map<std::pair<std::string, int>, std::string, Less> keys;
  if (auto it = keys.find(std::pair<std::string_view, int>{prefab, colorIdx}); it != keys.end()) return it->second;
  // The prefab column is a format text that takes the colour number as its argument.
  std::string key = engine::CompositeFormatter::Format(prefab, colorIdx);
  return keys.emplace(std::pair<std::string, int>{std::string(prefab), colorIdx}, std::move(key)).first->second;
}

// The student's optimizer takes a model's animators when it shows and gives them back before the model returns
// to its pool, so a reused model is never stepped by two optimizers.
void HandModelAnimators(engine::GameObject* student, engine::GameObject* model, bool take) {
  // Does nothing for a student without an optimizer or for a null model, so callers need not test
  // for either.
  InGameAnimatorOptimizer* optimizer = student ? student->GetComponent<InGameAnimatorOptimizer>() : nullptr;
  if (!optimizer || !model) return;
  // The list keeps its storage between calls (a student leaving hands its model back every few frames); a
  // nested call finds it taken and makes its own.
  static std::vector<engine::Animator*> spare;
  std::vector<engine::Animator*> found = std::move(spare);
  model->GetComponentsInChildren(found, true);
  for (engine::Animator* a : found) {
    if (take)
      optimizer->AddAnimator(a);
    else
      optimizer->RemoveAnimator(a);
  }
  found.clear();
  spare = std::move(found);
}

}  // namespace

// Takes the model from the first source that has one: the preloaded model, an idle one in the
// pool, then an asynchronous load. The first two run loadDone before this returns. On failure
// Destroy runs and loadDone does not, so a caller must not count on the student still being in use
// afterwards.
void InGameStudent::ChangeCharModel(std::function<void()> loadDone) {
  // Cleared before the old model goes, so that PlayMove does nothing until UseModel has put the
  // new one in.
  charLoadDone = false;
  ClearInst();
  if (!engine::IsAlive(this) || !engine::IsAlive(gameObject())) return;
  if (engine::GameObject* ready = preLoadedChar.Get()) {
    // Forgotten before it is put to use; otherwise a later ClearPreLoad would return the model
    // being worn to the pool.
    preLoadedChar = nullptr;
    UseModel(ready, loadDone);
    return;
  }
  preLoadedChar = nullptr;
  const Student_CategoryData* row = CategoryRow(Grade);
  if (!row) {
    engine::Log::Warning("InGameStudent: Student_Category has no row for grade {}; the student goes back to the pool",
                         Grade);
    Destroy();
    return;
  }
  // Clearing the group below also drops a preload in flight, whose callback would have reset this
  // flag. Left at true, it would make StartPreLoad refuse every later request.
  IsPreloading = false;
  loadCharDisposables.Clear();
  const std::string& key = ModelKey(row->prefab(), colorIdx);
  // A model waiting in the pool is taken at once, without the request's task and subscription.
  if (engine::GameObject* idle = IdleModel(key)) {
    UseModel(idle, loadDone);
    return;
  }
  // An unknown asset and a missing pool both end as null here and share the failure branch.
  SceneObjectPool* pool = engine::AssetStore::Exists(key) ? SceneObjectPool::From(this) : nullptr;
  if (!pool) {
    engine::Log::Warning("InGameStudent: the model \"{}\" of grade {} does not load; the student goes back to the pool",
                         key, Grade);
    Destroy();
    return;
  }
  engine::Ref<InGameStudent> self(this);
  // A pointer is enough because the kept key outlives the request; see ModelKey.
  const std::string* kept = &key;
  loadCharDisposables.Add(pool->BarrowAsObservable(key).Subscribe(
      [self, kept, loadDone](const SceneObjectPool::Instance& inst) {
        // The load can finish after the student object is gone, so the callback goes through the
        // reference and leaves quietly when it is empty.
        InGameStudent* s = self.Get();
        if (!s) return;
        if (engine::GameObject* model = inst.Get()) {
          s->UseModel(model, loadDone);
          return;
        }
        engine::Log::Warning("InGameStudent: the model \"{}\" does not load; the student goes back to the pool", *kept);
        s->Destroy();
      },
      {},
      [self, kept](const std::string& error) {
        engine::Log::Warning("InGameStudent: the model \"{}\" does not load ({}); the student goes back to the pool",
                             *kept, error);
        if (InGameStudent* s = self.Get()) s->Destroy();
      }));
}

// Null stands for no game object, no pool among the parents, or no waiting model. Callers treat
// all three alike and go on to an ordinary load.
engine::GameObject* InGameStudent::IdleModel(const std::string& key) {
  engine::GameObject* go = gameObject();
  SceneObjectPool* pool = go ? go->GetComponentInParent<SceneObjectPool>(true) : nullptr;
  return pool ? pool->TakeIdle(key).Get() : nullptr;
}

void InGameStudent::UseModel(engine::GameObject* model, const std::function<void()>& loadDone) {
  charInst = model;
  // A template without charRoot carries the model directly under the student.
  engine::Transform* parent = charRoot ? charRoot.Get() : transform();
  model->transform()->SetParent(parent, false);
  model->transform()->SetLocalPosition({0, 0, 0});
  charAnim = model->GetComponentInChildren<engine::Animator>(true);
  // A pooled model may still have the speed its last wearer set through PlayAni.
  if (engine::Animator* anim = charAnim.Get()) anim->SetSpeed(1);
  // Set before loadDone runs, since that callback may start a walk, and PlayMove ignores calls
  // while this is false.
  charLoadDone = true;
  model->SetActive(true);
  HandModelAnimators(gameObject(), model, true);
  if (loadDone) loadDone();
  // Tested again because loadDone can itself end the life or start another model change; both set
  // the flag back to false, and the update is then skipped.
  if (charLoadDone) Update();
}

void InGameStudent::StartPreLoad(int grade) {
  if (IsPreloading) return;
  // At grade 3, an argument of -1 preloads grade 4.
  if (grade == -1) grade = Grade + 1;
  nextGrade = grade;
  const Student_CategoryData* row = CategoryRow(nextGrade);
  // nextGrade stays set even when nothing can be preloaded, so GradeUp still goes for that grade
  // and ChangeCharModel deals with the missing row.
  if (!row) return;
  const std::string& key = ModelKey(row->prefab(), colorIdx);
  if (engine::GameObject* idle = IdleModel(key)) {
    // An earlier preload has to go back to the pool before the reference is overwritten, or
    // nothing would ever return it.
    ClearPreLoad();
    preLoadedChar = idle;
    // Parked under the student and not under charRoot, because ClearInst releases whatever it
    // finds below charRoot. It stays inactive until UseModel shows it.
    idle->transform()->SetParent(transform(), false);
    idle->SetActive(false);
    return;
  }
  SceneObjectPool* pool = engine::AssetStore::Exists(key) ? SceneObjectPool::From(this) : nullptr;
  if (!pool) {
    engine::Log::Warning("InGameStudent: the model \"{}\" of grade {} does not load; the grade-up loads it again", key,
                         nextGrade);
    return;
  }
  IsPreloading = true;
  engine::Ref<InGameStudent> self(this);
  const std::string* kept = &key;
  // Shares its group with the loads of ChangeCharModel, so a model change that has to load cancels
  // a preload still under way.
  loadCharDisposables.Add(pool->BarrowAsObservable(key).Subscribe(
      [self](const SceneObjectPool::Instance& inst) {
        InGameStudent* s = self.Get();
        if (!s) return;
        // Reset before the model is checked, so that an empty result does not block the next
        // attempt.
        s->IsPreloading = false;
        engine::GameObject* model = inst.Get();
        if (!model) return;
        s->ClearPreLoad();
        s->preLoadedChar = model;
        model->transform()->SetParent(s->transform(), false);
        model->SetActive(false);
      },
      {},
      [self, kept](const std::string& error) {
        engine::Log::Warning("InGameStudent: the model \"{}\" does not load in advance ({})", *kept, error);
        if (InGameStudent* s = self.Get()) s->IsPreloading = false;
      }));
}

void InGameStudent::ClearInst() {
  if (engine::GameObject* model = charInst.Get()) {
    // The order matters: the optimizer lets go of the animators and they are rebound while the
    // model is still the student's, and only then can the pool give it to someone else.
    HandModelAnimators(gameObject(), model, false);
    KrUtility::RebindAnimatorsRecursively(model);
    if (SceneObjectPool* pool = SceneObjectPool::From(this)) pool->Return(model);
  }
  charInst = nullptr;
  charAnim = nullptr;
  engine::Transform* root = charRoot.Get();
  if (!root) return;
  if (root->childCount() == 0) return;
  static std::vector<engine::GameObject*> spare;
  std::vector<engine::GameObject*> rest = std::move(spare);
  rest.clear();
  // The children are collected first because releasing them can change the child list while it is
  // being walked. Without a pool to return to, the worn model is still among them and is released
  // here.
  for (int i = 0; i < root->childCount(); ++i) rest.push_back(root->GetChild(i)->gameObject());
  for (engine::GameObject* go : rest) {
    HandModelAnimators(gameObject(), go, false);
    engine::AssetStore::ReleaseOrDestroy(go);
  }
  rest.clear();
  spare = std::move(rest);
}

void InGameStudent::ClearPreLoad() {
  engine::GameObject* model = preLoadedChar.Get();
  preLoadedChar = nullptr;
  if (!model) return;
  HandModelAnimators(gameObject(), model, false);
  KrUtility::RebindAnimatorsRecursively(model);
  if (SceneObjectPool* pool = SceneObjectPool::From(this)) pool->Return(model);
}

void InGameStudent::GradeUp() {
  // At grade 2 with nothing announced the result is 3; after StartPreLoad(5) it is 5. The
  // announcement is used up, so the next call goes one up again.
  if (nextGrade < 0) {
    ++Grade;
  } else {
    Grade = nextGrade;
    nextGrade = -1;
  }
  ChangeCharModel(nullptr);
}

void InGameStudent::GradeUp(int grade) {
  // Zero and negative grades are ignored, and a preload announcement made earlier stays in force.
  if (grade <= 0) return;
  nextGrade = -1;
  Grade = grade;
  ChangeCharModel(nullptr);
}

void InGameStudent::PlayPromoteEffect(bool isSuccess) {
  engine::Animator* anim = promoteAnim.Get();
  if (!anim) return;
  anim->Play("Init", 0, 0);
  anim->Play(isSuccess ? "Success" : "Fail", 0, 0);
}

void InGameStudent::PlayAni(const std::string& aniName, float aniSpeed) {
  engine::Animator* anim = charAnim.Get();
  if (!anim) return;
  anim->SetSpeed(aniSpeed);
  anim->Play(aniName, 0, 0);
}

void InGameStudent::PlayMove() {
  if (!charLoadDone) return;
  // PlayAni may have left the animator at another speed, which would make the walk play too fast
  // or too slow.
  if (engine::Animator* anim = charAnim.Get()) anim->SetSpeed(1);
  SetAni(UnitState::Move, curDir);
}

void InGameStudent::CreateFloatingIconIfNeeded(bool forceCreate, bool useTutorialValue) {
  GameRoot* root = GameRoot::GetInstance();
  // forceCreate skips only the draw below; without a running marketing campaign there is no icon
  // in either case.
  if (!root || !root->MarketingSystem().IsRun.Value()) return;
  if (!forceCreate) {
    const float r = engine::Random::Default().Range(0.0f, 100.0f);
    float chance = 0;
    if (useTutorialValue) {
      if (const School_MarketingData* row = root->MarketingSystem().GetTd(-1)) chance = row->efficiency_value();
    } else {
      chance = root->MarketingSystem().GetEffectPercent();
    }
    // The comparison is strict, so a chance of 0 never gives an icon, not even on a draw of 0. At
    // a chance of 30, a draw of 29.9 gives one and a draw of 30 does not.
    if (!(r < chance)) return;
  }
  // Not cached, at the world-sprite scale. An icon that arrives after this life ended, or after the student
  // reached its first room, is given back at once.
  marketingIconWanted_ = true;
  const uint32_t life = lifeSerial_;
  engine::Ref<InGameStudent> self(this);
  root->UISystem().LoadFloatingUI<InGameHeadFloatingIcon>(
      [self, life](InGameHeadFloatingIcon* icon) {
        if (!icon) return;
        InGameStudent* s = self.Get();
        if (!s || s->lifeSerial_ != life || !s->marketingIconWanted_) {
          icon->Destroy();
          return;
        }
        // A student carries one icon at most; a different one already in place is destroyed before
        // the new one takes over.
        if (InGameFloatingUI* old = s->marketingUI.Get(); old && old != icon) old->Destroy();
        s->marketingUI = icon;
        icon->Init(s->marketingTrans ? s->marketingTrans.Get() : s->transform());
      },
      false, InGameHeadFloatingIcon::LoadScale);
}

// ---- Anchors and bubbles

engine::Transform* InGameStudent::GetProgressTrans() const {
  // An anchor the template leaves unset falls back to the student's own transform, as in the two
  // getters that follow.
  return progressTrans ? progressTrans.Get() : trans;
}
engine::Transform* InGameStudent::GetResultTrans() const {
  return studyResultTrans ? studyResultTrans.Get() : trans;
}
engine::Transform* InGameStudent::GetMoneyTrans() const { return moneyEfcTrans ? moneyEfcTrans.Get() : trans; }

void InGameStudent::SetSuccessRateBubble(Effect* bubble) { successRateBubble = bubble; }

void InGameStudent::RemoveBubble() {
  Effect* bubble = successRateBubble.Get();
  // Forgotten before it is returned, so a second call, such as the one in Destroy, cannot give the
  // same bubble back twice.
  successRateBubble = nullptr;
  if (!bubble) return;
  bubble->gameObject()->SetActive(false);
  if (GameRoot* root = GameRoot::GetInstance()) root->EffectSystem().ReturnMultiEffect(bubble);
}

bool InGameStudent::IsPathFindError() {
  const InGameAcademyStage* st = stage.Get();
  const engine::Transform* gate = st ? st->outTrans.Get() : nullptr;
  // Without a stage or a gate there is nowhere to walk to, which counts as a path error.
  if (!gate) return true;
  const engine::Vector3 p = gate->position();
  return !IsOnPath({p.x, p.y});
}

// ---- Bed bookkeeping

void InGameStudent::MarkBed(bool vacant) {
  if (houseIdx == -1) return;
  const GameRoot* root = GameRoot::GetInstance();
  const auto& record = root ? root->UserData().mainData->StageData : nullptr;
  if (!record) return;
  for (const auto& house : record->HouseDataList) {
    // Houses are matched by their idx and not by their place in the list; when none matches,
    // nothing is marked.
    if (!house || house->idx != houseIdx) continue;
    if (houseBedIdx == -1) return;
    // With four beds the valid numbers are 0 to 3. A saved number can fall outside when the record
    // holds fewer beds, and clearing it below also keeps the warning from repeating.
    if (houseBedIdx < 0 || houseBedIdx >= house->vacancy.Count() || !house->vacancy[houseBedIdx]) {
      engine::Log::Warning("InGameStudent: house {} has no bed {} (it has {}); the student's bed is cleared", houseIdx,
                           houseBedIdx, house->vacancy.Count());
      houseBedIdx = -1;
      return;
    }
    house->vacancy[houseBedIdx]->SetValue(vacant);
    return;
  }
}

// The record stores whether a bed is free, so taking it writes false and giving it up writes true.
void InGameStudent::CheckHouse() { MarkBed(false); }
void InGameStudent::ClearHouse() { MarkBed(true); }

// ---- End of a life

void InGameStudent::LeaveRoom() {
  InGameRoomBase* room = targetRoom.Get();
  if (!room) return;
  for (const auto& ref : room->slotList)
    if (InGameSlot* slot = ref.Get())
      for (const auto& held : slot->WorkingStudent)
        if (held.Get() == this) {
          // The call may alter the list being walked, so the loop over this slot has to end right
          // after it.
          slot->RemoveStudent(this);
          break;
        }
  const InGameAcademyStage* st = stage.Get();
  const bool restoring = st && !st->isStudentLoadDone;
  bool moved = false;
  for (auto& queue : room->waitQueue) {
    // Walked from the back, so that removing an entry does not shift those still to be checked. In
    // a line A, B, C, removing B moves only C, which has already been looked at.
    for (int p = queue->Count() - 1; p >= 0; --p) {
      if ((*queue)[p].Get() != this) continue;
      // While the restore runs the line keeps its reserved places; later ones move up.
      if (restoring) {
        // An empty reference holds the place, so students restored later still find their saved
        // positions.
        queue->SetItem(p, engine::Ref<InGameStudent>());
      } else {
        queue->RemoveAt(p);
        moved = true;
      }
    }
  }
  // Needed only when a place really closed up; emptied places during a restore move nobody.
  if (moved) room->SortWaitLine();
  room->ForgetStudent(this, restoring);
}

void InGameStudent::Destroy() {
  // The speed subscription stays for the next life (see SubscribeSpeed); a later set-up ends it where it has none.
  loadCharDisposables.Clear();
  // The dropped preload can no longer reset this itself, and the next life must be able to
  // preload.
  IsPreloading = false;
  StopCoroutine(fireRoutine_);
  ClearPreLoad();
  ClearInst();
  charLoadDone = false;
  // Relies on houseIdx and houseBedIdx still holding this life's bed; the next set-up overwrites
  // them.
  ClearHouse();
  // Reads targetRoom to find the slots and lines that hold the student, so it has to run before
  // the reference is cleared.
  LeaveRoom();
  targetRoom = nullptr;
  RemoveBubble();
  if (InGameFloatingUI* icon = marketingUI.Get()) engine::AssetStore::ReleaseOrDestroy(icon->gameObject());
  marketingUI = nullptr;
  marketingIconWanted_ = false;
  closeRoomAniCallBack = nullptr;
  tutorialWalkingDone = nullptr;
  // An icon still loading now sees another life number and destroys itself, even if the student is
  // not set up again.
  ++lifeSerial_;
  // Comes last, since the steps above still need the student's game object and its place in the
  // scene to find the optimizer and the pool.
  InGameUnit::Destroy();
}

}  // namespace Kestrune
