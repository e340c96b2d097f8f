/*
 * Runs one guest's visit as a chain of walks and timed waits, in which each walk hands its arrival
 * callback to MoveToAction. MoveToOrder ends in OrderWait, which fills the bar and places the
 * order. The guest then stands until MoveToAttack is called with the reward, and from there Strike
 * and MoveToOut follow on their own up to Destroy. Callbacks hold a reference to the guest and
 * check it before use. A life counter, raised at both ends of a visit, tells a late character load
 * that its visit is over.
 */
#include "seasonal/world/InGameSeasonalGuest.h"

#include <utility>

#include "core/tables/Seasonal_DefineExtension.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalOrderUI.h"
#include "seasonal/world/InGameSeasonalWorkTimeUI.h"
#include "seasonal/world/SeasonalCharacter.h"
#include "seasonal/world/SeasonalLoadJoin.h"
#include "seasonal/world/SeasonalWidgetLoad.h"
#include "ui/AnimationEventReceiver.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalGuest);
ENGINE_DEFINE_FIELDS(InGameSeasonalGuest) {
  fields.Add("charRoot", &InGameSeasonalGuest::charRoot)
      .Add("moneyEfcTrans", &InGameSeasonalGuest::moneyEfcTrans)
      .Add("progressTrans", &InGameSeasonalGuest::progressTrans);
}

namespace {

// Does nothing for an unset widget, so callers can hide one that has not loaded yet. Showing goes
// through the widget's own Show, while hiding only deactivates its object.
template <typename T>
void Show(const engine::Ref<T>& widget, bool show) {
  if (T* w = widget.Get()) {
    if (show) w->Show();
    else w->gameObject()->SetActive(false);
  }
}

}  // namespace

void InGameSeasonalGuest::Awake() {
  InGameUnit::Awake();
  transform()->SetPosition(OffStage);
  GameRoot* root = GameRoot::GetInstance();
  const auto* define = root ? root->Tables().GetTable<Seasonal_Define>() : nullptr;
  // Without the row the unit's own speed stays: a speed of 0 would never reach the wait point.
  if (const float value = Seasonal_DefineExtension::FValue(define, "guest_cat_speed"); value > 0) speed = value;
  // Without the table or the row the wait is 0, and OrderWait then orders without filling the bar.
  const Seasonal_DefineData* wait = define ? define->GetData("guest_order_time") : nullptr;
  guest_order_time = wait ? wait->value() : 0;
}

// Clears what the last visit left behind. It has to run before LoadCharacter, which captures the
// life counter: raised afterwards, the counter would make the new character's load look outdated.
void InGameSeasonalGuest::Init(InGameAcademySeasonal* stage) {
  stage_ = stage;
  slotIdx = -1;
  isArrived = false;
  curOrder.reset();
  saveReward = engine::BigInteger(0);
  ++life_;
  InGameUnit::Init(stage ? stage->Astar.Get() : nullptr);
}

engine::Transform* InGameSeasonalGuest::GetMoneyTrans() {
  return moneyEfcTrans ? moneyEfcTrans.Get() : transform();
}
engine::Transform* InGameSeasonalGuest::GetProgressTrans() {
  return progressTrans ? progressTrans.Get() : transform();
}

void InGameSeasonalGuest::LoadCharacter(std::function<void()> done) {
  engine::Ref<InGameSeasonalGuest> self(this);
  auto join = SeasonalLoadJoin::Make(std::move(done));
  // The previous character goes first, since charInst holds just one and would lose track of it
  // once overwritten.
  ReleaseCharacter();
  const int life = life_;
  const std::string key = SeasonalCharacter::GuestKey(engine::Random::Default().Range(1, 4));
  // The load counts as wanted only while the life is unchanged. If it starts in life 1 and the
  // guest is destroyed, the counter is 2, and 3 after the next Init, so a reused guest does not
  // accept it either.
  SeasonalCharacter::Load(
      this, charRoot.Get(), key,
      [self, life] {
        const InGameSeasonalGuest* g = self.Get();
        return g && g->life_ == life;
      },
      [self, report = join->Member()](engine::GameObject* inst) {
        if (InGameSeasonalGuest* g = self.Get(); g && inst) {
          g->charInst = inst;
          if (auto* relay = inst->GetComponent<AnimationEventReceiver>()) {
            // Clearing first leaves this guest's relay as the sole listener, even if the instance
            // already carried one.
            relay->callEvent.RemoveAllListeners();
            relay->callEvent.AddListener([self] {
              if (InGameSeasonalGuest* guest = self.Get()) guest->ActionAniEvent();
            });
          }
        }
        // Reports even without an instance or a guest, so that a failed character does not hold
        // back `done`.
        report();
      });

  if (!orderUI)
    LoadSeasonalWidget<InGameSeasonalOrderUI>(this, *join, [](InGameSeasonalGuest* g, InGameSeasonalOrderUI* ui) {
      // A second LoadCharacter before the first widget arrives starts another load; the first to
      // arrive is kept and the later one destroyed.
      if (g->orderUI) {
        ui->Destroy();
        return;
      }
      g->orderUI = ui;
      ui->Init(g->GetProgressTrans());
      ui->SetBg(true);
      ui->gameObject()->SetActive(false);
    });
  if (!timeUI)
    LoadSeasonalWidget<InGameSeasonalWorkTimeUI>(this, *join, [](InGameSeasonalGuest* g, InGameSeasonalWorkTimeUI* ui) {
      if (g->timeUI) {
        ui->Destroy();
        return;
      }
      g->timeUI = ui;
      ui->InGameFloatingUI::Init(g->GetProgressTrans());
      ui->ShowOrderImage(false);
      ui->SetTracking(true);
      ui->gameObject()->SetActive(false);
    });
  join->Close();
}

