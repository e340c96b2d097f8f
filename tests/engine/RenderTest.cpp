// The renderer drawn offscreen: a small scene whose pixels are checked at known points, its screenshot read back
// with SDL_image, and the window path under SDL's dummy video driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/Placeholder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Grid.h"
#include "engine/world/Tilemap.h"
#include "engine/world/TransparencySort.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 480;
constexpr Color kBackground{0.25f, 0.25f, 0.25f, 1};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb To8(Color c) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A frame's pixels, looked up by screen point (pixels from the bottom left, as the engine counts them).
struct Frame {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Frame Grab(RenderSystem& r) {
  Frame f;
  EXPECT_TRUE(r.ReadPixels(f.rgb));
  f.width = r.width();
  f.height = r.height();
  return f;
}

std::filesystem::path TempFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("kr_render_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A 4 x 2 picture: columns red, green, blue, white.
void WriteStripes(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      std::copy(colours[x], colours[x] + 3, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return rt;
}

Canvas* MakeCanvas(const std::string& name, int order) {
  RectTransform* rt = MakeRect(name, nullptr, {}, {100, 100});
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->SetSortingOrder(order);
  return canvas;
}

Image* MakeImage(const std::string& name, Transform* parent, Vector2 position, Vector2 size, Color color) {
  auto* img = MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
  img->SetColor(color);
  return img;
}

Camera* MakeCamera() {
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->SetOrthographicSize(2.4f);  // 100 pixels per unit on a 480 pixel high screen
  cam->SetBackgroundColor(kBackground);
  return cam;
}

SpriteRenderer* MakeSprite(const std::string& name, Vector3 position, std::shared_ptr<Sprite> sprite) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(std::move(sprite));
  return sr;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = TempFolder("data");
    AssetStore::SetDataFolder(data_.string());
    RenderSettings settings;
    settings.width = kW;
    settings.height = kH;
    std::string error;
    renderer_ = RenderSystem::Attach(settings, &error);
    ASSERT_NE(renderer_, nullptr) << error;
  }
  void TearDown() override { std::filesystem::remove_all(data_); }

  HeadlessHost host_;
  std::filesystem::path data_;
  RenderSystem* renderer_ = nullptr;
};

// Every corner of the fixture scene: a placeholder sprite and a sprite from a PNG (mirrored) in the world,
// then two canvases, enabled against their order, with plain, overlapping, filled, faded, masked images and a
// rich text.
TEST_F(RenderTest, FixtureSceneHasTheExpectedPixels) {
  WriteStripes(data_ / "Art" / "Stripes.png");
  MakeCamera();
  MakeSprite("Crate", {-1, 1.5f, 0}, std::make_shared<Sprite>("Crate", SpriteRect{0, 0, 100, 100}));
  auto* striped = MakeSprite("Striped", {1, 1.5f, 0},
                             std::make_shared<Sprite>("BlueWhite", SpriteRect{2, 0, 2, 2}, Vector2{0.5f, 0.5f}, 2,
                                                      "Art/Stripes.png"));
  striped->SetFlipX(true);

  // The front canvas is enabled first; its order still puts it on top.
  Canvas* front = MakeCanvas("Front", 1);
  Canvas* back = MakeCanvas("Back", 0);
  Transform* b = back->transform();
  Transform* f = front->transform();
  MakeImage("Panel", b, {0, -60}, {200, 100}, {0, 0, 1, 1});
  MakeImage("Badge", f, {0, -60}, {100, 100}, {1, 1, 0, 1});
  Image* bar = MakeImage("Bar", b, {0, -150}, {200, 40}, {1, 0, 0, 1});
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  bar->SetFillAmount(0.5f);
  Image* timer = MakeImage("Timer", b, {100, 50}, {80, 80}, {0, 1, 0, 1});
  timer->SetType(Image::Type::Filled);
  timer->SetFillMethod(Image::FillMethod::Radial360);
  timer->SetFillAmount(0.25f);  // clockwise from the bottom: the lower left quarter
  RectTransform* fadedGroup = MakeRect("FadedGroup", f, {-110, 50}, {60, 60});
  fadedGroup->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  MakeImage("Faded", fadedGroup, {}, {60, 60}, Color::White());
  Image* window = MakeImage("Window", f, {-20, 50}, {60, 60}, Color::White());
  window->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  MakeImage("Content", window->transform(), {60, 0}, {120, 60}, {1, 0, 1, 1});
  auto* text = MakeRect("Label", b, {0, -210}, {300, 60})->gameObject()->AddComponent<Text>();
  text->SetText("AB<color=#00FF00>CD</color>");
  text->SetFontSize(40);
  text->SetAlignment(TextAnchor::MiddleCenter);

  host_.Step();
  ASSERT_EQ(Screen::width(), kW);
  Frame px = Grab(*renderer_);
  const Rgb bg = To8(kBackground);

  // World: the placeholder in its name's colour (away from the label at its centre), the picture mirrored.
  EXPECT_TRUE(Near(px.At(60, 420), To8(Placeholder::ColorOf("Crate")))) << px.At(60, 420);
  EXPECT_TRUE(Near(px.At(60, 445), bg)) << "outside the sprite";
  EXPECT_TRUE(Near(px.At(235, 390), {255, 255, 255})) << px.At(235, 390);
  EXPECT_TRUE(Near(px.At(285, 390), {0, 0, 255})) << px.At(285, 390);

  // Canvases: the front one covers the back one where they overlap.
  EXPECT_TRUE(Near(px.At(160, 180), {255, 255, 0})) << px.At(160, 180);
  EXPECT_TRUE(Near(px.At(80, 180), {0, 0, 255})) << px.At(80, 180);
  // A horizontal fill of one half from the left.
  EXPECT_TRUE(Near(px.At(100, 90), {255, 0, 0})) << px.At(100, 90);
  EXPECT_TRUE(Near(px.At(220, 90), bg)) << px.At(220, 90);
  // A quarter of a radial fill.
  EXPECT_TRUE(Near(px.At(240, 270), {0, 255, 0})) << px.At(240, 270);
  for (auto [x, y] : {std::pair{280, 310}, {280, 270}, {240, 310}}) EXPECT_TRUE(Near(px.At(x, y), bg)) << x << "," << y;
  // A canvas group at half alpha over the background.
  EXPECT_TRUE(Near(px.At(50, 290), {(bg.r + 255) / 2, (bg.g + 255) / 2, (bg.b + 255) / 2})) << px.At(50, 290);
  // The mask hides its own graphic and everything of its child outside it.
  EXPECT_TRUE(Near(px.At(155, 290), {255, 0, 255})) << px.At(155, 290);
  EXPECT_TRUE(Near(px.At(120, 290), bg)) << px.At(120, 290);
  EXPECT_TRUE(Near(px.At(200, 290), bg)) << px.At(200, 290);

  // The text: white "AB", then green "CD", centred in its rectangle.
  int whiteMin = kW, whiteMax = -1, greenMin = kW, greenMax = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 10; x < 310; ++x) {
      Rgb c = px.At(x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) whiteMin = std::min(whiteMin, x), whiteMax = std::max(whiteMax, x);
      if (c.g > 200 && c.r < 100 && c.b < 100) greenMin = std::min(greenMin, x), greenMax = std::max(greenMax, x);
    }
  ASSERT_GE(whiteMax, 0) << "no white text drawn";
  ASSERT_GE(greenMax, 0) << "no green text drawn";
  EXPECT_LT(whiteMax, greenMin);
  EXPECT_NEAR((whiteMin + greenMax) / 2.0, 160, 6);

