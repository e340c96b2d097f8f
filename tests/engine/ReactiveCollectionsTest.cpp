/*
 * Checks which events an observable list and dictionary raise for each change, and in what order,
 * by comparing recorded text with an expected log. Handlers append to local vectors, and the
 * Subscription or SubscriptionGroup that keeps them connected is declared after those vectors, so
 * it is destroyed first and no handler outlives what it captured. In the expected logs the event
 * for the change itself comes before its count event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ValuesTestSupport.h"
#include "engine/reactive/ObservableDictionary.h"
#include "engine/reactive/ObservableList.h"

using engine::Subscription;
using engine::SubscriptionGroup;
using engine::Unit;

namespace {

// Records every event of a list as text, in order.
template <class T>
SubscriptionGroup Record(const engine::ObservableList<T>& list, std::vector<std::string>& log) {
  // The handlers capture log by reference and stay connected through the returned group, so the
  // caller must keep the group while it wants events and must not let it outlive log.
  SubscriptionGroup g;
  g += list.ObserveAdd().Subscribe([&](const auto& e) { log.push_back("add " + std::to_string(e.index) + "=" + std::to_string(e.value)); });
  g += list.ObserveRemove().Subscribe([&](const auto& e) { log.push_back("remove " + std::to_string(e.index) + "=" + std::to_string(e.value)); });
  g += list.ObserveReplace().Subscribe([&](const auto& e) {
    log.push_back("replace " + std::to_string(e.index) + " " + std::to_string(e.oldValue) + "->" + std::to_string(e.newValue));
  });
  g += list.ObserveMove().Subscribe([&](const auto& e) {
    log.push_back("move " + std::to_string(e.oldIndex) + "->" + std::to_string(e.newIndex) + "=" + std::to_string(e.value));
  });
  g += list.ObserveReset().Subscribe([&](const Unit&) { log.push_back("reset"); });
  g += list.ObserveCountChanged().Subscribe([&](const int& n) { log.push_back("count " + std::to_string(n)); });
  return g;
}

std::vector<int> Items(const engine::ObservableList<int>& list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(ReactiveList, NotifiesEachKindOfChange) {
  engine::ObservableList<int> list;
  std::vector<std::string> log;
  SubscriptionGroup g = Record(list, log);
  list.Add(10);
  list.Add(20);
  list.Insert(0, 5);
  // The list is 5, 10, 20 here, so index 1 holds 10. A replacement keeps the size and raises no
  // count event.
  list.SetItem(1, 11);
  // The target index is counted in the resulting list: 5, 11, 20 becomes 11, 20, 5, which is why
  // the next removal finds 20 at index 1.
  list.Move(0, 2);
  EXPECT_TRUE(list.Remove(20));
  EXPECT_FALSE(list.Remove(99));
  list.RemoveAt(0);
  list.Clear();
  // Clearing an empty list still raises reset, but no second count 0, since the count did not
  // change.
  list.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"add 0=10", "count 1", "add 1=20", "count 2", "add 0=5", "count 3",
                                           "replace 1 10->11", "move 0->2=5", "remove 1=20", "count 2",
                                           "remove 0=11", "count 1", "reset", "count 0", "reset"}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(ReactiveList, BadIndexesChangeNothing) {
  engine::ObservableList<int> list(std::vector<int>{1, 2, 3});
  std::vector<std::string> log;
  SubscriptionGroup g = Record(list, log);
  testsupport::LogCapture capture;
  // With three items, 4 and -1 are out of range for an insert, and 3 is one past the last item for
  // the removal and the move target. Each of the five calls logs one Exception entry and returns
  // normally.
  list.Insert(4, 9);
  list.Insert(-1, 9);
  list.RemoveAt(3);
  list.SetItem(-1, 9);
  list.Move(0, 3);
  EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(capture.Count(engine::LogType::Exception), 5);
  EXPECT_EQ(list.IndexOf(3), 2);
  EXPECT_TRUE(list.Contains(1));
}

TEST(ReactiveList, HandlersMayChangeTheListAgain) {
  // A handler that keeps at most three items removes the oldest from inside the add notification.
  engine::ObservableList<int> list;
  std::vector<int> counts;
  Subscription trim = list.ObserveAdd().Subscribe([&](const auto&) {
    // The new item is already stored when this runs, so the fourth add sees a count of 4. The
    // nested removal raises its own count event before the outer add raises its one.
    if (list.Count() > 3) list.RemoveAt(0);
  });
  Subscription count = list.ObserveCountChanged().Subscribe([&](const int& n) { counts.push_back(n); });
  for (int i = 1; i <= 5; ++i) list.Add(i);
  EXPECT_EQ(Items(list), (std::vector<int>{3, 4, 5}));
  // Adds 1 to 3 give 1, 2, 3. Add 4 gives 3 from the nested removal and 3 again from the add
  // itself, never 4; add 5 does the same, which makes seven entries.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3, 3, 3, 3})) << "a count notification carries the count of that moment";
  EXPECT_EQ(list.Count(), 3);
}

TEST(ReactiveDictionary, NotifiesAddRemoveReplaceAndReset) {
  engine::ObservableDictionary<std::string, int> dict;
  std::vector<std::string> log;
  SubscriptionGroup g;
  g += dict.ObserveAdd().Subscribe([&](const auto& e) { log.push_back("add " + e.key + "=" + std::to_string(e.value)); });
  g += dict.ObserveRemove().Subscribe([&](const auto& e) { log.push_back("remove " + e.key + "=" + std::to_string(e.value)); });
  g += dict.ObserveReplace().Subscribe([&](const auto& e) {
    log.push_back("replace " + e.key + " " + std::to_string(e.oldValue) + "->" + std::to_string(e.newValue));
  });
  g += dict.ObserveReset().Subscribe([&](const Unit&) { log.push_back("reset"); });
  g += dict.ObserveCountChanged().Subscribe([&](const int& n) { log.push_back("count " + std::to_string(n)); });

  EXPECT_TRUE(dict.Add("b", 2));
  EXPECT_TRUE(dict.Add("a", 1));
  EXPECT_FALSE(dict.Add("a", 100)) << "an existing key is not overwritten by Add";
  // On an existing key Set raises replace without a count event; on a new key, as with c next, it
  // raises add and then count.
  dict.Set("a", 10);
  dict.Set("c", 3);
  EXPECT_TRUE(dict.Remove("b"));
  EXPECT_FALSE(dict.Remove("zz"));
  // ASSERT rather than EXPECT, so a missing key ends the test here before the next line
  // dereferences null.
  ASSERT_NE(dict.TryGetValue("a"), nullptr);
  EXPECT_EQ(*dict.TryGetValue("a"), 10);
  EXPECT_EQ(dict.TryGetValue("b"), nullptr);
  std::vector<std::string> keys;
  for (auto& [k, v] : dict) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
  dict.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"add b=2", "count 1", "add a=1", "count 2", "replace a 1->10", "add c=3",
                                           "count 3", "remove b=2", "count 2", "reset", "count 0"}));
  EXPECT_FALSE(dict.ContainsKey("a"));
}

// Kinds of change nobody observes take a shorter path (the item is moved in, not copied for an event): the
// changes and the observed kinds must come out the same as when everything is observed.
TEST(ReactiveCollections, ChangesOfUnobservedKindsStillApplyAndCount) {
  engine::ObservableList<std::string> list;
  std::vector<int> counts;
  Subscription count = list.ObserveCountChanged().Subscribe([&](const int& n) { counts.push_back(n); });
  const std::string longText(40, 'x');  // past the short-string buffer: a moved-from text would come out empty
  list.Add(longText);
  list.Insert(0, "first");
  // The insert at 0 pushed the long text to index 1, so this replaces it; the move then swaps the
  // two items.
  list.SetItem(1, longText + "!");
  list.Move(0, 1);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{longText + "!", "first"}));
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  std::vector<std::string> added;
  Subscription add = list.ObserveAdd().Subscribe([&](const auto& e) { added.push_back(e.value); });
  list.Add(longText);
  EXPECT_EQ(added, (std::vector<std::string>{longText})) << "a subscriber that comes later gets the events";
  EXPECT_EQ(list[2], longText);

  engine::ObservableDictionary<int, std::string> dict;
  std::vector<int> dictCounts;
  Subscription dictCount = dict.ObserveCountChanged().Subscribe([&](const int& n) { dictCounts.push_back(n); });
  EXPECT_TRUE(dict.Add(1, longText));
  EXPECT_FALSE(dict.Add(1, "other"));
  dict.Set(1, longText + "?");
  dict.Set(2, "two");
  EXPECT_EQ(*dict.TryGetValue(1), longText + "?");
  EXPECT_EQ(*dict.TryGetValue(2), "two");
  EXPECT_EQ(dictCounts, (std::vector<int>{1, 2}));
}
