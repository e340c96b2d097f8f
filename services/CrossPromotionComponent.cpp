/*
 * Runs a cross-promotion cell from its table row to its reward, answers whether an app counts as
 * installed, and plays sounds by key. Set fills the cell and builds its link; a click opens the
 * link and raises openUrl; the next return to the game lowers it and runs the reward action,
 * unless the cell is already rewarded. While the link is empty, clicks do nothing.
 */
#include "services/CrossPromotionComponent.h"

#include "core/sound/SoundPlayer.h"
#include "core/tables/CrossPromotionTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "core/util/UrlEscape.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CrossPromotionComponent);
ENGINE_DEFINE_FIELDS(CrossPromotionComponent) {
  fields.Add("tmpTextDesc", &CrossPromotionComponent::tmpTextDesc)
      .Add("textDesc", &CrossPromotionComponent::textDesc)
      .Add("imgIcon", &CrossPromotionComponent::imgIcon)
      .Add("imgBG", &CrossPromotionComponent::imgBG)
      .Add("btn", &CrossPromotionComponent::btn)
      .Add("objReward", &CrossPromotionComponent::objReward)
      .Add("rewardIcon", &CrossPromotionComponent::rewardIcon);
}

ENGINE_REGISTER_COMPONENT(PlaySoundAnimationKey_CP);

void CrossPromotionComponent::Awake() {
  // The listeners hold a Ref and check it on each call instead of capturing `this`, so they do
  // nothing once it no longer yields the cell.
  engine::Ref<CrossPromotionComponent> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (CrossPromotionComponent* cell = self.Get()) cell->OnClick();
    });
  pauseListener_ = engine::Application::PauseChanged().Connect([self](bool paused) {
    if (CrossPromotionComponent* cell = self.Get()) cell->OnApplicationPause(paused);
  });
}

void CrossPromotionComponent::OnDestroy() {
  // -1 stands for no connection, so a cell that never connected has nothing to undo.
  if (pauseListener_ >= 0) engine::Application::PauseChanged().Disconnect(pauseListener_);
  pauseListener_ = -1;
}

void CrossPromotionComponent::Set(int idx, engine::SpriteAtlas* atlas, bool reward, const std::string& channel,
                                  const std::string& appName, std::function<void()> onReward) {
  const Tables* tables = Tables::Instance();
  const CrossPromotionInfo* table = tables ? tables->GetTable<CrossPromotionInfo>() : nullptr;
  const CrossPromotionInfoData* row = table ? table->GetData(idx) : nullptr;
  // Without a row the cell stays as it was, including its link and reward action.
  if (!row) return;
  // Set before the link is built, as the warning about a missing link names this row.
  rowIdx_ = idx;
  const std::string caption = "Go to " + row->name();
  if (engine::Text* text = tmpTextDesc.Get()) text->SetText(caption);
  if (engine::Text* text = textDesc.Get()) text->SetText(caption);
  // The images get raw pointers, so the cell's members keep the sprites alive while they are
  // shown.
  iconSprite_ = atlas ? atlas->GetSprite(row->icon()) : nullptr;
  bgSprite_ = atlas ? atlas->GetSprite(row->img()) : nullptr;
  if (engine::Image* image = imgIcon.Get()) image->SetSprite(iconSprite_.get());
  if (engine::Image* image = imgBG.Get()) image->SetSprite(bgSprite_.get());
  KrUtility::SetActiveCheck(objReward.Get(), !reward);
  isReward = reward;
  OnReward = std::move(onReward);
  GenerateUserInviteLink(row->onelink(), row->onelink_id(), channel, appName);
}

void CrossPromotionComponent::GenerateUserInviteLink(const std::string& origin, const std::string& templete_id,
                                                     const std::string& channel, const std::string& app_name) {
  if (origin.empty()) {
    // The template id alone would make a non-empty address that leads nowhere.
    url.clear();
    engine::Log::Warning("CrossPromotionComponent: CrossPromotionInfo row {} has no invite link; its button opens "
                         "nothing",
                         rowIdx_);
    return;
  }
  // For example "base", "t1" and channel "ch" give
  // "base/t1?af_xp=custom&pid=Cross_Promotion&c=ch&af_og_title=" and then the escaped app name.
  url = origin + "/" + templete_id + "?af_xp=custom&pid=Cross_Promotion&c=" + channel +
        "&af_og_title=" + FormEscape(app_name);
}

void CrossPromotionComponent::SetRewardIcon(engine::Sprite* sprite) {
  // A null sprite keeps the icon that is already shown.
  if (!sprite) return;
  if (engine::Image* image = rewardIcon.Get()) image->SetSprite(sprite);
}

void CrossPromotionComponent::OnClick() {
  if (url.empty()) return;
  // Raised before the link opens, so the pause and return that follow find it set.
  openUrl = true;
  engine::Application::OpenURL(url);
}

void CrossPromotionComponent::OnApplicationPause(bool paused) {
  // Going to the background changes nothing, and neither does a return that no click led to.
  if (paused || !openUrl) return;
  // Cleared first: the reward fills this cell again.
  openUrl = false;
  if (!isReward && OnReward) {
    // Runs a copy: the action may call Set, which assigns OnReward and would destroy the function
    // while it runs.
    auto reward = OnReward;
    reward();
  }
}

// An empty id is never installed, even if the set holds one; other ids must match an entry
// exactly.
bool AppInstaller::IsAppInstalled(const std::string& packageId) {
  return !packageId.empty() && CheckAndroidAppInstalled(packageId);
}

bool AppInstaller::CheckAndroidAppInstalled(const std::string& packageId) { return installed.count(packageId) > 0; }

// An empty key or an absent sound player is silently skipped, so an animation can fire this
// without either.
void PlaySoundAnimationKey_CP::PlaySound(const std::string& key) {
  if (key.empty()) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(key);
}

}  // namespace Kestrune