bool InGameSeasonalGuest::IsPathFindError(engine::Vector3 pos) { return !IsOnPath({pos.x, pos.y}); }

void InGameSeasonalGuest::MoveToOrder(int slot, engine::Vector3 pos) {
  slotIdx = slot;
  isArrived = false;
  engine::Ref<InGameSeasonalGuest> self(this);
  MoveToAction(pos, [self] {
    if (InGameSeasonalGuest* guest = self.Get()) {
      guest->isArrived = true;
      guest->StartCoroutine(guest->OrderWait());
    }
  });
}

engine::Routine InGameSeasonalGuest::OrderWait() {
  ChangeState(UnitState::Working, false);
  SetAni(UnitState::Idle, Direction::Front_Left);
  if (InGameSeasonalWorkTimeUI* bar = timeUI.Get()) {
    bar->UpdatePos();
    bar->SetProgress(0);
    bar->Show();
  }
  // Read as a whole number of seconds; none (or 0) orders on the next frame.
  const float wait = guest_order_time > 0 ? static_cast<float>(guest_order_time) : 0.0f;
  float t = 0;
  // Progress is a fraction of the wait. With a wait of 4 and frames of 0.5 seconds, t grows by
  // 0.125, still shows a full bar at 1 and leaves the loop at 1.125, so the bar never gets a value
  // above 1.
  while (t <= 1) {
    if (InGameSeasonalWorkTimeUI* bar = timeUI.Get()) bar->SetProgress(t);
    // Has to come before the division below, which would otherwise divide by 0.
    if (wait <= 0) break;
    co_await engine::WaitNextFrame();
    t += engine::Time::deltaTime() / wait;
  }
  if (InGameSeasonalWorkTimeUI* bar = timeUI.Get()) bar->gameObject()->SetActive(false);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) co_return;
  curOrder = root->SeasonalSystem().CreateOrder(slotIdx, this);
  // If no order was created, the bubble stays hidden.
  if (InGameSeasonalOrderUI* bubble = orderUI.Get(); bubble && curOrder) {
    bubble->SetIcon(curOrder->order);
    bubble->UpdatePos();
    bubble->SetAni(InGameSeasonalOrderUI::AniState::NoAni);
    bubble->Show();
  }
}

void InGameSeasonalGuest::MoveToAttack(int slot, const engine::BigInteger& reward) {
  Show(orderUI, false);
  isArrived = false;
  curOrder.reset();
  // Keeps its own copy, because the strike reads the amount only after the walk, long after this
  // call has returned.
  saveReward = reward;
  engine::Transform* point = stage_ ? stage_->GetAttackPos(slot) : nullptr;
  engine::Ref<InGameSeasonalGuest> self(this);
  auto strike = [self] {
    if (InGameSeasonalGuest* guest = self.Get()) guest->StartCoroutine(guest->Strike());
  };
  // Without an attack point the guest strikes where it stands, so the visit still reaches its end.
  if (!point) {
    strike();
    return;
  }
  MoveToAction(point->position(), strike);
}

// Adds the reward after the fixed strike time has passed, not at its start, and then sends the
// guest out whether or not there was anything to add.
engine::Routine InGameSeasonalGuest::Strike() {
  ChangeState(UnitState::Working, false);
  if (engine::Animator* anim = charAnim.Get()) anim->Play(StrikeState, 0, 0);
  co_await engine::WaitForSeconds(StrikeSeconds);
  // A served value of 0 strikes for nothing.
  if (saveReward > 0) {
    if (GameRoot* root = GameRoot::GetInstance()) root->SeasonalSystem().AddMileStone(saveReward);
    ++strikes;
    // Emptied once added, so the same reward cannot count twice.
    saveReward = engine::BigInteger(0);
  }
  MoveToOut();
}

void InGameSeasonalGuest::MoveToOut() {
  Show(orderUI, false);
  engine::Ref<InGameSeasonalGuest> self(this);
  auto leave = [self] {
    if (InGameSeasonalGuest* guest = self.Get()) {
      guest->ChangeState(UnitState::Working, false);
      guest->Destroy();
    }
  };
  engine::Transform* out = stage_ ? stage_->outTrans.Get() : nullptr;
  // With no exit to walk to, the guest leaves on the spot instead of staying on the stage.
  if (!out) {
    leave();
    return;
  }
  MoveToAction(out->position(), leave);
}

// Clears both references, so a second call finds nothing to release and Strike skips its
// animation.
void InGameSeasonalGuest::ReleaseCharacter() {
  if (engine::GameObject* inst = charInst.Get()) engine::AssetStore::ReleaseOrDestroy(inst);
  charInst = nullptr;
  charAnim = nullptr;
}

void InGameSeasonalGuest::Destroy() {
  ReleaseCharacter();
  Show(orderUI, false);
  Show(timeUI, false);
  // Makes any character load still under way outdated, so it cannot dress a guest that has already
  // left.
  ++life_;
  InGameUnit::Destroy();
}

}  // namespace Kestrune
