// The click, screenshot and scene-report commands on a headless engine stepped frame by frame, with the runner
// running one queued command per frame as the game does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ServerFixture.h"
#include "engine/base/Base64.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrRunner.h"
#include "testserver/SceneObjectAnalyzer.h"
#include "ui/ClickCallback.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// The runner tests send JSON requests, step a headless engine and compare two timelines: the
// events that reach the clicked objects and the replies that go out. Recording components write
// each event with its frame into a list reached through a global pointer, while the fixture's Step
// notes the frame of each reply. A click is spread over frames, with the press in one, the release
// in the next, and the exit with "Finished" one frame after the last release. The scene-report
// tests need no runner; they build small scenes and compare the report's text.
struct Event {
  std::string what;
  int64_t frame;
  bool operator==(const Event&) const = default;
};
// Lets a failed comparison print events as "T.down@12" instead of raw bytes. It stands in the
// namespace of Event so that the test library finds it.
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.what << "@" << e.frame; }

// The list of the running fixture, set in its constructor and cleared in its destructor. Null
// means that nothing is recorded, as in the report tests, which use the recorder just as a
// component to count.
std::vector<Event>* gEvents = nullptr;
void Record(const std::string& what) {
  if (gEvents) gEvents->push_back({what, engine::Time::frameCount()});
}

// Takes every pointer event of a click and the mouse messages, writing down each with its frame.
class ClickRecorder : public engine::Behaviour,
                      public engine::IInitializePotentialDragHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::IPointerExitHandler {
  ENGINE_TYPE(ClickRecorder, engine::Behaviour)
 public:
  void OnInitializePotentialDrag(engine::PointerEventData&) override { Record(Name("drag")); }
  // Keeps the point and the pointer of the latest press, so after several clicks a test sees the
  // last one.
  void OnPointerDown(engine::PointerEventData& data) override {
    Record(Name("down"));
    position = data.position;
    pointerId = data.pointerId;
  }
  void OnPointerUp(engine::PointerEventData&) override {
    Record(Name("up"));
    // Thrown after the event is written down, so the list shows that the release arrived before
    // the routine broke.
    if (failOnUp) throw std::runtime_error("the handler broke");
  }
  void OnPointerClick(engine::PointerEventData&) override { Record(Name("click")); }
  void OnPointerExit(engine::PointerEventData&) override { Record(Name("exit")); }
  // This and the next three belong to no handler interface. They are called by name, through the
  // method registrations below.
  void OnMouseDown() { Record(Name("OnMouseDown")); }
  void OnMouseUp() { Record(Name("OnMouseUp")); }
  void OnMouseUpAsButton() { Record(Name("OnMouseUpAsButton")); }
  void OnMouseExit() { Record(Name("OnMouseExit")); }

  // The -7 values are start marks: the tests expect the point -1, -1 and the pointer 0, so a press
  // that never came cannot pass for one.
  engine::Vector2 position{-7, -7};
  int pointerId = -7;
  bool failOnUp = false;

 private:
  // The object's name goes in front, so that one list can hold the events of several targets.
  std::string Name(const char* what) const { return gameObject()->name() + "." + what; }
};
// The initialiser runs before main, so the component and its messages are registered before any
// test adds one. The constant exists just to make that happen.
[[maybe_unused]] const bool kRecorderRegistered = [] {
  engine::TypeRegistry::RegisterComponent<ClickRecorder>();
  engine::TypeRegistry::RegisterMethod<ClickRecorder>("OnMouseDown", &ClickRecorder::OnMouseDown);
  engine::TypeRegistry::RegisterMethod<ClickRecorder>("OnMouseUp", &ClickRecorder::OnMouseUp);
  engine::TypeRegistry::RegisterMethod<ClickRecorder>("OnMouseUpAsButton", &ClickRecorder::OnMouseUpAsButton);
  engine::TypeRegistry::RegisterMethod<ClickRecorder>("OnMouseExit", &ClickRecorder::OnMouseExit);
  return true;
}();

// Drops the frames, for checks in which the order alone matters.
std::vector<std::string> Names(const std::vector<Event>& events) {
  std::vector<std::string> names;
  for (const Event& e : events) names.push_back(e.what);
  return names;
}

