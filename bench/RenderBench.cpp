// One frame drawn on a phone-sized screen (1080 x 1920): 500 world sprites (half placeholders with their
// labels, half from a PNG) under one camera, and 200 UI elements (150 images, some filled, and 50 texts) on two
// canvases. Offscreen (SDL's software renderer, as headless runs and screenshots draw) and in a window (the
// accelerated renderer where the machine has one; needs a display, e.g. under xvfb-run, and is skipped
// without). The changing-texts case changes every text each frame, as counters do, so their textures are made
// again. The baseline is SDL's software renderer filling the same rectangles in the same colours (recorded from
// one frame of the same scene), with nothing else around it.
// The academy case draws the shipped stage 1 as a player sees it where it opens (the game booted headless,
// every room open with all its seats, 150 students on the map, the HUD over it), offscreen; it is reported
// against the synthetic frame above.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "BenchRatio.h"
#include "OpenAcademy.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "core/config/Config.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tests/game/GameBootSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

using namespace engine;

namespace {

// Only the texts are kept, since the changing-texts case rewrites them; nothing else is touched
// once the scene is built.
struct Scene {
  std::vector<Text*> texts;
};

// Writes the one PNG the scene uses into a temporary folder and returns that folder. The process
// id in its name keeps runs side by side apart. The caller sets it as the data folder and removes
// it when done.
std::filesystem::path WriteArt() {
  auto dir = std::filesystem::temp_directory_path() / ("kr_render_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Art");
  std::vector<uint8_t> rgb(64 * 64 * 3);
  // The cast wraps at 256, so byte 36 is 252 and byte 37 is 3: the pixels vary instead of being
  // one flat colour.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> png;
  PngFile::Encode(rgb, 64, 64, png);
  AtomicFile::Write(dir / "Art" / "Icon.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  return dir;
}

// Everything is anchored and pivoted at the centre, so positions count from the middle of the
// parent. The cast holds because the object is created with a RectTransform as its transform.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return rt;
}

// Used both for the drawn frames and for recording the baseline's rectangles, so a change here
// moves both sides of the comparison.
Scene Build() {
  Scene scene;
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->transform()->SetPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->SetOrthographicSize(9.6f);
  auto placeholder = std::make_shared<Sprite>("Student_Placeholder", SpriteRect{0, 0, 80, 120});
  // The path is relative to the data folder, which the callers point at the result of WriteArt
  // before they build the scene.
  auto art = std::make_shared<Sprite>("Icon", SpriteRect{0, 0, 64, 64}, Vector2{0.5f, 0.5f}, 64, "Art/Icon.png");
  for (int i = 0; i < 500; ++i) {
    GameObject* go = GameObject::Create("Student");
    // Twenty columns by 25 rows: sprite 0 is at (-5, -9) and sprite 499, in column 19 of row 24,
    // at (4.5, 7.8).
    go->transform()->SetPosition({-5 + static_cast<float>(i % 20) * 0.5f, -9 + static_cast<float>(i / 20) * 0.7f, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    // Odd sprites are placeholders and even ones use the PNG, 250 of each.
    sr->SetSprite(i % 2 ? placeholder : art);
    // Seven sorting orders, and since 7 is odd each of them holds both kinds of sprite; the two
    // are not split into separate layers.
    sr->SetSortingOrder(i % 7);
  }
  for (int c = 0; c < 2; ++c) {
    auto* canvas = Rect("Canvas", nullptr, {}, {100, 100})->gameObject()->AddComponent<Canvas>();
    canvas->SetSortingOrder(c);
    for (int i = 0; i < 100; ++i) {
      // Ten columns 100 apart and ten rows 180 apart. The second canvas sits 60 higher, more than
      // the 50 an item is high, so the items of the two canvases do not overlap.
      Vector2 at{-480 + static_cast<float>(i % 10) * 100, -900 + static_cast<float>(i / 10) * 180 + static_cast<float>(c) * 60};
      RectTransform* rt = Rect("Item", canvas->transform(), at, {90, 50});
      // The remainder picks the kind: 3 is a text, 1 an image filled to 60%, 2 an image with the
      // placeholder sprite and 0 a plain coloured image. Each canvas so gets 25 texts and 75
      // images.
      if (i % 4 == 3) {
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->SetText("<color=#FFD700>1.23e45</color> Gold");
        text->SetFontSize(24);
        text->SetAlignment(TextAnchor::MiddleCenter);
        scene.texts.push_back(text);
      } else {
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->SetColor({0.2f, 0.6f, 0.9f, 0.9f});
        if (i % 4 == 1) {
          img->SetType(Image::Type::Filled);
          img->SetFillAmount(0.6f);
        }
        if (i % 4 == 2) img->SetSprite(placeholder.get());
      }
    }
  }
  return scene;
}

// The common body of the three synthetic cases. The scene is built and stepped before the loop, so
// only the drawing, and the text changes where asked for, are timed.
void RenderFrame(benchmark::State& state, bool changingTexts, bool window) {
  HeadlessHost host;
  auto data = WriteArt();
  AssetStore::SetDataFolder(data.string());
  RenderSettings settings;
  settings.window = window;
  std::string error;
  RenderSystem* renderer = RenderSystem::Attach(settings, &error);
  // Attaching can fail, for one when a window is asked for without a display. The case is then
  // reported as skipped, and the art folder is still removed.
  if (!renderer) {
    state.SkipWithError(error.c_str());
    std::filesystem::remove_all(data);
    return;
  }
  Scene scene = Build();
  host.Step(2);
  // Runs on across frames, so no string comes twice: with 50 texts the first frame ends at "50
  // Gold" and the second starts at "51 Gold". Repeated strings could be served from textures
  // already made.
  int64_t n = 0;
  for (auto _ : state) {
    if (changingTexts)
      for (Text* t : scene.texts) t->SetText(std::to_string(++n) + " Gold");
    // Draws without stepping the host, so no game update is counted in the time.
    renderer->RenderNow();
  }
  const auto& stats = renderer->stats();
  state.counters["sprites"] = stats.sprites;
  state.counters["images"] = stats.images;
  state.counters["texts"] = stats.texts;
  state.counters["accelerated"] = renderer->accelerated() ? 1 : 0;
  // Removed only after the last draw, as the icon's file lives there.
  std::filesystem::remove_all(data);
}

void BM_RenderFrame(benchmark::State& state) { RenderFrame(state, false, false); }
void BM_RenderFrameChangingTexts(benchmark::State& state) { RenderFrame(state, true, false); }
void BM_RenderFrameWindow(benchmark::State& state) { RenderFrame(state, false, true); }
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameChangingTexts)->Unit(benchmark::kMillisecond);
// Wall-clock time, because waiting on the display would not show up in CPU time. It adds
// "/real_time" to the name, which main has to repeat.
BENCHMARK(BM_RenderFrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Null when the current mode is not the academy or when it has no stage up.
Kestrune::InGameAcademyStage* StageOf(const Kestrune::GameRoot& root) {
  const Kestrune::InGameAcademy* academy = root.InGameSystem().GetInGame<Kestrune::InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// Boots the game, opens all rooms, enters the stage again, fills it with students and only then
// times the draws. Everything before the loop is unmeasured.
void BM_RenderAcademy(benchmark::State& state) {
  constexpr int kStudents = 150;
  Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  boottest::TempFolder folder{"kr_bench_render_academy"};
  boottest::BootSettings boot;
  boot.player = folder.path() / "player";
  // Held by pointer so that the game can be destroyed before the renderer is detached, both at the
  // end and on failure.
  auto game = std::make_unique<boottest::GameBoot>(boot);
  RenderSettings settings;
  settings.drawEveryFrame = false;  // the warm-up draws nothing
  std::string error;
  RenderSystem* renderer = RenderSystem::Attach(settings, &error);
  // Every early exit goes through here, so that the game is always taken down before the renderer,
  // in the same order as at the normal end.
  auto fail = [&](const char* why) {
    state.SkipWithError(why);
    game.reset();
    RenderSystem::Detach();
  };
  if (!renderer) return fail(error.c_str());
  if (!game->Boot()) return fail("the game did not boot");
  Kestrune::GameRoot& root = *game->root();
  if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900)) return fail("no main mode");
  for (int key : {1, 2, 3, 4, 6, 10, 11}) root.UserData().Tutorial.Add(key);
  OpenEverything(root, *StageOf(root));
  // Entering the same stage again makes the rooms set themselves up from the records just changed.
  root.InGameSystem().MoveGameStage(1);
  // Two frames pass before the wait, since the stage still standing from before could otherwise
  // satisfy the condition at once.
  game->host.Step(2);
  if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 1) && StageOf(root)->isStudentLoadDone; }, 1800))
    return fail("stage 1 did not load again");
  // Fetched again after the move, which may have replaced the stage object; no pointer from before
  // it is used.
  Kestrune::InGameAcademyStage* stage = StageOf(root);
  // Thirty rounds of one game second each top up the active students, as some may leave meanwhile:
  // with 120 active, 30 are created. The count can still drift from 150 during the timed frames.
  for (int s = 0; s < 30; ++s) {
    const int missing = kStudents - static_cast<int>(stage->studentPool.GetActiveList().size());
    if (missing > 0) stage->CreateStudent(missing);
    game->host.StepSeconds(1);
  }
  // The view where the stage opens.
  if (Transform* start = stage->transform()->Find("CameraStart"))
    if (Camera* cam = Camera::main())
      cam->transform()->SetPosition({start->position().x, start->position().y, cam->transform()->position().z});
  // One more step after the camera has been moved, before the first timed frame.
  game->host.Step();
  for (auto _ : state) {
    // The academy moves on between frames (unmeasured), as it does while the game runs.
    state.PauseTiming();
    game->host.Step();
    state.ResumeTiming();
    renderer->RenderNow();
  }
  // Read while the renderer is still attached, and the students counted while the stage still
  // exists; both go away below.
  const auto& stats = renderer->stats();
  state.counters["sprites"] = stats.sprites;
  state.counters["tiles"] = stats.tiles;
  state.counters["placeholders"] = stats.placeholders;
  state.counters["texts"] = stats.texts;
  state.counters["students"] = static_cast<double>(stage->studentPool.GetActiveList().size());
  game.reset();
  RenderSystem::Detach();
}
// The count is fixed because each iteration also moves the game on a frame, so every run draws the
// same length of play. It adds "/iterations:300" to the name used in main.
BENCHMARK(BM_RenderAcademy)->Unit(benchmark::kMillisecond)->Iterations(300);