  const auto& stats = renderer_->stats();
  EXPECT_EQ(stats.sprites, 2);
  EXPECT_EQ(stats.canvases, 2);
  EXPECT_EQ(stats.texts, 1);
  EXPECT_GE(stats.placeholders, 1);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheScreen) {
  MakeCamera();
  MakeImage("Square", MakeCanvas("Canvas", 0)->transform(), {-100, 0}, {50, 50}, {1, 0.5f, 0, 1});
  host_.Step();
  auto file = data_ / "shots" / "frame.png";  // the folder is made
  std::string error;
  ASSERT_TRUE(renderer_->SaveScreenshot(file, &error)) << error;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, kW);
  EXPECT_EQ(loaded->h, kH);
  EXPECT_EQ(loaded->format->BytesPerPixel, 3) << "red, green and blue without alpha";
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  Frame read{std::vector<uint8_t>(kW * kH * 3), kW, kH};
  for (int y = 0; y < kH; ++y)
    std::copy_n(static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch, kW * 3, read.rgb.begin() + y * kW * 3);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(loaded);
  Frame drawn = Grab(*renderer_);
  EXPECT_EQ(read.rgb, drawn.rgb) << "the file holds exactly the frame";
  EXPECT_TRUE(Near(read.At(60, 240), {255, 128, 0})) << read.At(60, 240);

  std::vector<uint8_t> png;
  ASSERT_TRUE(renderer_->EncodePng(png));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// Filled images, each 80 x 80: which of two points (from the image's lower left) the fill covers.
