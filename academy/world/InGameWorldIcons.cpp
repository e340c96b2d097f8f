// The small world widgets: the legendary manager's gem bubble, the magic tree's box, the marketing icon over a
// head, and the markers with no behaviour of their own.

#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameBubbleNoBed.h"
#include "academy/world/InGameFingerUI.h"
#include "academy/world/InGameHeadFloatingIcon.h"
#include "academy/world/InGameImagineCatUI.h"
#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "academy/world/InGameMagicTreeBox.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameLegendManagerBubbleBtn);
ENGINE_REGISTER_COMPONENT(InGameMagicTreeBox);
ENGINE_REGISTER_COMPONENT(InGameHeadFloatingIcon);
ENGINE_REGISTER_COMPONENT(InGameBubbleNoBed);
ENGINE_REGISTER_COMPONENT(InGameFingerUI);
ENGINE_REGISTER_COMPONENT(InGameImagineCatUI);
ENGINE_DEFINE_FIELDS(InGameLegendManagerBubbleBtn) {
  fields.Add("btn", &InGameLegendManagerBubbleBtn::btn).Add("amountText", &InGameLegendManagerBubbleBtn::amountText);
}
ENGINE_DEFINE_FIELDS(InGameMagicTreeBox) {
  fields.Add("boxBtn", &InGameMagicTreeBox::boxBtn).Add("rootObj", &InGameMagicTreeBox::rootObj);
}
ENGINE_DEFINE_FIELDS(InGameHeadFloatingIcon) { fields.Add("marketingIcon", &InGameHeadFloatingIcon::marketingIcon); }

// ---- The legendary manager's gem bubble

void InGameLegendManagerBubbleBtn::Awake() {
  InGameFloatingUI::Awake();
  // The listener keeps a reference rather than a bare pointer and looks the bubble up at each
  // click, so a click that finds it gone does nothing.
  engine::Ref<InGameLegendManagerBubbleBtn> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      InGameLegendManagerBubbleBtn* bubble = self.Get();
      // The action is copied before the call, so it may replace or clear clickAction, or end the
      // bubble, without destroying the function that is running.
      if (auto action = bubble ? bubble->clickAction : nullptr) action();
    });
}

void InGameLegendManagerBubbleBtn::OnDestroy() {
  // Teardown runs in the reverse order of Awake: the bubble's own subscriptions end first, while
  // the base part is still intact.
  disposables.Clear();
  InGameFloatingUI::OnDestroy();
}

void InGameLegendManagerBubbleBtn::SetGemText(int amount) {
  // GemTextKey selects a localized pattern into which the amount is put; without a text component
  // nothing is looked up.
  if (engine::Text* text = amountText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), GemTextKey, amount));
}

// ---- The magic tree's box

void InGameMagicTreeBox::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameMagicTreeBox> self(this);
  if (engine::Button* button = boxBtn.Get())
    button->onClick().AddListener([self] {
      if (InGameMagicTreeBox* box = self.Get()) box->OnClickBox();
    });
  // Hides rootObj while the tutorial runs and shows it otherwise. Unlike the click listener, this
  // callback holds a bare this, so the Clear in OnDestroy is what keeps it from outliving the box.
  // Without a root nothing is subscribed and rootObj stays as the scene has it.
  if (GameRoot* root = GameRoot::GetInstance())
    root->TutorialSystem()
        .isRunTutorial.Subscribe([this](const bool& running) { KrUtility::SetActiveCheck(rootObj, !running); })
        .AddTo(disposables_);
}

void InGameMagicTreeBox::OnDestroy() {
  disposables_.Clear();
  InGameFloatingUI::OnDestroy();
}

void InGameMagicTreeBox::OnClickBox() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupMagicTree>();
}

// ---- The marketing icon over a head

void InGameHeadFloatingIcon::Awake() {
  InGameFloatingUI::Awake();
  const engine::Vector3 at = transform()->localPosition();
  // Parks the icon far from its parent's origin until other code gives it a place. The depth is
  // read first and kept.
  transform()->SetLocalPosition(engine::Vector3(-999, -999, at.z));
}

void InGameHeadFloatingIcon::Init(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  const GameRoot* root = GameRoot::GetInstance();
  // The conditional yields a temporary, which the const reference keeps alive to the end of the
  // method; the record read from it below depends on that.
  const auto& main = root ? root->UserData().mainData : nullptr;
  const MarketingData* record = main && main->StageData ? main->StageData->MarketingData.get() : nullptr;
  Config* config = Config::Instance();
  engine::SpriteRenderer* renderer = marketingIcon.Get();
  // When one of the three is missing, the renderer keeps the sprite it already has.
  if (!record || !config || !renderer) return;
  // The applied index completes the image name, and it is read just this once: a later change of
  // the index does not show until Init runs again.
  renderer->SetSprite(config->GetAtlasImg("dynamic", engine::CompositeFormatter::Format(IconFormat, record->applyIndex)));
}

}  // namespace Kestrune
