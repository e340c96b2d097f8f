/*
 * Shows the saved gems of a piggy bank as a gauge and opens the bank's page on a tap. Awake wires
 * only the tap, so the gauge stays unbound until Subscribe is called from outside. The level
 * handler sets maxGem_, which each gauge update reads for its text and full mark.
 */
#include "ui/HudPiggyBankButton.h"

#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PagePiggyBank.h"
#include "progression/PiggyBankSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudPiggyBankButton);
ENGINE_DEFINE_FIELDS(HudPiggyBankButton) {
  fields.Add("openBtn", &HudPiggyBankButton::openBtn)
      .Add("fullObject", &HudPiggyBankButton::fullObject)
      .Add("gemSlider", &HudPiggyBankButton::gemSlider)
      .Add("gemSliderText", &HudPiggyBankButton::gemSliderText);
}

void HudPiggyBankButton::Awake() {
  if (engine::Button* open = openBtn.Get())
    open->onClick().AddListener([] {
      if (GameRoot* root = GameRoot::GetInstance())
        root->UISystem().OpenUI<PagePiggyBank>(
            [](PagePiggyBank* page) { page->openLocation = InAppPurchaseLocation::hud; });
    });
}

void HudPiggyBankButton::Subscribe() {
  // Lets Subscribe be called again without doubling the handlers, and unbinds the old bank even
  // when no new one is found.
  Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !root->UserData().mainData) return;
  std::shared_ptr<PiggyBankData> bank = root->UserData().mainData->PiggyBankData;
  if (!bank) return;
  engine::Ref<HudPiggyBankButton> self(this);
  auto onLevel = [self, bank](int level) {
    HudPiggyBankButton* button = self.Get();
    if (!button) return;
    GameRoot* r = GameRoot::GetInstance();
    button->maxGem_ = r ? r->PiggyBankSystem().GetToTargetGem(level) : -1;
    if (engine::Slider* slider = button->gemSlider.Get()) slider->SetMaxValue(static_cast<float>(button->maxGem_));
    // The saved count has not changed, but the text and the full mark depend on the new target.
    button->UpdateGauge(bank->saveGemProp.Value());
  };
  bank->levelProp.Subscribe(onLevel).AddTo(disposables);
  bank->saveGemProp.Subscribe([self](int saved) {
    if (HudPiggyBankButton* button = self.Get()) button->UpdateGauge(saved);
  }).AddTo(disposables);
  // Fills the gauge at once, without relying on the subscriptions to report the current values.
  onLevel(bank->levelProp.Value());
}

void HudPiggyBankButton::UpdateGauge(int saved) {
  if (engine::Slider* slider = gemSlider.Get()) slider->SetValue(static_cast<float>(saved));
  if (engine::Text* text = gemSliderText.Get()) text->SetText(engine::CompositeFormatter::Format("{0}/{1}", saved, maxGem_));
  // With a target of 500 the mark is hidden at 499 and shown at 500 and above.
  KrUtility::SetActiveCheck(fullObject, saved >= maxGem_);
}

}  // namespace Kestrune