TEST_F(RenderTest, FillMethodsOriginsAndDirections) {
  MakeCamera();
  Transform* canvas = MakeCanvas("Canvas", 0)->transform();
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 inside, outside;
  };
  const Case cases[] = {
      {"quarter from the bottom left, anticlockwise: below the diagonal", Image::FillMethod::Radial90, 0, false, 0.5f, {60, 20}, {20, 60}},
      {"quarter from the bottom left, clockwise: above the diagonal", Image::FillMethod::Radial90, 0, true, 0.5f, {20, 60}, {60, 20}},
      {"half from the bottom, clockwise: the left half", Image::FillMethod::Radial180, 0, true, 0.5f, {20, 40}, {60, 40}},
      {"full circle from the top, anticlockwise: the upper left quarter", Image::FillMethod::Radial360, 2, false, 0.25f, {20, 60}, {60, 60}},
      {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.25f, {40, 70}, {40, 50}},
      {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.5f, {60, 40}, {20, 40}},
  };
  int i = 0;
  for (const Case& c : cases) {
    Vector2 centre{-100 + static_cast<float>(i % 3) * 100, -100 + static_cast<float>(i / 3) * 120};
    Image* img = MakeImage(c.name, canvas, centre, {80, 80}, {1, 0, 0, 1});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    ++i;
  }
  host_.Step();
  Frame px = Grab(*renderer_);
  i = 0;
  for (const Case& c : cases) {
    Vector2 lowerLeft{160 - 100 + static_cast<float>(i % 3) * 100 - 40, 240 - 100 + static_cast<float>(i / 3) * 120 - 40};
    auto at = [&](Vector2 p) { return px.At(static_cast<int>(lowerLeft.x + p.x), static_cast<int>(lowerLeft.y + p.y)); };
    EXPECT_TRUE(Near(at(c.inside), {255, 0, 0})) << c.name << ": " << at(c.inside);
    EXPECT_TRUE(Near(at(c.outside), To8(kBackground))) << c.name << ": " << at(c.outside);
    ++i;
  }
}

// Tiles without art are diamonds in their tile's colour on an isometric grid; camera canvases are drawn through
// their camera; a particle system shows a burst while it plays.
TEST_F(RenderTest, TilesCameraCanvasesAndParticles) {
  Camera* cam = MakeCamera();
  GameObject* gridObject = GameObject::Create("Grid");
  auto* grid = gridObject->AddComponent<Grid>();
  grid->SetCellLayout(CellLayout::Isometric);
  grid->SetCellSize({2, 1, 0});
  GameObject* mapObject = GameObject::Create("Floor", gridObject->transform());
  auto* map = mapObject->AddComponent<Tilemap>();
  mapObject->AddComponent<TilemapRenderer>();
  map->SetTiles({{{0, 0, 0}, "Grass"}, {{1, 0, 0}, "Stone"}});

  // Cell (0, 0) is the diamond from (0, 0) up to (0, 1), 2 units wide: on screen centred at (160, 290).
  GameObject* burst = GameObject::Create("Sparkle");
  burst->transform()->SetPosition({-1.2f, -1.8f, 0});
  auto* ps = burst->AddComponent<ParticleSystem>();

  RectTransform* canvasRect = MakeRect("WorldUi", nullptr, {}, {100, 100});
  auto* canvas = canvasRect->gameObject()->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  canvas->SetPlaneDistance(10);
  ASSERT_EQ(canvas->eventCamera(), cam) << "the world's camera is a canvas camera";
  // 1 unit = 100 pixels; the canvas fits the screen in world units through the camera.
  MakeImage("Corner", canvasRect, {-140, -220}, {40, 40}, {0, 1, 1, 1});

  host_.Step(2);
  Frame px = Grab(*renderer_);
  const Rgb bg = To8(kBackground);
  EXPECT_TRUE(Near(px.At(160, 255), To8(Placeholder::ColorOf("Grass")))) << px.At(160, 255);
  EXPECT_TRUE(Near(px.At(110, 250), bg)) << "outside the diamond, inside its box: " << px.At(110, 250);
  EXPECT_TRUE(Near(px.At(260, 305), To8(Placeholder::ColorOf("Stone")))) << px.At(260, 305);
  EXPECT_TRUE(Near(px.At(20, 20), {0, 255, 255})) << px.At(20, 20);
  EXPECT_EQ(renderer_->stats().tiles, 2);
  EXPECT_EQ(renderer_->stats().particles, 1);

  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  host_.Step();
  EXPECT_EQ(renderer_->stats().particles, 0);
}

