/*
 * Follows analytics events from the static KrAnalyticsProp calls into the log, the record, the
 * listeners and the back ends. The first two tests look at the log text and the record; the later
 * ones put local SDK objects behind the back ends and read what arrived there. An event passes
 * through the back ends in list order, and each turns the same parameters into its own form.
 * Record, listeners, back-end list and SDK pointers are all static, so tests clear or restore what
 * they touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

// Every event is logged with its parameters in order and kept in the record, newest last, up to its limit.
TEST(KrAnalyticsProp, EventsAreLoggedAndRecordedInOrder) {
  // The record is shared by the whole process, so events left by earlier tests would spoil the
  // counts below.
  KrAnalyticsProp::ClearRecord();
  std::vector<std::string> lines;
  const int id = engine::Log::Subscribe([&lines](engine::LogType, const std::string& text) { lines.push_back(text); });
  KrAnalyticsProp::AllEvent(IngameEventType::None, "install");
  KrAnalyticsProp::AllEvent(IngameEventType::None, "launch",
                            {KrParameter("stage", int64_t{3}), KrParameter("uuid", std::string()),
                             KrParameter("rate", 0.5), KrParameter("segment", int64_t{-1})});
  // The callback writes to a local vector, so it is removed before the later events and before
  // that vector goes away.
  engine::Log::Unsubscribe(id);
  // Integers are printed plainly, texts in quotes and doubles with six decimals. The log keeps
  // segment=-1 as sent, although the back ends turn negative numbers into an empty text.
  EXPECT_EQ(lines, (std::vector<std::string>{"Analytics event install",
                                             "Analytics event launch stage=3 uuid=\"\" rate=0.500000 segment=-1"}));
  ASSERT_EQ(KrAnalyticsProp::Record().size(), 2u);
  EXPECT_EQ(KrAnalyticsProp::Record()[1].parameters[1].kind, KrParameter::Kind::Text);

  // A listener that sends an event of its own while being told.
  const int nested = KrAnalyticsProp::Listeners().Connect([](const KrAnalyticsEvent& e) {
    if (e.eventName == "outer") KrAnalyticsProp::AllEvent(IngameEventType::None, "inner");
  });
  KrAnalyticsProp::AllEvent(IngameEventType::None, "outer");
  ASSERT_EQ(KrAnalyticsProp::Record().size(), 4u);
  // An event is recorded before the listeners hear of it, so outer comes before the inner event
  // that its listener sends. With install and launch that makes four entries.
  EXPECT_EQ(KrAnalyticsProp::Record()[2].eventName, "outer");
  EXPECT_EQ(KrAnalyticsProp::Record()[3].eventName, "inner");
  KrAnalyticsProp::Listeners().Disconnect(nested);

  // The loop logs one line for each event, enough to fill the record, so the console is silenced
  // while it runs.
  engine::Log::SetConsoleEnabled(false);
  for (size_t i = 0; i < KrAnalyticsProp::RecordLimit; ++i) KrAnalyticsProp::AllEvent(IngameEventType::None, "tick");
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(KrAnalyticsProp::Record().size(), KrAnalyticsProp::RecordLimit);
  // Four older events plus RecordLimit new ones are four too many. The oldest are dropped, which
  // leaves a tick at the front.
  EXPECT_EQ(KrAnalyticsProp::Record().front().eventName, "tick");
  KrAnalyticsProp::ClearRecord();
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

TEST(KrAnalyticsProp, ATextWithoutAValueIsToldApartFromTheEmptyText) {
  KrAnalyticsProp::ClearRecord();
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_use_gem",
                            {KrParameter("user_id", std::string()), KrParameter::WithoutValue("s_id")});
  ASSERT_EQ(KrAnalyticsProp::Record().size(), 1u);
  const KrAnalyticsEvent& e = KrAnalyticsProp::Record()[0];
  EXPECT_EQ(e.parameters[0].kind, KrParameter::Kind::Text);
  EXPECT_EQ(e.parameters[1].kind, KrParameter::Kind::NullText);
  // In the log, too, the two differ: an empty text prints as a pair of quotes, a missing value as
  // null without quotes.
  EXPECT_EQ(KrAnalyticsProp::Describe(e), "Analytics event m_use_gem user_id=\"\" s_id=null");
  KrAnalyticsProp::ClearRecord();
}

}  // namespace
}  // namespace Kestrune

#include <optional>
#include <stdexcept>

#include "services/AttributionSdk.h"
#include "services/KrAppsflyerProp.h"
#include "services/KrFirebaseProp.h"

namespace Kestrune {
namespace {

// Fresh stand-ins behind both back ends, and the back ends put back afterwards.
class BackEnds : public ::testing::Test {
 protected:
  BackEnds() {
    KrAnalyticsProp::ClearRecord();
    // Sdk() returns a reference to the shared pointer, so the assignment replaces the object
    // behind the back end.
    KrFirebaseProp::Sdk() = std::make_shared<LocalAnalyticsSdk>();
    KrAppsflyerProp::Sdk() = std::make_shared<LocalAttributionSdk>();
  }
  ~BackEnds() override {
    auto& list = KrAnalyticsProp::Backends();
    // A test may have added a back end of its own, so the list is rebuilt from nothing, Firebase
    // first and Appsflyer second.
    list.clear();
    list.push_back(std::make_unique<KrFirebaseProp>());
    list.push_back(std::make_unique<KrAppsflyerProp>());
    KrFirebaseProp::Sdk() = std::make_shared<LocalAnalyticsSdk>();
    KrAppsflyerProp::Sdk() = std::make_shared<LocalAttributionSdk>();
    KrAnalyticsProp::ClearRecord();
  }
  // Dereferenced without a check, which relies on the constructor having put a local SDK in place.
  LocalAnalyticsSdk& Analytics() { return *KrFirebaseProp::LocalSdk(); }
  LocalAttributionSdk& Attribution() { return *KrAppsflyerProp::LocalSdk(); }
};

// The kind rule, as both back ends apply it to the same parameter.
TEST_F(BackEnds, BothBackEndsApplyTheKindRule) {
  using Kind = KrParameter::Kind;
  // kind is what the typed back end should receive, and text is what the attribution map should
  // hold, with no value where the map entry is null.
  struct Case {
    KrParameter parameter;
    Kind kind;
    std::optional<std::string> text;
  };
  // Numbers below zero lose their value and arrive as empty texts, whether integer (-1) or double
  // (-2.5), while zero stays a number. Doubles become short text in the map: 0.0 gives "0" and
  // 0.57 gives "0.57", with a third cut at 16 digits.
  const std::vector<Case> cases = {
      {KrParameter("stage", int64_t{3}), Kind::Integer, "3"},
      {KrParameter("zero", int64_t{0}), Kind::Integer, "0"},
      {KrParameter("segment", int64_t{-1}), Kind::Text, ""},
      {KrParameter("flag", int64_t{true}), Kind::Integer, "1"},
      {KrParameter("ecpm", 0.0), Kind::Double, "0"},
      {KrParameter("rate", 0.57), Kind::Double, "0.57"},
      {KrParameter("third", 1.0 / 3.0), Kind::Double, "0.3333333333333333"},
      {KrParameter("gone", -1.0), Kind::Text, ""},
      {KrParameter("below", -2.5), Kind::Text, ""},
      {KrParameter("name", std::string("abc")), Kind::Text, "abc"},
      {KrParameter("empty", std::string()), Kind::Text, ""},
      {KrParameter::WithoutValue("s_id"), Kind::NullText, std::nullopt},
  };
  std::vector<KrParameter> list;
  for (const Case& c : cases) list.push_back(c.parameter);
  KrAnalyticsProp::AllEvent(IngameEventType::None, "kinds", list);

  ASSERT_EQ(Analytics().events.size(), 1u);
  ASSERT_EQ(Attribution().events.size(), 1u);
  const auto& typed = Analytics().events[0].parameters;
  // Checked first because the next line dereferences it, and an event may come without a map.
  ASSERT_TRUE(Attribution().events[0].values);
  const KrTextMap& map = *Attribution().events[0].values;
  ASSERT_EQ(typed.size(), cases.size());
  // The map keeps its entries in the order sent, so both results can be compared with the cases by
  // index.
  ASSERT_EQ(map.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].parameter._key);
    EXPECT_EQ(typed[i].name, cases[i].parameter._key);
    EXPECT_EQ(typed[i].kind, cases[i].kind);
    if (cases[i].kind == Kind::Integer) {
      EXPECT_EQ(std::to_string(typed[i].longValue), *cases[i].text);
    }
    if (cases[i].kind == Kind::Double) {
      // Compared exactly: the double is handed over as it is and does not pass through its text
      // form.
      EXPECT_EQ(typed[i].doubleValue, cases[i].parameter._dvalue);
    }
    if (cases[i].kind == Kind::Text) {
      EXPECT_EQ(typed[i].text, *cases[i].text);
    }
    EXPECT_EQ(map[i].first, cases[i].parameter._key);
    // Both sides are optional, so a null text matches only a missing value and not an empty
    // string.
    EXPECT_EQ(map[i].second, cases[i].text);
  }
}

// A bare name reaches the attribution SDK without a map; an empty list with an empty one.
TEST_F(BackEnds, AnEventWithoutAListIsToldApartFromAnEmptyList) {
  KrAnalyticsProp::AllEvent(IngameEventType::None, "install");
  KrAnalyticsProp::AllEvent(IngameEventType::None, "empty", {});
  ASSERT_EQ(Attribution().events.size(), 2u);
  EXPECT_FALSE(Attribution().events[0].values);
  ASSERT_TRUE(Attribution().events[1].values);
  EXPECT_TRUE(Attribution().events[1].values->empty());
  ASSERT_EQ(Analytics().events.size(), 2u);
  // The typed back end gets an empty list in both cases; the difference survives only in the
  // attribution event and in the record's hasArgs.
  EXPECT_TRUE(Analytics().events[0].parameters.empty());
  EXPECT_FALSE(KrAnalyticsProp::Record()[0].hasArgs);
  EXPECT_TRUE(KrAnalyticsProp::Record()[1].hasArgs);

  // One back end only.
  KrAnalyticsProp::TargetEvent(KrAnalyticsProp::Analytics::Appsflyer, IngameEventType::None, "only",
                               {KrParameter("a", int64_t{1})});
  // Still two, so the targeted event went past this back end.
  EXPECT_EQ(Analytics().events.size(), 2u);
  EXPECT_EQ(Attribution().events.back().name, "only");
  KrAppsflyerProp::EventWithParameter("raw", {{"k", "v"}});
  EXPECT_EQ(Attribution().events.back().values, (KrTextMap{{"k", "v"}}));
}

// A back end that throws is a warning naming it and the event; the next back end still gets the event.
TEST_F(BackEnds, AThrowingBackEndIsContained) {
  // Throws a std::exception from one method and a plain int from the other, so containment has to
  // cover more than the standard exception types.
  class Throwing final : public IAnalytics {
   public:
    const char* Name() const override { return "Throwing"; }
    void Event(IngameEventType, const std::string&, const std::vector<KrParameter>*) override {
      throw std::runtime_error("sdk down");
    }
    void InAppPurchaseEvent(const std::vector<std::optional<std::string>>&) override { throw 7; }
  };
  auto& list = KrAnalyticsProp::Backends();
  // Placed first, so the two real back ends come after the failure. At the end of the list it
  // would show nothing about whether the loop goes on.
  list.insert(list.begin(), std::make_unique<Throwing>());
  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  EXPECT_NO_THROW(KrAnalyticsProp::AllEvent(IngameEventType::None, "reward", {KrParameter("gem", int64_t{5})}));
  EXPECT_NO_THROW(KrAnalyticsProp::InAppPurchaseEvent({"USD", "p1", "0.99", "o1", "12"}));
  engine::Log::Unsubscribe(id);
  // One warning for each of the two calls, so the purchase that threw an int was reported as well.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Throwing"), std::string::npos);
  EXPECT_NE(warnings[0].find("\"reward\""), std::string::npos);
  EXPECT_NE(warnings[0].find("sdk down"), std::string::npos);
  // Only the reward event arrives here, while attribution has two events, because purchases go to
  // attribution alone.
  EXPECT_EQ(Analytics().events.size(), 1u);
  ASSERT_EQ(Attribution().events.size(), 2u);
  EXPECT_EQ(Attribution().events[1].name, "af_purchase");
}

// A purchase goes to the attribution back end only, its currency first, its keys in their order.
TEST_F(BackEnds, APurchaseIsSentAsAfPurchase) {
  // The values are taken by position: currency, product id, price, order id and idx. The last one
  // is left without a value.
  KrAnalyticsProp::InAppPurchaseEvent({"KRW", "kr.academy.product002", "1200", "order-9", std::nullopt});
  EXPECT_TRUE(Analytics().events.empty());
  // The currency is also set on the SDK itself, apart from the af_currency entry in the map.
  EXPECT_EQ(Attribution().currencyCode, std::optional<std::string>("KRW"));
  ASSERT_EQ(Attribution().events.size(), 1u);
  const KrTextMap& map = *Attribution().events[0].values;
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  // The indexes used below rest on this order: 3 is af_revenue, 5 is af_content_id, 6 is idx and 7
  // is af_quantity.
  EXPECT_EQ(keys, (std::vector<std::string>{"af_currency", "stage", "lv", "af_revenue", "af_order_id", "af_content_id",
                                            "idx", "af_quantity", "af_content_type", "uuid", "segment", "s_id",
                                            "user_id", "mini"}));
  EXPECT_EQ(map[3].second, std::optional<std::string>("1200"));
  EXPECT_EQ(map[5].second, std::optional<std::string>("kr.academy.product002"));
  // The missing idx is passed on as null and is not turned into an empty text.
  EXPECT_EQ(map[6].second, std::nullopt);
  EXPECT_EQ(map[7].second, std::optional<std::string>("1"));
  // No root: no seasonal id, no cloud user, no minigame.
  EXPECT_EQ(map[11].second, std::optional<std::string>(""));
  EXPECT_EQ(map[12].second, std::optional<std::string>(""));
  // This -1 is already a text, so the rule that empties negative numbers does not touch it.
  EXPECT_EQ(map[13].second, std::optional<std::string>("-1"));
}

}  // namespace
}  // namespace Kestrune
