// Toggles, sliders, drop-downs, scroll views, texts and images.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/input/Input.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace uikit;

namespace {

// Gives each widget test a running host, an event system and a canvas. The host is a member, so it
// exists before the constructor body creates the first objects.
class UiWidgets : public ::testing::Test {
 protected:
  UiWidgets() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas");
  }
  // The step after the injected click lets the widgets handle it before the test looks at them.
  void Click(Vector2 p) {
    Input::InjectClick(p);
    host.Step();
  }
  HeadlessHost host;
  Canvas* canvas;
};

// The toggle is switched off before the listener is added, so the log starts empty. The listener
// copies the name but keeps only the pointer to the log, which must therefore outlive the toggle's
// changes.
Toggle* MakeToggle(const std::string& name, Transform* parent, Vector2 at, std::vector<std::string>* log) {
  Image* image = MakeImage(name, parent, at);
  auto* toggle = image->gameObject()->AddComponent<Toggle>();
  toggle->SetGraphic(MakeImage("Check", image->transform()));
  toggle->SetIsOnWithoutNotify(false);
  toggle->onValueChanged().AddListener([log, name](bool on) { log->push_back(name + (on ? " on" : " off")); });
  return toggle;
}

// The log holds one entry at the end, although the state is set or clicked five times: setting the
// same value, setting without notice and clicking a toggle that is not interactable add nothing.
TEST_F(UiWidgets, TogglesRaiseOnlyRealChanges) {
  std::vector<std::string> log;
  Toggle* sound = MakeToggle("Sound", canvas->transform(), {0, 0}, &log);
  EXPECT_FALSE(sound->isOn());
  sound->SetIsOn(false);
  EXPECT_TRUE(log.empty()) << "the same value raises nothing";
  Click(At(0, 0));
  EXPECT_TRUE(sound->isOn());
  EXPECT_EQ(sound->graphic()->crossFadeAlpha(), 1);
  sound->SetIsOnWithoutNotify(false);
  // The check mark follows the state even when no event is raised, so the quiet setter still has
  // to update the graphic.
  EXPECT_EQ(sound->graphic()->crossFadeAlpha(), 0);
  sound->SetInteractable(false);
  Click(At(0, 0));
  EXPECT_FALSE(sound->isOn());
  EXPECT_EQ(log, (std::vector<std::string>{"Sound on"}));
}

// The toggles are 100 wide and stand 400 apart, so each click reaches just one of them.
TEST_F(UiWidgets, AGroupKeepsOneToggleOn) {
  std::vector<std::string> log;
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", canvas->transform(), {-200, 0}, &log);
  Toggle* b = MakeToggle("B", canvas->transform(), {200, 0}, &log);
  a->SetGroup(group);
  b->SetGroup(group);
  host.Step();  // the group starts: with none on, the first is switched on quietly
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(log.empty());
  Click(At(200, 0));
  // The toggle that loses its place reports first, then the one that was clicked. Listeners may
  // rely on this order.
  EXPECT_EQ(log, (std::vector<std::string>{"A off", "B on"}));
  Click(At(200, 0));  // switching off the one that is on is not allowed: nothing changes, nothing is raised
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(log.size(), 2u);
  // With this allowed, the same click that was refused above switches the last toggle off and is
  // reported.
  group->SetAllowSwitchOff(true);
  Click(At(200, 0));
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log.back(), "B off");
}

// Covers all six orders of minimum, maximum and value. When 5 comes first the range still ends at
// 1, so the slider has to remember the 5 it was given and not just the 1 it shows; otherwise
// widening the range could not bring the 5 back.
TEST_F(UiWidgets, ASliderGivesTheSameValueWhateverTheOrderOfSetting) {
  struct Step {
    char what;  // m: minimum, M: maximum, v: value
    float x;
  };
  const std::vector<std::vector<Step>> orders = {
      {{'v', 5}, {'M', 10}, {'m', 2}}, {{'M', 10}, {'v', 5}, {'m', 2}}, {{'m', 2}, {'M', 10}, {'v', 5}},
      {{'M', 10}, {'m', 2}, {'v', 5}}, {{'v', 5}, {'m', 2}, {'M', 10}}, {{'m', 2}, {'v', 5}, {'M', 10}},
  };
  for (const auto& order : orders) {
    auto* s = MakeImage("Slider", canvas->transform())->gameObject()->AddComponent<Slider>();
    for (const Step& st : order) {
      if (st.what == 'm') s->SetMinValue(st.x);
      else if (st.what == 'M') s->SetMaxValue(st.x);
      else s->SetValue(st.x);
    }
    EXPECT_FLOAT_EQ(s->value(), 5);
    // The value 5 in the range 2 to 10 is (5 - 2) / (10 - 2) = 3/8 of the way.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 3.0f / 8.0f);
    // Each order needs a new slider that still has its default range.
    DestroyImmediate(s->gameObject());
  }
}