// Within one sorting order the world is drawn farthest first: along +z by default, along the axis of the
// camera's TransparencySort when it has one (a map sorted by y draws what stands lower on top).
TEST_F(RenderTest, WorldSortsAlongTheCamerasAxis) {
  Camera* cam = MakeCamera();
  auto square = [](const std::string& name) { return std::make_shared<Sprite>(name, SpriteRect{0, 0, 100, 100}); };
  MakeSprite("Lower", {0, 0, 1}, square("Lower"));  // farther along z, nearer the bottom of the screen
  MakeSprite("Upper", {0, 0.3f, 0}, square("Upper"));
  // A point both cover, away from their names.
  const int x = 160 + 42, y = 240 + 15;

  host_.Step();
  EXPECT_TRUE(Near(Grab(*renderer_).At(x, y), To8(Placeholder::ColorOf("Upper")))) << "by z the upper one is in front";
  cam->gameObject()->AddComponent<TransparencySort>()->axis = {0, 1, 0};
  host_.Step();
  EXPECT_TRUE(Near(Grab(*renderer_).At(x, y), To8(Placeholder::ColorOf("Lower")))) << "by y the lower one is in front";
}

// A placeholder's name is written at a readable size or not at all: a name too long for its shape is cut at the
// shape's edge rather than shrunk to a smudge or drawn over what is beside it, and a shape too low for the
// smallest size shows no name.
TEST_F(RenderTest, PlaceholderNamesAreClampedAndCutToTheirShape) {
  MakeCamera();
  struct Case {
    const char* name;
    float height;  // pixels
    bool labelled;
  };
  const Case cases[] = {{"A name far too long for the box it stands in", 30, true}, {"Low", 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    GameObject* go = MakeSprite(name, {0, 0, 0}, std::make_shared<Sprite>(name, SpriteRect{0, 0, 200, c.height}))
                         ->gameObject();
    host_.Step();
    Frame px = Grab(*renderer_);
    const Rgb label = To8(Placeholder::LabelColorOn(Placeholder::ColorOf(name)));
    const int half = static_cast<int>(c.height / 2);
    int rows = 0, beside = 0;
    for (int row = 240 - half; row < 240 + half; ++row) {
      bool any = false;
      for (int col = 61; col < 259; ++col) any |= Near(px.At(col, row), label, 40);
      rows += any;
      // Just outside the shape's ends, on both sides.
      for (int col : {50, 56, 264, 270}) beside += !Near(px.At(col, row), To8(kBackground));
    }
    EXPECT_EQ(beside, 0) << "the name runs over the shape's neighbours";
    if (c.labelled) EXPECT_GE(rows, 8) << "the name is shrunk below a readable size";
    else EXPECT_EQ(rows, 0) << "a name in a shape too low to read it";
    go->SetActive(false);
  }
}

TEST(RenderSystemTest, AttachedOnlyOnRequestAndNeverStartsSdlVideoOffscreen) {
  HeadlessHost host;
  auto* text = MakeRect("Label", MakeCanvas("Canvas", 0)->transform(), {}, {400, 50})->gameObject()->AddComponent<Text>();
  text->SetText("MMMM");
  text->SetFontSize(20);
  host.Step(3);
  EXPECT_EQ(RenderSystem::Current(), nullptr);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 40) << "the headless measure: half the size per character";

  RenderSettings settings;
  settings.width = 64;
  settings.height = 32;
  std::string error;
  RenderSystem* r = RenderSystem::Attach(settings, &error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_EQ(RenderSystem::Current(), r);
  EXPECT_EQ(RenderSystem::Attach(settings, &error), nullptr);
  EXPECT_EQ(error, "a renderer is attached already");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "offscreen needs no video driver";
  EXPECT_EQ(Screen::width(), 64);
  EXPECT_EQ(Camera::screenHeight(), 32);
  ASSERT_FALSE(r->fontPath().empty());
  EXPECT_GT(text->preferredWidth(), 50) << "measured with the font";
  host.Step();

  RenderSystem::Detach();
  EXPECT_EQ(RenderSystem::Current(), nullptr);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 40) << "the font's measure left with the renderer";
  host.Step();  // no hook of the renderer is left behind
}

