/*
 * Keeps a badge that tells what a class room's manager needs. Init binds the manager and class
 * data, watches the level, cards, potions and success rate, and runs CheckState once; each change
 * runs it again. CheckState shows the first case that applies: level-up possible, enough cards but
 * no level-up yet, then a low success rate. Until the manager content is open the badge shows
 * nothing and ignores taps.
 */
#include "academy/world/InGameManagerInfo.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupManagerInfo.h"
#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameManagerInfo);
ENGINE_DEFINE_FIELDS(InGameManagerInfo) {
  fields.Add("btn", &InGameManagerInfo::btn)
      .Add("silhouetteObj", &InGameManagerInfo::silhouetteObj)
      .Add("bubbleRoot", &InGameManagerInfo::bubbleRoot)
      .Add("levelUpArrowObj", &InGameManagerInfo::levelUpArrowObj)
      .Add("potionObj", &InGameManagerInfo::potionObj)
      .Add("percentRoot", &InGameManagerInfo::percentRoot)
      .Add("percentText", &InGameManagerInfo::percentText)
      .Add("percentImage", &InGameManagerInfo::percentImage);
}

namespace {
constexpr const char* kNotifyKey = "manager_successrate_notify";
}  // namespace

InGameManagerInfo::InGameManagerInfo()
    : colorCut{StageSupportManager::class_success_color_01, StageSupportManager::class_success_color_02,
               StageSupportManager::class_success_color_03} {}

void InGameManagerInfo::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameManagerInfo> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (InGameManagerInfo* badge = self.Get()) badge->OnClick();
    });
  const GameRoot* root = GameRoot::GetInstance();
  // Without a game root the tables are taken from their own instance, so the threshold can still
  // be read.
  const Tables* tables = root ? &root->Tables() : Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  if (const DefineData* row = define ? define->GetData(kNotifyKey) : nullptr)
    manager_successrate_notify = row->value();
  else
    engine::Log::Warning("InGameManagerInfo: the Define row \"{}\" is missing; it reads 0", kNotifyKey);
}

void InGameManagerInfo::OnDestroy() {
  disposables.Clear();
  coDisposables.Clear();
  InGameFloatingUI::OnDestroy();
}

void InGameManagerInfo::Init(engine::Transform* trans, std::shared_ptr<ManagerData> managerData,
                             std::shared_ptr<ClassData> classData) {
  InGameFloatingUI::Init(trans);
  mData = std::move(managerData);
  cData = std::move(classData);
  // Both groups are emptied first, so Init can bind the badge to another manager without the old
  // one's changes still reaching it.
  disposables.Clear();
  coDisposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) {
    isContentOpen = false;
    CheckState();
    return;
  }
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  isContentOpen = contents.IsOpen(ContentsOpenIndex::Manager);
  if (!isContentOpen) {
    // Waits for the content to open while the badge is already bound. The callback must set
    // isContentOpen before CheckState, which hides everything while the flag is false.
    contents.Subscribe(
        ContentsOpenIndex::Manager,
        [this] {
          isContentOpen = true;
          CheckState();
        },
        &coDisposables);
  }
  // Takes any value type, so one lambda serves all the watches; the value is ignored, as
  // CheckState reads everything afresh. It captures this directly, which holds only because
  // OnDestroy clears the groups.
  auto check = [this](const auto&) { CheckState(); };
  if (mData) {
    // Skip(1) drops the value delivered on subscribing. Otherwise CheckState would run once for
    // each watch during Init, instead of once at its end.
    mData->level.AsObservable().Skip(1).Subscribe(check).AddTo(disposables);
    mData->count.AsObservable().Skip(1).Subscribe(check).AddTo(disposables);
  }
  root->UserData().Potion.AsObservable().Skip(1).Subscribe(check).AddTo(disposables);
  if (cData) cData->successProp.AsObservable().Skip(1).Subscribe(check).AddTo(disposables);
  CheckState();
}

// The cuts run from high to low, and both outer ones are inclusive. With cuts of 80, 50 and 30, a
// rate of 80 gives 0, rates from 31 to 79 give 1, and 30 gives 2.
int InGameManagerInfo::RateTier(int rate, const std::array<int, 3>& cuts) {
  if (rate >= cuts[0]) return 0;
  if (rate <= cuts[2]) return 2;
  return 1;
}

// Sets all five parts on every call, so nothing is left over from the state shown before.
void InGameManagerInfo::ShowParts(bool silhouette, bool bubble, bool arrow, bool potion, bool percent) {
  KrUtility::SetActiveCheck(silhouetteObj, silhouette);
  KrUtility::SetActiveCheck(bubbleRoot, bubble);
  KrUtility::SetActiveCheck(levelUpArrowObj, arrow);
  KrUtility::SetActiveCheck(potionObj, potion);
  KrUtility::SetActiveCheck(percentRoot, percent);
}

void InGameManagerInfo::CheckState() {
  const GameRoot* root = GameRoot::GetInstance();
  // No upgrade row for the level is read as the last level: there is nothing to tell.
  const Manager_UpgradeData* row =
      root && mData ? root->ManagerSystem().GetManagerUpTd(mData->idx, mData->level.Value()) : nullptr;
  // A need_card of -1 is treated like a missing row. Past this check mData is not null, since a
  // row is only looked up with it; cData may still be null.
  if (!row || row->need_card() == -1 || !isContentOpen) {
    ShowParts(false, false, false, false, false);
    return;
  }
  // Level 0 means not hired yet. The silhouette is independent of the bubble, so each case below
  // passes it on.
  const bool silhouette = mData->level.Value() == 0;
  if (mData->CanLevelUp()) {
    ShowParts(silhouette, true, true, false, false);
    return;
  }
  // Reached only when CanLevelUp said no. With 10 cards needed, 12 in hand show the potion, while
  // 4 fall through to the success rate.
  if (mData->count.Value() >= row->need_card()) {
    ShowParts(silhouette, true, false, true, false);
    return;
  }
  // A rate not worked out yet (below 0) says nothing.
  const int rate = cData ? cData->successProp.Value() : -1;
  // The threshold itself still shows: with a threshold of 60, a rate of 60 appears and 61 does
  // not. No class data reads as -1 and leaves the bubble hidden.
  if (rate < 0 || rate > manager_successrate_notify) {
    ShowParts(silhouette, false, false, false, false);
    return;
  }
  ShowParts(silhouette, true, false, false, true);
  if (engine::Text* text = percentText.Get()) text->SetText(engine::CompositeFormatter::Format("{0}%", rate));
  const Config* config = Config::Instance();
  // RateTier returns 0, 1 or 2, so bgColorKey needs an entry for each of the three.
  if (engine::Image* image = percentImage.Get(); image && config)
    image->SetColor(config->GetImageColor(bgColorKey[static_cast<size_t>(RateTier(rate, colorCut))]));
}

void InGameManagerInfo::OnClick() {
  if (!isContentOpen || !mData) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The index is copied out, so the popup's callback depends on neither the badge nor its data.
  const int idx = mData->idx;
  root->UISystem().OpenUI<PopupManagerInfo>([idx](PopupManagerInfo* popup) { popup->Init(idx); });
}

}  // namespace Kestrune
