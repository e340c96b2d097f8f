/*
 * Joins the running engine to an SDL device that draws its frames, in a window or offscreen.
 * Attach builds the device, the frame drawer and, for a window, the event pump, then hands the
 * whole to the engine and notes it in one static slot, which Current checks against the engine's
 * serial. A draw matches the device to the screen's size, updates the canvases, draws and
 * presents; the pixel and PNG calls then read that picture back. Resize carries sizes the other
 * way, from the window to the device and the screen.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/PngFile.h"
#include "engine/render/SdlEventPump.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The renderer lives as long as its engine keeps it (or until Detach), so a matching serial means it is alive.
struct Slot {
  RenderSystem* system = nullptr;
  uint64_t serial = 0;
  Engine* engine = nullptr;
  // Ids the engine gave for the kept renderer and its two hooks; a hook id of 0 means that hook
  // was not added, and Detach skips it.
  int kept = 0, inputHook = 0, renderHook = 0;
};

Slot& TheSlot() {
  static Slot slot;
  return slot;
}

void Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

// Defined here because the header only forward declares the device and pump types, which the
// unique_ptr members need complete.
RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
  // The measure function holds a raw pointer to frame_, which is destroyed right after this body,
  // so it has to be taken back first.
  if (measuresTexts_) Text::SetMeasure(nullptr);
}

RenderSystem* RenderSystem::Current() {
  Slot& slot = TheSlot();
  Engine* engine = Engine::Current();
  // A slot left over from an engine that has ended fails this test, so its stale pointer is not
  // handed out.
  if (!engine || slot.serial != engine->serial()) return nullptr;
  return slot.system;
}

RenderSystem* RenderSystem::Attach(const RenderSettings& settings, std::string* error) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Fail(error, "no engine is running");
    return nullptr;
  }
  if (Current()) {
    Fail(error, "a renderer is attached already");
    return nullptr;
  }
  SdlRenderDevice::Options options;
  options.window = settings.window;
  options.width = settings.width;
  options.height = settings.height;
  options.title = settings.title;
  options.accelerated = settings.accelerated;
  std::string why;
  auto device = SdlRenderDevice::Create(options, why);
  if (!device) {
    Fail(error, why);
    return nullptr;
  }
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<RenderSystem> system(new RenderSystem());
  RenderSystem* self = system.get();
  self->fontPath_ = FindFont(settings.font);
  if (self->fontPath_.empty()) Log::Warning("Renderer: no font found (set KR_FONT to a .ttf file); texts are not drawn");
  self->device_ = std::move(device);
  self->frame_ = std::make_unique<FrameRenderer>(*self->device_, self->fontPath_);
  if (self->frame_->hasFont()) {
    Text::SetMeasure([frame = self->frame_.get()](const Text& text, float width) { return frame->MeasureText(text, width); });
    self->measuresTexts_ = true;
  }
  Screen::SetResolution(self->device_->width(), self->device_->height());
  // 1280 by 720 with no aspect set gives about 1.78; the max with 1 keeps a height of 0 from
  // dividing.
  self->aspect_ = settings.aspect > 0 ? settings.aspect
                                      : static_cast<float>(std::max(1, settings.width)) / static_cast<float>(std::max(1, settings.height));
  int windowWidth = 0, windowHeight = 0;
  // The window may have opened smaller than asked, or with more pixels than points, so its real
  // size is fitted at once. Offscreen the call gives false and the size stays.
  if (self->device_->WindowPixelSize(windowWidth, windowHeight)) self->Resize(windowWidth, windowHeight);

  Slot& slot = TheSlot();
  slot.system = self;
  slot.serial = engine->serial();
  slot.engine = engine;
  slot.inputHook = 0;
  if (self->device_->hasWindow()) {
    self->pump_ = std::make_unique<SdlEventPump>(*self->device_, [self](int w, int h) { self->Resize(w, h); });
    // Before the input phase, so that what happened since the last frame shows in this one.
    slot.inputHook = engine->AddPhaseHook(Phase::Dispatch, [self] { self->pump_->Poll(); });
  }
  self->drawsEveryFrame_ = settings.drawEveryFrame;
  if (settings.drawEveryFrame) slot.renderHook = engine->AddPhaseHook(Phase::Render, [self] { self->RenderNow(); });
  // The engine owns the renderer from here: it goes when the engine does, after every scene object.
  slot.kept = engine->KeepAlive(std::move(system));
  return self;
}

void RenderSystem::Detach() {
  if (!Current()) return;
  Slot& slot = TheSlot();
  Engine* engine = slot.engine;
  if (slot.inputHook) engine->RemovePhaseHook(slot.inputHook);
  if (slot.renderHook) engine->RemovePhaseHook(slot.renderHook);
  int kept = slot.kept;
  // Emptied before the release, so Current already gives null while the renderer is destroyed; the
  // id had to be copied out first.
  slot = {};
  engine->ReleaseKept(kept);  // the last reference: the renderer is gone after this
}

std::string RenderSystem::FindFont(const std::string& setting) {
  // A font from the settings or the environment is taken as given, with no look at whether the
  // file exists.
  if (!setting.empty()) return setting;
  if (const char* env = std::getenv("KR_FONT"); env && *env) return env;
  static constexpr std::string_view known[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
  };
  std::error_code ec;
  for (std::string_view path : known)
    if (std::filesystem::is_regular_file(path, ec)) return std::string(path);
  std::vector<std::string> found;
  // With an error code the walk ends quietly at a missing folder or the first failure, and what
  // was found so far still counts.
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    if (ext == ".ttf" || ext == ".TTF") found.push_back(it->path().string());
  }
  if (found.empty()) return {};
  // Directory order can differ between machines; the smallest path gives the same pick for the
  // same set of files.
  return *std::min_element(found.begin(), found.end());
}

bool RenderSystem::hasWindow() const { return device_->hasWindow(); }
std::string RenderSystem::graphicsApi() const { return "SDL " + device_->RendererName(); }
std::string RenderSystem::graphicsDeviceName() const { return device_->DeviceName(); }
int RenderSystem::maxTextureSize() const { return device_->MaxTextureSize(); }
int RenderSystem::refreshRate() const { return device_->RefreshRate(); }

RenderSystem::FrameCounts RenderSystem::lastFrameCounts() const {
  // At frame 10 a picture from frame 9 or 10 still counts, while one from frame 8 gives zeros.
  if (drawnFrame_ < Time::frameCount() - 1) return {};
  const SdlRenderDevice::DrawCounts& counts = device_->Counts();
  return {counts.batches, counts.triangles, counts.vertices};
}
bool RenderSystem::accelerated() const { return device_->accelerated(); }
uint32_t RenderSystem::windowId() const { return device_->windowId(); }
int RenderSystem::width() const { return device_->width(); }
int RenderSystem::height() const { return device_->height(); }

void RenderSystem::RenderNow() {
  // Has to come before the drawing, since a resize drops the device's textures and replaces the
  // surface drawn on.
  FollowScreen();
  // Layouts and canvas fits first: they may not have run yet this frame.
  Canvas::ForceUpdateCanvases();
  frame_->Draw();
  device_->Present();
  drawnFrame_ = Time::frameCount();
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgb) const { return device_->ReadPixels(rgb); }

bool RenderSystem::EncodePng(std::vector<uint8_t>& png, std::string* error) const {
  std::vector<uint8_t> rgb;
  if (!device_->ReadPixels(rgb)) {
    if (error) *error = "cannot read the frame's pixels";
    return false;
  }
  return PngFile::Encode(rgb, device_->width(), device_->height(), png, error);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file, std::string* error) const {
  std::vector<uint8_t> png;
  if (!EncodePng(png, error)) return false;
  std::error_code ec;
  // The folder's error code is not looked at; the write decides the result.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return AtomicFile::Write(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0644, error);
}

void RenderSystem::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (!device_->hasWindow()) {
    device_->Resize(width, height);
    Screen::SetResolution(device_->width(), device_->height());
    return;
  }
  // The largest rectangle of the frame's shape inside the window, centred.
  int w = width, h = static_cast<int>(std::lround(static_cast<float>(width) / aspect_));
  // Too tall for the window, so the height decides instead. With shape 2, a window of 1000 by 400
  // first gives h = 500, then h = 400 and w = 800, leaving bars of 100 left and right.
  if (h > height) {
    h = height;
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * aspect_)));
  }
  device_->SetView({(width - w) / 2, (height - h) / 2, w, h});
  device_->Resize(w, h);
  // Reads the size back from the device, which falls to 1 by 1 when the new frame could not be
  // made.
  Screen::SetResolution(device_->width(), device_->height());
}

RenderSystem::View RenderSystem::view() const {
  const PixelRect& v = device_->view();
  if (v.empty()) return {0, 0, device_->width(), device_->height()};
  return {v.x, v.y, v.width, v.height};
}

void RenderSystem::FollowScreen() {
  // The view is left alone, so a frame of another size is scaled into the same place in the
  // window.
  if (Screen::width() != device_->width() || Screen::height() != device_->height())
    device_->Resize(Screen::width(), Screen::height());
}

}  // namespace engine
