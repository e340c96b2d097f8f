// The shipped tutorial templates: each one loads and passes the director's checks, targets only identifiers
// something can resolve, names only texts that exist, never stops the game clock (a line's second would never
// pass) and lowers every stop flag it raises. Targets are written by name, each tap reaches the control its step
// means, a tap that a camera wait hangs on waits for its target first, and the objects that tutorials hide are
// the ones listed here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/tables/Localize.h"
#include "core/ui/LocalizeString.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "tutorial/TutorialEntityCamera.h"
#include "tutorial/TutorialEntityConversation.h"
#include "tutorial/TutorialEntityTouch.h"
#include "tutorial/TutorialEntityWait.h"
#include "tutorial/TutorialIdent.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialObjectControl.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

using json = nlohmann::json;

json ReadData(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false, true);
}

// The data file's key: its path under the data folder, without ".json".
std::string KeyOf(const fs::path& file) {
  return fs::relative(file, boottest::ShippedData()).replace_extension().generic_string();
}

// Every object of a template or scene file with its path of names below the root ("" for the root itself).
void EachObject(const json& node, const std::string& path, const std::function<void(const json&, const std::string&)>& f) {
  if (node.is_array()) {
    for (const json& child : node) EachObject(child, path, f);
    return;
  }
  if (!node.is_object()) return;
  f(node, path);
  if (auto children = node.find("children"); children != node.end())
    for (const json& child : *children) {
      const std::string name = child.value("name", std::string("?"));
      EachObject(child, path.empty() ? name : path + "/" + name, f);
    }
}

void EachObjectOfFile(const json& file, const std::function<void(const json&, const std::string&)>& f) {
  if (auto root = file.find("root"); root != file.end()) EachObject(*root, "", f);
  if (auto objects = file.find("objects"); objects != file.end())
    for (const json& object : *objects) EachObject(object, object.value("name", std::string("?")), f);
}

template <class E>
bool Names(const json& value) {
  if (!value.is_string()) return false;
  for (const auto& n : EngineEnumNames(E{}))
    if (value.get<std::string>() == n.name) return true;
  return false;
}

// The fields that hold a TutorialIdent, by component type.
std::vector<std::string> IdentFieldsOf(const std::string& type) {
  if (type == "TutorialRegister") return {"index"};
  if (type.rfind("TutorialEntity", 0) == 0) return {"id", "highlightID"};
  return {};
}

// Where each identifier is registered by data ("UI/Popup/PopupRecruit:Panel/Close"), and where tutorials hide
// objects ("UI/Page/HUDTotal:Left" -> the tutorial numbers); with every target or tutorial written as a number, or
// as a name nothing declares.
struct DataScan {
  std::map<std::string, std::string> registered;
  std::map<std::string, std::set<int>> controlled;
  std::vector<std::string> problems;

  void Scan(const std::string& key, const json& file) {
    EachObjectOfFile(file, [&](const json& object, const std::string& path) {
      auto components = object.find("components");
      if (components == object.end()) return;
      for (const json& component : *components) {
        const std::string type = component.value("type", std::string());
        const json fields = component.value("fields", json::object());
        const std::string where = key + ":" + path + " " + type;
        for (const std::string& field : IdentFieldsOf(type)) {
          auto value = fields.find(field);
          if (value == fields.end()) continue;
          if (!Names<TutorialIdent>(*value)) problems.push_back(where + " writes " + field + " " + value->dump() + ", not a target's name");
          else if (type == "TutorialRegister") registered.emplace(value->get<std::string>(), key + ":" + path);
        }
        if (type == "TutorialObjectControl") {
          std::set<int>& keys = controlled[key + ":" + path];
          for (const json& num : fields.value("tutoNumList", json::array())) {
            if (!Names<TutorialObjectControl::TutorialNum>(num)) {
              problems.push_back(where + " lists " + num.dump() + ", not a tutorial's name");
              continue;
            }
            for (const auto& n : EngineEnumNames(TutorialObjectControl::TutorialNum{}))
              if (num.get<std::string>() == n.name) keys.insert(static_cast<int>(n.value));
          }
        }
      }
    });
  }
};

