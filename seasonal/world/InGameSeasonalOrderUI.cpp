/*
 * Draws a facility's icon with an optional back icon, money line, dimming and red dot, as the
 * caller asks. Init hides the extras, and the setters then switch them on one by one. Each part is
 * optional: a setter whose widget is unset does nothing. The animation state is only stored by
 * SetAni and reaches the animator in OnEnable.
 */
#include "seasonal/world/InGameSeasonalOrderUI.h"

#include "core/config/Config.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalOrderUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalOrderUI) {
  fields.Add("moneyRoot", &InGameSeasonalOrderUI::moneyRoot)
      .Add("moneyText", &InGameSeasonalOrderUI::moneyText)
      .Add("bgImg", &InGameSeasonalOrderUI::bgImg)
      .Add("backImg", &InGameSeasonalOrderUI::backImg)
      .Add("iconImg", &InGameSeasonalOrderUI::iconImg)
      .Add("cg", &InGameSeasonalOrderUI::cg)
      .Add("anim", &InGameSeasonalOrderUI::anim)
      .Add("reddot", &InGameSeasonalOrderUI::reddot);
}

namespace {

// Returns null without a config, in which case the image is given a null sprite.
std::shared_ptr<engine::Sprite> Icon(const std::string& key) {
  Config* config = Config::Instance();
  return config ? config->GetAtlasImg(InGameSeasonalOrderUI::IconAtlas, key) : nullptr;
}

}  // namespace

// The names are the animator's bool parameters, so they must match its controller.
const char* InGameSeasonalOrderUI::AniName(AniState state) {
  switch (state) {
    case AniState::Idle: return "Idle";
    case AniState::Work: return "Work";
    default: return "NoAni";
  }
}

void InGameSeasonalOrderUI::Init(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  // The index is not read when hiding, so the 0 is only a filler.
  SetBackIcon(false, 0);
  SetMoneyActive(false);
}

void InGameSeasonalOrderUI::SetIcon(int index) {
  // Index 3 gives the key "Icon_Seasonal_Facility_3"; its back icon adds "_Back".
  if (engine::Image* icon = iconImg.Get())
    icon->SetSprite(Icon(engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}", index)).get());
}

void InGameSeasonalOrderUI::SetBackIcon(bool show, int index) {
  engine::Image* back = backImg.Get();
  if (!back) return;
  back->gameObject()->SetActive(show);
  if (show) back->SetSprite(Icon(engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}_Back", index)).get());
}

void InGameSeasonalOrderUI::SetMoneyActive(bool show) {
  if (engine::GameObject* root = moneyRoot.Get()) root->SetActive(show);
}

void InGameSeasonalOrderUI::SetMoney(const std::string& text) {
  if (engine::Text* label = moneyText.Get()) label->SetText(text);
}

void InGameSeasonalOrderUI::SetBg(bool show) {
  if (engine::Image* bg = bgImg.Get()) bg->SetEnabled(show);
}

// Progress is drawn as the fill of the icon itself, so 0.25 fills a quarter of it.
void InGameSeasonalOrderUI::SetProgress(float progress) {
  if (engine::Image* icon = iconImg.Get()) icon->SetFillAmount(progress);
}

void InGameSeasonalOrderUI::SetBtn() {
  SetMoneyActive(false);
  // The alpha is set on the canvas group, which dims what lies under it together.
  if (engine::CanvasGroup* group = cg.Get()) group->SetAlpha(0.5f);
}

void InGameSeasonalOrderUI::SetReddot(int index) {
  if (GameNotificationRegister* dot = reddot.Get())
    dot->Init(GameNotificationRegister::Category::SFacilityLevel, index, -1, false);
}

void InGameSeasonalOrderUI::OnEnable() {
  InGameFloatingUI::OnEnable();
  // SetAni has to come before the enable to count for it; on an icon already shown it waits for
  // the next one.
  if (engine::Animator* animator = anim.Get()) animator->SetBool(AniName(aniState), true);
}

void InGameSeasonalOrderUI::OnDisable() {
  // OnEnable does not register the dot again, so a reused icon needs a new SetReddot call.
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  InGameFloatingUI::OnDisable();
}

}  // namespace Kestrune
