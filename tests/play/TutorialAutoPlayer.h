#pragma once

// A player who does what each tutorial step asks, for play tests. Each frame it looks at the running map's
// current step: a tap step gets a finger at the centre of its click area (first checked against the raycast: the
// tutorial's own overlay aside, the point shows the target), a press step is held until its count, the OK of a
// guide panel is tapped, a told line is let go of a second of game time after it shows, and every other step
// only gets frames; outside the tutorials, a popup in the way is closed with the back key. Meanwhile it checks what a finished step leaves behind: "m_tutorial" runs 1, 2, ... per
// tutorial with the map's number, and "Master.dat" holds exactly the cleared keys from the frame a tutorial's last
// step ends. A step that ends through the director's warning (it could not be played), a refused tutorial, or an
// error-level line fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/UserDataSystem.h"
#include "play/SavedTutorials.h"
#include "savedata/SaveBuffer.h"
#include "services/KrAnalyticsProp.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialConversation.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"

namespace playtest {

class TutorialAutoPlayer {
 public:
  // `player`: the boot's persistent folder, where "Master.dat" is read back.
  TutorialAutoPlayer(boottest::GameBoot& game, std::filesystem::path player)
      : game_(game), player_(std::move(player)) {
    for (int key : root().UserData().Tutorial) cleared_.push_back(key);
    startFrame_ = game_.host.framesStepped();
    startTime_ = engine::Time::time();
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) { OnLog(type, line); });
  }
  ~TutorialAutoPlayer() {
    engine::Log::Unsubscribe(logId_);
    ReleaseHeld();
  }
  TutorialAutoPlayer(const TutorialAutoPlayer&) = delete;
  TutorialAutoPlayer& operator=(const TutorialAutoPlayer&) = delete;

  // Off: frames pass and the checks go on, but the player leaves the steps alone.
  bool acting = true;
  // Outside the tutorials, a popup that has shown is closed with the back key, as a player gets it out of the way.
  bool closesPopups = true;

  Kestrune::GameRoot& root() const { return *game_.root(); }
  Kestrune::TutorialSystem& director() const { return root().TutorialSystem(); }

  // The map that runs, or null.
  Kestrune::TutorialMap* RunningMap() const {
    Kestrune::TutorialSystem& t = director();
    if (t.Active_ScenarioMap.empty()) return nullptr;
    engine::GameObject* head = t.Active_ScenarioMap.front().object.Get();
    return head ? head->GetComponent<Kestrune::TutorialMap>() : nullptr;
  }
  // The running map's current step once it has started, or null.
  Kestrune::TutorialEntity* CurrentStep() const {
    Kestrune::TutorialMap* map = RunningMap();
    Kestrune::TutorialEntity* step = map ? map->curEntity.Get() : nullptr;
    return step && step->gameObject()->activeInHierarchy() && !step->Complete ? step : nullptr;
  }
  // The running map's key and step name, as "2/TouchOpenClass"; empty when none runs.
  std::string Where() const {
    Kestrune::TutorialMap* map = RunningMap();
    Kestrune::TutorialEntity* step = CurrentStep();
    if (!map) return "";
    return std::to_string(map->tutorialKey) + "/" + (step ? step->gameObject()->name() : std::string("-"));
  }

  // One frame: the player acts on the running step, the game steps, the checks look at what it left.
  void Frame() {
    if (acting) Act();
    game_.host.Step(1);
    Observe();
  }
  // Frames until `done` holds (tested before each frame); false when `maxFrames` ran out.
  bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Plays until tutorial `key` is cleared.
  bool PlayThrough(int key, int maxFrames) {
    return PlayUntil([&] { return director().IsClearTuto(key) && !director().IsActiveOrLoad(key); }, maxFrames);
  }
  // Plays until the running map's current step is `name` of tutorial `key` (not yet acted on).
  bool PlayUntilStep(int key, const std::string& name, int maxFrames) {
    return PlayUntil(
        [&] {
          Kestrune::TutorialMap* map = RunningMap();
          Kestrune::TutorialEntity* step = CurrentStep();
          return map && step && map->tutorialKey == key && step->gameObject()->name() == name;
        },
        maxFrames);
  }

  // The skip button of the running map tapped, as a finger does it; what stands in the way fails.
  ::testing::AssertionResult PressSkip() {
    Kestrune::TutorialMap* map = RunningMap();
    if (!map) return ::testing::AssertionFailure() << "no tutorial runs";
    const int key = map->tutorialKey;
    engine::Button* skip = map->skipBtn.Get();
    if (!skip || !skip->gameObject()->activeInHierarchy())
      return ::testing::AssertionFailure() << "tutorial " << key << " shows no skip button at " << Where();
    const engine::Vector2 at = Centre(skip->transform());
    if (::testing::AssertionResult hit = TopHitIs(at, skip->transform()); !hit) return hit;
    ReleaseHeld();
    skipped_.insert(key);
    engine::Input::InjectPointerDown(at);
    game_.host.Step(1);
    Observe();
    engine::Input::InjectPointerUp(at);
    // The skip ends the map on a later frame.
    if (!PlayUntil([&] { return director().IsClearTuto(key) && !director().IsActiveOrLoad(key); }, 30))
      return ::testing::AssertionFailure() << "the skip did not end tutorial " << key;
    return ::testing::AssertionSuccess();
  }

  // The keys cleared, in the order the save should list them: those the player had, then those finished here.
  const std::vector<int>& Cleared() const { return cleared_; }
  // The steps finished while this player watched, and how many frames and seconds of game time it played.
  int StepsFinished() const { return stepsFinished_; }
  int Frames() const { return game_.host.framesStepped() - startFrame_; }
  double GameSeconds() const { return engine::Time::time() - startTime_; }

 private:
  // What the player is doing with the current step.
  struct Doing {
    engine::Ref<Kestrune::TutorialEntity> step;
    int framesSeen = 0;
    int tapsGiven = 0;
    int frameOfTap = 0;
    engine::Vector2 tapAt;
    bool holding = false;
    bool reported = false;
    // A told line: its text, when it showed, the frame its finger went down, the releases given.
    std::string line;
    double lineAt = -1;
    int downAt = -1;
    int releases = 0;
  };
  // What is known of a map that ran or runs.
  struct Known {
    int key = -1;
    int size = 0;
    int lastSequence = 0;
    bool ended = false;
  };

  static engine::Vector2 Centre(const engine::Transform* t) {
    engine::Vector3 c[4];
    static_cast<const engine::RectTransform*>(t)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // "Root/Child/Leaf", to tell apart objects of one name.
  static std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
  }
  static bool Under(const engine::Transform* t, const engine::Transform* top) {
    for (; t; t = t->parent())
      if (t == top) return true;
    return false;
  }
  // Whether the topmost UI hit at `at` is `target` or inside it.
  static ::testing::AssertionResult TopHitIs(engine::Vector2 at, const engine::Transform* target) {
    std::vector<engine::RaycastResult> hits;
    engine::GraphicRaycaster::RaycastAll(at, hits);
    if (hits.empty() || !hits.front().gameObject)
      return ::testing::AssertionFailure() << "nothing at (" << at.x << ", " << at.y << ")";
    if (Under(hits.front().gameObject->transform(), target)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tap at (" << at.x << ", " << at.y << ") meets "
                                         << hits.front().gameObject->name() << ", not " << target->gameObject()->name();
  }

  // The tutorial's own overlay aside, what a finger at `at` would meet is the step's target: the topmost UI under
  // the overlay for a screen target; for a world target, its collider, and no screen part above it.
  ::testing::AssertionResult ShowsTarget(engine::Vector2 at, engine::GameObject* target) const {
    Kestrune::TutorialMap* map = RunningMap();
    const engine::Transform* overlay = map ? map->transform() : nullptr;
    std::vector<engine::RaycastResult> hits;
    engine::GraphicRaycaster::RaycastAll(at, hits);
    const engine::GameObject* first = nullptr;
    for (const auto& hit : hits)
      if (hit.gameObject && !Under(hit.gameObject->transform(), overlay)) {
        first = hit.gameObject.Get();
        break;
      }
    if (auto* rect = dynamic_cast<engine::RectTransform*>(target->transform())) {
      if (first && Under(first->transform(), target->transform())) return ::testing::AssertionSuccess();
      const engine::Rect now = Kestrune::TutorialEntity::ScreenRectOf(rect);
      return ::testing::AssertionFailure() << "under the tutorial at (" << at.x << ", " << at.y << ") lies "
                                           << (first ? PathOf(first) : std::string("nothing")) << ", not "
                                           << PathOf(target) << ", which stands at (" << now.x << ", " << now.y
                                           << ") size (" << now.width << ", " << now.height << ")";
    }
    if (first)
      return ::testing::AssertionFailure() << "the screen part " << PathOf(first) << " covers " << PathOf(target);
    Kestrune::InGameMode* mode = root().InGameSystem().CurInGame.Get();
    engine::Camera* eye = mode ? mode->MainCamera() : nullptr;
    if (!eye) return ::testing::AssertionFailure() << "no camera looks at " << target->name();
    const engine::Vector3 world = eye->ScreenToWorldPoint({at.x, at.y, 0});
    for (auto* collider : target->GetComponentsInChildren<engine::Collider2D>(false))
      if (collider->OverlapPoint({world.x, world.y})) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tap at (" << at.x << ", " << at.y << ") misses " << target->name();
  }

  void Fail(Doing& d, const std::string& why) {
    if (d.reported) return;
    d.reported = true;
    ADD_FAILURE() << "at " << Where() << ": " << why;
  }

  void ReleaseHeld() {
    if (!doing_.holding) return;
    engine::Input::InjectPointerUp(heldAt_);
    doing_.holding = false;
  }

  void ClosePopup() {
    Kestrune::UISystem& ui = root().UISystem();
    const int now = game_.host.framesStepped();
    if (director().IsActive(-1) || ui.openPopupList().empty() || now - lastBack_ < 30) return;
    const Kestrune::UIBase* top = ui.openPopupList().back().Get();
    if (!top || !top->IsShowDone()) return;
    engine::Input::InjectBackKey();
    lastBack_ = now;
  }

  void Act() {
    if (closesPopups) ClosePopup();
    Kestrune::TutorialEntity* step = CurrentStep();
    if (!step || doing_.step.Get() != step) {
      ReleaseHeld();
      doing_ = Doing{};
      doing_.step = step;
      // A step reads the pointer from the frame after its start.
      return;
    }
    ++doing_.framesSeen;
    const int now = game_.host.framesStepped();
    if (auto* guide = dynamic_cast<Kestrune::TutorialEntityTextHighLightBtn*>(step)) {
      engine::Button* ok = guide->okBtn.Get();
      if (!ok) return;
      TapAt(Centre(ok->transform()), now, [&](engine::Vector2 at) { return TopHitIs(at, ok->transform()); });
      return;
    }
    if (auto* press = dynamic_cast<Kestrune::TutorialEntityPressWaitCount*>(step)) {
      const engine::Rect area = press->GetClickAble();
      if (doing_.holding) {
        if (press->clickCount >= press->targetCount) ReleaseHeld();
        return;
      }
      if (area.width <= 0 || area.height <= 0) return Fail(doing_, "the press step has no area");
      const engine::Vector2 at{area.x + area.width / 2, area.y + area.height / 2};
      if (engine::GameObject* target = press->GetTargetObject())
        if (::testing::AssertionResult shown = ShowsTarget(at, target); !shown) Fail(doing_, shown.message());
      engine::Input::InjectPointerDown(at);
      heldAt_ = at;
      doing_.holding = true;
      return;
    }
    if (auto* touch = dynamic_cast<Kestrune::TutorialEntityTouch*>(step)) return TapTarget(*touch, now);
    if (auto* click = dynamic_cast<Kestrune::TutorialEntityConversationClick*>(step)) return TapTarget(*click, now);
    if (auto* told = dynamic_cast<Kestrune::TutorialEntityConversation*>(step))
      return ReleaseAfterLine(told->TutoConversation.Get(), now);
    if (auto* told = dynamic_cast<Kestrune::TutorialEntityConversationTarget*>(step))
      return ReleaseAfterLine(told->TutoConversation.Get(), now);
  }

  // A tap at the centre of the step's click area, on the screen and over its target.
  template <class Step>
  void TapTarget(const Step& step, int now) {
    const engine::Rect area = step.GetClickAble();
    if (area.width <= 0 || area.height <= 0) return Fail(doing_, "the tap step has no click area");
    engine::GameObject* target = step.GetTargetObject();
    auto check = [&](engine::Vector2 p) {
      if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height())
        return ::testing::AssertionResult(::testing::AssertionFailure() << "the target is off the screen");
      return target ? ShowsTarget(p, target) : ::testing::AssertionSuccess();
    };
    // The centre, or else the first point of a grid over the area where the target shows (a full-screen dim
    // behind a panel shows around the panel, not at its middle).
    engine::Vector2 at{area.x + area.width / 2, area.y + area.height / 2};
    const bool due = doing_.tapsGiven == 0 || now - doing_.frameOfTap >= 60;
    if (due && !check(at))
      for (int i = 0; i < 81; ++i) {
        const engine::Vector2 p{area.x + area.width * (0.05f + 0.9f * static_cast<float>(i % 9) / 8),
                                area.y + area.height * (0.05f + 0.9f * static_cast<float>(i / 9) / 8)};
        if (check(p)) {
          at = p;
          break;
        }
      }
    TapAt(at, now, check);
  }

  // A told line: the finger goes down on the box once the line has shown for a second of game time and up the
  // frame after. A line still shown a second after its release is released again, up to three times.
  void ReleaseAfterLine(Kestrune::TutorialConversation* box, int now) {
    engine::Text* text = box ? box->scriptText.Get() : nullptr;
    if (!text) return Fail(doing_, "the told line has no text to show it in");
    const double t = engine::Time::time();
    if (doing_.line != text->text() || doing_.lineAt < 0) {
      doing_.line = text->text();
      doing_.lineAt = t;
      doing_.releases = 0;
    }
    if (doing_.downAt >= 0) {
      if (now - doing_.downAt == 1) engine::Input::InjectPointerUp(lineTapAt_);
      if (t - doing_.lineAt < 1.0 * (doing_.releases + 1)) return;
      doing_.downAt = -1;
    }
    if (t - doing_.lineAt < 1.0 * (doing_.releases + 1)) return;
    if (doing_.releases >= 3) return Fail(doing_, "three releases did not move the line on");
    lineTapAt_ = Centre(text->transform());
    if (::testing::AssertionResult hit = TopHitIs(lineTapAt_, RunningMap()->transform()); !hit)
      Fail(doing_, "the release would reach the game: " + std::string(hit.message()));
    engine::Input::InjectPointerDown(lineTapAt_);
    doing_.downAt = now;
    ++doing_.releases;
  }

  // A finger down and up a frame apart; again after a second if the step still waits (as a player taps again).
  template <class Check>
  void TapAt(engine::Vector2 at, int now, Check check) {
    if (doing_.tapsGiven > 0 && now - doing_.frameOfTap < 60) {
      if (now - doing_.frameOfTap == 1) engine::Input::InjectPointerUp(doing_.tapAt);
      return;
    }
    if (doing_.tapsGiven >= 3) return Fail(doing_, "three taps did not move the step on");
    if (::testing::AssertionResult ok = check(at); !ok) Fail(doing_, ok.message());
    engine::Input::InjectPointerDown(at);
    doing_.tapAt = at;
    ++doing_.tapsGiven;
    doing_.frameOfTap = now;
  }

  void OnLog(engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Error || type == engine::LogType::Exception || type == engine::LogType::Assert) {
      ADD_FAILURE() << "error-level line during the run: " << line;
      return;
    }
    if (type != engine::LogType::Warning) return;
    if (line.rfind("Tutorial \"", 0) == 0 && line.find("cannot finish") != std::string::npos)
      ADD_FAILURE() << "a step ended through the director's warning: " << line;
    if (line.rfind("TutorialSystem: tutorial ", 0) == 0 && line.find("cannot run") != std::string::npos)
      ADD_FAILURE() << "a tutorial was refused: " << line;
  }

  // After each frame: learn the loaded maps, follow the step events, and read the save back when one came.
  void Observe() {
    Kestrune::TutorialSystem& t = director();
    std::set<int> loaded;
    for (const auto& entry : t.Active_ScenarioMap) {
      engine::GameObject* go = entry.object.Get();
      Kestrune::TutorialMap* map = go ? go->GetComponent<Kestrune::TutorialMap>() : nullptr;
      if (!map || map->scenarioSize == 0) continue;
      Known& k = known_[map->tutoNum];
      if (k.ended) k = Known{};  // a tutorial met again (un-cleared and asked for anew)
      k.key = map->tutorialKey;
      k.size = map->scenarioSize;
      loaded.insert(map->tutoNum);
    }
    const auto& record = Kestrune::KrAnalyticsProp::Record();
    bool stepEnded = false;
    for (; seen_ < record.size(); ++seen_) {
      const Kestrune::KrAnalyticsEvent& e = record[seen_];
      if (e.eventName != "m_tutorial") continue;
      int64_t idx = -1, sequence = -1;
      for (const auto& p : e.parameters) {
        if (p._key == "idx") idx = p._value;
        if (p._key == "sequence") sequence = p._value;
      }
      auto it = known_.find(static_cast<int>(idx));
      if (it == known_.end()) {
        ADD_FAILURE() << "\"m_tutorial\" with idx " << idx << " from no map that ran";
        continue;
      }
      Known& k = it->second;
      EXPECT_EQ(sequence, k.lastSequence + 1) << "tutorial " << k.key << "'s step events out of order";
      k.lastSequence = static_cast<int>(sequence);
      ++stepsFinished_;
      stepEnded = true;
    }
    // A map gone from the list has ended: its key is cleared from here on.
    for (auto& [tutoNum, k] : known_) {
      if (k.ended || loaded.count(tutoNum)) continue;
      k.ended = true;
      // Played through, every step sent its event; skipped, the steps up to the skipped one did.
      if (!skipped_.count(k.key)) {
        EXPECT_EQ(k.lastSequence, k.size) << "tutorial " << k.key << " ended early";
      }
      if (std::find(cleared_.begin(), cleared_.end(), k.key) == cleared_.end()) cleared_.push_back(k.key);
    }
    if (!stepEnded) return;
    const std::vector<int> saved = SavedTutorials(player_);
    EXPECT_EQ(saved, cleared_) << "\"Master.dat\" after a step of " << Where();
  }

  boottest::GameBoot& game_;
  std::filesystem::path player_;
  int logId_ = 0;
  int startFrame_ = 0;
  double startTime_ = 0;
  std::vector<int> cleared_;
  std::map<int, Known> known_;
  std::set<int> skipped_;
  size_t seen_ = 0;
  int stepsFinished_ = 0;
  Doing doing_;
  engine::Vector2 heldAt_;
  int lastBack_ = -1000;
  engine::Vector2 lineTapAt_;
};

}  // namespace playtest