// The server as the game runs it: requests queue on the runner, which runs one per frame; ten frames a second.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    engine::Log::SetConsoleEnabled(false);
    gEvents = &events;
    // Members are constructed before this body runs, so the host's engine exists by the time the
    // runner's object is created in it.
    runner = GameObject::Create("KrRunner")->AddComponent<Kestrune::KrRunner>();
    // The handler works on the runner's own queue and statistics, which ties the requests it
    // receives to the frames in which the runner runs.
    handler = std::make_unique<Kestrune::KrCommandHandler>(*runner->responseQueue(), *runner->gameStats(),
                                                           Kestrune::KrCommandRegistry::Instance());
    Kestrune::KrConnectTransport(*handler, transport);
  }
  // Undoes what outlives a test: an attached renderer, the event list and the console setting. The
  // body runs before the members are destroyed, so the renderer is detached while the engine still
  // exists.
  ~RunnerTest() override {
    engine::RenderSystem::Detach();
    gEvents = nullptr;
    engine::Log::SetConsoleEnabled(true);
  }

  // Only hands the request over; the command itself runs in a frame stepped afterwards.
  void Send(const json& request) { handler->OnMessage("s1", request.dump()); }
  // Builds a request without sending it. The ids count up with each call, c1, c2 and so on, and
  // the tests match replies by them.
  json Click(GameObject* target, int count, float interval, bool wait = true) {
    return {{"messageId", "c" + std::to_string(++ids)}, {"commandName", "clickElement"},
            {"KrObject", {{"id", target->GetInstanceID()}}}, {"count", count}, {"interval", interval},
            {"wait", wait}};
  }
  // What was sent: the frame, the messageId and the data text (unpacked) or "error " and the error's type.
  struct Sent {
    int64_t frame;
    std::string id, what;
  };
  // Joins messages and frames by index, so it covers messages that went out during Step, and the
  // two lists must be cleared together.
  std::vector<Sent> Sends() const {
    std::vector<Sent> out;
    for (size_t i = 0; i < transport.sent.size(); ++i) {
      kr_test::Reply r(transport.sent[i].message);
      // The data text is still JSON, so a plain string keeps its quotes: the tests compare with
      // "\"Finished\"", not with the bare word.
      out.push_back({sentFrames[i], r.json["messageId"].get<std::string>(),
                     r.HasError() ? "error " + r.ErrorType() : r.DataText()});
    }
    return out;
  }
  // Steps frames, noting the frame in which each message went out.
  void Step(int frames = 1) {
    // One host step at a time, because several replies may leave in one frame and all of them must
    // get that frame's number.
    for (int i = 0; i < frames; ++i) {
      host.Step();
      while (sentFrames.size() < transport.sent.size()) sentFrames.push_back(engine::Time::frameCount());
    }
  }
  GameObject* Recorded(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<ClickRecorder>();
    return go;
  }

  // Each frame lasts 0.1 seconds. Declared first, so the engine is built before and destroyed
  // after everything below that relies on it.
  engine::HeadlessHost host{0.1};
  std::vector<Event> events;
  // Not owned here; the component belongs to its game object.
  Kestrune::KrRunner* runner = nullptr;
  kr_test::FakeTransport transport;
  std::unique_ptr<Kestrune::KrCommandHandler> handler;
  std::vector<int64_t> sentFrames;
  int ids = 0;
};

