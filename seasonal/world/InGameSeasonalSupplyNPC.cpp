/*
 * Brings up a supply figure's widgets and then keeps them in step with the seasonal system through
 * subscriptions. LoadUI loads the bubble, plus the cool-down for the elixir, and its join callback
 * calls Init, which picks InitOpen or InitClose from the supply's current state. InitClose waits
 * hidden for the activation and then hands over to InitOpen, which subscribes to the values shown.
 * Both paths keep their subscriptions in one group, cleared before a new set is made. The
 * callbacks hold an engine::Ref to the figure and look it up again before touching it.
 */
#include "seasonal/world/InGameSeasonalSupplyNPC.h"

#include <string>
#include <utility>

#include "academy/world/InGameCooldownUI.h"
#include "core/tables/SeasonalTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameSeasonalBubbleBtn.h"
#include "seasonal/world/SeasonalLoadJoin.h"
#include "seasonal/world/SeasonalWidgetLoad.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalSupplyNPC);
ENGINE_DEFINE_FIELDS(InGameSeasonalSupplyNPC) {
  fields.Add("supplyType", &InGameSeasonalSupplyNPC::supplyType).Add("uiTrans", &InGameSeasonalSupplyNPC::uiTrans);
}

namespace {

SeasonalStageData* StageRecord(GameRoot* root) {
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data ? data->StageData.get() : nullptr;
}

// The row is looked up by level; a missing root, table or row gives 0, which the bubble then shows
// as its count.
int ElixirCount(GameRoot* root, int level) {
  const auto* rows = root ? root->Tables().GetTable<Seasonal_Elixir_Supply>() : nullptr;
  const Seasonal_Elixir_SupplyData* row = rows ? rows->GetData(level) : nullptr;
  return row ? row->elixir_count() : 0;
}

}  // namespace

engine::Transform* InGameSeasonalSupplyNPC::Anchor() { return uiTrans ? uiTrans.Get() : transform(); }

void InGameSeasonalSupplyNPC::LoadUI(std::function<void()> done) {
  engine::Ref<InGameSeasonalSupplyNPC> self(this);
  // The done callback runs before the figure is looked up, so the caller gets its report even when
  // the figure is gone by then; Init runs only while it still exists.
  auto join = SeasonalLoadJoin::Make([self, done = std::move(done)] {
    if (done) done();
    if (InGameSeasonalSupplyNPC* npc = self.Get()) npc->Init();
  });
  const int type = supplyType;
  LoadSeasonalWidget<InGameSeasonalBubbleBtn>(this, *join, [type](InGameSeasonalSupplyNPC* npc, InGameSeasonalBubbleBtn* ui) {
    npc->bubbleBtn = ui;
    ui->Init(npc->Anchor(), type);
    engine::Ref<InGameSeasonalSupplyNPC> owner(npc);
    ui->clickAction = [owner] {
      if (InGameSeasonalSupplyNPC* n = owner.Get()) n->OnClickBubble();
    };
  });
  if (supplyType == Elixir)
    LoadSeasonalWidget<InGameCooldownUI>(this, *join, [](InGameSeasonalSupplyNPC* npc, InGameCooldownUI* ui) {
      npc->timeUI = ui;
      ui->InitSeasonalSupply();
      ui->Init(npc->Anchor());
      ui->gameObject()->SetActive(false);
    });
  join->Close();
}

void InGameSeasonalSupplyNPC::Init() {
  // Without this, a second Init would leave the old subscriptions running beside the new ones.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (root->SeasonalSystem().IsActiveSupply(static_cast<SeasonalSystem::SupplyType>(supplyType)))
    InitOpen();
  else
    InitClose();
}

void InGameSeasonalSupplyNPC::ShowSelf(bool value) {
  // The widgets hang under the widget roots: they are shown and hidden with the figure.
  gameObject()->SetActive(value);
  // Only hiding reaches the widgets. After ShowSelf(true) the caller still has to choose which of
  // them to show, as the callbacks in InitOpen do.
  if (!value) {
    KrUtility::SetActiveCheck(bubbleBtn, false);
    KrUtility::SetActiveCheck(timeUI, false);
  }
}

