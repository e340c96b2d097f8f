/*
 * Covers the screen while a scene or stage loads and runs follow-up work once the cover is gone.
 * Show makes the cover opaque and drops older callbacks; Hide stores a callback and either
 * finishes at once or leaves the fade to Update. Both ways end in Deactivate and then
 * RunHideCallbacks. ShowTip and ShowProgress belong after Show, because showing hides the tip and
 * enabling hides the progress bar. LoadingNextStage adds the texts of the stage at CurStageIdx.
 */
#include "game/Loading.h"

#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(Loading);
ENGINE_REGISTER_COMPONENT(LoadingBasic);
ENGINE_REGISTER_COMPONENT(LoadingNextStage);
ENGINE_REGISTER_COMPONENT(LoadingSeasonal);
ENGINE_REGISTER_COMPONENT(LoadingRenovate);
ENGINE_REGISTER_COMPONENT(PageEventLoading);

ENGINE_DEFINE_FIELDS(Loading) {
  fields.Add("group", &Loading::group)
      .Add("FullScreen", &Loading::FullScreen)
      .Add("Spinner", &Loading::Spinner)
      .Add("hideTime", &Loading::hideTime)
      .Add("hideHoldTime", &Loading::hideHoldTime)
      .Add("BeforeShopImg", &Loading::BeforeShopImg)
      .Add("AfterShopImg", &Loading::AfterShopImg)
      .Add("BeforeShopName", &Loading::BeforeShopName)
      .Add("AfterShopName", &Loading::AfterShopName)
      .Add("TipText", &Loading::TipText)
      .Add("refreshStringList", &Loading::refreshStringList)
      .Add("instSprite", &Loading::instSprite)
      .Add("progressRoot", &Loading::progressRoot)
      .Add("progressSlider", &Loading::progressSlider)
      .Add("progressText", &Loading::progressText)
      .Add("msgPopup", &Loading::msgPopup);
}
ENGINE_DEFINE_FIELDS(LoadingNextStage) {
  fields.Add("stageText", &LoadingNextStage::stageText).Add("descText", &LoadingNextStage::descText);
}
ENGINE_DEFINE_FIELDS(LoadingSeasonal) { fields.Add("descText", &LoadingSeasonal::descText); }

namespace {
Kestrune::UISystem* Screens() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->UISystem() : nullptr;
}
}  // namespace

Loading::Loading() { uiType = UIBaseType::Top; }

Loading::~Loading() = default;

void Loading::Awake() {
  UIBase::Awake();
  if (Kestrune::UISystem* screens = Screens()) {
    screens->AddLocalizeRefresh(this);
    // Remembered so that OnDestroy only takes back a registration that was really made.
    registered_ = true;
  }
}

void Loading::OnEnable() {
  UIBase::OnEnable();
  ShowProgress(false);
  KrUtility::SetActiveCheck(msgPopup.Get(), false);
}

void Loading::OnDestroy() {
  if (registered_)
    if (Kestrune::UISystem* screens = Screens()) screens->RemoveLocalizeRefresh(this);
  registered_ = false;
  UIBase::OnDestroy();
}

void Loading::Show(bool worldTranslate) {
  // A fade under way stops, and the callbacks of the hides it served are dropped: whoever shows the cover
  // again owns what follows, and a later hide runs its own callback.
  hideAni = false;
  deletaTime = 0;
  HideCallback = nullptr;
  pendingCallbacks_.clear();
  gameObject()->SetActive(true);
  KrUtility::SetActiveCheck(FullScreen.Get(), worldTranslate);
  KrUtility::SetActiveCheck(Spinner.Get(), !worldTranslate);
  // A fade or LockScreen() leaves the group almost transparent, so the alpha is restored here.
  SetAlpha(1);
  if (engine::Text* tip = TipText.Get()) KrUtility::SetActiveCheck(tip->gameObject(), false);
}

void Loading::Hide(bool Immediately, std::function<void()> action) {
  // A hide asked before the earlier one has finished: the earlier callback still runs, first.
  if (HideCallback) pendingCallbacks_.push_back(std::move(HideCallback));
  HideCallback = std::move(action);
  if (Immediately) {
    // The cover goes down before the callbacks run, so a callback may call Show() and keep it up.
    Deactivate();
    RunHideCallbacks();
  } else {
    hideAni = true;
  }
  // A cover already out of sight has nothing to fade, so its callbacks run now. After an immediate
  // hide this does not repeat the ones run above, because RunHideCallbacks() takes them out before
  // calling them.
  if (!gameObject()->activeInHierarchy()) {
    hideAni = false;
    RunHideCallbacks();
  }
  deletaTime = 0;
}

