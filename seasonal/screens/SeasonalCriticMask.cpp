/*
 * Builds one tween sequence for the whole show and turns a target's bounds into viewport anchors
 * for the spotlight. InitManagerUpgrade queues the camera flight, the closing spotlight and the
 * label for each target; the zoom steps call ZoomWorld or ZoomUI, which both end in ShowHole. The
 * last step hides the mask, and the sequence's completion reports to the caller. The steps run
 * long after they are queued, so they hold engine objects as Refs and check them again before use.
 */
#include "seasonal/screens/SeasonalCriticMask.h"

#include <memory>
#include <utility>

#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCriticMaskUpgrade);
ENGINE_DEFINE_FIELDS(ItemCriticMaskUpgrade) {
  fields.Add("iconImage", &ItemCriticMaskUpgrade::iconImage)
      .Add("valueText", &ItemCriticMaskUpgrade::valueText)
      .Add("anim", &ItemCriticMaskUpgrade::anim);
}
ENGINE_REGISTER_COMPONENT(SeasonalCriticMask);
ENGINE_DEFINE_FIELDS(SeasonalCriticMask) {
  fields.Add("maskTrans", &SeasonalCriticMask::maskTrans)
      .Add("zoomEaseType", &SeasonalCriticMask::zoomEaseType)
      .Add("zoomOutSize", &SeasonalCriticMask::zoomOutSize)
      .Add("zoomInSize", &SeasonalCriticMask::zoomInSize)
      .Add("zoomedTime", &SeasonalCriticMask::zoomedTime)
      .Add("itemUpgrade", &SeasonalCriticMask::itemUpgrade);
}

// The label's "Show" state switches the value through an animation event.
[[maybe_unused]] static const bool kChangeValueRegistered = [] {
  // The animation event names its method by a string, so the method has to be registered under
  // that name. This runs while the static is initialised; nothing reads the flag itself.
  engine::TypeRegistry::RegisterMethod<ItemCriticMaskUpgrade>("ChangeValue", &ItemCriticMaskUpgrade::ChangeValue);
  return true;
}();

// ---------------------------------------------------------------- the label

void ItemCriticMaskUpgrade::Init(const std::string& oldValue, const std::string& nextValue, bool isMoney) {
  // Both values are kept, as ChangeValue comes later from the animation and gets no arguments.
  old = oldValue;
  next = nextValue;
  // One label serves the targets in turn, so the old value is written before the animation
  // restarts from 0; otherwise the previous target's new value would still stand there.
  if (engine::Text* text = valueText.Get()) text->SetText(old);
  if (engine::Animator* animator = anim.Get(); animator && animator->HasState(0, ShowState))
    animator->Play(ShowState, 0, 0.0f);
  if (engine::Image* icon = iconImage.Get())
    if (Config* config = Config::Instance()) icon->SetSprite(config->GetAtlasImg(IconAtlas, isMoney ? MoneyIcon : TimeIcon).get());
}

void ItemCriticMaskUpgrade::ChangeValue() {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(ChangeSound);
  if (engine::Text* text = valueText.Get()) text->SetText(next);
}

// ---------------------------------------------------------------- the mask

