/*
 * Builds text layouts with a made-up text measure and compares lines, runs and sizes with values
 * worked out by hand. One table-driven test covers where lines break, and a second covers the runs
 * inside a single line. Both measure with Width, so the expected numbers follow from byte counts
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

using namespace engine;

namespace {

constexpr Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1};

// Ten pixels a byte.
float Width(const std::string& s) { return 10.0f * static_cast<float>(s.size()); }

// Joins the runs of each line, so a case can compare plain text however the line is cut into
// coloured runs.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) {
    std::string text;
    for (const auto& run : line.runs) text += run.text;
    out.push_back(text);
  }
  return out;
}

TEST(RenderTextLayoutTest, LinesBreakAtBreaksAndAtSpacesPastTheWidth) {
  struct Case {
    const char* name;
    std::vector<Text::Span> spans;
    float width;
    std::vector<std::string> lines;
    float widest;
  };
  // In the second case the words measure 50 each but 110 with the space, past the limit of 60. The
  // widest line is then 50, not 60, because the space is dropped.
  const std::vector<Case> cases = {
      {"fits", {{"hello world", kWhite}}, 1000, {"hello world"}, 110},
      {"wraps at the space, which takes no room", {{"hello world", kWhite}}, 60, {"hello", "world"}, 50},
      {"no width: no wrapping", {{"hello world", kWhite}}, 0, {"hello world"}, 110},
      {"line breaks", {{"a\n\nb", kWhite}}, 1000, {"a", "", "b"}, 10},
      {"a long word keeps its own line", {{"x superlongword y", kWhite}}, 40, {"x", "superlongword", "y"}, 130},
      {"leading spaces stay, trailing ones do not count", {{"  lead   ", kWhite}}, 1000, {"  lead"}, 60},
      {"words glued across a colour change stay together", {{"ab", kWhite}, {"cd", kGreen}}, 30, {"abcd"}, 40},
      {"a wrap between spans", {{"ab ", kWhite}, {"cd", kGreen}}, 30, {"ab", "cd"}, 20},
      {"empty", {}, 100, {}, 0},
  };
  for (const Case& c : cases) {
    TextLayout layout = TextLayout::Build(c.spans, c.width, 12, Width);
    EXPECT_EQ(Lines(layout), c.lines) << c.name;
    EXPECT_FLOAT_EQ(layout.width, c.widest) << c.name;
    EXPECT_FLOAT_EQ(layout.height(), 12.0f * static_cast<float>(c.lines.size())) << c.name;
  }
}

TEST(RenderTextLayoutTest, RunsKeepTheirColoursAndPlaces) {
  // Six bytes put the second run at 60, three more put the third at 90, and its four bytes end the
  // line at 130.
  TextLayout layout = TextLayout::Build({{"Gold: ", kWhite}, {"120", kGreen}, {" now", kWhite}}, 1000, 10, Width);
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, "120");
  EXPECT_EQ(runs[1].color, kGreen);
  EXPECT_FLOAT_EQ(runs[1].x, 60);
  EXPECT_FLOAT_EQ(runs[2].x, 90);
  EXPECT_FLOAT_EQ(layout.lines[0].width, 130);
}

}  // namespace