// Records what a frame fills: each rectangle copied and each pair of triangles (a quad) as its bounding box.
class RecordingDevice final : public RenderDevice {
 public:
  // One filled area with its colour. Textures are dropped, as the baseline fills plain rectangles.
  struct Fill {
    SDL_FRect rect;
    Color color;
  };
  std::vector<Fill> fills;

  // The same size as the baseline's surface, so recorded rectangles can be replayed without
  // scaling.
  int width() const override { return Screen::kDefaultWidth; }
  int height() const override { return Screen::kDefaultHeight; }
  bool Resize(int, int) override { return true; }
  void Clear(Color) override {}
  void SetClip(const PixelRect*) override {}
  void DrawTriangles(TextureId, const RenderVertex* v, int count) override {
    // Six vertices make one quad; a shorter rest is left out, so 12 vertices give two fills and 8
    // give one. The box spans the lowest and highest x and y of the six, and the colour is that of
    // the first vertex.
    for (int i = 0; i + 5 < count; i += 6) {
      float x0 = v[i].x, y0 = v[i].y, x1 = v[i].x, y1 = v[i].y;
      for (int k = 1; k < 6; ++k) {
        x0 = std::min(x0, v[i + k].x), y0 = std::min(y0, v[i + k].y);
        x1 = std::max(x1, v[i + k].x), y1 = std::max(y1, v[i + k].y);
      }
      fills.push_back({{x0, y0, x1 - x0, y1 - y0}, v[i].color});
    }
  }
  void DrawRect(TextureId, const RenderRect& r, const TextureRegion&, Color c) override {
    fills.push_back({{r.x, r.y, r.width, r.height}, c});
  }
  // Loading, measuring and font calls answer with fixed made-up values and report success, so that
  // the frame renderer goes on to issue its draw calls with no real texture or font behind them.
  TextureId LoadTexture(const std::string&, bool) override { return 1; }
  bool TextureSize(TextureId, int& w, int& h) const override { return w = h = 64, true; }
  int AddFontFile(const std::string&) override { return 0; }
  bool FontMetrics(FontId, int& lineSkip, int& ascent) override { return lineSkip = 28, ascent = 22, true; }
  // Twelve pixels per byte, the same rule as in TextTexture, so a text's measured and drawn widths
  // agree: "1.23e45" is 84 wide.
  int TextWidth(FontId, const std::string& s) override { return static_cast<int>(s.size()) * 12; }
  TextureId TextTexture(FontId, const std::string& s, int& w, int& h) override {
    w = static_cast<int>(s.size()) * 12;
    h = 28;
    return 2;
  }
  void Present() override {}
  bool ReadPixels(std::vector<uint8_t>&) const override { return false; }
};

