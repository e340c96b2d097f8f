/*
 * Shows one stage as open or locked and moves the player between stages on a tap. Set stores the
 * stage number and works out isOpen and isUnlock, which OnClick uses later, so Set must come
 * first. An open row follows the fame through a subscription, while a locked row shows the fame at
 * the time of Set. A tap on the next locked stage goes through GoNextStage, which logs, saves,
 * changes CurStageIdx and then starts the stage.
 */
#include "academy/screens/ItemStageUpgrade.h"

#include <string>

#include "academy/screens/PopupHelpinfoFame.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PassSystem.h"
#include "services/ABTestSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStageUpgrade);
ENGINE_DEFINE_FIELDS(ItemStageUpgrade) {
  fields.Add("nameText", &ItemStageUpgrade::nameText)
      .Add("btn", &ItemStageUpgrade::btn)
      .Add("anim", &ItemStageUpgrade::anim)
      .Add("lockObj", &ItemStageUpgrade::lockObj)
      .Add("lockFameText", &ItemStageUpgrade::lockFameText)
      .Add("fameEnoughObj", &ItemStageUpgrade::fameEnoughObj)
      .Add("fameNotEnoughObj", &ItemStageUpgrade::fameNotEnoughObj)
      .Add("openObj", &ItemStageUpgrade::openObj)
      .Add("stageIcon", &ItemStageUpgrade::stageIcon)
      .Add("curFameRoot", &ItemStageUpgrade::curFameRoot)
      .Add("curFameText", &ItemStageUpgrade::curFameText)
      .Add("nowObj", &ItemStageUpgrade::nowObj)
      .Add("clearObj", &ItemStageUpgrade::clearObj)
      .Add("fingerObj", &ItemStageUpgrade::fingerObj)
      .Add("stage", &ItemStageUpgrade::stage);
}

namespace {

const Stage_InfoData* StageRow(int stage) {
  const Tables* tables = Tables::Instance();
  const Stage_Info* info = tables ? tables->GetTable<Stage_Info>() : nullptr;
  return info ? info->GetData(stage) : nullptr;
}

UserDataMain* Main() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().mainData.get() : nullptr;
}

StageData* CurrentStage() {
  UserDataMain* main = Main();
  return main ? main->StageData.get() : nullptr;
}

int CurStageIdx() {
  const UserDataMain* main = Main();
  return main ? main->CurStageIdx : 0;
}

int CurrentFame() {
  const StageData* stage = CurrentStage();
  return stage ? stage->FamePoint.Value() : 0;
}

// The fame needed to enter the stage from the one before it, by the player's group of the stage test.
int NeededFame(const Stage_InfoData& row) {
  GameRoot* root = GameRoot::GetInstance();
  // Without a game root the need falls back to need_point.
  const bool groupB = root && root->ABTestSystem().CheckABTest(ABTestSystem::ABTest::abtest_stage, false) == 1;
  return groupB ? row.need_point_AB() : row.need_point();
}

std::string Ratio(int have, int need) { return std::to_string(have) + "/" + std::to_string(need); }

void Show(const engine::Ref<engine::GameObject>& obj, bool on) { KrUtility::SetActiveCheck(obj.Get(), on); }

}  // namespace

void ItemStageUpgrade::Awake() {
  engine::Ref<ItemStageUpgrade> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (ItemStageUpgrade* row = self.Get()) row->OnClick();
    });
}

// The subscription is made in Set alone, so a row disabled and enabled again follows the fame from
// its next Set.
void ItemStageUpgrade::OnDisable() { disposables.Clear(); }

void ItemStageUpgrade::OnDestroy() { disposables.Clear(); }

