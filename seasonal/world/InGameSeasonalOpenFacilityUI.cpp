/*
 * Fills the open panel of a closed facility and keeps its button in step with the seasonal money.
 * Init stores the name key, price and tap callback, then draws them. While the panel is enabled,
 * Watch listens to the money and CheckButton compares it with the price; disabling ends both that
 * and the language refresh. The panel spends nothing itself: a tap only runs the callback.
 */
#include "seasonal/world/InGameSeasonalOpenFacilityUI.h"

#include <utility>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalOpenFacilityUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalOpenFacilityUI) {
  fields.Add("priceText", &InGameSeasonalOpenFacilityUI::priceText)
      .Add("nameText", &InGameSeasonalOpenFacilityUI::nameText)
      .Add("openBtn", &InGameSeasonalOpenFacilityUI::openBtn)
      .Add("iconImg", &InGameSeasonalOpenFacilityUI::iconImg);
}

namespace {

// The pointer is borrowed from the user data and may be null, so callers fetch it again on each
// use.
SeasonalStageData* StageRecord() {
  GameRoot* root = GameRoot::GetInstance();
  const auto& data = root ? root->UserData().seasonalData : nullptr;
  return data ? data->StageData.get() : nullptr;
}

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

}  // namespace

void InGameSeasonalOpenFacilityUI::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameSeasonalOpenFacilityUI> self(this);
  // The listener is added once and reads `onClick` at the moment of the tap, so Init may set or
  // replace the callback later.
  if (engine::Button* button = openBtn.Get())
    button->onClick().AddListener([self] {
      if (InGameSeasonalOpenFacilityUI* panel = self.Get())
        if (panel->onClick) panel->onClick();
    });
}

void InGameSeasonalOpenFacilityUI::Init(engine::Transform* parent, int index, const std::string& key,
                                        const engine::BigInteger& cost, std::function<void()> onClickCB) {
  InGameFloatingUI::Init(parent);
  // These fields must be set before RefreshText and CheckButton below, which read them.
  nameKey = key;
  price = cost;
  onClick = std::move(onClickCB);
  if (engine::Image* icon = iconImg.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetAtlasImg(IconAtlas, engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}", index)).get());
  if (engine::Text* text = priceText.Get())
    text->SetText(price == 0 ? Localized(FreeKey) : KrUtility::CalculateMoneyToString(price));
  RefreshText();
  CheckButton();
}

void InGameSeasonalOpenFacilityUI::RefreshText() {
  if (engine::Text* text = nameText.Get()) text->SetText(Localized(nameKey));
  // Only the word for free depends on the language here; a price in figures keeps the text Init
  // gave it.
  if (price == 0)
    if (engine::Text* text = priceText.Get()) text->SetText(Localized(FreeKey));
}

void InGameSeasonalOpenFacilityUI::CheckButton() {
  engine::Button* button = openBtn.Get();
  if (!button) return;
  const SeasonalStageData* stage = StageRecord();
  // With a price of 500, money of 499 leaves the button off and 500 turns it on. Without a stage
  // record it stays off, even at price 0.
  button->SetInteractable(stage && stage->Money.Value() >= price);
}

void InGameSeasonalOpenFacilityUI::Watch() {
  // Clearing first keeps a single money subscription however often the panel is enabled.
  disposables.Clear();
  if (SeasonalStageData* stage = StageRecord()) {
    engine::Ref<InGameSeasonalOpenFacilityUI> self(this);
    stage->Money.Subscribe([self](const engine::BigInteger&) {
      if (InGameSeasonalOpenFacilityUI* panel = self.Get()) panel->CheckButton();
    }).AddTo(disposables);
  }
  // Covers the case without a stage record, where there is no subscription to set the button.
  CheckButton();
}

void InGameSeasonalOpenFacilityUI::OnEnable() {
  InGameFloatingUI::OnEnable();
  Watch();
  // The flag pairs each add with one remove. If there is no game root yet, it stays false and the
  // next enable tries again.
  if (GameRoot* root = GameRoot::GetInstance(); root && !registered_) {
    root->UISystem().AddLocalizeRefresh(this);
    registered_ = true;
  }
}

void InGameSeasonalOpenFacilityUI::OnDisable() {
  disposables.Clear();
  if (registered_) {
    registered_ = false;
    if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  }
  InGameFloatingUI::OnDisable();
}

void InGameSeasonalOpenFacilityUI::OnDestroy() {
  disposables.Clear();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