DataScan ScanShippedData() {
  DataScan scan;
  for (const auto& entry : fs::recursive_directory_iterator(boottest::ShippedData())) {
    if (entry.path().extension() != ".json") continue;
    const json file = ReadData(entry.path());
    if (!file.is_discarded()) scan.Scan(KeyOf(entry.path()), file);
  }
  return scan;
}

// The controls that code registers or the world gives on demand, by identifier.
const std::map<std::string, std::string>& ControlsNotInData() {
  static const std::map<std::string, std::string> controls{
      {"TutorialStudent", "world: the first tutorial student"},
      {"InGameAdmissionFocus", "world: the admission office's focus point"},
      {"InGameAdmissionTouch", "world: the tutorial admission office's touch target"},
      {"TouchOpenClass_2", "world: the open button of the class room of order 4"},
      {"SleepStudentBtn", "world: the last sleep slot"},
      {"HouseOpenBtn", "world: the open button of dormitory 1001"},
      {"TouchOpenClass_1", "world: the open button of the class room of order 3"},
      {"OutTrans", "world: the third tutorial point"},
      {"SeasonalMainObj", "world: the seasonal main object"},
      {"TouchSymbol", "world: the symbol point of the class room of order 3"},
      {"CollectionBtn", "code: the bottom bar's collection button"},
      {"ItemStudent", "code: the student page's card of category 4"},
      {"SeasonalFirstFacility", "code: the first seasonal facility"},
  };
  return controls;
}

// What each tap of the shipped tutorials means to reach, by "template/step".
const std::map<std::string, std::string>& MeantControls() {
  static const std::map<std::string, std::string> meant{
      {"Tutorial_Start/TouchOffice", "world: the tutorial admission office's touch target"},
      {"Tutorial_ClassUp/TouchOpenClass", "world: the open button of the class room of order 3"},
      {"Tutorial_ClassUp/TouchClass", "Stage_001:Area1/Class_101"},
      {"Tutorial_ClassUp/StepUp", "UI/Popup/PopupBottomClass:Panel/Step/Up"},
      {"Tutorial_ClassUp/SeatUp", "UI/Popup/PopupBottomClass:Panel/Seat/Up"},
      {"Tutorial_ClassUp/ClosePanel", "UI/Popup/PopupBottomClass:Dim"},
      {"Tutorial_Mission/TouchMission", "UI/Page/HUDTotal:BottomRoot/Bottom/Mission"},
      {"Tutorial_AddClass/TouchOpenClass", "world: the open button of the class room of order 4"},
      {"Tutorial_AddClass/TouchRecruit", "Stage_001:Recruit"},
      {"Tutorial_AddClass/CloseRecruit", "UI/Popup/PopupRecruit:Panel/Close"},
      {"Tutorial_Sleep/TouchSleeper", "world: the last sleep slot"},
      {"Tutorial_StudentUpgrade/TouchCollection", "code: the bottom bar's collection button"},
      {"Tutorial_StudentUpgrade/TouchItemStudent", "code: the student page's card of category 4"},
      {"Tutorial_SuccessPercent/TouchManagerSlot", "UI/Popup/PopupBottomClass:Panel/ManagerRoot/Slot/TutoLock"},
      {"Tutorial_SuccessPercent/TouchHire", "UI/Popup/PopupManagerInfo:Panel/Unlock"},
      {"Tutorial_PromoteNew/TouchPromote", "Stage_001:Area2/Promote_1"},
      {"Tutorial_PromoteNew/ClosePromotePage", "UI/Popup/PageStudentPromote:Panel/Close"},
      {"Tutorial_MoveStage/TouchStage", "UI/Page/HUDTotal:Right/Stage"},
      {"Tutorial_Symbol/TouchSymbol", "world: the symbol point of the class room of order 3"},
      {"Tutorial_Symbol/TouchFreeLevel", "UI/Popup/PopupSymbol:Panel/Tutorial"},
      {"Tutorial_SeasonalOpen/TouchSeasonal", "UI/Page/HUDTotal:Right/Seasonal"},
  };
  return meant;
}

