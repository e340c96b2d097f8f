// The UI behaviour components on a frame clock of 1/60 s: animated toggles, pressed buttons that shrink,
// switches, collider clicks, value texts, particles, text colours, scrolling tiles and the raycast tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Material.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/ui/UiComponentFixture.h"
#include "ui/ButtonScale.h"
#include "ui/ClickCallback.h"
#include "ui/Disable2DRaycast.h"
#include "ui/PlayParticles.h"
#include "ui/SwitchController.h"
#include "ui/TextColorSetting.h"
#include "ui/TextEffect_StoreMoney.h"
#include "ui/TileComponent.h"
#include "ui/ToggleAnimController.h"
#include "ui/ValueTextComponent.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::Vector3;

GameObject* UiObject(const std::string& name, GameObject* parent = nullptr) {
  GameObject* go = GameObject::CreateWith<engine::RectTransform>(name);
  if (parent) go->transform()->SetParent(parent->transform());
  return go;
}

class Behaviours : public uitest::UiWorld {
 protected:
  // A toggle with an animator of the three looks; counts the plays of each.
  ToggleAnimController* MakeToggle(bool on, bool interactable = true) {
    GameObject* go = UiObject("Tab");
    go->SetActive(false);
    toggle = go->AddComponent<engine::Toggle>();
    toggle->SetIsOnWithoutNotify(on);
    toggle->SetInteractable(interactable);
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(uitest::Controller({"Normal", "Selected", "Disabled"}, {"Normal", "Selected", "Disabled"}));
    for (const char* s : {"Normal", "Selected", "Disabled"})
      animator->AddStateEnterListener(s, [this, s](engine::Animator&, const engine::AnimatorStateInfo&) {
        plays.push_back(s);
      });
    auto* controller = go->AddComponent<ToggleAnimController>();
    go->SetActive(true);
    return controller;
  }
  engine::Toggle* toggle = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<std::string> plays;
  PointerEventData data;
};

TEST_F(Behaviours, ToggleLooksFollowItsStateWithoutReplayingTheCurrentOne) {
  ToggleAnimController* c = MakeToggle(true);
  Frames(2);
  EXPECT_EQ(c->curTrigger, "Selected");
  const size_t selectedPlays = std::count(plays.begin(), plays.end(), std::string("Selected"));
  c->TriggerAndPlay("Selected", false);
  c->Refresh(false, false);
  Frames(2);
  EXPECT_EQ(std::count(plays.begin(), plays.end(), std::string("Selected")), static_cast<long>(selectedPlays))
      << "the state already current is not restarted";
  c->Refresh(true, true);
  EXPECT_EQ(std::count(plays.begin(), plays.end(), std::string("Selected")), static_cast<long>(selectedPlays + 1));
  EXPECT_GE(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f) << "played at its end";

  toggle->SetIsOn(false);
  Frames(1);
  EXPECT_EQ(c->curTrigger, "Normal");
  toggle->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(c->curTrigger, "Disabled");
  // Interactable again: nothing changes until the on state changes or a refresh runs.
  toggle->SetInteractable(true);
  Frames(2);
  EXPECT_EQ(c->curTrigger, "Disabled");
  c->Refresh(false, false);
  EXPECT_EQ(c->curTrigger, "Normal");

  ToggleAnimController* off = MakeToggle(true, false);
  Frames(1);
  EXPECT_EQ(off->curTrigger, "Disabled") << "not interactable shows Disabled whatever its on state";
}

TEST_F(Behaviours, ToggleClicksOnlySwitchOnAndPressesSoundAMomentLater) {
  MakeToggle(false);
  // Clicks as the event system sends them: to every click handler of the object.
  auto click = [&] {
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(toggle->gameObject(), data,
                                                                 &engine::IPointerClickHandler::OnPointerClick);
  };
  click();
  EXPECT_TRUE(toggle->isOn());
  click();
  EXPECT_TRUE(toggle->isOn()) << "a click never switches it off";

  engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(toggle->gameObject(), data,
                                                              &engine::IPointerDownHandler::OnPointerDown);
  EXPECT_EQ(SoundsPlayed(), 0u);
  Frames(2);
  EXPECT_EQ(SoundsPlayed(), 1u) << "\"btn\" 0.02 s after the press";
  toggle->SetInteractable(false);
  engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(toggle->gameObject(), data,
                                                              &engine::IPointerDownHandler::OnPointerDown);
  Frames(3);
  EXPECT_EQ(SoundsPlayed(), 1u);
}