TEST_F(RunnerTest, OneClickPressesAtTheFrameEndReleasesNextAndFinishesTheFrameAfter) {
  GameObject* target = Recorded("T");
  Send(Click(target, 1, 0));
  Step();
  // Taken after the step, so f is the frame in which the command ran and the press happened.
  const int64_t f = engine::Time::frameCount();
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(json::parse(Sends()[0].what)["id"], target->GetInstanceID()) << "the description at once";
  Step(3);
  // Three stages in three frames. Within each stage the UI events come before the mouse messages:
  // in f + 1 both up and click are handled before OnMouseUp is sent.
  const std::vector<Event> expected = {
      {"T.drag", f},      {"T.down", f},          {"T.OnMouseDown", f},          {"T.up", f + 1},
      {"T.click", f + 1}, {"T.OnMouseUp", f + 1}, {"T.OnMouseUpAsButton", f + 1}, {"T.exit", f + 2},
      {"T.OnMouseExit", f + 2}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(target->GetComponent<ClickRecorder>()->pointerId, 0);
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(Sends()[1].id, "c1");
  EXPECT_EQ(Sends()[1].what, "\"Finished\"");
  EXPECT_EQ(Sends()[1].frame, f + 2);

  // Without wait the clicks are the same and nothing follows the description.
  events.clear();
  Send(Click(target, 1, 0, false));
  Step(4);
  EXPECT_EQ(events.size(), expected.size());
  // The two messages from before plus the new description. With "Finished" there would be four.
  EXPECT_EQ(transport.sent.size(), 3u);
}

TEST_F(RunnerTest, ClicksFollowEachOtherOrWaitOutTheIntervalInUnscaledTime) {
  GameObject* target = Recorded("T");
  auto downs = [&] {
    std::vector<int64_t> frames;
    for (const Event& e : events)
      if (e.what == "T.down") frames.push_back(e.frame);
    return frames;
  };
  // Interval 0: each press in the frame after the previous release.
  Send(Click(target, 3, 0));
  Step();
  const int64_t f = engine::Time::frameCount();
  Step(8);
  // A click takes two frames, so three clicks press at f, f + 2 and f + 4. The last release is at
  // f + 5, which puts "Finished" at f + 6.
  EXPECT_EQ(downs(), (std::vector<int64_t>{f, f + 2, f + 4}));
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(Sends()[1].frame, f + 6);

  // One second at ten frames a second, with the game's time stopped: about ten frames between the presses.
  events.clear();
  // With a time scale of 0 the game's clock stands still, so an interval counted in scaled time
  // would never end and the second press would be missing.
  engine::Time::SetTimeScale(0);
  Send(Click(target, 2, 1.0f));
  Step();
  const int64_t g = engine::Time::frameCount();
  Step(20);
  // Restored before the assertions, since a fatal one leaves the test at once and would leave the
  // time stopped.
  engine::Time::SetTimeScale(1);
  const std::vector<int64_t> presses = downs();
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0], g);
  // Ten steps of 0.1 need not add up to exactly one second, so a frame either way is allowed.
  EXPECT_GE(presses[1] - presses[0], 9);
  EXPECT_LE(presses[1] - presses[0], 11);

  // No click: the exit and "Finished" still come.
  events.clear();
  Send(Click(target, 0, 0));
  Step(3);
  EXPECT_EQ(Names(events), (std::vector<std::string>{"T.exit", "T.OnMouseExit"}));
  EXPECT_EQ(Sends().back().what, "\"Finished\"");
}