// The slider keeps the value it was given apart from the value it shows, which is clamped to the
// range. Events follow the shown value, so a change of range can raise one and a call to SetValue
// may raise none.
TEST_F(UiWidgets, ASliderShowsItsValueClampedAndReportsChanges) {
  Slider* s = MakeImage("Slider", canvas->transform(), {}, {400, 40})->gameObject()->AddComponent<Slider>();
  std::vector<float> changes;
  s->onValueChanged().AddListener([&](float v) { changes.push_back(v); });
  s->SetValue(5);  // shown clamped to the default range 0..1
  EXPECT_FLOAT_EQ(s->value(), 1);
  s->SetValue(7);  // still shows 1: nothing to report
  // The 7 given earlier now fits, so the shown value goes from 1 to 7 and is reported.
  s->SetMaxValue(10);
  EXPECT_FLOAT_EQ(s->value(), 7);
  // Shrinking the range clamps 7 to 6, the third and last change so far.
  s->SetMaxValue(6);
  // Shows the same 6, but replaces the remembered 7, so widening the range again below does not
  // bring the 7 back.
  s->SetValue(6);
  s->SetMinValue(8);  // a reversed range clamps between its ends
  EXPECT_FLOAT_EQ(s->value(), 6);
  EXPECT_EQ(changes, (std::vector<float>{1, 7, 6})) << "no event without a change of what is shown";
  s->SetMinValue(0);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  s->SetValue(3.6f);
  // Whole numbers round to the nearest, so 3.6 gives 4 and not 3.
  EXPECT_FLOAT_EQ(s->value(), 4);
  s->SetValueWithoutNotify(7);
  EXPECT_FLOAT_EQ(s->value(), 7);
  // The last reported value is still 4, since 7 was set without notice.
  EXPECT_FLOAT_EQ(changes.back(), 4);

  // The pointer sets the value where it presses and drags.
  RectTransform* area = MakeRect("Fill Area", s->transform(), {}, {0, 0}, {0, 0}, {1, 1});
  // The area is stretched over the whole slider, so the pointer maps to the value across the full
  // 400 units.
  s->SetFillRect(MakeRect("Fill", area, {}, {0, 0}));
  Input::InjectPointerDown(At(-100, 0));  // a quarter of the way
  host.Step();
  // The press is 100 units from the left end of 400, so 0.25 of the range 0 to 10 gives 2.5, which
  // rounds up to 3.
  EXPECT_FLOAT_EQ(s->value(), 3);
  Input::InjectPointerMove(At(200, 0));
  host.Step();
  EXPECT_FLOAT_EQ(s->value(), 10);
  // At the right end the normalized value is 1, and the fill's upper anchor has moved there with
  // it.
  EXPECT_EQ(s->fillRect()->anchorMax(), Vector2(1, 1));
  Input::InjectPointerUp(At(200, 0));
  host.Step();
}

// The value is an index into the options, clamped to those there are. It starts at 0 and is
// reported only when it changes, whether code or a click on the list sets it.
TEST_F(UiWidgets, ADropdownPicksFromItsList) {
  Image* box = MakeImage("Language", canvas->transform(), {0, 500}, {300, 60});
  auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
  auto* caption = MakeRect("Label", box->transform())->gameObject()->AddComponent<Text>();
  dropdown->SetCaptionText(caption);
  std::vector<int> changes;
  dropdown->onValueChanged().AddListener([&](int v) { changes.push_back(v); });
  dropdown->SetValue(2);
  EXPECT_EQ(dropdown->value(), 0) << "no options: nothing to choose";
  dropdown->AddOptions({"English", "Korean", "Japanese"});
  // Adding options shows the one at the current index 0 in the caption and raises no event.
  EXPECT_EQ(caption->text(), "English");
  dropdown->SetValue(9);
  // Index 9 is clamped to 2, the last of three options.
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text(), "Japanese");
  dropdown->SetValue(2);
  // One event for three calls: the first had no options to choose from and the last repeated the
  // value.
  EXPECT_EQ(changes, (std::vector<int>{2}));

  Click(At(0, 500));
  ASSERT_TRUE(dropdown->IsExpanded());
  ASSERT_EQ(dropdown->list()->transform()->childCount(), 3);
  // Items hang below the box, 60 high each: the second is centred 90 below its bottom edge.
  Click(At(0, 500 - 30 - 90));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(caption->text(), "Korean");
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
  host.Step();
  // A click outside the open list closes it and picks nothing.
  Click(At(0, 500));
  ASSERT_TRUE(dropdown->IsExpanded());
  // The open list reaches from 470 down to 290 above the centre, so this point misses both the
  // list and the box.
  Click(At(0, -800));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  // With no options left there is nothing to name, so the caption is emptied and not left at the
  // old choice.
  dropdown->ClearOptions();
  EXPECT_EQ(caption->text(), "");
}