TEST_F(Behaviours, ToggleControllerWithoutItsPartsGoesAway) {
  GameObject* go = UiObject("Bare");
  go->AddComponent<ToggleAnimController>();
  Frames(1);
  EXPECT_EQ(go->GetComponent<ToggleAnimController>(), nullptr);
}

TEST_F(Behaviours, PressedButtonShrinksOnUnscaledTimeAndFollowsThePointer) {
  GameObject* go = UiObject("Upgrade");
  go->SetActive(false);
  go->AddComponent<engine::Button>();
  go->transform()->SetLocalScale({2, 2, 1});
  auto* scale = go->AddComponent<ButtonScale>();
  go->SetActive(true);
  EXPECT_EQ(scale->mScale, (Vector3{2, 2, 1}));
  engine::Time::SetTimeScale(0);
  scale->OnPointerDown(data);
  Frames(3);
  const float mid = go->transform()->localScale().x;
  EXPECT_LT(mid, 2.0f);
  EXPECT_GT(mid, 1.8f);
  Frames(4);
  EXPECT_NEAR(go->transform()->localScale().x, 1.8f, 1e-4) << "0.9 of its scale in 0.1 s, time scale 0";
  EXPECT_NEAR(go->transform()->localScale().z, 1.0f, 1e-4);
  scale->OnPointerExit(data);
  Frames(7);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4) << "dragged off: back up";
  scale->OnPointerEnter(data);
  Frames(7);
  EXPECT_NEAR(go->transform()->localScale().x, 1.8f, 1e-4) << "dragged back on: down again";
  scale->OnPointerUp(data);
  Frames(7);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4);
  scale->OnPointerEnter(data);
  Frames(7);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4) << "entering without a press does nothing";
  scale->OnPointerDown(data);
  Frames(2);
  go->SetActive(false);
  EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 1})) << "put back when disabled";
  engine::Time::SetTimeScale(1);

  GameObject* plain = UiObject("NoButton");
  plain->AddComponent<ButtonScale>();
  Frames(1);
  EXPECT_EQ(plain->GetComponent<ButtonScale>(), nullptr);
}

TEST_F(Behaviours, SwitchShowsItsIconsAndRunsOnlyWhenSwitchedOn) {
  GameObject* go = UiObject("Switch");
  go->SetActive(false);
  auto* t = go->AddComponent<engine::Toggle>();
  t->SetIsOnWithoutNotify(false);
  GameObject* onIcon = UiObject("On", go);
  GameObject* offIcon = UiObject("Off", go);
  auto* sw = go->AddComponent<SwitchController>();
  sw->switchToggle = t;
  sw->onIcon = {onIcon};
  sw->offIcon = {offIcon};
  int runs = 0;
  sw->onClick = [&] { ++runs; };
  go->SetActive(true);

  sw->SetToggle(true);
  EXPECT_TRUE(onIcon->activeSelf());
  EXPECT_FALSE(offIcon->activeSelf());
  EXPECT_EQ(runs, 0) << "set from code: icons only";
  sw->SetToggle(true);
  EXPECT_EQ(runs, 0);
  t->SetIsOn(false);
  EXPECT_EQ(runs, 0) << "switching off never runs it";
  EXPECT_TRUE(offIcon->activeSelf());
  t->SetIsOn(true);
  EXPECT_EQ(runs, 1);
  // A SetToggle that changed nothing leaves the next real switch-on to run.
  sw->SetToggle(true);
  t->SetIsOn(false);
  t->SetIsOn(true);
  EXPECT_EQ(runs, 2);
}