TEST_F(RunnerTest, UiEventsGoUpToTheNearestHandlerAndTheCallbackGetsThePointersPoint) {
  GameObject* parent = Recorded("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  // The child has the callback but no recorder, so pointer events that the parent records must
  // have travelled up from it.
  auto* callback = child->AddComponent<Kestrune::ClickCallback>();
  // A tag that fits no click shows that the callback is reached without regard to its tag filter.
  callback->targetTagName = "not the tag of any click";
  std::vector<engine::Vector2> points;
  callback->OnCallback.AddListener([&](engine::Vector2 p) { points.push_back(p); });
  Send(Click(child, 2, 0));
  Step(6);
  // Two full clicks but a single exit at the end. No OnMouse entry appears, although the parent
  // has those methods, because messages do not travel up.
  EXPECT_EQ(Names(events), (std::vector<std::string>{"P.drag", "P.down", "P.up", "P.click", "P.drag", "P.down",
                                                     "P.up", "P.click", "P.exit"}))
      << "UI events reach the parent; messages go to the target's own components only";
  ASSERT_EQ(points.size(), 2u) << "once per click, whatever the tag";
  // The parent holds the point of the last press; both callback points are compared with it, so
  // the two clicks used the same one.
  const engine::Vector2 pressed = parent->GetComponent<ClickRecorder>()->position;
  EXPECT_EQ(points[0], pressed);
  EXPECT_EQ(points[1], pressed);
  EXPECT_EQ(pressed, (engine::Vector2{-1, -1})) << "no camera and no canvas: no screen point";
  EXPECT_EQ(Sends().back().what, "\"Finished\"");
}

TEST_F(RunnerTest, AGoneTargetIsSkippedAndAFailingHandlerEndsTheClicksWithItsError) {
  // Destroyed after its press: nothing more reaches it, the waits still run and "Finished" follows.
  GameObject* doomed = Recorded("D");
  Send(Click(doomed, 2, 0));
  Step();
  const int64_t f = engine::Time::frameCount();
  // Destroyed between two frames, after the press and before the release that was due next.
  engine::DestroyImmediate(doomed);
  Step(5);
  EXPECT_EQ(Names(events), (std::vector<std::string>{"D.drag", "D.down", "D.OnMouseDown"}));
  EXPECT_EQ(Sends().back().what, "\"Finished\"");
  // The same timetable as for a living target: press f, release f + 1, press f + 2, release f + 3,
  // end f + 4. The driver's waiting time does not depend on the target surviving.
  EXPECT_EQ(Sends().back().frame, f + 4);

  // A target that is not there: "notFound", nothing clicked, no second reply.
  const size_t before = transport.sent.size();
  Send({{"messageId", "gone"}, {"commandName", "clickElement"}, {"KrObject", {{"id", -7}}}, {"count", 1},
        {"wait", true}});
  Step(4);
  ASSERT_EQ(transport.sent.size(), before + 1);
  EXPECT_EQ(Sends().back().what, "error notFound");

  // A handler that throws ends the routine; the driver still gets its second reply, with the failure.
  events.clear();
  GameObject* broken = Recorded("B");
  // Fails at the first release, so of three clicks one press and one "up" remain. The click event,
  // the messages after it and the exit are all missing.
  broken->GetComponent<ClickRecorder>()->failOnUp = true;
  Send(Click(broken, 3, 0));
  Step(8);
  EXPECT_EQ(Names(events), (std::vector<std::string>{"B.drag", "B.down", "B.OnMouseDown", "B.up"}));
  kr_test::Reply failed(transport.sent.back().message);
  // The request with the id "gone" was written by hand and used no number, so this is the second
  // one made by Click.
  EXPECT_EQ(failed.json["messageId"], "c2");
  ASSERT_TRUE(failed.HasError());
  EXPECT_EQ(failed.ErrorType(), "unknownError");
  EXPECT_EQ(failed.ErrorMessage(), "the handler broke");
}

TEST_F(RunnerTest, TwoClickRoutinesInterleaveFrameByFrame) {
  GameObject* a = Recorded("A");
  GameObject* b = Recorded("B");
  Send(Click(a, 1, 0));
  // Both requests are queued before the first step. As the runner takes one per frame, B runs
  // exactly one frame behind A.
  Send(Click(b, 1, 0));
  Step();
  const int64_t f = engine::Time::frameCount();
  Step(4);
  std::vector<Event> seen;
  // One event for each stage is enough to show how the two routines overlap; the full lists have
  // nine entries per target.
  for (const Event& e : events)
    if (e.what.ends_with(".down") || e.what.ends_with(".up") || e.what.ends_with(".exit")) seen.push_back(e);
  // One command per frame: B is pressed as A is released, and released as A exits.
  EXPECT_EQ(seen, (std::vector<Event>{{"A.down", f}, {"A.up", f + 1}, {"B.down", f + 1}, {"A.exit", f + 2},
                                      {"B.up", f + 2}, {"B.exit", f + 3}}));
  std::vector<std::pair<std::string, int64_t>> finished;
  for (const Sent& s : Sends())
    if (s.what == "\"Finished\"") finished.emplace_back(s.id, s.frame);
  // Each routine ends on its own timetable, and its reply carries the id of its own request.
  EXPECT_EQ(finished, (std::vector<std::pair<std::string, int64_t>>{{"c1", f + 2}, {"c2", f + 3}}));
}

// An overlay canvas filled with one colour.
engine::Image* FillScreen(engine::Color colour) {
  GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* panel = GameObject::CreateWith<engine::RectTransform>("Panel", canvas->transform());
  // Anchored to both corners with no extra size, the panel fills the canvas at any resolution, so
  // a single pixel can stand for the whole picture.
  static_cast<engine::RectTransform*>(panel->transform())->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0});
  auto* image = panel->AddComponent<engine::Image>();
  image->SetColor(colour);
  return image;
}