// The unlock-bubble wait (its tutoNum) that makes a world open button exist.
const std::map<std::string, int>& BubbleOfButton() {
  static const std::map<std::string, int> bubbles{{"TouchOpenClass_1", 2}, {"TouchOpenClass_2", 4}, {"HouseOpenBtn", 8}};
  return bubbles;
}

bool IsTap(const std::string& type) {
  return type == "TutorialEntityConversationClick" || type == "TutorialEntityClickWait" ||
         type == "TutorialEntityClickWaitHighlight" || type == "TutorialEntityPressWaitCount" ||
         type == "TutorialEntityPressWaitCountHighLight";
}

// A tutorial's steps in run order: (step object's name, component type, fields).
struct StepData {
  std::string name, type;
  json fields;
};
std::vector<StepData> StepsOf(const json& tutorial) {
  std::vector<StepData> steps;
  for (const json& child : tutorial["root"].value("children", json::array()))
    for (const json& component : child.value("components", json::array())) {
      const std::string type = component.value("type", std::string());
      if (type.rfind("TutorialEntity", 0) == 0)
        steps.push_back({child.value("name", std::string("?")), type, component.value("fields", json::object())});
    }
  return steps;
}

// What is wrong with a tutorial's taps: one that reaches another control than its step means, or whose camera
// wait would hang on a target nothing waited for.
std::vector<std::string> TapProblems(const std::string& name, const json& tutorial, const DataScan& scan) {
  std::vector<std::string> problems;
  const std::vector<StepData> steps = StepsOf(tutorial);
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepData& step = steps[i];
    if (!IsTap(step.type)) continue;
    const std::string where = name + "/" + step.name;
    const json id = step.fields.value("id", json("None"));
    if (!id.is_string()) {
      problems.push_back(where + " names its target " + id.dump() + ", not by name");
      continue;
    }
    const std::string ident = id.get<std::string>();
    std::string reached = "nothing";
    if (auto it = scan.registered.find(ident); it != scan.registered.end()) reached = it->second;
    else if (auto code = ControlsNotInData().find(ident); code != ControlsNotInData().end()) reached = code->second;
    auto meant = MeantControls().find(where);
    if (meant == MeantControls().end())
      problems.push_back(where + " is a tap this test does not know: say what it means to reach");
    else if (reached != meant->second)
      problems.push_back(where + " names " + ident + ", which reaches " + reached + ", not " + meant->second);

    // A camera wait after the tap waits for the focus move the tapped control starts.
    if (i + 1 >= steps.size() || steps[i + 1].type != "TutorialEntityWaitSleepFocus") continue;
    bool waited = false;
    for (size_t j = 0; j < i; ++j) {
      const StepData& before = steps[j];
      if (auto bubble = BubbleOfButton().find(ident); bubble != BubbleOfButton().end())
        waited |= before.type == "TutorialEntityWaitUILoaded" && before.fields.value("tutoNum", 0) == bubble->second;
      else
        waited |= before.type == "TutorialEntityWaitRegisterActive" && before.fields.value("id", json()) == id;
    }
    if (!waited) problems.push_back(where + " leads a camera wait, but nothing before it waits for " + ident);
  }
  return problems;
}