TEST_F(Behaviours, ColliderClicksMatchTheirTagAndTutorialClicksCarryThePointer) {
  GameObject* go = GameObject::Create("Room");
  auto* callback = go->AddComponent<ClickCallback>();
  std::vector<engine::Vector2> got;
  callback->OnCallback.AddListener([&](engine::Vector2 p) { got.push_back(p); });
  callback->Click("Room", {1, 2});
  EXPECT_TRUE(got.empty()) << "an empty tag matches only an empty tag";
  callback->Click("", {1, 2});
  ASSERT_EQ(got.size(), 1u);
  callback->targetTagName = "Room";
  callback->Click("Other", {3, 4});
  callback->Click("Room", {5, 6});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], (engine::Vector2{5, 6}));

  engine::Input::InjectPointerMove({321, 654});
  Frames(1);
  callback->TutorialClick();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], (engine::Vector2{321, 654}));
}

TEST_F(Behaviours, ValueTextShowsTheNextValueOnlyWhenThereIsOne) {
  GameObject* row = UiObject("Ability");
  auto* cur = UiObject("Cur", row)->AddComponent<engine::Text>();
  auto* next = UiObject("Next", row)->AddComponent<engine::Text>();
  GameObject* arrow = UiObject("Arrow", row);
  auto* value = row->AddComponent<ValueTextComponent>();
  value->curValue = cur;
  value->nextValue = next;
  value->nextArrow = arrow;
  value->Set("10%", "12%", 1);
  EXPECT_EQ(cur->text(), "10%");
  EXPECT_EQ(next->text(), "12%");
  EXPECT_TRUE(arrow->activeSelf());
  value->Set("12%", "14%", 0);
  EXPECT_EQ(cur->text(), "12%");
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(next->gameObject()->activeSelf());
  EXPECT_EQ(next->text(), "12%") << "the next text is left as it was";
}

TEST_F(Behaviours, ParticlesRestartFromTheirStartAndDestroyedOnesAreSkipped) {
  GameObject* fx = GameObject::Create("Fx");
  auto* a = GameObject::Create("A")->AddComponent<engine::ParticleSystem>();
  auto* b = GameObject::Create("B")->AddComponent<engine::ParticleSystem>();
  auto* play = fx->AddComponent<PlayParticles>();
  play->particles = {a, b};
  play->Play();
  Seconds(1);
  EXPECT_GT(a->time(), 0.9f);
  engine::DestroyImmediate(b->gameObject());
  play->Play();
  EXPECT_FLOAT_EQ(a->time(), 0) << "a playing system restarts from time 0";
  EXPECT_TRUE(a->isPlaying());
  play->Stop();
  EXPECT_FALSE(a->isEmitting());
}

TEST_F(Behaviours, TextColourKeysAndTheStoreGainText) {
  GameObject* go = UiObject("Label");
  auto* text = go->AddComponent<engine::Text>();
  go->AddComponent<TextColorSetting>()->keyColor = "Text_Event";
  Frames(1);
  EXPECT_EQ(text->color(), (engine::Color{1, 0, 1, 1}));
  GameObject* bare = UiObject("NoText");
  bare->AddComponent<TextColorSetting>()->keyColor = "Text_Event";
  Frames(1);  // nothing to colour, and nothing breaks

  GameObject* gain = UiObject("Gain");
  gain->SetActive(false);
  auto* ani = gain->AddComponent<engine::Animator>();
  ani->SetController(uitest::Controller({"Idle", "Component_GetPointEffect"}));
  auto* effect = gain->AddComponent<TextEffect_StoreMoney>();
  effect->ani = ani;
  effect->originMoney = UiObject("Origin", gain)->AddComponent<engine::Text>();
  effect->addMoney = UiObject("Add", gain)->AddComponent<engine::Text>();
  gain->SetActive(true);
  effect->Set("1.5k", "+300");
  EXPECT_EQ(effect->originMoney->text(), "1.5k");
  EXPECT_EQ(effect->addMoney->text(), "+300");
  EXPECT_TRUE(ani->IsCurrentState(0, "Component_GetPointEffect"));
}