std::vector<int> PixelAt(const engine::RenderSystem& renderer, int x, int y) {
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(renderer.ReadPixels(rgb));
  // Three bytes a pixel, row after row without padding. For 32, 24 at a width of 64 the offset is
  // (24 * 64 + 32) * 3 = 4704.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(renderer.width()) + static_cast<size_t>(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST_F(RunnerTest, ScreenshotsComeAtTheFrameEndInRequestOrderAndAreDrawnOnlyForThem) {
  // Without a renderer the picture's reply says so.
  Send({{"messageId", "none"}, {"commandName", "getPNGScreenshot"}});
  Step();
  // Two replies under one id: "Ok" when the request is taken, then the picture or, as here, the
  // reason why there is none.
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(Sends()[0].what, "\"Ok\"");
  kr_test::Reply failed(transport.sent[1].message);
  EXPECT_EQ(failed.json["messageId"], "none");
  EXPECT_EQ(failed.ErrorType(), "unknownError");
  EXPECT_NE(failed.ErrorMessage().find("No renderer is attached"), std::string::npos) << failed.ErrorMessage();

  engine::RenderSettings settings;
  settings.width = 64;
  settings.height = 48;
  // Turned off so that the pixels change only when a picture is asked for, which the end of this
  // test relies on.
  settings.drawEveryFrame = false;
  std::string error;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach(settings, &error);
  ASSERT_NE(renderer, nullptr) << error;
  engine::Image* panel = FillScreen({0, 1, 0, 1});

  transport.sent.clear();
  // Cleared along with the messages, because Sends pairs the two lists by index and old frames
  // would be read for new messages.
  sentFrames.clear();
  Send({{"messageId", "one"}, {"commandName", "getPNGScreenshot"}});
  Send({{"messageId", "two"}, {"commandName", "getPNGScreenshot"}});
  Step(3);
  const std::vector<Sent> sent = Sends();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{sent[0].id, sent[1].id, sent[2].id, sent[3].id}),
            (std::vector<std::string>{"one", "one", "two", "two"}));
  EXPECT_EQ(sent[0].what, "\"Ok\"");
  EXPECT_EQ(sent[0].frame, sent[1].frame) << "the picture at the end of the request's frame";
  EXPECT_EQ(sent[2].frame, sent[1].frame + 1);
  kr_test::Reply picture(transport.sent[1].message);
  ASSERT_FALSE(picture.HasError()) << picture.json.dump();
  EXPECT_TRUE(picture.json["isCompressed"].get<bool>()) << "always compressed, even for a small screen";
  // The data is a JSON string holding Base64, so the quotes are removed by the parse before the
  // decoding.
  const auto png = engine::Base64::DecodeToString(json::parse(picture.DataText()).get<std::string>());
  // The checks below read up to byte 25: 8 bytes of signature, 4 of length, 4 of chunk type, 4
  // each of width and height, then depth and colour type.
  ASSERT_TRUE(png && png->size() > 26);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 0, 64 give 64. The cast
    // to an unsigned byte keeps values above 127 from turning negative.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>((*png)[at + i]);
    return v;
  };
  EXPECT_EQ(png->substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 64u);
  EXPECT_EQ(be32(20), 48u);
  EXPECT_EQ(static_cast<int>((*png)[24]), 8) << "8 bits a sample";
  EXPECT_EQ(static_cast<int>((*png)[25]), 2) << "red, green and blue, no alpha";
  EXPECT_EQ(PixelAt(*renderer, 32, 24), (std::vector<int>{0, 255, 0})) << "drawn for the picture";

  // Frames in between are not drawn; the next picture is.
  panel->SetColor({1, 0, 0, 1});
  Step(3);
  // The panel is red by now, but none of the three frames was drawn, so the pixels are still those
  // of the last picture.
  EXPECT_EQ(PixelAt(*renderer, 32, 24), (std::vector<int>{0, 255, 0}));
  Send({{"messageId", "three"}, {"commandName", "getPNGScreenshot"}});
  // One step is enough: the command runs and its picture is drawn in the same frame.
  Step();
  EXPECT_EQ(PixelAt(*renderer, 32, 24), (std::vector<int>{255, 0, 0}));
}