// A view 400 high over content 1000 high, scrolling vertically only. The content is as wide as the
// view and hangs from its top edge by a pivot at its own top, so its anchored y is the distance
// scrolled: 0 at the top and 600 at the bottom.
class ScrollView : public UiWidgets {
 protected:
  ScrollView() {
    RectTransform* view = MakeRect("View", canvas->transform(), {}, {400, 400});
    view->gameObject()->AddComponent<Image>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {0, 0}, {0, 1000}, {0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    // Set after the pivot, because the anchored position says where the pivot lies.
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->onValueChanged().AddListener([this](Vector2 p) { positions.push_back(p.y); });
  }
  ScrollRect* scroll;
  RectTransform* content;
  std::vector<float> positions;
};

TEST_F(ScrollView, NormalizedPositionRunsFromBottomToTop) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "the content's top at the view's top";
  scroll->SetVerticalNormalizedPosition(0);
  // Position 0 is the bottom, where the content has moved up by 1000 - 400 = 600.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  scroll->SetVerticalNormalizedPosition(0.25f);
  // A quarter up from the bottom leaves three quarters of 600, which is 450.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 450);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "content no wider than the view";
  host.Step();
  // The second step has no movement, so it must not raise the event again. The two positions set
  // before the first step are told as one, with the last value.
  host.Step();
  ASSERT_EQ(positions.size(), 1u) << "raised once for the frame it moved in";
  EXPECT_FLOAT_EQ(positions[0], 0.25f);
}

TEST_F(ScrollView, DraggingScrollsAndTheViewGlidesAndSpringsBack) {
  Input::InjectPointerDown(At(0, 0));
  host.Step();
  // One move per frame gives the view a speed to carry on with after the release.
  for (int i = 1; i <= 4; ++i) {
    Input::InjectPointerMove(At(0, 30.0f * i));
    host.Step();
  }
  // The first move of 30 only starts the drag. The other three, from 30 to 120, move the content
  // by 90.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 120 - 30) << "the drag starts past the threshold";
  Input::InjectPointerUp(At(0, 120));
  host.Step();
  float released = content->anchoredPosition().y;
  EXPECT_GT(scroll->velocity().y, 0);
  host.Step(30);
  EXPECT_GT(content->anchoredPosition().y, released) << "inertia carries it on";
  // Long enough for the glide to end; the speed must then be exactly zero, not just small.
  host.Step(600);
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));

  // Pulled past the top, it springs back inside.
  content->SetAnchoredPosition({0, -200});
  host.Step(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  content->SetAnchoredPosition({0, 900});
  // Clamped movement has no spring: one frame brings 900 back to the limit of 600.
  host.Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  EXPECT_FALSE(positions.empty());
}

// Two pages side by side in a 400-wide view: a short drag falls back, a longer one turns the page, a page asked
// for glides there, and every change of page is told once.
class PagedView : public UiWidgets {
 protected:
  // The content is 800 wide and is held by its left edge with the pivot there too, so its anchored
  // x is 0 on the first page and -400 on the second.
  PagedView() {
    RectTransform* view = MakeRect("Pages", canvas->transform(), {}, {400, 400});
    view->gameObject()->AddComponent<Image>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {0, 0}, {800, 0}, {0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    for (const char* name : {"First", "Second"}) MakeRect(name, content);
    scroll->SetContent(content);
    scroll->SetVertical(false);
    snap = view->gameObject()->AddComponent<ScrollSnap>();
    snap->onPageChanged().AddListener([this](int page) { changes.push_back(page); });
  }
  // Moves the pointer in four equal parts with a frame for each, so a drag of -200 passes -50,
  // -100 and -150. The 40 frames after the release give the view time to settle on a page.
  void Drag(float dx) {
    Input::InjectPointerDown(At(0, 0));
    host.Step();
    for (int i = 1; i <= 4; ++i) {
      Input::InjectPointerMove(At(dx * static_cast<float>(i) / 4, 0));
      host.Step();
    }
    Input::InjectPointerUp(At(dx, 0));
    host.Step(40);
  }
  ScrollRect* scroll;
  ScrollSnap* snap;
  RectTransform* content;
  std::vector<int> changes;
};

TEST_F(PagedView, ReleasedItSettlesOnAPage) {
  EXPECT_EQ(snap->PageCount(), 2);
  EXPECT_EQ(snap->CurrentPage(), 0);
  Drag(-40);  // a tenth of a page
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-3);
  // Half of the 400-wide page is enough to turn it.
  Drag(-200);
  EXPECT_EQ(snap->CurrentPage(), 1);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-3);
  EXPECT_FALSE(snap->IsMoving());
  snap->ChangePage(0);
  // CurrentPage already names the target while the content is still on its way, so only IsMoving
  // or the scroll position tells whether it has arrived.
  EXPECT_EQ(snap->CurrentPage(), 0) << "the page is told at the request";
  host.Step(40);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-3);
  snap->ChangePage(5);
  host.Step(40);
  EXPECT_EQ(snap->CurrentPage(), 1) << "clamped to the pages there are";
  // The short drag told nothing, and the turned page and the two requests told one change each.
  // The request for page 5 is told as 1, the page it was clamped to.
  EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
}

