#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class SpriteAtlas;
class Text;
}  // namespace engine

namespace Kestrune {

// One app of the cross-promotion page: its caption, icon and background, the button that opens its invite
// link, and the reward marker shown until the app has been rewarded. Back in the game after its link was
// opened, the cell runs its reward action.
class CrossPromotionComponent : public engine::Behaviour {
  ENGINE_TYPE(CrossPromotionComponent, engine::Behaviour)
  ENGINE_FIELDS(CrossPromotionComponent)

 public:
  engine::Ref<engine::Text> tmpTextDesc;
  engine::Ref<engine::Text> textDesc;
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Image> imgBG;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::GameObject> objReward;
  engine::Ref<engine::Image> rewardIcon;
  std::string url;
  bool isReward = false;
  bool openUrl = false;
  std::function<void()> OnReward;

  // Fills the cell from row `idx` of CrossPromotionInfo, its sprites from `atlas` (none without one).
  void Set(int idx, engine::SpriteAtlas* atlas, bool reward, const std::string& channel, const std::string& appName,
           std::function<void()> onReward);
  // origin "/" template "?af_xp=custom&pid=Cross_Promotion&c=" channel "&af_og_title=" the escaped app name;
  // a row without a link base gets no link.
  void GenerateUserInviteLink(const std::string& origin, const std::string& templete_id, const std::string& channel,
                              const std::string& app_name);
  void SetRewardIcon(engine::Sprite* sprite);
  void OnClick();
  // The game is back in front (paused false): the reward of an opened link, once.
  void OnApplicationPause(bool paused);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override;

 private:
  int rowIdx_ = -1;
  int pauseListener_ = -1;
  std::shared_ptr<engine::Sprite> iconSprite_;
  std::shared_ptr<engine::Sprite> bgSprite_;
};

// Whether an app is on the phone. The desktop has no package manager: the stand-in answers from the package ids
// a test puts in `installed` (none in the shipped game).
namespace AppInstaller {
inline std::set<std::string> installed;
bool IsAppInstalled(const std::string& packageId);
bool CheckAndroidAppInstalled(const std::string& packageId);
}  // namespace AppInstaller

// A sound step that the page's animations fire.
class PlaySoundAnimationKey_CP : public engine::Behaviour {
  ENGINE_TYPE(PlaySoundAnimationKey_CP, engine::Behaviour)

 public:
  void PlaySound(const std::string& key);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
