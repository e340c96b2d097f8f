/*
 * Drives the red-dot widgets against hand-made hub entries and reads the outcome from the dot
 * objects. The fixture publishes its own hub through GameSystems::Current(), where the widgets
 * find it. A typical test fills a category, puts a widget on an inactive object, sets its fields
 * and then activates the object, because activation is what binds a widget whose awakeRegit is
 * set. It then flips an entry's flag and checks that the dot followed without a frame being
 * stepped. Widgets without awakeRegit are bound by a later Init or Add call instead.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "ui/GameNotificationIgnoreRegister.h"
#include "ui/GameNotificationMultiRegister.h"
#include "ui/GameNotificationRegister.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using Hub = GameNotificationSystem;
using Cat = Hub::NotificationCategory;

// A hub with hand-made entries, registered where the widgets look for it.
class WidgetWorld : public ::testing::Test {
 protected:
  // The body runs after host and hub are constructed, so the published pointer refers to a
  // finished hub.
  WidgetWorld() { GameSystems::Current().GameNotification = &hub; }
  // Runs before the members are destroyed, so nothing reaches the hub through the global once it
  // is gone, and the next test starts from empty systems.
  ~WidgetWorld() override { GameSystems::Current() = GameSystems{}; }

  // Adds a category with entries of the given (target, sub-target); the entries in order.
  std::vector<Hub::DataPtr> AddCategory(Cat category, std::initializer_list<std::pair<int, int>> targets) {
    // The hub's map shares this list object. It is filled before the Add, so an add observer finds
    // the entries in place.
    auto list = std::make_shared<Hub::DataList>();
    for (auto [t, s] : targets) {
      auto e = std::make_shared<Hub::NotificationData>();
      e->category = category;
      e->targetIdx = t;
      e->targetSubIdx = s;
      list->push_back(e);
    }
    hub.GetNotifications().Add(category, list);
    // Copies the vector, not the entries: flags set through the result reach the widgets, while an
    // entry pushed to the hub's list later does not appear in it.
    return *list;
  }
  // An inactive object, so a component's fields can be set before it wakes.
  engine::GameObject* Sleeping(const std::string& name) {
    // Deactivated before a component is added; otherwise the component would wake before its
    // fields are set.
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    return go;
  }
  engine::GameObject* Dot(const std::string& name = "RedDot") {
    engine::GameObject* dot = engine::GameObject::Create(name);
    dot->SetActive(false);
    return dot;
  }

  engine::HeadlessHost host;
  Hub hub;
};

// The fields are written after AddComponent, so with awake true the object has to be inactive when
// passed in and be activated by the caller. With awake false an active object will do, as binding
// is then left to Init.
GameNotificationRegister* MakeRegister(engine::GameObject* go, engine::GameObject* dot, Cat category, int t, int s,
                                       bool awake = true) {
  auto* reg = go->AddComponent<GameNotificationRegister>();
  reg->awakeRegit = awake;
  reg->category = category;
  reg->targetIdx = t;
  reg->targetSubIdx = s;
  reg->redDot = dot;
  return reg;
}

// shown is on != reverse: an entry that is off with reverse set gives a lit dot. A round checks
// the state taken at binding, then the one after a change.
TEST_F(WidgetWorld, RegisterFollowsItsEntryWithReverseAndCount) {
  struct Case {
    bool reverse;
    bool on;
    bool shown;
  };
  for (const Case c :
       {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    hub.GetNotifications().Clear();
    auto entries = AddCategory(Cat::ClearMission, {{-1, -1}, {1, -1}});
    // Set before the widget wakes, so the first check below covers the value read while binding,
    // not a change notification.
    entries[1]->on.SetValue(c.on);
    engine::GameObject* dot = Dot();
    engine::GameObject* go = Sleeping("Mission");
    auto* reg = MakeRegister(go, dot, Cat::ClearMission, 1, -1);
    reg->reverse = c.reverse;
    auto* text = engine::GameObject::Create("Count")->AddComponent<engine::Text>();
    reg->reddotCount = text;
    go->SetActive(true);
    EXPECT_EQ(dot->activeSelf(), c.shown) << "reverse " << c.reverse << " on " << c.on;
    EXPECT_EQ(text->text(), "0") << "a count the hub never set reads 0";
    entries[1]->on.SetValue(!c.on);
    EXPECT_EQ(dot->activeSelf(), !c.shown);
    // The count does not depend on the flag: in the round with reverse false and on true the flag
    // is off by now, yet the text goes to 4.
    entries[1]->onCount.SetValue(4);
    EXPECT_EQ(text->text(), "4");
  }
}

// A register that wakes before its category exists waits for the hub's add event, and can then
// bind only to the (-1, -1) entry.
TEST_F(WidgetWorld, RegisterWaitsForItsCategoryAndBindsOnlyTheDefaultEntryThen) {
  engine::GameObject* dot = Dot();
  engine::GameObject* waitingDot = Dot("TargetDot");
  engine::GameObject* go = Sleeping("Box");
  MakeRegister(go, dot, Cat::EnableFreeBox, -1, -1);
  engine::GameObject* targeted = Sleeping("Slot");
  MakeRegister(targeted, waitingDot, Cat::EnableFreeBox, 2, -1);
  go->SetActive(true);
  targeted->SetActive(true);
  EXPECT_FALSE(dot->activeSelf());

  // The category comes with its default entry only, already on; the targeted entry comes after the add event.
  auto list = std::make_shared<Hub::DataList>();
  auto def = std::make_shared<Hub::NotificationData>();
  def->category = Cat::EnableFreeBox;
  def->on.SetValue(true);
  list->push_back(def);
  hub.GetNotifications().Add(Cat::EnableFreeBox, list);
  auto later = std::make_shared<Hub::NotificationData>();
  later->targetIdx = 2;
  later->on.SetValue(true);
  // Goes straight into the shared list, which raises no add event on the hub's map.
  list->push_back(later);

  EXPECT_TRUE(dot->activeSelf()) << "bound at the add event, showing the current flag at once";
  def->on.SetValue(false);
  EXPECT_FALSE(dot->activeSelf());
  later->on.SetValue(false);
  later->on.SetValue(true);
  EXPECT_FALSE(waitingDot->activeSelf()) << "a waiting register with targets stays unbound";

  // The wait ended: another add of the category does not bind again.
  hub.GetNotifications().Remove(Cat::EnableFreeBox);
  auto again = AddCategory(Cat::EnableFreeBox, {{-1, -1}});
  // Were the register still waiting, it would have bound at the second Add and this would light
  // the dot.
  again[0]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf());
}

// With anyCheckInCategory set, the dot shows whether at least one watched entry is on, inverted by
// reverse. The set of watched entries is fixed when the widget wakes.
TEST_F(WidgetWorld, AnyCheckWatchesTheListAsItStoodAtCreation) {
  for (bool reverse : {false, true}) {
    hub.GetNotifications().Clear();
    auto entries = AddCategory(Cat::ManagerLevelUpEach, {{-1, -1}, {-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}});
    engine::GameObject* dot = Dot();
    engine::GameObject* go = Sleeping("Managers");
    auto* reg = MakeRegister(go, dot, Cat::ManagerLevelUpEach, -1, -1);
    reg->anyCheckInCategory = true;
    reg->reverse = reverse;
    go->SetActive(true);
    EXPECT_EQ(dot->activeSelf(), reverse) << "all off";
    entries[3]->on.SetValue(true);
    EXPECT_EQ(dot->activeSelf(), !reverse) << "one on";
    // Entry 1 goes on before entry 3 goes off, so the category is never fully off in between and
    // the dot has to hold its state.
    entries[1]->on.SetValue(true);
    entries[3]->on.SetValue(false);
    EXPECT_EQ(dot->activeSelf(), !reverse) << "another still on";
    entries[1]->on.SetValue(false);
    EXPECT_EQ(dot->activeSelf(), reverse) << "all off again";
    // The default entry is watched both directly and by the any-check; the any-state is what stays shown.
    entries[0]->on.SetValue(true);
    EXPECT_EQ(dot->activeSelf(), !reverse);
    entries[0]->on.SetValue(false);

    auto late = std::make_shared<Hub::NotificationData>();
    late->targetSubIdx = 9;
    (*hub.GetNotifications().TryGetValue(Cat::ManagerLevelUpEach))->push_back(late);
    // The late entry sits in the hub's live list, yet the dot keeps its all-off state: dark in the
    // first round, lit in the reversed one.
    late->on.SetValue(true);
    EXPECT_EQ(dot->activeSelf(), reverse) << "an entry added later does not count";
  }
}

TEST_F(WidgetWorld, RuntimeBindingFollowsTheNewTargets) {
  auto entries = AddCategory(Cat::StudentLevelRewardEach, {{-1, -1}, {-1, 7}, {-1, 8}});
  entries[1]->on.SetValue(true);
  engine::GameObject* dot = Dot();
  auto* reg = MakeRegister(engine::GameObject::Create("Cell"), dot, Cat::StudentLevelRewardEach, -1, -1, false);
  EXPECT_FALSE(dot->activeSelf()) << "not bound at creation";
  // Keeps the stored category and takes new targets. Sub-target 7 is on and 8 is off, so a dark
  // dot shows that the lookup picked 8.
  reg->Init(-1, 8);
  EXPECT_FALSE(dot->activeSelf());
  entries[2]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());

  reg->RemoveRegist();
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_EQ(reg->targetIdx, -1);
  EXPECT_EQ(reg->targetSubIdx, -1);
  entries[2]->on.SetValue(false);
  entries[2]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf()) << "no subscription left";

  reg->Init(-1, 7);
  // Entry 7 was on before this Init and nothing changes now, so the light comes from Init itself.
  EXPECT_TRUE(dot->activeSelf()) << "the entry (category, -1, 7)";
  entries[1]->on.SetValue(false);
  EXPECT_FALSE(dot->activeSelf());

  // The four-value form, and a target without an entry leaves the widget unbound with its dot as it was.
  reg->Init(Cat::StudentLevelRewardEach, -1, 7, true);
  // The entry is off here and the last argument reverses it, so off reads as shown.
  EXPECT_TRUE(dot->activeSelf());
  reg->RemoveRegist();
  reg->Init(Cat::StudentLevelRewardEach, -1, 99, false);
  EXPECT_FALSE(dot->activeSelf());
  reg->UpdateActive();
  EXPECT_FALSE(dot->activeSelf());
}

// Init rebinds only a register whose awakeRegit is false. On one that bound itself the targets
// change while the subscription stays, so the two can differ: bound to slot 0, stored target 1.
TEST_F(WidgetWorld, InitOnAnAwakeRegisterOnlyStoresTheTargets) {
  auto entries = AddCategory(Cat::ClearMission, {{-1, -1}, {0, -1}, {1, -1}});
  engine::GameObject* dot = Dot();
  engine::GameObject* go = Sleeping("Mission");
  auto* reg = MakeRegister(go, dot, Cat::ClearMission, 0, -1);
  go->SetActive(true);
  reg->Init(1, -1);
  EXPECT_EQ(reg->targetIdx, 1);
  // The default entry comes first in the list, so slot n is entries[n + 1]; this is slot 1.
  entries[2]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf()) << "still bound to slot 0";
  entries[1]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());
  // Slot 1 is still on, so a lit dot after the refresh can only come from the stored target.
  entries[1]->on.SetValue(false);
  reg->UpdateActive();  // reads the stored targets
  EXPECT_TRUE(dot->activeSelf());
}

TEST_F(WidgetWorld, ABadCategoryLeavesTheRegisterUnboundWithAWarning) {
  AddCategory(Cat::ClearMission, {{-1, -1}});
  std::vector<std::string> warnings;
  // Subscribed before the activation that triggers the warning. The lambda refers to a local
  // vector, so it must be unsubscribed before the test can return.
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  engine::GameObject* go = Sleeping("BrokenDot");
  MakeRegister(go, Dot(), static_cast<Cat>(77), -1, -1);
  go->SetActive(true);
  engine::Log::Unsubscribe(id);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("BrokenDot"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("77"), std::string::npos) << warnings[0];
  hub.GetNotifications().Add(static_cast<Cat>(77),
                             std::make_shared<Hub::DataList>());  // and it does not wait
}

// A leftover subscription would call into a destroyed component, so the entries must end with no
// observers once the bound, waiting, multi and ignore widgets are gone.
TEST_F(WidgetWorld, DestroyedWidgetsDropEverySubscription) {
  auto entries = AddCategory(Cat::ClearMission, {{-1, -1}, {0, -1}});
  engine::GameObject* bound = Sleeping("Bound");
  auto* any = MakeRegister(bound, Dot(), Cat::ClearMission, 0, -1);
  any->anyCheckInCategory = true;
  bound->SetActive(true);
  engine::GameObject* waiting = Sleeping("Waiting");
  MakeRegister(waiting, Dot(), Cat::EnableFreeBox, -1, -1);
  waiting->SetActive(true);
  engine::GameObject* multi = Sleeping("Multi");
  auto* m = multi->AddComponent<GameNotificationMultiRegister>();
  GameNotificationMultiRegister::Data record;
  record.awakeRegit = true;
  record.category = Cat::ClearMission;
  record.targetIdx = 0;
  m->listNoti.push_back(record);
  multi->SetActive(true);
  // Adds a record at run time next to the one bound at activation, so destruction has to release
  // both sorts.
  m->Add(Cat::ClearMission, -1, -1, false);
  engine::GameObject* ignore = Sleeping("Ignore");
  auto* ig = ignore->AddComponent<GameNotificationIgnoreRegister>();
  ig->notiData.awakeRegit = true;
  ig->notiData.category = Cat::ClearMission;
  ig->notiData.targetIdx = 0;
  ignore->SetActive(true);
  // Guards the zero counts below, which would also hold if no widget had ever bound.
  EXPECT_GT(entries[1]->on.ObserverCount(), 0u);

  for (engine::GameObject* go : {bound, waiting, multi, ignore}) engine::DestroyImmediate(go);
  EXPECT_EQ(entries[0]->on.ObserverCount(), 0u);
  EXPECT_EQ(entries[1]->on.ObserverCount(), 0u);
  AddCategory(Cat::EnableFreeBox, {{-1, -1}});  // the wait is gone too: nothing to call into
  entries[1]->on.SetValue(true);
}

// The text shows how many records are on rather than an entry's onCount, and both dots are lit
// while that number is above zero.
TEST_F(WidgetWorld, MultiCountsItsRecordsOnAndLightsEveryDot) {
  auto mission = AddCategory(Cat::ClearMission, {{-1, -1}, {0, -1}, {1, -1}});
  auto trophy = AddCategory(Cat::AchieveTrophy, {{-1, -1}, {-1, 3}});
  engine::GameObject* go = Sleeping("Multi");
  auto* m = go->AddComponent<GameNotificationMultiRegister>();
  engine::GameObject* dot = Dot();
  engine::GameObject* extra = Dot("Extra");
  m->redDot = dot;
  m->multiRedDotObj.push_back(extra);
  auto* text = engine::GameObject::Create("Count")->AddComponent<engine::Text>();
  m->reddotCount = text;
  auto record = [](Cat c, int t, int s, bool reverse, bool anyCategory) {
    GameNotificationMultiRegister::Data d;
    d.awakeRegit = true;
    d.category = c;
    d.targetIdx = t;
    d.targetSubIdx = s;
    d.reverse = reverse;
    d.anyCategory = anyCategory;
    return d;
  };
  m->listNoti = {record(Cat::ClearMission, 0, -1, false, false), record(Cat::ClearMission, 1, -1, false, false),
                 record(Cat::AchieveTrophy, -1, -1, false, true)};
  go->SetActive(true);
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_FALSE(extra->activeSelf());

  // mission[1] is slot 0, the target of the first record, and trophy[1] turns on the any-category
  // record. Two of three records are on, hence 2; slot 1 below makes it 3.
  mission[1]->on.SetValue(true);
  trophy[1]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(text->text(), "2");
  mission[2]->on.SetValue(true);
  EXPECT_EQ(text->text(), "3");

  for (auto& e : {mission[1], mission[2], trophy[1]}) e->on.SetValue(false);
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_FALSE(extra->activeSelf());
  EXPECT_EQ(text->text(), "0");
}

// The any-check comes first and the reversal second: with both entries off, any is false and the
// record is on. Reversing each entry first would keep the dot lit at the end, since the default
// entry is still off.
TEST_F(WidgetWorld, AReversedAnyCategoryRecordIsOnWhileEveryEntryIsOff) {
  auto trophy = AddCategory(Cat::AchieveTrophy, {{-1, -1}, {-1, 3}});
  engine::GameObject* go = Sleeping("Multi");
  auto* m = go->AddComponent<GameNotificationMultiRegister>();
  engine::GameObject* dot = Dot();
  m->redDot = dot;
  GameNotificationMultiRegister::Data d;
  d.awakeRegit = true;
  d.category = Cat::AchieveTrophy;
  d.reverse = true;
  d.anyCategory = true;
  m->listNoti.push_back(d);
  go->SetActive(true);
  EXPECT_TRUE(dot->activeSelf());
  trophy[1]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf());
}

TEST_F(WidgetWorld, MultiAddInitAndClear) {
  auto students = AddCategory(Cat::StudentLevelRewardEach, {{-1, -1}, {-1, 1}, {-1, 2}});
  auto stone = AddCategory(Cat::CanUseMagicStone, {{-1, -1}});
  auto* m = engine::GameObject::Create("Cell")->AddComponent<GameNotificationMultiRegister>();
  engine::GameObject* dot = Dot();
  m->redDot = dot;

  students[1]->on.SetValue(true);
  m->Add(Cat::StudentLevelRewardEach, -1, 1, false);
  EXPECT_TRUE(dot->activeSelf()) << "bound and refreshed at once";
  m->Add(Cat::CanUseMagicStone, -1, -1, true);
  m->Add(Cat::EnableFreeBox, -1, -1,
         false);  // no such category: the record stays off
  ASSERT_EQ(m->listNoti.size(), 3u);
  EXPECT_TRUE(m->listNoti[1].on) << "reversed on an entry that is off";
  // Takes the reversed record out of play: only student 1 still lights the dot, so a dark dot
  // after Init shows the move to student 2.
  stone[0]->on.SetValue(true);
  EXPECT_FALSE(m->listNoti[1].on);

  m->Init(Cat::StudentLevelRewardEach, -1, 2);
  EXPECT_FALSE(dot->activeSelf()) << "now on student 2, which is off";
  students[1]->on.SetValue(false);
  students[1]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf()) << "the old binding is gone";
  students[2]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());

  // The reused cell: Clear, then Add for the next student.
  m->Clear();
  EXPECT_TRUE(m->listNoti.empty());
  m->Add(Cat::StudentLevelRewardEach, -1, 1, false);
  // Clear released student 2, so this change does not matter to the dot; student 1 alone decides
  // it now.
  students[2]->on.SetValue(false);
  students[1]->on.SetValue(false);
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_EQ(students[2]->on.ObserverCount(), 0u);
}

// Init passes over a record with awakeRegit set, so this one keeps target 0 and its binding, and
// slot 1 has no effect on the dot.
TEST_F(WidgetWorld, MultiInitLeavesARecordThatBindsAtCreation) {
  auto mission = AddCategory(Cat::ClearMission, {{-1, -1}, {0, -1}, {1, -1}});
  engine::GameObject* go = Sleeping("Multi");
  auto* m = go->AddComponent<GameNotificationMultiRegister>();
  engine::GameObject* dot = Dot();
  m->redDot = dot;
  GameNotificationMultiRegister::Data d;
  d.awakeRegit = true;
  d.category = Cat::ClearMission;
  d.targetIdx = 0;
  m->listNoti.push_back(d);
  go->SetActive(true);
  m->Init(Cat::ClearMission, 1, -1);
  EXPECT_EQ(m->listNoti[0].targetIdx, 0);
  mission[2]->on.SetValue(true);
  EXPECT_FALSE(dot->activeSelf());
  mission[1]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());
}

// The dot is lit only with watched on and ignore off. The two rounds cover binding at activation
// and binding by an explicit Init.
TEST_F(WidgetWorld, IgnoreWidgetStaysDarkWhileItsIgnoreEntryIsOn) {
  auto watched = AddCategory(Cat::EnableFreeBox, {{-1, -1}});
  auto ignored = AddCategory(Cat::EnableAdsBox, {{-1, -1}});
  struct Case {
    bool watchedOn;
    bool ignoreOn;
    bool shown;
  };
  for (bool awake : {true, false}) {
    engine::GameObject* go = Sleeping("Ignore");
    auto* ig = go->AddComponent<GameNotificationIgnoreRegister>();
    engine::GameObject* dot = Dot();
    ig->redDot = dot;
    ig->notiData.awakeRegit = awake;
    ig->notiData.category = Cat::EnableFreeBox;
    ig->ignoreData.awakeRegit = awake;
    ig->ignoreData.category = Cat::EnableAdsBox;
    ig->ignoreData.reverse = true;  // plays no part
    go->SetActive(true);
    if (!awake) ig->Init();
    // The second case changes only the ignore flag, so the dot has to react to that entry on its
    // own; the last repeats the first to show that it lights again.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                         Case{false, true, false}, Case{true, false, true}}) {
      ignored[0]->on.SetValue(c.ignoreOn);
      watched[0]->on.SetValue(c.watchedOn);
      EXPECT_EQ(dot->activeSelf(), c.shown)
          << "awake " << awake << " watched " << c.watchedOn << " ignore " << c.ignoreOn;
    }
    watched[0]->on.SetValue(false);
    ignored[0]->on.SetValue(false);
    engine::DestroyImmediate(go);
  }

  // A missing ignore entry counts as off.
  engine::GameObject* go = Sleeping("Ignore");
  auto* ig = go->AddComponent<GameNotificationIgnoreRegister>();
  engine::GameObject* dot = Dot();
  ig->redDot = dot;
  ig->notiData.awakeRegit = true;
  ig->notiData.category = Cat::EnableFreeBox;
  ig->ignoreData.awakeRegit = true;
  ig->ignoreData.category = Cat::EnableAdsBox;
  // EnableAdsBox holds just its (-1, -1) entry, so the lookup for target 5 finds nothing.
  ig->ignoreData.targetIdx = 5;
  go->SetActive(true);
  watched[0]->on.SetValue(true);
  EXPECT_TRUE(dot->activeSelf());
}

}  // namespace
}  // namespace Kestrune