namespace {

engine::Camera* ModeCamera() {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  return mode ? mode->MainCamera() : nullptr;
}

PanAndZoom* ModePanAndZoom() {
  InGameSystem* inGame = GameSystems::Current().InGameSystem;
  InGameMode* mode = inGame ? inGame->CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

}  // namespace

// Call this before InitManagerUpgrade: the three values are copied into the sequence while it is
// built, so a later change does not reach a running show.
void SeasonalCriticMask::SetZoomStat(float zoomOut, float zoomIn, float zoomed) {
  zoomOutSize = zoomOut;
  zoomInSize = zoomIn;
  zoomedTime = zoomed;
}

void SeasonalCriticMask::InitManagerUpgrade(std::function<void()> done, engine::Transform* camTrans,
                                            engine::Transform* zoomTrans, engine::Transform* iconTrans,
                                            const std::string& old, const std::string& next, bool isMoney) {
  // A single target runs as lists of one, so both overloads play the same steps.
  InitManagerUpgrade(std::move(done), std::vector<engine::Transform*>{camTrans}, std::vector<engine::Transform*>{zoomTrans},
                     std::vector<engine::Transform*>{iconTrans}, std::vector<std::string>{old},
                     std::vector<std::string>{next}, std::vector<bool>{isMoney});
}

void SeasonalCriticMask::InitManagerUpgrade(std::function<void()> done,
                                            const std::vector<engine::Transform*>& camTransList,
                                            const std::vector<engine::Transform*>& zoomTransList,
                                            const std::vector<engine::Transform*>& iconTransList,
                                            const std::vector<std::string>& oldList,
                                            const std::vector<std::string>& nextList,
                                            const std::vector<bool>& isMoneyList) {
  if (auto* own = dynamic_cast<engine::RectTransform*>(transform())) own->SetOffsetMax({0, 0});
  // The label stays off through the wait and the first zoom; the first label step switches it on,
  // and later targets only fill and move it.
  if (ItemCriticMaskUpgrade* label = itemUpgrade.Get()) label->gameObject()->SetActive(false);
  // A camera assigned beforehand is kept; otherwise the running mode's main camera is used.
  if (!cam) cam = ModeCamera();
  sequence_.Kill();
  sequence_ = engine::Tweens::MakeSequence();
  sequence_.AppendInterval(StartWait);
  engine::Ref<SeasonalCriticMask> self(this);
  // camTransList sets the number of rounds. Where another list is shorter, the round gets a null
  // target or icon, an empty text, or false for money.
  const size_t count = camTransList.size();
  for (size_t i = 0; i < count; ++i) {
    engine::Ref<engine::Transform> focus(camTransList[i]);
    engine::Ref<engine::Transform> icon(i < iconTransList.size() ? iconTransList[i] : nullptr);
    engine::Transform* zoomTarget = i < zoomTransList.size() ? zoomTransList[i] : nullptr;
    engine::Ref<engine::GameObject> target(zoomTarget ? zoomTarget->gameObject() : nullptr);
    const std::string old = i < oldList.size() ? oldList[i] : std::string();
    const std::string next = i < nextList.size() ? nextList[i] : std::string();
    const bool isMoney = i < isMoneyList.size() && isMoneyList[i];

    // A UI target has a rectangle (and the nearest canvas); a world target a 2D box collider.
    auto* rect = zoomTarget ? dynamic_cast<engine::RectTransform*>(zoomTarget) : nullptr;
    engine::Ref<engine::RectTransform> rectRef(rect);
    engine::Ref<engine::Canvas> canvas(rect ? zoomTarget->gameObject()->GetComponentInParent<engine::Canvas>(true) : nullptr);
    engine::Ref<engine::BoxCollider2D> box(!rect && zoomTarget ? zoomTarget->gameObject()->GetComponent<engine::BoxCollider2D>()
                                                               : nullptr);
    // The round still plays without a spotlight: the camera flies and the label appears, but
    // `spot` finds neither shape and leaves the hole as it was.
    if (!rect && !box)
      engine::Log::Warning("SeasonalCriticMask: target {} has neither a rectangle nor a box collider; no spotlight on it",
                           zoomTarget ? zoomTarget->gameObject()->name() : std::string("(none)"));

    // A callback takes up no time in the sequence, so the 0.3 s flight runs during the first half
    // of the 0.6 s zoom. That is why each zoom step measures a world target anew against the
    // moving camera instead of using corners worked out once.
    sequence_.AppendCallback([focus] {
      PanAndZoom* camera = ModePanAndZoom();
      if (camera && focus) camera->FocusPosition(focus->position(), CameraSize, false, engine::Ease::OutQuart, CameraSeconds);
    });
    auto spot = [self, target, rectRef, canvas, box](float zoom) {
      SeasonalCriticMask* mask = self.Get();
      if (!mask || !target) return;
      if (box) mask->ZoomWorld(target.Get(), zoom, box.Get());
      else if (rectRef) mask->ZoomUI(target.Get(), zoom, canvas.Get(), rectRef.Get());
    };
    const float to = zoomInSize;
    // With the default sizes the spotlight shrinks from 3 to 1.5 times the target. The completion
    // call draws it once more at exactly the end size.
    sequence_.Append(engine::Tweens::Value(zoomOutSize, zoomInSize, ZoomSeconds, spot)
                         .SetEase(zoomEaseType)
                         .OnComplete([spot, to] { spot(to); }));
    sequence_.AppendCallback([self, icon, old, next, isMoney] {
      SeasonalCriticMask* mask = self.Get();
      ItemCriticMaskUpgrade* label = mask ? mask->itemUpgrade.Get() : nullptr;
      if (!label) return;
      label->gameObject()->SetActive(true);
      label->Init(old, next, isMoney);
      if (icon && mask->cam) {
        // The icon's world point becomes a pixel position for the label, which keeps its own z.
        // Without an icon or a camera the label stays where it was.
        const engine::Vector3 p = mask->cam->WorldToScreenPoint(icon->position());
        label->transform()->SetPosition({p.x, p.y, label->transform()->position().z});
      }
    });
    sequence_.AppendInterval(LabelSeconds);
  }
  // With the default zoomedTime of 0, two targets take 0.5 + 2 * (0.6 + 1.5) = 4.7 seconds until
  // the mask hides.
  sequence_.AppendInterval(zoomedTime);
  sequence_.AppendCallback([self] {
    if (SeasonalCriticMask* mask = self.Get()) mask->Hide();
  });
  // Runs after the mask has gone, also when it went early.
  auto once = std::make_shared<std::function<void()>>(std::move(done));
  // Completion can be reached both by the sequence's own end and by the Kill(true) in OnDestroy.
  // The holder is shared and emptied before `run` is called, so `done` runs at most once, even if
  // it causes another completion itself. An empty `done` is skipped.
  sequence_.OnComplete([once] {
    if (auto run = std::exchange(*once, nullptr)) run();
  });
}

// With zero offsets the hole's edges lie exactly on its anchors, so viewport fractions can be used
// directly, provided its parent covers the whole screen. Corners (0.4, 0.4) and (0.6, 0.5) give a
// hole a fifth of the screen wide and a tenth high at any resolution.
void SeasonalCriticMask::ShowHole(engine::Vector2 viewportMin, engine::Vector2 viewportMax) {
  engine::RectTransform* hole = maskTrans.Get();
  if (!hole) return;
  hole->gameObject()->SetActive(true);
  hole->SetAnchorMin(viewportMin);
  hole->SetAnchorMax(viewportMax);
  hole->SetOffsetMin({0, 0});
  hole->SetOffsetMax({0, 0});
}

void SeasonalCriticMask::ZoomWorld(engine::GameObject* target, float zoom, engine::BoxCollider2D* collider) {
  engine::Camera* eye = cam.Get();
  if (!target || !collider || !eye) return;
  // Half the box, enlarged around its own centre. A 2 x 1 box at (4, 0) with no offset, scale 1
  // and zoom 1.5 has a half size of (1.5, 0.75), so its corners are (2.5, -0.75) and (5.5, 0.75).
  // Only position and scale enter the sum, so the hole fits targets that are not rotated.
  const engine::Vector2 half{collider->size().x * 0.5f * zoom, collider->size().y * 0.5f * zoom};
  const engine::Vector2 o = collider->offset();
  const engine::Vector3 p = target->transform()->position();
  const engine::Vector3 s = target->transform()->lossyScale();
  const engine::Vector3 a{p.x + (o.x - half.x) * s.x, p.y + (o.y - half.y) * s.y, p.z * s.z};
  const engine::Vector3 b{p.x + (o.x + half.x) * s.x, p.y + (o.y + half.y) * s.y, p.z * s.z};
  const engine::Vector3 va = eye->WorldToViewportPoint(a), vb = eye->WorldToViewportPoint(b);
  ShowHole({va.x, va.y}, {vb.x, vb.y});
}

void SeasonalCriticMask::ZoomUI(engine::GameObject* target, float zoom, engine::Canvas* canvas, engine::RectTransform* rect) {
  if (!target || !rect) return;
  engine::Vector2 vmin{0, 0}, vmax{0, 0};
  const engine::Rect r = rect->rect();
  const engine::Vector3 scale = rect->lossyScale();
  // On an overlay canvas positions are already screen pixels, so no camera is needed and dividing
  // by the screen size gives viewport fractions.
  if (canvas && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) {
    const engine::Vector2 size{r.width * scale.x, r.height * scale.y};
    const engine::Vector3 pos = rect->position();
    const engine::Vector2 pivot = rect->pivot();
    // The position marks the pivot, not the middle, so the centre is worked out first; zooming
    // then grows the hole evenly on both sides. A 200 px wide rectangle at x = 100 with pivot 0
    // has its centre at 200; at zoom 1.5 it spans 50 to 350, which is 0.05 to 0.35 of a 1000 px
    // screen.
    const engine::Vector2 centre{pos.x + (0.5f - pivot.x) * size.x, pos.y + (0.5f - pivot.y) * size.y};
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Keeps the divisions below from running on a screen without a size; the hole then stays as it
    // was.
    if (w <= 0 || h <= 0) return;
    vmin = {(centre.x - size.x * zoom * 0.5f) / w, (centre.y - size.y * zoom * 0.5f) / h};
    vmax = {(centre.x + size.x * zoom * 0.5f) / w, (centre.y + size.y * zoom * 0.5f) / h};
  } else if (canvas && canvas->renderMode() == engine::RenderMode::WorldSpace) {
    engine::Camera* eye = cam.Get();
    if (!eye) return;
    const engine::Vector3 lo = rect->TransformPoint({r.x * zoom, r.y * zoom, 0});
    const engine::Vector3 hi = rect->TransformPoint({r.x + r.width, r.y + r.height, 0});
    const engine::Vector3 va = eye->WorldToViewportPoint(lo), vb = eye->WorldToViewportPoint(hi);
    vmin = {va.x, va.y};
    vmax = {vb.x, vb.y};
  }
  ShowHole(vmin, vmax);
}

void SeasonalCriticMask::Hide() { engine::AssetStore::ReleaseOrDestroy(gameObject()); }

void SeasonalCriticMask::OnDestroy() {
  // The show's report still comes when the mask goes early.
  if (sequence_) sequence_.Kill(true);
}

}  // namespace Kestrune