TEST(RenderSystemTest, FontFromTheSettingFirst) {
  EXPECT_EQ(RenderSystem::FindFont("/somewhere/Mine.ttf"), "/somewhere/Mine.ttf");
  std::string found = RenderSystem::FindFont();
  ASSERT_FALSE(found.empty()) << "fonts-dejavu-core is installed by the set-up";
  EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
}

// The window path, under SDL's dummy video driver (the test environment sets SDL_VIDEODRIVER): events pushed
// into SDL's queue reach the engine's input in the same frame.
TEST(RenderSystemTest, WindowEventsReachTheEngine) {
  ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr) << "run through CTest";
  Application::ResetForTesting();
  HeadlessHost host;
  RenderSettings settings;
  settings.window = true;
  settings.width = 200;
  settings.height = 100;
  std::string error;
  RenderSystem* r = RenderSystem::Attach(settings, &error);
  ASSERT_NE(r, nullptr) << error;
  ASSERT_TRUE(r->hasWindow());
  EXPECT_EQ(Screen::height(), 100);
  // What the window system says about the new window (shown, focus, where the pointer is) goes first.
  host.Step();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 20;
  e.button.y = 10;  // from the top
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;  // made up by SDL from the touch: not counted again
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  host.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 20);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 90) << "screen points count from the bottom";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 75);

  e = {};
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  host.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // A resized window resizes the screen, keeping the shape the window opened with: a window of another shape
  // shows the frame centred between black bars, and pointers are mapped through the same place.
  SDL_Window* window = SDL_GetWindowFromID(r->windowId());
  struct Case {
    int windowWidth, windowHeight;
    RenderSystem::View view;
    int clickX, clickY;  // window points
    Vector2 screenPoint;
  };
  const Case cases[] = {
      {400, 200, {0, 0, 400, 200}, 100, 50, {100, 150}},
      {120, 160, {0, 50, 120, 60}, 30, 65, {30, 45}},   // bars above and below
      {300, 100, {50, 0, 200, 100}, 150, 20, {100, 80}}, // bars left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
    SDL_SetWindowSize(window, c.windowWidth, c.windowHeight);
    host.Step();
    EXPECT_EQ(r->width(), c.view.width);
    EXPECT_EQ(Screen::width(), c.view.width);
    EXPECT_EQ(Screen::height(), c.view.height);
    RenderSystem::View v = r->view();
    EXPECT_EQ(std::tie(v.x, v.y, v.width, v.height), std::tie(c.view.x, c.view.y, c.view.width, c.view.height));
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = c.clickX;
    e.button.y = c.clickY;
    SDL_PushEvent(&e);
    host.Step();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, c.screenPoint.x);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, c.screenPoint.y);
  }

  // A lower resolution the game sets is drawn small and shown over the same place; pointers follow it.
  SDL_SetWindowSize(window, 400, 200);
  host.Step();
  Screen::SetResolution(200, 100);
  host.Step();
  EXPECT_EQ(r->width(), 200);
  EXPECT_EQ(r->height(), 100);
  EXPECT_EQ(r->view().width, 400);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  host.Step();
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 50);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 75);

  EXPECT_FALSE(Application::IsQuitRequested());
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  host.Step();
  EXPECT_TRUE(Application::IsQuitRequested());
  Application::ResetForTesting();
}

}  // namespace