// Colours nest, so a closing tag returns to the colour outside it. A bold tag is dropped from the
// text but does not split a span, which is why "+1.2K" comes out in one piece.
TEST(UiText, RichTextColourSpans) {
  HeadlessHost host;
  auto* text = MakeRect("T", nullptr)->gameObject()->AddComponent<Text>();
  text->SetColor(Color::Black());
  text->SetText("Gold <color=#FFD700>+<b>1.2K</b></color> and <color=red>danger <color=#00FF0080>ok</color>!</color> <wink>");
  EXPECT_EQ(text->plainText(), "Gold +1.2K and danger ok! <wink>");
  std::vector<Text::Span> spans = text->Spans();
  ASSERT_EQ(spans.size(), 7u);
  EXPECT_EQ(spans[0], (Text::Span{"Gold ", Color::Black()}));
  EXPECT_EQ(spans[1], (Text::Span{"+1.2K", Color(1, 0xD7 / 255.0f, 0, 1)}));
  EXPECT_EQ(spans[2], (Text::Span{" and ", Color::Black()}));
  EXPECT_EQ(spans[3], (Text::Span{"danger ", Color(1, 0, 0, 1)}));
  // The last two hex digits are the alpha: 80 is 128 of 255. With six digits the colour is opaque.
  EXPECT_EQ(spans[4], (Text::Span{"ok", Color(0, 1, 0, 128 / 255.0f)}));
  EXPECT_EQ(spans[5], (Text::Span{"!", Color(1, 0, 0, 1)})) << "a closing tag ends only the inner colour";
  EXPECT_EQ(spans[6], (Text::Span{" <wink>", Color::Black()})) << "unknown tags are text";
  text->SetSupportRichText(false);
  // Without rich text the tags are plain characters, so the whole string is one span in the
  // label's colour.
  EXPECT_EQ(text->Spans().size(), 1u);
}

// A label set again from a view keeps its storage when the text fits; a view into its own text is safe.
TEST(UiText, SettingTheTextReusesTheLabelsStorage) {
  HeadlessHost host;
  auto* text = MakeRect("T", nullptr)->gameObject()->AddComponent<Text>();
  const std::string longer = "a label well past the short-string size";
  text->SetText(longer);
  // The address of the characters shows whether a later text was copied into the same buffer or a
  // new one was allocated.
  const char* storage = text->text().data();
  const std::string shorter = "+1,234,567 gold coins";
  text->SetText(std::string_view(shorter));
  EXPECT_EQ(text->text(), shorter);
  EXPECT_EQ(text->text().data(), storage);
  text->SetText(shorter);
  EXPECT_EQ(text->text().data(), storage);
  // Source and target share one buffer here: the five characters after the plus sign have to be
  // moved to the front before anything overwrites them.
  text->SetText(std::string_view(text->text()).substr(1, 5));
  EXPECT_EQ(text->text(), "1,234");
  // A null C string counts as empty text. Building a std::string or a view straight from it would
  // be undefined.
  text->SetText(static_cast<const char*>(nullptr));
  EXPECT_EQ(text->text(), "");
  text->SetText(std::string(longer));
  EXPECT_EQ(text->text(), longer);
}

// The setter clamps to 0 and 1, so 1.5 reads back as 1 and -0.5 as 0.
TEST(UiImage, FillAmountStaysInRange) {
  HeadlessHost host;
  auto* image = MakeRect("I", nullptr)->gameObject()->AddComponent<Image>();
  image->SetType(Image::Type::Filled);
  image->SetFillAmount(1.5f);
  EXPECT_EQ(image->fillAmount(), 1);
  image->SetFillAmount(-0.5f);
  EXPECT_EQ(image->fillAmount(), 0);
}

}  // namespace
