#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

// A loading screen: an opaque cover (or a small spinner) over the game that blocks input while shown, and
// fades out when hidden. The root makes three at start-up and keeps them for the run (GameRoot's loading
// registry); each screen's template sets its own fade times.
class Loading : public UIBase, public ILocalizeRefresh {
  ENGINE_TYPE(Loading, UIBase)
  ENGINE_FIELDS(Loading)

 public:
  Loading();
  ~Loading() override;

  // Template fields.
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::GameObject> FullScreen;
  engine::Ref<engine::GameObject> Spinner;
  // The fade ends at hideTime seconds, after the screen was held opaque for hideHoldTime.
  float hideTime = 3;
  float hideHoldTime = 4;
  engine::Ref<engine::Image> BeforeShopImg;
  engine::Ref<engine::Image> AfterShopImg;
  engine::Ref<engine::Text> BeforeShopName;
  engine::Ref<engine::Text> AfterShopName;
  engine::Ref<engine::Text> TipText;
  // Components refreshed on a language change (each one that answers RefreshText).
  std::vector<engine::Ref<engine::Behaviour>> refreshStringList;
  engine::Ref<engine::GameObject> instSprite;
  engine::Ref<engine::GameObject> progressRoot;
  engine::Ref<engine::Slider> progressSlider;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::GameObject> msgPopup;

  // Fade clock, and whether a fade runs.
  float deletaTime = 0;
  bool hideAni = false;
  // Run once when the screen has been hidden.
  std::function<void()> HideCallback;
  int64_t progressMax = 0;

  // Activates the screen: the opaque cover with `worldTranslate` (mode changes and stage moves), else the
  // spinner; fully opaque, tip hidden. A fade under way stops and the callbacks of its hides are dropped.
  virtual void Show(bool worldTranslate);
  using UIBase::Hide;
  // Hides at once, or fades out. `action` runs exactly once: at once for an immediate hide or an inactive
  // screen, else at the end of the fade. A hide asked while an earlier one has not finished keeps the earlier
  // callback: each runs once, in the order asked.
  void Hide(bool Immediately, std::function<void()> action);
  // An invisible input blocker: active, cover shown, spinner hidden, opacity 0.001.
  void LockScreen();
  void ShowTip(const std::string& key);
  void ShowProgress(bool show);
  void SetProgressValue(int64_t value);
  void SetProgressMax(int64_t max) {
    if (progressRoot) progressMax = max;
  }
  void RefreshText() override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void SetAlpha(float alpha);
  void Deactivate();
  // Runs every waiting callback, oldest first.
  void RunHideCallbacks();

  // Callbacks of earlier hides still waiting for their fade, oldest first (HideCallback is the newest).
  std::vector<std::function<void()>> pendingCallbacks_;
  bool registered_ = false;
};

class LoadingBasic : public Loading {
  ENGINE_TYPE(LoadingBasic, Loading)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/LoadingBasic"};
};

// The stage move's screen: the coming stage's name and description.
class LoadingNextStage : public Loading {
  ENGINE_TYPE(LoadingNextStage, Loading)
  ENGINE_FIELDS(LoadingNextStage)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/LoadingNextStage"};

  engine::Ref<engine::Text> stageText;
  engine::Ref<engine::Text> descText;

  void Show(bool worldTranslate) override;
};

class LoadingSeasonal : public Loading {
  ENGINE_TYPE(LoadingSeasonal, Loading)
  ENGINE_FIELDS(LoadingSeasonal)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/LoadingSeasonal"};

  engine::Ref<engine::Text> descText;
};

// Two screens of the same family that the program does not create.
class LoadingRenovate : public Loading {
  ENGINE_TYPE(LoadingRenovate, Loading)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/LoadingRenovate"};
};

class PageEventLoading : public Loading {
  ENGINE_TYPE(PageEventLoading, Loading)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/PageEventLoading"};
};

}  // namespace Kestrune