TEST_F(Behaviours, TileScrollsOneTextureInTenSecondsAtATenth) {
  struct Case {
    TileComponent::moveDir dir;
    engine::Vector2 sign;
  };
  const Case cases[] = {{TileComponent::moveDir::LeftTop_To_RightBottom, {-1, 1}},
                        {TileComponent::moveDir::RightTop_To_LeftBottom, {1, 1}},
                        {TileComponent::moveDir::LeftBottom_To_RightTop, {-1, -1}},
                        {TileComponent::moveDir::RightBottom_To_LeftlTop, {1, -1}}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    auto material = std::make_shared<engine::Material>("Tile");
    GameObject* go = UiObject("Tiles");
    auto* image = go->AddComponent<engine::Image>();
    image->SetMaterial(material.get());
    auto* tile = go->AddComponent<TileComponent>();
    tile->direction = c.dir;
    Seconds(10);
    // The offset follows the scaled time since the start: from a clock at 0, ten seconds are one texture.
    const float t = first ? 1.0f : static_cast<float>(engine::Time::time() * 0.1);
    first = false;
    EXPECT_NEAR(material->mainTextureOffset.x, c.sign.x * t, 2e-3);
    EXPECT_NEAR(material->mainTextureOffset.y, c.sign.y * t, 2e-3);
    engine::DestroyImmediate(go);
  }
  GameObject* noImage = UiObject("NoImage");
  noImage->AddComponent<TileComponent>();
  GameObject* noMaterial = UiObject("NoMaterial");
  noMaterial->AddComponent<engine::Image>();
  noMaterial->AddComponent<TileComponent>();
  Frames(2);  // nothing to scroll, and nothing breaks
}

TEST_F(Behaviours, RaycastToolTurnsOffTargetsNoControlNeedsAndUndoes) {
  uitest::LogLines info(engine::LogType::Info);
  GameObject* root = UiObject("Panel");
  root->SetActive(false);
  auto* own = root->AddComponent<engine::Image>();
  auto* deco = UiObject("Deco", root)->AddComponent<engine::Image>();
  auto* dim = UiObject("Dim", root)->AddComponent<engine::Image>();
  GameObject* btn = UiObject("Btn", root);
  auto* btnImage = btn->AddComponent<engine::Image>();
  btn->AddComponent<engine::Button>();
  auto* btnChild = UiObject("Icon", btn)->AddComponent<engine::Image>();  // the button has no target graphic
  auto* label = UiObject("Label", root)->AddComponent<engine::Text>();
  UiObject("Hidden", root)->AddComponent<engine::Image>()->gameObject()->SetActive(false);
  auto* tool = root->AddComponent<Disable2DRaycast>();
  tool->SetRaycastDisable();
  EXPECT_TRUE(own->raycastTarget()) << "its own object";
  EXPECT_FALSE(deco->raycastTarget());
  EXPECT_TRUE(dim->raycastTarget());
  EXPECT_TRUE(btnImage->raycastTarget()) << "an image with its own button";
  EXPECT_TRUE(btnChild->raycastTarget()) << "the only graphic its button can be hit through";
  EXPECT_FALSE(label->raycastTarget());
  EXPECT_EQ(tool->list_FindImg.size(), 2u) << "inactive images too";
  EXPECT_EQ(info.Count(" Raycast 체크 해제 "), 1);
  tool->UndoRaycast();
  EXPECT_TRUE(deco->raycastTarget());
  EXPECT_TRUE(label->raycastTarget());
  EXPECT_EQ(info.Count(" Raycast 체크 취소한거 되돌리기! "), 1);
  deco->SetRaycastTarget(false);
  label->SetRaycastTarget(false);
  root->transform()->Find("Hidden")->gameObject()->GetComponent<engine::Image>()->SetRaycastTarget(false);
  tool->SetRaycastDisable();
  EXPECT_EQ(info.Count(" 해제할 Raycast가 없음 "), 1);
  tool->RemoveComponent();
  EXPECT_EQ(info.Count(" Component 제거 "), 1);

  // In the running game it removes itself as it starts.
  root->SetActive(true);
  Frames(1);
  EXPECT_EQ(root->GetComponent<Disable2DRaycast>(), nullptr);
}

}  // namespace
}  // namespace Kestrune
