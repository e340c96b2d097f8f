// The game executable as a person starts it: bad command lines are refused with one clear line, and a short
// headless run leaves a picture of its last frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

// The status stays -1 when the game could not be started or was ended by a signal, which no real
// exit code (0 to 255) can equal.
struct GameRun {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game with these arguments (no shell), its output going to files in `dir`; `withoutDisplay` takes
// away every way to a display (the variables of X11, Wayland and SDL's driver choice).
GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& dir, bool withoutDisplay = false) {
  // The entries borrow the strings of this process's environment, and the list ends with a null
  // pointer as posix_spawn requires.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    bool display = v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("SDL_VIDEODRIVER=");
    if (!(withoutDisplay && display)) env.push_back(*e);
  }
  // The game's cloud copy stays in the test's folder.
  std::string cloud = "KR_CLOUD_DIR=" + (dir / "cloud").string();
  env.push_back(cloud.data());
  env.push_back(nullptr);
  // The caller's arguments go last, so a trailing "--seconds" really has nothing after it to be
  // taken as its value.
  std::vector<std::string> all{KR_APP_EXE, "--log-level", "error"};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of `all`, which must not grow or change from here until
  // the game is spawned.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto outFile = dir / "out.txt", errFile = dir / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With standard input at /dev/null the game reads end of file at once and cannot wait on a
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncating matters because several runs share one folder: a short output must not keep the
  // tail of a longer earlier one.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  GameRun run;
  int spawned = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number directly. There is no child to wait for then, and the run
  // goes back with status -1 and no output.
  if (spawned != 0) return run;
  int status = 0;
  // Waiting comes before reading, so both output files are complete.
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(outFile);
  run.err = ReadAll(errFile);
  return run;
}

// Gives each test a scratch folder for output, player data and pictures. The process id in its
// name keeps test processes running at the same time apart, and the folder is removed after each
// test.
class RenderAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kr_render_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(RenderAppTest, BadCommandLinesAreRefusedWithOneClearLine) {
  // The display case gets a real data folder, so that a missing folder cannot be what stops it.
  const std::string data = std::string(KR_SOURCE_DIR) + "/data";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;
    bool withoutDisplay = false;
  };
  // Status 2 marks a command line that is wrong in itself, status 1 a well-formed one that cannot
  // be carried out here.
  const std::vector<Case> cases = {
      {{"--bogus"}, 2, "magic_academy: unknown option '--bogus' (see --help)"},
      {{"--seconds"}, 2, "magic_academy: --seconds needs a value (N)"},
      {{"--seconds", "soon"}, 2, "magic_academy: --seconds needs a number of seconds, got 'soon'"},
      {{"--headless", "--window"}, 2, "magic_academy: --headless and --window cannot go together"},
      {{"--headless", "--data", "/no/such/folder"}, 1,
       "magic_academy: the data folder '/no/such/folder' does not exist (see --data)"},
      {{"--window", "--data", data}, 1, "magic_academy: there is no display to open a window on (--headless runs without one)",
       true},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(c.args, dir_, c.withoutDisplay);
    EXPECT_EQ(run.status, c.status) << c.line;
    // The whole error output is compared, so even one extra line fails the case.
    EXPECT_EQ(run.err, c.line + "\n");
    EXPECT_EQ(run.out, "") << c.line;
  }
}