TEST(SceneObjectAnalyzer, MemorySizesInTheLargestUnitThatFits) {
  using Kestrune::SceneObjectAnalyzer;
  // Up to two decimals, without trailing zeros. The unit is chosen before rounding, so one byte
  // less than a megabyte is "1024 KB" and not "1 MB". Gigabytes are the largest unit, so 5 * 2^40
  // bytes stay at 5120 GB.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1024 * 1024 - 1, "1024 KB"},
      {3 * 1024 * 1024 + 1024 * 1024 / 3, "3.33 MB"},
      {5LL << 40, "5120 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SceneObjectAnalyzer::FormatMemorySize(bytes), text) << bytes;
}

TEST(SceneObjectAnalyzer, ReportsCountsHierarchyAndComponentStatistics) {
  engine::HeadlessHost host;
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  // Seven, because the report lists five places for a component and sums up the rest: five leaves
  // by path, then "2 more".
  for (int i = 0; i < 7; ++i)
    GameObject::Create("Leaf" + std::to_string(i), child->transform())->AddComponent<ClickRecorder>();
  GameObject* sleeper = GameObject::Create("Sleeper");
  GameObject::Create("Dream", sleeper->transform())->AddComponent<engine::Camera>();
  // Only the parent is switched off, yet Dream must be reported as inactive too, which makes two
  // inactive objects.
  sleeper->SetActive(false);
  // Moved out of the normal scene, so the report has to look there as well. It is printed after
  // the other roots.
  host.engine().scenes().DontDestroyOnLoad(GameObject::Create("Kept"));

  const std::string byCount = Kestrune::SceneObjectAnalyzer::GenerateSceneReport(
      Kestrune::SceneObjectAnalyzer::SceneObjectAnalyzerOrderBy::InstanceCount);
  auto has = [&](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
  // Root, Child, seven leaves, Sleeper, Dream and Kept make 12, with Root, Sleeper and Kept as the
  // three roots. The comparison stops before the reserved memory, whose amount is not fixed.
  EXPECT_TRUE(byCount.starts_with("=== Scene Object Analysis Report ===\n\nTotal Objects: 12\n\nActive Objects: 10\n"
                                  "Inactive Objects: 2\n\nRoot Objects: 3\nChild Objects: 9\n\n=== Memory Usage ===\n\n"
                                  "Total Reserved Memory: "))
      << byCount;
  EXPECT_TRUE(has(byCount, "\nDetailed Memory Usage:\n  Managed Heap: 0 B\n  Managed Used: 0 B\n\n\n"
                           "=== Component Statistics ===\n\nComponent: Transform\n  Instances: 12\n  Found in:\n"
                           "    - Root\n    - Root/Child\n    - Root/Child/Leaf0\n"))
      << byCount;
  // Sorted by count, so the recorder with 7 comes ahead of the camera with 1. The hierarchy
  // follows, with two more spaces for each level.
  EXPECT_TRUE(has(byCount, "Component: ClickRecorder\n  Instances: 7\n  Found in:\n    - Root/Child/Leaf0\n"
                           "    - Root/Child/Leaf1\n    - Root/Child/Leaf2\n    - Root/Child/Leaf3\n"
                           "    - Root/Child/Leaf4\n    ... and 2 more instances\n\nComponent: Camera\n"
                           "  Instances: 1\n  Found in:\n    - Sleeper/Dream\n\n=== Detailed Object Hierarchy ===\n\n"
                           "└─ Root [Active]\n   ● Transform\n  └─ Child [Active]\n     ● Transform\n"
                           "    └─ Leaf0 [Active]\n       ● Transform\n       ● ClickRecorder\n"))
      << byCount;
  EXPECT_TRUE(byCount.ends_with("└─ Sleeper [Inactive]\n   ● Transform\n  └─ Dream [Inactive]\n     ● Transform\n"
                                "     ● Camera\n└─ Kept [Active]\n   ● Transform\n\n"))
      << byCount;

  const std::string byName = Kestrune::SceneObjectAnalyzer::GenerateSceneReport(
      Kestrune::SceneObjectAnalyzer::SceneObjectAnalyzerOrderBy::Name);
  EXPECT_LT(byName.find("Component: Camera"), byName.find("Component: ClickRecorder"));
  EXPECT_LT(byName.find("Component: ClickRecorder"), byName.find("Component: Transform"));
  // The order setting affects the component statistics alone; from the hierarchy heading on, both
  // reports are the same text.
  EXPECT_EQ(byName.substr(byName.find("=== Detailed")), byCount.substr(byCount.find("=== Detailed")));
}

// All three components occur once, so the count cannot decide. Transform comes first although it
// is last by name, which shows that ties are not broken alphabetically.
TEST(SceneObjectAnalyzer, EqualCountsKeepTheOrderFirstMet) {
  engine::HeadlessHost host;
  GameObject* first = GameObject::Create("First");
  first->AddComponent<engine::Camera>();
  first->AddComponent<ClickRecorder>();
  const std::string report = Kestrune::SceneObjectAnalyzer::GenerateSceneReport(
      Kestrune::SceneObjectAnalyzer::SceneObjectAnalyzerOrderBy::InstanceCount);
  const size_t transform = report.find("Component: Transform"), camera = report.find("Component: Camera"),
               recorder = report.find("Component: ClickRecorder");
  EXPECT_LT(transform, camera);
  EXPECT_LT(camera, recorder);
}

}  // namespace