// The identifiers of a step's targets; none for the kinds without a target.
std::vector<TutorialIdent> TargetsOf(const TutorialEntity* step) {
  std::vector<TutorialIdent> ids;
  if (auto* touch = dynamic_cast<const TutorialEntityTouch*>(step)) {
    if (!dynamic_cast<const TutorialEntityTextHighLightBtn*>(step)) ids.push_back(touch->id);
    if (auto* h = dynamic_cast<const TutorialEntityClickWaitHighlight*>(step)) ids.push_back(h->highlightID);
    if (auto* h = dynamic_cast<const TutorialEntityPressWaitCountHighLight*>(step)) ids.push_back(h->highlightID);
  }
  if (auto* focus = dynamic_cast<const TutorialEntityFocus*>(step)) ids.push_back(focus->id);
  if (auto* zoom = dynamic_cast<const TutorialEntityFocusZoom*>(step)) ids.push_back(zoom->id);
  if (auto* follow = dynamic_cast<const TutorialEntityFollowBase*>(step)) ids.push_back(follow->id);
  if (auto* talk = dynamic_cast<const TutorialEntityConversation*>(step)) ids.push_back(talk->highlightID);
  if (auto* talk = dynamic_cast<const TutorialEntityConversationTarget*>(step)) ids.push_back(talk->highlightID);
  if (auto* told = dynamic_cast<const TutorialEntityConversationClick*>(step)) ids.push_back(told->id);
  return ids;
}

// The text keys of a step's lines (a seasonal description line shows the theme's text, not its own).
std::vector<std::string> LinesOf(const TutorialEntity* step) {
  std::vector<std::string> keys;
  if (auto* talk = dynamic_cast<const TutorialEntityConversation*>(step))
    for (const auto& line : talk->Conversations) keys.push_back(line.Script);
  if (auto* talk = dynamic_cast<const TutorialEntityConversationTarget*>(step))
    for (const auto& line : talk->Conversations)
      if (line.target != ScriptTarget::SeasonalDesc) keys.push_back(line.Script);
  if (auto* told = dynamic_cast<const TutorialEntityConversationClick*>(step)) keys.push_back(told->Conversations.Script);
  return keys;
}

// The stop flags a tutorial leaves raised, by the kind of step that raised them: each raise must be lowered by a
// later step of the same kind.
std::set<std::string> RaisedAtEnd(const std::vector<TutorialEntity*>& steps) {
  std::set<std::string> raised;
  for (const TutorialEntity* step : steps) {
    auto* flag = dynamic_cast<const TutorialEntityStopBase*>(step);
    if (!flag) continue;
    if (flag->stop) raised.insert(flag->TypeName());
    else raised.erase(flag->TypeName());
  }
  return raised;
}

bool Lowers(const std::vector<TutorialEntity*>& steps, const std::string& kind) {
  for (const TutorialEntity* step : steps)
    if (auto* flag = dynamic_cast<const TutorialEntityStopBase*>(step); flag && !flag->stop && kind == flag->TypeName())
      return true;
  return false;
}

