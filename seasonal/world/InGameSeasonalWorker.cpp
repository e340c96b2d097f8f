/*
 * Moves a delivery worker through a two-leg job: MoveToProduct stores the order and walks to the
 * given target, then MoveToServe shows the reward and walks to the order's slot, where arrival
 * drops the order so that IsIdle can hold again. Init supplies the stage that turns slots into
 * positions, and LoadCharacter must bring a character before IsIdle can be true. The callbacks of
 * loads and walks hold the worker through an engine::Ref and check it before use, because it may
 * be gone when they run.
 */
#include "seasonal/world/InGameSeasonalWorker.h"

#include <utility>

#include "core/tables/Seasonal_DefineExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalOrderUI.h"
#include "seasonal/world/SeasonalCharacter.h"
#include "seasonal/world/SeasonalLoadJoin.h"
#include "seasonal/world/SeasonalWidgetLoad.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalWorker);
ENGINE_DEFINE_FIELDS(InGameSeasonalWorker) {
  fields.Add("charRoot", &InGameSeasonalWorker::charRoot)
      .Add("moneyEfcTrans", &InGameSeasonalWorker::moneyEfcTrans)
      .Add("progressTrans", &InGameSeasonalWorker::progressTrans);
}

void InGameSeasonalWorker::Awake() {
  InGameUnit::Awake();
  GameRoot* root = GameRoot::GetInstance();
  const float value = Seasonal_DefineExtension::FValue(root ? root->Tables().GetTable<Seasonal_Define>() : nullptr,
                                                       "delivery_cat_speed");
  // Only a positive table value replaces the speed; zero or less leaves the worker with the speed
  // it already had.
  if (value > 0) speed = value;
  isServing = false;
}

void InGameSeasonalWorker::Init(InGameAcademySeasonal* stage) {
  stage_ = stage;
  InGameUnit::Init(stage ? stage->Astar.Get() : nullptr);
}

engine::Transform* InGameSeasonalWorker::GetMoneyTrans() {
  return moneyEfcTrans ? moneyEfcTrans.Get() : transform();
}
engine::Transform* InGameSeasonalWorker::GetProgressTrans() {
  return progressTrans ? progressTrans.Get() : transform();
}

void InGameSeasonalWorker::LoadCharacter(int index, std::function<void()> done) {
  engine::Ref<InGameSeasonalWorker> self(this);
  // Completes once both the character and the widget have reported, whether or not they arrived.
  // The caller's done runs even if the worker itself has gone by then.
  auto join = SeasonalLoadJoin::Make([self, done = std::move(done)] {
    if (InGameSeasonalWorker* w = self.Get()) w->isServing = false;
    if (done) done();
  });
  SeasonalCharacter::Load(this, charRoot.Get(), SeasonalCharacter::DeliveryKey(), {},
                          [self, report = join->Member()](engine::GameObject* inst) {
                            if (InGameSeasonalWorker* w = self.Get(); w && inst) {
                              w->charInst = inst;
                              w->hasCharacter = true;
                            }
                            report();
                          });
  LoadSeasonalWidget<InGameSeasonalOrderUI>(this, *join, [index](InGameSeasonalWorker* w, InGameSeasonalOrderUI* ui) {
    // A repeated load replaces the widget, and OnDestroy only reaches the one held last, so the
    // earlier one must be destroyed before its reference is overwritten.
    if (InGameSeasonalOrderUI* old = w->orderUI.Get()) old->Destroy();
    w->orderUI = ui;
    ui->Init(w->GetProgressTrans());
    ui->SetIcon(index);
    ui->SetMoneyActive(true);
    ui->SetBg(false);
    ui->SetAni(InGameSeasonalOrderUI::AniState::Work);
    ui->gameObject()->SetActive(false);
  });
  join->Close();
}

void InGameSeasonalWorker::MoveToProduct(std::shared_ptr<SeasonalSystem::OrderInfo> order, engine::Vector3 target,
                                         std::function<void()> action) {
  curOrder = std::move(order);
  isServing = false;
  engine::Ref<InGameSeasonalWorker> self(this);
  MoveToAction(target, [self, action = std::move(action)] {
    InGameSeasonalWorker* w = self.Get();
    if (!w) return;
    w->isServing = false;
    if (action) action();
  });
}

void InGameSeasonalWorker::MoveToServe(std::shared_ptr<SeasonalSystem::OrderInfo> order,
                                       std::function<void()> action) {
  curOrder = std::move(order);
  // Copied for the arrival callback, which needs the slot to find the guest's waiting place; -1
  // stands for a call without an order.
  const int slot = curOrder ? curOrder->slotIdx : -1;
  engine::Transform* serve = stage_ ? stage_->GetServePos(slot) : nullptr;
  isServing = true;
  if (InGameSeasonalOrderUI* ui = orderUI.Get(); ui && curOrder) {
    ui->SetMoney(KrUtility::CalculateMoneyToShortString(curOrder->reward));
    ui->UpdatePos();
    ui->Show();
  }
  engine::Ref<InGameSeasonalWorker> self(this);
  auto arrive = [self, slot, action = std::move(action)] {
    InGameSeasonalWorker* w = self.Get();
    if (!w) return;
    // Cleared before the hand-over, which may send it off again.
    w->isServing = false;
    w->ChangeState(UnitState::Idle, false);
    if (engine::Transform* wait = w->stage_ ? w->stage_->GetWaitPos(slot) : nullptr) {
      const engine::Vector3 here = w->transform()->position();
      const engine::Vector3 there = wait->position();
      // The facing comes from x and y alone: from where the worker stands towards the waiting
      // place of the same slot.
      w->curDir = GetDir({here.x, here.y}, {there.x, there.y});
      w->SetAni(UnitState::Idle, w->curDir);
    }
    if (InGameSeasonalOrderUI* ui = w->orderUI.Get()) ui->gameObject()->SetActive(false);
    // Dropped before the action runs, so an action that asks IsIdle sees a free worker, and a new
    // order it hands over is not wiped afterwards.
    w->curOrder.reset();
    if (action) action();
  };
  // With no serve position there is nowhere to walk, so the arrival runs at once and the action is
  // called before MoveToServe returns.
  if (!serve) {
    arrive();
    return;
  }
  MoveToAction(serve->position(), std::move(arrive));
}

// The flag spans only the base step, which lets SetAni tell a turn made while walking from a call
// made outside it. An Idle request passes unchanged even inside the step, since only Move is
// rewritten.
void InGameSeasonalWorker::UpdateMove() {
  stepping_ = true;
  InGameUnit::UpdateMove();
  stepping_ = false;
}

void InGameSeasonalWorker::SetAni(UnitState aniState, Direction dir) {
  // Carrying, it turns to each next node in its working pose; the path's first node keeps the walk.
  if (stepping_ && isServing && aniState == UnitState::Move) aniState = UnitState::Working;
  InGameUnit::SetAni(aniState, dir);
}

void InGameSeasonalWorker::OnDestroy() {
  // The value widget hangs under the widget roots, not under the worker.
  if (InGameSeasonalOrderUI* ui = orderUI.Get()) ui->Destroy();
}

}  // namespace Kestrune
