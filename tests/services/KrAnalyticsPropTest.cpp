#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

// Every event is logged with its parameters in order and kept in the record, newest last, up to its limit.
TEST(KrAnalyticsProp, EventsAreLoggedAndRecordedInOrder) {
  KrAnalyticsProp::ClearRecord();
  std::vector<std::string> lines;
  const int id = engine::Log::Subscribe([&lines](engine::LogType, const std::string& text) { lines.push_back(text); });
  KrAnalyticsProp::AllEvent(IngameEventType::None, "install");
  KrAnalyticsProp::AllEvent(IngameEventType::None, "launch",
                            {KrParameter("stage", int64_t{3}), KrParameter("uuid", std::string()),
                             KrParameter("rate", 0.5), KrParameter("segment", int64_t{-1})});
  engine::Log::Unsubscribe(id);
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
  EXPECT_EQ(KrAnalyticsProp::Record()[2].eventName, "outer");
  EXPECT_EQ(KrAnalyticsProp::Record()[3].eventName, "inner");
  KrAnalyticsProp::Listeners().Disconnect(nested);

  engine::Log::SetConsoleEnabled(false);
  for (size_t i = 0; i < KrAnalyticsProp::RecordLimit; ++i) KrAnalyticsProp::AllEvent(IngameEventType::None, "tick");
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(KrAnalyticsProp::Record().size(), KrAnalyticsProp::RecordLimit);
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
  EXPECT_EQ(KrAnalyticsProp::Describe(e), "Analytics event m_use_gem user_id=\"\" s_id=null");
  KrAnalyticsProp::ClearRecord();
}

}  // namespace
}  // namespace Kestrune