TEST_F(RenderAppTest, AHeadlessRunLeavesAPictureOfTheScreen) {
  // Nothing here creates the "shots" folder; the game has to make it.
  auto shot = dir_ / "shots" / "last.png";
  GameRun run = RunGame({"--headless", "--seconds", "0.25", "--data", std::string(KR_SOURCE_DIR) + "/data", "--persistent",
                     (dir_ / "player").string(), "--screenshot", shot.string()},
                    dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  SDL_Surface* picture = IMG_Load(shot.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  // No size is given on the command line, so this is the game's default portrait screen.
  EXPECT_EQ(picture->w, 1080);
  EXPECT_EQ(picture->h, 1920);
  SDL_FreeSurface(picture);
}

// The game starts with the scene "GameStart" of its data and shows it.
TEST_F(RenderAppTest, TheFirstSceneComesFromTheData) {
  auto data = dir_ / "data";
  std::filesystem::create_directories(data);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the game starts. The camera clears to black and the image stretches over the whole canvas, so
  // a red centre can only come from the canvas.
  std::ofstream(data / "GameStart.json") << R"({"type": "Scene", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000"}}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
       "children": [{"name": "Backdrop", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     "components": [{"type": "Image", "fields": {"color": "#FF0000"}}]}]}
    ]})";
  auto shot = dir_ / "root.png";
  GameRun run = RunGame({"--headless", "--seconds", "0.1", "--data", data.string(), "--persistent",
                         (dir_ / "player").string(), "--screenshot", shot.string()},
                        dir_);
  // The run fails, yet it still has to write the screenshot checked below.
  ASSERT_EQ(run.status, 1) << "a first scene without the boot makes no game root";
  EXPECT_NE(run.out.find("Start-up: no game root was made"), std::string::npos) << run.out;
  SDL_Surface* picture = IMG_Load(shot.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  // The loader may pick another pixel layout; converting fixes it at three bytes per pixel in red,
  // green, blue order.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
  // Rows are `pitch` bytes apart, which may be more than width times 3. At 1080 x 1920 the centre
  // is row 960, column 540, so byte 960 * pitch + 1620.
  const uint8_t* centre = static_cast<const uint8_t*>(rgb->pixels) + (rgb->h / 2) * rgb->pitch + (rgb->w / 2) * 3;
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 0);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(picture);

  // A first scene that cannot be loaded ends the run with the reason.
  std::ofstream(data / "GameStart.json") << R"({"type": "Scene", "objects": [{"components": [{"type": "NoSuchThing"}]}]})";
  // No "--seconds" is given, so the load failure itself has to end the run.
  run = RunGame({"--headless", "--data", data.string(), "--persistent", (dir_ / "player").string()}, dir_);
  EXPECT_EQ(run.status, 1);
  // Only the start of the message is fixed; the detail after the colon is left open.
  EXPECT_NE(run.err.find("magic_academy: the scene 'GameStart' could not be loaded: "), std::string::npos) << run.err;
}

// A stage whose template, or a mode scene that, is missing or does not parse ends the run with the reason and a
// failure status instead of a loading screen up for good.
TEST_F(RenderAppTest, AStageThatCannotBeBuiltEndsStartUpWithTheReason) {
  const std::filesystem::path shipped = std::string(KR_SOURCE_DIR) + "/data";
  auto data = dir_ / "data";
  struct Case {
    const char* file;
    bool missing;
    const char* reason;
  } cases[] = {
      {"Stage_001.json", true, "the stage template \"Stage_001\" could not be loaded"},
      {"Stage_001.json", false, "the stage template \"Stage_001\" could not be loaded"},
      {"InGameTycoon.json", true, "the mode scene \"InGameTycoon\" could not be loaded"},
      {"InGameTycoon.json", false, "the mode scene \"InGameTycoon\" could not be loaded"},
  };
  // The complete data is copied once, and each case then damages a single file, so the reported
  // reason can only come from that file.
  std::filesystem::copy(shipped, data, std::filesystem::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.missing ? " missing" : " malformed"));
    // The malformed variant breaks off after "root": with no value or closing brace, so it cannot
    // parse. Its type still suits the file: "Template" for the stage, "Scene" for the mode.
    if (c.missing) std::filesystem::remove(data / c.file);
    else std::ofstream(data / c.file, std::ios::trunc) << "{\"type\": \"" << (c.file[0] == 'S' ? "Template" : "Scene")
                                                       << "\", \"root\": ";
    // Each case starts without the player data of the run before it.
    std::filesystem::remove_all(dir_ / "player");
    GameRun run = RunGame({"--headless", "--seconds", "3", "--data", data.string(), "--persistent",
                           (dir_ / "player").string()},
                          dir_);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(std::string("Start-up not complete: ") + c.reason), std::string::npos) << run.out;
    // Puts the file back for the next case. The checks above do not stop the loop when they fail,
    // so this still happens; overwriting is needed because the malformed file is still there.
    std::filesystem::copy_file(shipped / c.file, data / c.file, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
