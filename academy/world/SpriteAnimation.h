#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Kestrune {

// Plays named flip-book animations (lists of sprites, each shown for its own time) on a world sprite renderer,
// or in UI mode on a screen image. It starts OnAwakePlayAniName whenever its object is enabled and advances one
// frame at most per update. A looping animation may break into "Idle_2" at its end (15 in 100), so that crowds
// of identical figures do not move in step.
class SpriteAnimation : public engine::Behaviour {
  ENGINE_TYPE(SpriteAnimation, engine::Behaviour)
  ENGINE_FIELDS(SpriteAnimation)

 public:
  // The animation the random switch plays, and its chance in 100 at each loop end.
  static constexpr const char* RandomAniName = "Idle_2";
  static constexpr int RandomAniChance = 15;

  // One frame.
  struct AniSpriteInfo {
    ENGINE_FIELDS(AniSpriteInfo)
   public:
    float frameTime = 0.1f;
    // End of this frame within its animation: the frame times up to and including this one (set by Init).
    float sectionTime = 0;
    std::shared_ptr<engine::Sprite> sprite;
    // When set, Init looks the sprite up by this name.
    std::string spriteName;
  };

  // One animation.
  struct AnimationInfo {
    ENGINE_FIELDS(AnimationInfo)
   public:
    std::string aniName = "idle";
    // Played when this animation ends without looping.
    std::string nextAniName;
    bool loop = true;
    // Where spriteName is looked up.
    Config::AtlasType atlasType = Config::AtlasType::Common;
    std::vector<AniSpriteInfo> list;
    // The sum of the frame times (set by Init).
    float TotalPlayTime = 0;
  };

  engine::Ref<engine::Transform> UINotiPosition;
  engine::Ref<engine::SpriteRenderer> srenderer;
  engine::Ref<engine::Image> uiImg;
  bool IsRandomPlayer = true;
  std::vector<AnimationInfo> infos;
  std::string OnAwakePlayAniName;
  int playListSpriteIdx = 0;
  // Time since the start of the current pass of the animation.
  float deltaTime = 0;
  float limitTime = 0;
  // Point into `infos`; Init and SetSprite keep them pointing at the same entries.
  AnimationInfo* curInfo = nullptr;
  AniSpriteInfo* curSpriteInfo = nullptr;
  bool isPlay = false;
  bool UIMode = false;
  bool UINativeSize = true;
  engine::Ref<engine::Animator> managerAni;
  // Each frame change while playing (not the first frame a Play shows).
  std::function<void(engine::Sprite*)> OnChangeSprite;

  // Section and total times; sprites named by spriteName from the stage or the common atlas.
  void Init();
  // Starts the first animation of that name. An unknown name only restarts the timing of what was showing.
  void Play(const std::string& aniName);
  // Advances by timeDelta. With OnLoopComplete, the end of the animation calls it and stops instead of looping
  // or chaining.
  void PlayFrame(float timeDelta, const std::function<void()>& OnLoopComplete = nullptr);

  std::string CurAniName() const;
  std::string GetFirstAniName() const;
  // The sum of the named animation's frame times; 0 when no animation has that name.
  float GetAniPlayTime(const std::string& aniName) const;
  // Appends one frame of 0.1 s per sprite to the named animation, then Init.
  void SetSprite(const std::string& aniName, const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
  // Shows the named animation's first frame and stops there.
  void StopFirstSprite(const std::string& aniName);
  void SetFever(bool value);
  void SetForceAniName(const std::string& aniName);
  void SetUIMode(bool value, engine::Image* img);
  // Plays "Show" on managerAni.
  void ShowAni();
  engine::SpriteRenderer* GetSpriteRenderer() const { return srenderer.Get(); }
  // Waits half a second of real time, then calls back.
  engine::Routine WaitOneFrame(std::function<void()> callback);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  uint8_t FrameCalls() const override { return kCallUpdate; }

 private:
  AnimationInfo* Find(const std::string& aniName);
  void Show(const AniSpriteInfo& frame, bool notify);
};

}  // namespace Kestrune