void InGameSeasonalSupplyNPC::InitClose() {
  ShowSelf(false);
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem& seasonal = root->SeasonalSystem();
  const auto& active = supplyType == Gold ? seasonal.IsActiveGoldSupply : seasonal.IsActiveElixirSupply;
  engine::Ref<InGameSeasonalSupplyNPC> self(this);
  // Skip(1) drops the first value delivered, so the callback acts on a later change to true; the
  // state at the start was already read by Init.
  active.AsObservable()
      .Skip(1)
      .Subscribe([self](bool on) {
        InGameSeasonalSupplyNPC* npc = self.Get();
        if (!npc || !on) return;
        // Cleared before InitOpen, since InitOpen adds to this same group and a later Clear would
        // drop its new subscriptions too. From here on only the local npc is used, not the capture
        // of the subscription just dropped.
        npc->disposables.Clear();
        npc->InitOpen();
      })
      .AddTo(disposables);
}

void InGameSeasonalSupplyNPC::InitOpen() {
  GameRoot* root = GameRoot::GetInstance();
  SeasonalSystem& seasonal = root->SeasonalSystem();
  SeasonalStageData* stage = StageRecord(root);
  engine::Ref<InGameSeasonalSupplyNPC> self(this);
  if (supplyType == Gold) {
    if (stage && stage->goldSupplyData)
      stage->goldSupplyData->isWait
          .Subscribe([self](bool wait) {
            InGameSeasonalSupplyNPC* npc = self.Get();
            if (!npc) return;
            npc->ShowSelf(wait);
            // Needed when wait is true, where ShowSelf brings back the figure but not its bubble.
            KrUtility::SetActiveCheck(npc->bubbleBtn, wait);
          })
          .AddTo(disposables);
    seasonal.goldSupplyReward
        .Subscribe([self](const engine::BigInteger& reward) {
          InGameSeasonalSupplyNPC* npc = self.Get();
          if (npc && npc->bubbleBtn) npc->bubbleBtn->SetValue(KrUtility::CalculateMoneyToShortString(reward));
        })
        .AddTo(disposables);
    return;
  }

  ShowSelf(true);
  seasonal.isReadyElixirSupply
      .Subscribe([self](bool ready) {
        InGameSeasonalSupplyNPC* npc = self.Get();
        if (!npc) return;
        KrUtility::SetActiveCheck(npc->bubbleBtn, ready);
        KrUtility::SetActiveCheck(npc->timeUI, !ready);
        GameRoot* r = GameRoot::GetInstance();
        SeasonalStageData* s = StageRecord(r);
        // The count is written again as the bubble appears, from the level held at that moment: at
        // Level 3 it is the elixir_count of row 3. The subscription to Level below covers a change
        // while the bubble is already up.
        if (ready && npc->bubbleBtn && s && s->elixirSupplyData)
          npc->bubbleBtn->SetValue(ElixirCount(r, s->elixirSupplyData->Level.Value()));
      })
      .AddTo(disposables);
  if (stage && stage->elixirSupplyData)
    stage->elixirSupplyData->Level
        .Subscribe([self](int level) {
          InGameSeasonalSupplyNPC* npc = self.Get();
          if (npc && npc->bubbleBtn) npc->bubbleBtn->SetValue(ElixirCount(GameRoot::GetInstance(), level));
        })
        .AddTo(disposables);
  seasonal.elixirSupplyCooltime
      .Subscribe([self](int seconds) {
        InGameSeasonalSupplyNPC* npc = self.Get();
        if (npc && npc->timeUI) npc->timeUI->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables);
}

void InGameSeasonalSupplyNPC::OnClickBubble() {
  if (GameRoot* root = GameRoot::GetInstance())
    root->SeasonalSystem().OnClickSupply(static_cast<SeasonalSystem::SupplyType>(supplyType));
}

void InGameSeasonalSupplyNPC::OnDestroy() {
  // Goes first, so that no callback writes to a widget while it is being taken down.
  disposables.Clear();
  // The widgets hang under the widget roots, not under the figure.
  if (InGameSeasonalBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  if (InGameCooldownUI* label = timeUI.Get()) label->Destroy();
}

}  // namespace Kestrune