// The hue of a colour, in degrees.
float HueOf(Color c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
  if (d <= 0) return 0;
  float h = hi == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : hi == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

// Numbered art of one family must differ at a glance wherever it is drawn together (the currencies on the HUD,
// a stage's classes, the shop's packages): the numbers 0..n of a family stay at least 180/n degrees of hue
// apart, for families shaped as the shipped ones (numbered from 0 or 1, zero-padded or not, a stage's rooms in
// the hundreds).
TEST(PlaceholderTest, NumberedKeysOfOneFamilyKeepTheirHuesFarApart) {
  struct Family {
    const char* prefix;
    int first, last;
    const char* format;
  } families[] = {
      {"Icon_Currency_", 1, 10, "%02d"}, {"Shop_Package_", 1, 45, "%02d"}, {"Icon_ManagerAbility_", 0, 10, "%02d"},
      {"Icon_Ability_", 1, 17, "%d"},    {"Trophy_", 1, 10, "%d"},         {"Icon_Avatar_Student_00_", 1, 32, "%d"},
      {"Class ", 101, 108, "%d"},        {"Class ", 301, 308, "%d"},       {"Manager_", 201, 208, "%d"},
      {"Legend ", 901, 910, "%d"},       {"Dorm ", 1001, 1003, "%d"},      {"Seasonal_Manager_", 1101, 1107, "%d"},
      {"Box_", 1, 4, "%d"},              {"Icon_Class_Step_", 1, 5, "%d"},
  };
  for (const Family& f : families) {
    std::vector<std::pair<std::string, float>> hues;
    for (int n = f.first; n <= f.last; ++n) {
      char number[16];
      std::snprintf(number, sizeof number, f.format, n);
      const std::string name = std::string(f.prefix) + number;
      hues.emplace_back(name, HueOf(Placeholder::ColorOf(name)));
    }
    // The numbers past the family's first are its count less one (a family from 0 holds one more).
    const int span = f.last - (f.first == 0 ? 0 : f.first - 1);
    const float least = 180.0f / static_cast<float>(span);
    float closest = 360;
    std::string pair;
    for (size_t i = 0; i < hues.size(); ++i)
      for (size_t j = i + 1; j < hues.size(); ++j) {
        const float d = std::fabs(hues[i].second - hues[j].second), apart = std::min(d, 360 - d);
        if (apart < closest) closest = apart, pair = hues[i].first + " and " + hues[j].first;
      }
    EXPECT_GE(closest + 0.5f, least) << pair << " are " << closest << " degrees of hue apart";
  }
  // Gold, gems and fame, side by side on the HUD, a quarter of the circle or more apart.
  const float gold = HueOf(Placeholder::ColorOf("Icon_Currency_01")), gems = HueOf(Placeholder::ColorOf("Icon_Currency_02")),
              fame = HueOf(Placeholder::ColorOf("Icon_Currency_03"));
  for (float d : {std::fabs(gold - gems), std::fabs(gems - fame), std::fabs(gold - fame)})
    EXPECT_GE(std::min(d, 360 - d) + 0.5f, 90.0f);
}

TEST(RenderSystemTest, DrawnOnlyWhenAskedWithTheLastFramesCounts) {
  HeadlessHost host;
  MakeImage("Square", MakeCanvas("Canvas", 0)->transform(), {0, 0}, {20, 20}, {1, 0, 0, 1});
  RenderSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.drawEveryFrame = false;
  RenderSystem* r = RenderSystem::Attach(settings);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->drawsEveryFrame());
  host.Step(2);
  EXPECT_EQ(r->lastFrameCounts().batches, 0) << "no frame drawn";
  r->RenderNow();
  const RenderSystem::FrameCounts drawn = r->lastFrameCounts();
  EXPECT_EQ(drawn.batches, 1) << "the square";
  EXPECT_EQ(drawn.triangles, 2);
  EXPECT_EQ(drawn.vertices, 4);
  host.Step();
  EXPECT_EQ(r->lastFrameCounts().batches, 1) << "the last frame's picture";
  host.Step();
  EXPECT_EQ(r->lastFrameCounts().batches, 0);
  EXPECT_EQ(r->graphicsApi(), "SDL software");
  EXPECT_EQ(r->refreshRate(), 0);
  RenderSystem::Detach();

  settings.drawEveryFrame = true;
  r = RenderSystem::Attach(settings);
  ASSERT_NE(r, nullptr);
  host.Step(3);
  EXPECT_EQ(r->lastFrameCounts().batches, 1) << "drawn in every frame";
  RenderSystem::Detach();
}
