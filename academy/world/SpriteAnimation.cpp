/*
 * Plays flip-book animations by comparing counted time with frame end times. Init turns frame
 * lengths into those ends, Play picks an animation and shows its first frame, and Update feeds
 * PlayFrame, which steps, loops, switches or chains. curInfo and curSpriteInfo are raw pointers
 * into `infos`, so adding or removing entries means setting them again, as SetSprite does. Init
 * has to run before playback, because section and total times are 0 until then.
 */
#include "academy/world/SpriteAnimation.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(SpriteAnimation);
ENGINE_DEFINE_FIELDS(SpriteAnimation::AniSpriteInfo) {
  fields.Add("frameTime", &AniSpriteInfo::frameTime)
      .Add("sprite", &AniSpriteInfo::sprite)
      .Add("spriteName", &AniSpriteInfo::spriteName);
}
ENGINE_DEFINE_FIELDS(SpriteAnimation::AnimationInfo) {
  fields.Add("aniName", &AnimationInfo::aniName)
      .Add("nextAniName", &AnimationInfo::nextAniName)
      .Add("loop", &AnimationInfo::loop)
      .Add("atlasType", &AnimationInfo::atlasType)
      .Add("list", &AnimationInfo::list);
}
ENGINE_DEFINE_FIELDS(SpriteAnimation) {
  fields.Add("UINotiPosition", &SpriteAnimation::UINotiPosition)
      .Add("srenderer", &SpriteAnimation::srenderer)
      .Add("uiImg", &SpriteAnimation::uiImg)
      .Add("IsRandomPlayer", &SpriteAnimation::IsRandomPlayer)
      .Add("infos", &SpriteAnimation::infos)
      .Add("OnAwakePlayAniName", &SpriteAnimation::OnAwakePlayAniName)
      .Add("UIMode", &SpriteAnimation::UIMode)
      .Add("UINativeSize", &SpriteAnimation::UINativeSize);
}

void SpriteAnimation::Awake() {
  managerAni = GetComponent<engine::Animator>();
  Init();
}

void SpriteAnimation::OnEnable() {
  Play(OnAwakePlayAniName);
  SetUIMode(UIMode, nullptr);
  // Play leaves isPlay false while no frame has ever been chosen. It is set here regardless; with
  // a null curInfo, PlayFrame then only counts time.
  isPlay = true;
}

void SpriteAnimation::Update() { PlayFrame(engine::Time::deltaTime()); }

void SpriteAnimation::Init() {
  Config* config = Config::Instance();
  for (AnimationInfo& info : infos) {
    // Starts from 0 because SetSprite runs Init again. Frames of 0.1, 0.1 and 0.2 s get the ends
    // 0.1, 0.2 and 0.4, and the total is 0.4.
    info.TotalPlayTime = 0;
    for (AniSpriteInfo& frame : info.list) {
      info.TotalPlayTime += frame.frameTime;
      frame.sectionTime = info.TotalPlayTime;
      // A frame without a name keeps the sprite it already has, as the frames appended by
      // SetSprite need.
      if (frame.spriteName.empty() || !config) continue;
      frame.sprite = info.atlasType == Config::AtlasType::Stage ? config->GetStageImg(frame.spriteName)
                                                                 : config->GetCommonImg(frame.spriteName);
    }
  }
}

SpriteAnimation::AnimationInfo* SpriteAnimation::Find(const std::string& aniName) {
  for (AnimationInfo& info : infos)
    if (info.aniName == aniName) return &info;
  return nullptr;
}

void SpriteAnimation::Show(const AniSpriteInfo& frame, bool notify) {
  engine::Sprite* sprite = frame.sprite.get();
  if (UIMode) {
    if (engine::Image* img = uiImg.Get()) img->SetSprite(sprite);
  } else if (engine::SpriteRenderer* r = srenderer.Get()) {
    r->SetSprite(frame.sprite);
  }
  if (notify && OnChangeSprite) OnChangeSprite(sprite);
}

void SpriteAnimation::Play(const std::string& aniName) {
  if (AnimationInfo* info = Find(aniName)) {
    curInfo = info;
    if (!info->list.empty()) {
      curSpriteInfo = &info->list.front();
      if (UIMode) {
        engine::Image* img = uiImg.Get();
        engine::Sprite* sprite = curSpriteInfo->sprite.get();
        if (img) {
          img->SetSprite(sprite);
          // Has to come before the rect is read, since the pivot below depends on the image's
          // final size.
          if (UINativeSize) img->SetNativeSize();
          engine::RectTransform* rt = img->rectTransform();
          const engine::Rect rect = rt ? rt->rect() : engine::Rect{};
          // The sprite's pivot in pixels over the image's size: the picture's own anchor point lands on the
          // image's position. The UI shows a sprite at one pixel per unit.
          if (rt && sprite && rect.width > 0 && rect.height > 0) {
            // A sprite 100 pixels wide with pivot 0.5 has its anchor at pixel 50; on an image 200
            // wide that gives a pivot of 0.25.
            const engine::Vector2 pivotPixels{sprite->pivot().x * sprite->size().x,
                                              sprite->pivot().y * sprite->size().y};
            rt->SetPivot({pivotPixels.x / rect.width, pivotPixels.y / rect.height});
          }
          if (rt) rt->SetAnchoredPosition({0, 0});
        }
      } else if (engine::SpriteRenderer* r = srenderer.Get()) {
        r->SetSprite(curSpriteInfo->sprite);
      }
    }
  }
  playListSpriteIdx = 0;
  deltaTime = 0;
  isPlay = curSpriteInfo != nullptr;
}

