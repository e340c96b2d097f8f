/*
 * Starts the review from the button and leaves the record to OnHideBefore, so that closing the
 * popup without a review counts as well.
 */
#include "ui/PopupReview.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "services/PluginSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupReview);
ENGINE_DEFINE_FIELDS(PopupReview) { fields.Add("ReviewBtn", &PopupReview::ReviewBtn); }

void PopupReview::Awake() {
  UIBase::Awake();
  engine::Ref<PopupReview> self(this);
  if (engine::Button* button = ReviewBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupReview* popup = self.Get()) popup->OnClickReview();
    });
}

void PopupReview::OnClickReview() {
  if (GameRoot* root = GameRoot::GetInstance()) root->PluginSystem().StartReview();
  // Outside the test for the game root, so the popup closes even when no review could be started.
  Hide();
}

void PopupReview::OnHideBefore() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UserData().SetRecordValue(Config::RecordKeys::OpenReviewPopup, 1);
  UIBase::OnHideBefore();
}

}  // namespace Kestrune