void ItemStageUpgrade::Set(int stageIdx) {
  disposables.Clear();
  stage = stageIdx;
  Show(fingerObj, false);
  const Stage_InfoData* row = StageRow(stage);
  // A stage number without a table row hides the whole entry; a later Set with a valid stage shows
  // it again.
  if (!row) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  KrUtility::SetActiveCheck(gameObject(), true);

  StageData* data = CurrentStage();
  // Open is judged by the stage data's StageIdx, while now and next are judged by CurStageIdx.
  // Without stage data nothing is open, so data is not null inside the open branch.
  isOpen = data && stage <= data->StageIdx;
  Show(lockObj, !isOpen);
  Show(openObj, isOpen);
  RefreshText();
  if (Config* config = Config::Instance()) {
    const auto sprite = config->GetIconImg(engine::CompositeFormatter::Format(ThumbnailFormat, stage));
    for (const auto& icon : stageIcon)
      if (engine::Image* image = icon.Get()) image->SetSprite(sprite.get());
  }

  engine::Animator* animator = anim.Get();
  if (isOpen) {
    if (animator) animator->Play("Show", 0, 0.0f);
    isNow = stage == CurStageIdx();
    if (animator) animator->SetBool("here", isNow);
    Show(nowObj, isNow);
    Show(clearObj, !isNow);
    Show(curFameRoot, isNow);
    const int maxFame = row->max_reputation();
    // The callback takes copies of the label Ref and the maximum, so it needs neither this row nor
    // the table row when the fame changes.
    engine::Ref<engine::Text> text = curFameText;
    data->FamePoint
        .Subscribe([text, maxFame](const int& fame) {
          if (engine::Text* t = text.Get()) t->SetText(Ratio(fame, maxFame));
        })
        .AddTo(disposables);
  } else {
    if (animator) animator->Play("Locked", 0, 0.0f);
    // With the player on stage 2 with 150 fame, a need of 200 shows 150/200 on stage 3. A locked
    // stage 4 counts 0 whatever the player has, because fame only opens the next stage.
    const int counted = stage == CurStageIdx() + 1 ? CurrentFame() : 0;
    const int needed = NeededFame(*row);
    if (engine::Text* text = lockFameText.Get()) text->SetText(Ratio(counted, needed));
    isEnoughFame = counted >= needed;
    Show(fameEnoughObj, isEnoughFame);
    Show(fameNotEnoughObj, !isEnoughFame);
    isUnlock = isEnoughFame;
  }
  // The next-stage test is needed beside isUnlock because a need of 0 would make a farther stage
  // count as enough too.
  Show(fingerObj, isUnlock && stage == CurStageIdx() + 1);
}

// Writes the names only, from the stored stage, so it can run again without touching the lock, the
// fame or the subscription. A stage without a table row keeps its old names.
void ItemStageUpgrade::RefreshText() {
  const Stage_InfoData* row = StageRow(stage);
  if (!row) return;
  const Localize* texts = Config::Localize();
  const std::string name =
      LocalizeExtension::GetFormat(texts, NameFormatKey, row->index(), LocalizeExtension::GetString(texts, row->name()));
  for (const auto& label : nameText)
    if (engine::Text* t = label.Get()) t->SetText(name);
}

// A negative stage answers with a toast, and the current or an earlier stage ignores the tap. A
// later stage that is open is moved to directly; a locked one is entered through its fame or opens
// the fame help.
void ItemStageUpgrade::OnClick() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (stage < 0) {
    root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
      if (toast) toast->ShowKey(NextUpdateKey);
    });
    return;
  }
  if (stage <= CurStageIdx()) return;
  if (!isOpen) {
    if (isUnlock && stage == CurStageIdx() + 1) {
      // The fame is asked again: the row was set when the page opened.
      const Stage_InfoData* row = StageRow(stage);
      // Fame that no longer meets the need falls through to the help popup.
      if (row && CurrentFame() >= NeededFame(*row)) {
        GoNextStage();
        return;
      }
    }
    root->UISystem().OpenUI<PopupHelpinfoFame>();
    return;
  }
  root->InGameSystem().MoveGameStage(stage);
}

void ItemStageUpgrade::GoNextStage() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataMain* main = Main();
  StageData* data = CurrentStage();
  // Only the stage after the current one is entered, so no stage is skipped.
  if (!root || !main || !data || stage != main->CurStageIdx + 1) return;
  // The log reads CurStageIdx as the cleared stage, so it must run before the number moves on:
  // going from 3 to 4 logs 3.
  SendStageClearLog();
  data->SaveStudent(true);
  main->CurStageIdx = stage;
  // Comes last, when CurStageIdx already names the new stage and the old one is saved.
  root->InGameSystem().NextGameStage(false, true);
}

void ItemStageUpgrade::SendStageClearLog() {
  GameRoot* root = GameRoot::GetInstance();
  const StageData* data = CurrentStage();
  if (!root || !data) return;
  // The "lv" entry carries the fame points and "pass" the rank from the pass system.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_stage_clear",
                            {{"stage", static_cast<int64_t>(CurStageIdx())},
                             {"time", static_cast<int64_t>(data->StagePlayTime())},
                             {"pass", static_cast<int64_t>(root->PassSystem().rankProp.Value())},
                             {"lv", static_cast<int64_t>(data->FamePoint.Value())}});
  ProjectUtility::SendMarketingLogByStageClear();
}

}  // namespace Kestrune