void Loading::Update() {
  if (!hideAni) return;
  // The alpha counts from the start of the hide, not from the end of the hold. With hideTime 1 and
  // hideHoldTime 0.2 nothing changes up to 0.2, at 0.25 the alpha is 0.75, and at 1 the hide ends.
  if (deletaTime > hideHoldTime) {
    // Tested before the division below, so a hideTime of 0 ends the hide instead of dividing by
    // zero.
    if (deletaTime >= hideTime) {
      hideAni = false;
      Deactivate();
      RunHideCallbacks();
      // Leaves deletaTime alone, since a callback may have started a new hide.
      return;
    }
    SetAlpha(1 - deletaTime / hideTime);
  }
  deletaTime += engine::Time::deltaTime();
}

void Loading::LockScreen() {
  gameObject()->SetActive(true);
  KrUtility::SetActiveCheck(FullScreen.Get(), true);
  KrUtility::SetActiveCheck(Spinner.Get(), false);
  SetAlpha(0.001f);
}

void Loading::ShowTip(const std::string& key) {
  engine::Text* tip = TipText.Get();
  if (!tip) return;
  KrUtility::SetActiveCheck(tip->gameObject(), true);
  tip->SetText(LocalizeExtension::GetString(Config::Localize(), key));
}

void Loading::ShowProgress(bool show) {
  if (!progressRoot) return;
  KrUtility::SetActiveCheck(progressRoot.Get(), show);
  if (engine::Slider* slider = progressSlider.Get()) {
    // SetProgressValue() passes fractions, hence a maximum of 1; the bar restarts at 0 whether it
    // is shown or hidden.
    slider->SetMaxValue(1);
    slider->SetValue(0);
  }
}

void Loading::SetProgressValue(int64_t value) {
  if (!progressRoot) return;
  // Without a maximum there is nothing to fill yet (and no division by zero).
  const float fraction = progressMax > 0 ? static_cast<float>(value) / static_cast<float>(progressMax) : 0.0f;
  engine::Slider* slider = progressSlider.Get();
  if (slider) slider->SetValue(fraction);
  // Reading the slider back keeps the number in step with the bar. The cast below cuts off
  // decimals: 2 of 3 shows 66.
  const float shown = slider ? slider->value() : fraction;
  if (engine::Text* text = progressText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_ccd_loading_bar_desc",
                                               static_cast<int>(shown * 100)));
}

void Loading::RefreshText() {
  for (const auto& item : refreshStringList)
    if (auto* refresh = dynamic_cast<ILocalizeRefresh*>(item.Get())) refresh->RefreshText();
}

void Loading::SetAlpha(float alpha) {
  if (engine::CanvasGroup* canvasGroup = group.Get()) canvasGroup->SetAlpha(alpha);
}

void Loading::Deactivate() {
  hideAni = false;
  gameObject()->SetActive(false);
}

void Loading::RunHideCallbacks() {
  // Taken into a local list first, because a callback may call Show() or Hide(), which change
  // these members.
  std::vector<std::function<void()>> callbacks = std::move(pendingCallbacks_);
  pendingCallbacks_.clear();
  // The newest callback goes last: three hides asked during one fade with a, b and c run a, b, c.
  if (HideCallback) callbacks.push_back(std::move(HideCallback));
  // A moved-from std::function has no guaranteed state, and Hide() tests this member.
  HideCallback = nullptr;
  for (auto& callback : callbacks) callback();
}

void LoadingNextStage::Show(bool worldTranslate) {
  Loading::Show(worldTranslate);
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = Tables::Instance();
  const Stage_Info* info = tables ? tables->GetTable<Stage_Info>() : nullptr;
  // A missing table, root or row ends in null, and the texts then stay as they were. On a stage
  // move the index is already the coming stage, since InGameSystem sets it before StartGame.
  const Stage_InfoData* row = info && root ? info->GetData(root->UserData().mainData->CurStageIdx) : nullptr;
  if (!row) return;
  const Kestrune::Localize* texts = Config::Localize();
  if (engine::Text* stage = stageText.Get())
    stage->SetText(LocalizeExtension::GetFormat(texts, "str_stage_loading", LocalizeExtension::GetString(texts, row->name())));
  if (engine::Text* desc = descText.Get()) desc->SetText(LocalizeExtension::GetString(texts, row->desc()));
}

}  // namespace Kestrune