// Tests the end of the pass first, then the current frame's end, and adds timeDelta last, so each
// call acts on the time counted by earlier calls.
void SpriteAnimation::PlayFrame(float timeDelta, const std::function<void()>& OnLoopComplete) {
  if (!isPlay) return;
  if (!curInfo) {
    deltaTime += timeDelta;
    return;
  }
  if (deltaTime > curInfo->TotalPlayTime) {
    // The end of the pass: none of this frame's time is added.
    if (OnLoopComplete) {
      OnLoopComplete();
      isPlay = false;
    } else if (curInfo->loop) {
      if (IsRandomPlayer && engine::Random::Default().Range(0, 100) < RandomAniChance) {
        Play(RandomAniName);
        return;
      }
      // An animation without frames has no first frame to show again; its timing still loops.
      if (!curInfo->list.empty()) {
        curSpriteInfo = &curInfo->list.front();
        Show(*curSpriteInfo, true);
      }
      playListSpriteIdx = 0;
      // Keeps the overrun so that the rhythm does not drift: at 0.42 s of a 0.4 s pass, the next
      // one starts at about 0.02. One call takes off one pass at most.
      deltaTime -= curInfo->TotalPlayTime;
    } else if (!curInfo->nextAniName.empty()) {
      // The next animation starts at time 0. With neither loop nor a next name, the time stands
      // still, the last frame stays and isPlay remains true.
      Play(curInfo->nextAniName);
    }
    return;
  }
  const auto count = static_cast<int>(curInfo->list.size());
  // With ends at 0.1, 0.2 and 0.3 and 0.25 s counted, this call moves from frame 0 to 1, and the
  // next call to 2.
  if (playListSpriteIdx < count && deltaTime > curInfo->list[static_cast<size_t>(playListSpriteIdx)].sectionTime) {
    // One frame at most per call, however many frame ends have passed.
    if (playListSpriteIdx + 1 >= count) return;
    ++playListSpriteIdx;
    curSpriteInfo = &curInfo->list[static_cast<size_t>(playListSpriteIdx)];
    Show(*curSpriteInfo, true);
  }
  deltaTime += timeDelta;
}

std::string SpriteAnimation::CurAniName() const { return curInfo ? curInfo->aniName : std::string(); }

std::string SpriteAnimation::GetFirstAniName() const { return infos.empty() ? std::string() : infos.front().aniName; }

float SpriteAnimation::GetAniPlayTime(const std::string& aniName) const {
  for (const AnimationInfo& info : infos) {
    if (info.aniName != aniName) continue;
    float total = 0;
    for (const AniSpriteInfo& frame : info.list) total += frame.frameTime;
    return total;
  }
  return 0;
}

void SpriteAnimation::SetSprite(const std::string& aniName,
                                const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
  AnimationInfo* info = Find(aniName);
  if (!info) return;
  // The frames may move when the list grows: remember where the current one sits.
  std::ptrdiff_t curSpriteIdx = -1;
  if (curSpriteInfo && !info->list.empty() && curSpriteInfo >= info->list.data() &&
      curSpriteInfo < info->list.data() + info->list.size())
    curSpriteIdx = curSpriteInfo - info->list.data();
  for (const auto& sprite : sprites) {
    AniSpriteInfo frame;
    frame.sprite = sprite;
    info->list.push_back(std::move(frame));
  }
  // push_back may have moved the storage, so the pointer is rebuilt from its index. At -1 the
  // current frame is not in this list and its pointer still holds.
  if (curSpriteIdx >= 0) curSpriteInfo = &info->list[static_cast<size_t>(curSpriteIdx)];
  Init();
}

void SpriteAnimation::StopFirstSprite(const std::string& aniName) {
  AnimationInfo* info = Find(aniName);
  if (!info || info->list.empty()) return;
  curSpriteInfo = &info->list.front();
  curInfo = nullptr;
}

// Fever plays "Idle_2" with the random switch off; ending it returns to "Idle_1" with the switch
// on. The stored name makes the next enable start the same animation.
void SpriteAnimation::SetFever(bool value) {
  IsRandomPlayer = !value;
  OnAwakePlayAniName = value ? "Idle_2" : "Idle_1";
  Play(OnAwakePlayAniName);
}

// The name is used at the next OnEnable; the running animation goes on, but without random
// switches.
void SpriteAnimation::SetForceAniName(const std::string& aniName) {
  OnAwakePlayAniName = aniName;
  IsRandomPlayer = false;
}

// A null `img` keeps the image already set. The image's object is switched on or off with the
// mode, so it is hidden while the world renderer is in use.
void SpriteAnimation::SetUIMode(bool value, engine::Image* img) {
  UIMode = value;
  if (img) uiImg = img;
  if (engine::Image* image = uiImg.Get()) image->gameObject()->SetActive(value);
}

void SpriteAnimation::ShowAni() {
  if (engine::Animator* animator = managerAni.Get()) animator->Play("Show");
}

// The callback is taken by value because the coroutine resumes after the caller has gone on; a
// reference could dangle by then.
engine::Routine SpriteAnimation::WaitOneFrame(std::function<void()> callback) {
  co_await engine::WaitForSecondsRealtime(0.5);
  if (callback) callback();
}

}  // namespace Kestrune
