/*
 * Repeatedly picks random children and plays a short grow-and-fade on each. Start() collects the
 * children and launches Toggle(), which draws a set, starts one Fade() per pick and sleeps for the
 * interval. The fades run on their own, so the interval is counted from their start, not from
 * their end.
 */
#include "ui/RandomToggleChildren.h"

#include <algorithm>

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/time/Time.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(RandomToggleChildren);
ENGINE_DEFINE_FIELDS(RandomToggleChildren) {
  fields.Add("numberOfObjectsToToggle", &RandomToggleChildren::numberOfObjectsToToggle)
      .Add("toggleInterval", &RandomToggleChildren::toggleInterval)
      .Add("fadeDuration", &RandomToggleChildren::fadeDuration)
      .Add("scaleUp", &RandomToggleChildren::scaleUp)
      .Add("scaleDown", &RandomToggleChildren::scaleDown);
}

void RandomToggleChildren::Start() {
  childObjects.clear();
  for (engine::Transform* child : transform()->children()) childObjects.emplace_back(child);
  StartCoroutine(Toggle());
}

engine::Routine RandomToggleChildren::Toggle() {
  // The active state is tested once per round, after the interval has passed.
  while (gameObject()->activeInHierarchy()) {
    const int count = static_cast<int>(childObjects.size());
    // Distinct picks: never more than there are children, or the draw could not end.
    const int wanted = std::clamp(numberOfObjectsToToggle, 0, count);
    picked_.clear();
    // An index that was already drawn is thrown away and drawn again. With wanted equal to 0, as
    // for an object without children, the loop is skipped and no index is drawn.
    while (static_cast<int>(picked_.size()) < wanted) {
      const int index = engine::Random::Default().Range(0, count);
      if (std::find(picked_.begin(), picked_.end(), index) == picked_.end()) picked_.push_back(index);
    }
    for (int index : picked_) StartCoroutine(Fade(childObjects[static_cast<size_t>(index)]));
    co_await Config::WaitForSeconds(toggleInterval);
  }
}

engine::Routine RandomToggleChildren::Fade(engine::Ref<engine::Transform> child) {
  if (!child) co_return;
  child->gameObject()->SetActive(true);
  child->SetLocalScale(scaleDown);
  // A child without a sprite renderer grows without a fade.
  engine::Ref<engine::SpriteRenderer> sprite = child->gameObject()->GetComponent<engine::SpriteRenderer>();
  // The colour is remembered before the fade changes its alpha, so that it can be restored once
  // the child is hidden.
  const engine::Color color = sprite ? sprite->color() : engine::Color::White();
  float elapsed = 0;
  // With a duration of zero or less the loop does not run, and the child is hidden again without a
  // wait.
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::deltaTime();
    const float p = std::clamp(fadeDuration > 0 ? elapsed / fadeDuration : 1.0f, 0.0f, 1.0f);
    if (!child) co_return;
    // With the default scales and a duration of 1, at 0.25 seconds p is 0.25, the scale is 1.05
    // and the alpha 0.75.
    child->SetLocalScale(scaleDown + (scaleUp - scaleDown) * p);
    if (sprite) sprite->SetColor({color.r, color.g, color.b, 1 - p});
    co_await engine::WaitNextFrame();
  }
  // The child may have been destroyed during the last frame's wait.
  if (!child) co_return;
  child->gameObject()->SetActive(false);
  if (sprite) sprite->SetColor(color);
}

}  // namespace Kestrune