// Builds the scene in a host of its own and draws it once into the recording device. Host and
// device end with the function, and just the list of rectangles leaves it.
std::vector<RecordingDevice::Fill> RecordFills() {
  HeadlessHost host;
  auto data = WriteArt();
  AssetStore::SetDataFolder(data.string());
  RenderSettings settings;
  RenderSystem* renderer = RenderSystem::Attach(settings);
  Build();
  host.Step(2);
  RecordingDevice device;
  // Takes the font path from the attached renderer, or an empty one if attaching failed; the
  // recording device ignores it either way.
  FrameRenderer frame(device, renderer ? renderer->fontPath() : std::string());
  frame.Draw();
  std::filesystem::remove_all(data);
  // The list is a member of a local object, which a plain return would copy, so it is moved
  // explicitly.
  return std::move(device.fills);
}

// Clamps first, since converting a float outside the byte range is undefined, then rounds to
// nearest: 0.5 becomes 128 and anything above 1 becomes 255.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The recording is done before the loop, so that the timed part is only SDL clearing the surface
// and filling the list.
void BM_SdlFillBaseline(benchmark::State& state) {
  const std::vector<RecordingDevice::Fill> fills = RecordFills();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, Screen::kDefaultWidth, Screen::kDefaultHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  // Covers both a missing surface and a missing renderer. The error text is read before the
  // surface is freed.
  if (!r) {
    state.SkipWithError(SDL_GetError());
    if (target) SDL_FreeSurface(target);
    return;
  }
  for (auto _ : state) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 20, 20, 30, 255);
    SDL_RenderClear(r);
    for (const auto& f : fills) {
      Uint8 a = Channel(f.color.a);
      // Opaque rectangles are written without blending; the UI images, with an alpha of 0.9, have
      // to be blended over what is below.
      SDL_SetRenderDrawBlendMode(r, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, Channel(f.color.r), Channel(f.color.g), Channel(f.color.b), a);
      SDL_RenderFillRectF(r, &f.rect);
    }
    // SDL may queue draw commands; flushing makes the filling happen inside the timed iteration.
    SDL_RenderFlush(r);
    benchmark::DoNotOptimize(target->pixels);
  }
  state.counters["rectangles"] = static_cast<double>(fills.size());
  // The renderer goes before the surface it draws into.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_SdlFillBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Names must match the registered ones with their suffixes. The first three cases share the SDL
  // baseline, while the academy is set against the synthetic frame.
  return benchratio::Main(argc, argv,
                          {{"BM_RenderFrame", "BM_SdlFillBaseline"},
                           {"BM_RenderFrameChangingTexts", "BM_SdlFillBaseline"},
                           {"BM_RenderFrameWindow/real_time", "BM_SdlFillBaseline"},
                           {"BM_RenderAcademy/iterations:300", "BM_RenderFrame"}});
}