TEST(TutorialData, EveryShippedTutorialLoadsAndNamesOnlyWhatExists) {
  boottest::TempFolder folder("kr_tutorial_data");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  TutorialSystem& tutorial = root.TutorialSystem();
  const Localize* texts = root.Tables().GetTable<Localize>();
  ASSERT_NE(texts, nullptr);

  std::set<TutorialIdent> resolvable;
  for (const auto& [name, where] : ScanShippedData().registered)
    for (const auto& n : EngineEnumNames(TutorialIdent{}))
      if (name == n.name) resolvable.insert(n.value);
  // The bottom bar, the student page and a seasonal facility register theirs in code.
  for (TutorialIdent byCode : {TutorialIdent::CollectionBtn, TutorialIdent::ItemStudent, TutorialIdent::SeasonalFirstFacility})
    resolvable.insert(byCode);
  std::set<std::string> tutorialNames;
  for (const auto& [key, name] : tutorial.LoadMapData) tutorialNames.insert(name);

  const fs::path folderOfTutorials = boottest::ShippedData() / "Tutorial";
  int checked = 0;
  std::map<std::string, std::vector<std::string>> lowered;  // tutorial: the flag kinds it lowers
  std::map<std::string, std::set<std::string>> leftRaised;
  for (const auto& entry : fs::directory_iterator(folderOfTutorials)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto load = engine::AssetStore::InstantiateAsync(std::string(TutorialSystem::kTemplateFolder) + name, root.MainUITrans.Get());
    ASSERT_TRUE(game.host.StepUntil([&] { return load.IsDone(); }, 30));
    ASSERT_NE(load.Result(), nullptr) << load.error();
    engine::GameObject* object = load.Result();
    for (LocalizeString* text : object->GetComponentsInChildren<LocalizeString>(true))
      EXPECT_NE(texts->GetData(text->keyLocalize), nullptr) << "text key " << text->keyLocalize;
    if (name == "TutorialFrame") {
      EXPECT_EQ(object->GetComponent<TutorialMap>(), nullptr);
    } else {
      EXPECT_TRUE(tutorialNames.count(name)) << "no tutorial key loads this template";
      TutorialMap* map = nullptr;
      EXPECT_EQ(TutorialSystem::CheckMap(object, map), "");
      const std::vector<TutorialEntity*> steps = object->GetComponentsInChildren<TutorialEntity>(true);
      for (TutorialEntity* step : steps) {
        for (TutorialIdent id : TargetsOf(step))
          EXPECT_TRUE(id == TutorialIdent::None || TutorialSystem::IsDynamicTarget(id) || resolvable.count(id))
              << "step " << step->gameObject()->name() << " targets " << TutorialIdentName(id) << ", which nothing registers";
        for (const std::string& key : LinesOf(step))
          EXPECT_NE(texts->GetData(key), nullptr) << "step " << step->gameObject()->name() << " tells " << key;
        if (auto* speed = dynamic_cast<const TutorialEntityGameSpeed*>(step)) {
          EXPECT_GT(speed->gameSpeedValue, 0) << "step " << step->gameObject()->name() << " stops the game clock";
        }
      }
      leftRaised[name] = RaisedAtEnd(steps);
      if (Lowers(steps, "TutorialEntityWorkingStop")) lowered[name].push_back("TutorialEntityWorkingStop");
      ++checked;
    }
    engine::AssetStore::ReleaseInstance(object);
  }
  EXPECT_GE(checked, 3);

  // Tutorial 1 hands its working stop on: the academy holds still until tutorial 2, the next of the start chain,
  // lowers it. Every other flag is lowered by the tutorial that raised it.
  for (const auto& [name, raised] : leftRaised) {
    SCOPED_TRACE(name);
    std::set<std::string> left = raised;
    if (name == tutorial.LoadMapData.at(TutorialSystem::StartTutorialArr[0]) && left.erase("TutorialEntityWorkingStop")) {
      const std::string next = tutorial.LoadMapData.at(TutorialSystem::StartTutorialArr[1]);
      ASSERT_TRUE(lowered.count(next)) << next << " does not lower the working stop handed to it";
    }
    EXPECT_TRUE(left.empty()) << "raised and never lowered: " << *left.begin();
  }
}

TEST(TutorialData, TargetsAndTutorialsAreWrittenByName) {
  const DataScan scan = ScanShippedData();
  for (const std::string& problem : scan.problems) ADD_FAILURE() << problem;
  EXPECT_FALSE(scan.registered.empty());
}

TEST(TutorialData, EachTapReachesTheControlItsStepMeans) {
  const DataScan scan = ScanShippedData();
  int taps = 0;
  for (const auto& entry : fs::directory_iterator(boottest::ShippedData() / "Tutorial")) {
    const std::string name = entry.path().stem().string();
    if (name == "TutorialFrame") continue;
    const json tutorial = ReadData(entry.path());
    ASSERT_FALSE(tutorial.is_discarded()) << name;
    for (const std::string& problem : TapProblems(name, tutorial, scan)) ADD_FAILURE() << problem;
    for (const StepData& step : StepsOf(tutorial)) taps += IsTap(step.type);
  }
  EXPECT_EQ(taps, static_cast<int>(MeantControls().size())) << "a tap this test knows of is gone";
}

