// The performance statistics file: windows of one second of unscaled time on a headless engine with chosen
// frame deltas, its rows and the queries over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ServerFixture.h"
#include "engine/base/DeviceClock.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/HeadlessHost.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrGameStats.h"

namespace {

// A final newline adds no empty last line, so the size is the header plus the rows. A line break
// inside a quoted field would split its row here.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a row; quoted fields keep their doubled quotes undone.
std::vector<std::string> Fields(const std::string& row) {
  // Starts with one empty field and adds one at each separating comma, so n such commas give n + 1
  // fields and an empty last field is kept.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    // Inside quotes a doubled quote stands for one, and the second is skipped. The field "said
    // ""hi"", x" becomes said "hi", x: the outer quotes only toggle the state and the comma inside
    // them stays text.
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Fixes everything a file name or row depends on: a data folder of its own, a clock that stands
// still and a known frame length. Paths, clock and console setting are global to the process, so
// the destructor puts them back for the tests that follow.
class GameStatsTest : public ::testing::Test {
 protected:
  GameStatsTest() {
    engine::Log::SetConsoleEnabled(false);
    // The process id keeps test processes running side by side out of each other's folder;
    // leftovers under a reused id are removed next.
    folder = std::filesystem::temp_directory_path() / ("kr_stats_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::Paths::SetPersistentDataPath(folder);
    auto clock = std::make_shared<engine::ManualDeviceClock>(
        engine::DateTime(2024, 5, 1, 13, 45, 0, 0, engine::DateTimeKind::Utc));
    // A zero offset makes local time equal UTC, so the names below do not depend on the machine's
    // time zone.
    clock->SetFixedOffset(engine::TimeSpan(0, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  ~GameStatsTest() override {
    engine::DeviceClock::Set(nullptr);
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
    engine::Log::SetConsoleEnabled(true);
  }

  // Steps frames, sampling after each as the runner does.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      host.Step();
      stats.Cycle();
    }
  }
  static Kestrune::KrCommandParams Record(const char* name, const char* id) { return {name, id}; }

  std::filesystem::path folder;
  // Declared before stats, so the engine is built first and destroyed last. Sixty steps of this
  // length make one window.
  engine::HeadlessHost host{1.0 / 60.0};
  Kestrune::KrGameStats stats;
};

TEST_F(GameStatsTest, ThreeAndAHalfSecondsAtSixtyFramesGiveThreeRowsOfTheFramesValues) {
  stats.Start();
  ASSERT_TRUE(stats.externalPath());
  EXPECT_EQ(*stats.externalPath(), folder / "GameStats" / "stats_2024-05-01_13-45-00.csv");
  const Kestrune::KrCommandParams find = Record("findObject", "a1-x"), click = Record("clickElement", "b2");
  // Three commands arrive before the first frame, so all of them belong to the first window and
  // its row joins them with semicolons.
  stats.SetCommandEvent(&find);
  stats.SetCommandEvent(&click);
  // A null record stands for a request that could not be read; it is listed as invalidCommand with
  // an empty id.
  stats.SetCommandEvent(nullptr);
  stats.SetComment("said \"hi\", twice\nthen left");
  // 210 frames at 60 per second are 3.5 seconds: rows close after frames 60, 120 and 180, and 30
  // frames remain open.
  Frames(210);

  const std::vector<std::string> lines = Lines(stats.Query(0));
  ASSERT_EQ(lines.size(), 4u) << "the header and three rows: the last half window is not written";
  EXPECT_EQ(lines[0], Kestrune::KrStats::GetCsvColumns());
  EXPECT_EQ(Fields(lines[0]).size(), 52u);
  // The id "a1-x" is cut at its dash. The semicolon after b2 is followed by the empty id of the
  // null record, which keeps ids and names aligned.
  EXPECT_TRUE(lines[1].starts_with("\"2024-05-01_13-45-00\",\"findObject;clickElement;invalidCommand\",\"a1;b2;\","))
      << lines[1];
  // The comment is the last column. Its quotes are doubled and its line break becomes a space, so
  // a row stays on one line.
  EXPECT_TRUE(lines[1].ends_with(",-1,-1,-1,0,0,0,\"said \"\"hi\"\", twice then left\"")) << lines[1];
  for (size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> f = Fields(lines[row]);
    ASSERT_EQ(f.size(), 52u) << lines[row];
    EXPECT_EQ((std::vector<std::string>{f[18], f[19], f[20]}), (std::vector<std::string>{"60", "60", "60"}));
    EXPECT_EQ((std::vector<std::string>{f[9], f[10], f[11], f[12], f[13], f[14]}),
              (std::vector<std::string>(6, "0")))
        << "no managed or collected heap";
    EXPECT_GT(std::stoll(f[15]), 0) << "the resident set";
    EXPECT_LE(std::stoll(f[16]), std::stoll(f[15]));
    if (row > 1) {
      // Commands belong to the window they arrived in; later rows start empty and do not repeat
      // them.
      EXPECT_TRUE(lines[row].starts_with("\"2024-05-01_13-45-00\",\"\",\"\",")) << "nothing came";
    }
  }

  // Queries: whole for 0 and 1, the header and the rows from line 3 on, the header alone past the end.
  EXPECT_EQ(stats.Query(1), stats.Query(0));
  // The number is an index into the lines with the header at 0, so 3 selects lines[3], the last
  // row. The header is added whatever the start, which is why 0 and 1 give the same text.
  EXPECT_EQ(Lines(stats.Query(3)), (std::vector<std::string>{lines[0], lines[3]}));
  EXPECT_EQ(Lines(stats.Query(4)), (std::vector<std::string>{lines[0]}));
  EXPECT_EQ(Lines(stats.Query(40)), (std::vector<std::string>{lines[0]}));

  // The stop drops the window in progress; nothing is kept after it.
  stats.Stop();
  stats.SetComment("late");
  Frames(120);
  // 120 frames would have made two more rows. The finished file can still be queried after the
  // stop.
  EXPECT_EQ(Lines(stats.Query(0)).size(), 4u);
}

TEST_F(GameStatsTest, AFrameOfNoTimeHasNoFpsAndARestartInTheSameSecondGetsItsOwnFile) {
  kr_test::LogCapture log;
  EXPECT_EQ(stats.Query(0), "") << "nothing started";
  stats.Start();
  // A delta of zero must count as 0 fps instead of dividing by zero.
  host.StepWithDelta(0);
  stats.Cycle();
  host.SetFixedDelta(0.25);
  // Four frames of 0.25 fill the second and close the row; the fifth falls into the next window,
  // which is not written.
  Frames(5);
  const std::vector<std::string> lines = Lines(stats.Query(0));
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> f = Fields(lines[1]);
  // The values fit the largest, the smallest and the mean as a whole number: (0 + 4 * 4) / 5 =
  // 3.2, shown as 3.
  EXPECT_EQ((std::vector<std::string>{f[18], f[19], f[20]}), (std::vector<std::string>{"4", "0", "3"}))
      << "fps 0, then four frames of 4";
  EXPECT_EQ(stats.Query(2), lines[0] + "\n") << "no second row";

  stats.Start();
  // The clock has not moved, so the same name comes up again and the second file gets a suffix.
  // Queries now read the new file, which holds only its header.
  EXPECT_EQ(*stats.externalPath(), folder / "GameStats" / "stats_2024-05-01_13-45-00_2.csv");
  EXPECT_EQ(Lines(stats.Query(0)), (std::vector<std::string>{Kestrune::KrStats::GetCsvColumns()}));
  for (const auto& [type, line] : log.lines) EXPECT_NE(type, engine::LogType::Error) << line;
}

class HardwareSpec : public kr_test::ServerTest {};

// Sends the same request twice, first without a renderer and then with one attached, so the second
// reply also shows that the values are read anew each time.
TEST_F(HardwareSpec, TheDeviceTheRendererAndTheScreenInMemberOrder) {
  engine::HeadlessHost host;
  const std::string request = R"({"messageId":"h","commandName":"getHardwareSpec"})";
  kr_test::Reply bare(Ask(request));
  ASSERT_FALSE(bare.HasError()) << bare.json.dump();
  // The ordered variant keeps the members as they were written; the library's plain json type
  // would sort the keys and hide their order.
  const auto hardware = nlohmann::ordered_json::parse(bare.DataText());
  std::vector<std::string> keys;
  for (const auto& [key, value] : hardware.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"cpu", "cpuCore", "systemMemory", "graphicsAPI", "graphicsDeviceName",
                                            "vram", "maxTextureSize", "shaderLevel", "resolution", "refreshRate", "os",
                                            "deviceType", "deviceModel", "manufacturer", "brand", "product", "model",
                                            "generation"}));
  EXPECT_FALSE(hardware["cpu"].get<std::string>().empty());
  EXPECT_GT(hardware["cpuCore"].get<int>(), 0);
  EXPECT_GT(hardware["systemMemory"].get<int>(), 0);
  EXPECT_EQ(hardware["graphicsAPI"], "") << "no renderer";
  EXPECT_EQ(hardware["maxTextureSize"], 0);
  EXPECT_EQ(hardware["resolution"], "1080x1920");
  EXPECT_EQ(hardware["deviceType"], "Desktop");
  for (const char* build : {"manufacturer", "brand", "product", "model"}) EXPECT_EQ(hardware[build], "") << build;
  // The member is present but null, unlike the build names above, which are empty strings.
  EXPECT_TRUE(hardware["generation"].is_null());

  engine::RenderSettings settings;
  settings.width = 64;
  settings.height = 48;
  ASSERT_NE(engine::RenderSystem::Attach(settings), nullptr);
  const auto drawn = nlohmann::ordered_json::parse(kr_test::Reply(Ask(request)).DataText());
  EXPECT_EQ(drawn["graphicsAPI"], "SDL software");
  EXPECT_EQ(drawn["graphicsDeviceName"], "software");
  EXPECT_EQ(drawn["refreshRate"], 0) << "offscreen";
  EXPECT_EQ(drawn["resolution"], "64x48");
  // The renderer is attached through a static call and not owned by the test, so it has to be
  // taken down here.
  engine::RenderSystem::Detach();
}

}  // namespace