// The checks above on a copy of a shipped tutorial with one fault put in.
TEST(TutorialData, AWrongOrMisplacedTapFailsTheCheck) {
  const DataScan scan = ScanShippedData();
  const json shipped = ReadData(boottest::ShippedData() / "Tutorial" / "Tutorial_ClassUp.json");
  ASSERT_FALSE(shipped.is_discarded());
  ASSERT_TRUE(TapProblems("Tutorial_ClassUp", shipped, scan).empty());
  auto stepNamed = [](json& tutorial, const std::string& name) -> json& {
    for (json& child : tutorial["root"]["children"])
      if (child.value("name", std::string()) == name) return child["components"][0]["fields"];
    throw std::runtime_error("no step " + name);
  };
  struct Fault {
    const char* what;
    std::function<void(json&)> put;
    const char* expected;
  };
  const std::vector<Fault> faults{
      {"the room's focus point in place of its open button",
       [&](json& t) { stepNamed(t, "TouchOpenClass")["id"] = "FocusOpenClass_1"; }, "TouchOpenClass names FocusOpenClass_1"},
      {"a number in place of a name", [&](json& t) { stepNamed(t, "TouchOpenClass")["id"] = 25; }, "not by name"},
      {"the class panel's seat button in place of its step button",
       [&](json& t) { stepNamed(t, "StepUp")["id"] = "ClassUpgradeSeat"; }, "reaches UI/Popup/PopupBottomClass:Panel/Seat/Up"},
      {"no wait for the bubble before the tap the camera wait hangs on",
       [&](json& t) {
         auto& children = t["root"]["children"];
         for (auto it = children.begin(); it != children.end(); ++it)
           if (it->value("name", std::string()) == "WaitClassBubble") {
             children.erase(it);
             break;
           }
       },
       "nothing before it waits for TouchOpenClass_1"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    json changed = shipped;
    fault.put(changed);
    const std::vector<std::string> problems = TapProblems("Tutorial_ClassUp", changed, scan);
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    EXPECT_NE(all.find(fault.expected), std::string::npos) << all;
  }
}

// The objects tutorials hide: the HUD's cross-promotion button and its gold hint, which would invite a new player
// away from the lesson while no dim is shown (most lines and camera moves show none) and whose tap the frame's
// blocker would then eat; the start tutorials and the new-class tutorial hide both. They are the HUD parts that
// only the player changes: the offer and feature columns are shown and hidden by their pages and their own
// offers, and a restore to the state a tutorial found would undo those (a column hidden under a page at a
// tutorial's start came back hidden with no page, taking the stage button tutorial 11 taps with it). World objects
// carry none: the world lies under the frame's dim and blocker, and the world's own widgets that react to a
// tutorial (the cooldown display, the magic tree's box) watch the running flag themselves.
TEST(TutorialData, TheHiddenObjectsAreThePromotionAndTheGoldHint) {
  const DataScan scan = ScanShippedData();
  const std::set<int> firstLessons{1, 2, 3, 4};
  const std::map<std::string, std::set<int>> expected{{"UI/Page/HUDTotal:Top/CrossPromotion", firstLessons},
                                                      {"UI/Page/HUDTotal:GoldNaviRoot", firstLessons}};
  EXPECT_EQ(scan.controlled, expected);
  // No tutorial hides what it points at.
  TutorialSystem names;
  for (const auto& [object, keys] : scan.controlled)
    for (int key : keys) {
      const json tutorial = ReadData(boottest::ShippedData() / "Tutorial" / (names.LoadMapData.at(key) + ".json"));
      for (const StepData& step : StepsOf(tutorial))
        for (const char* field : {"id", "highlightID"}) {
          auto id = step.fields.find(field);
          if (id == step.fields.end() || !id->is_string()) continue;
          auto where = scan.registered.find(id->get<std::string>());
          if (where == scan.registered.end()) continue;
          EXPECT_NE(where->second.rfind(object + "/", 0), 0u)
              << names.LoadMapData.at(key) << "/" << step.name << " points at " << where->second << ", which it hides";
        }
    }
}

}  // namespace
}  // namespace Kestrune
