#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Screen.h"
#include "engine/render/FrameRenderer.h"

namespace engine {

class SdlEventPump;
class SdlRenderDevice;

struct RenderSettings {
  // A window (needs a display), or an offscreen picture (needs nothing).
  bool window = false;
  // The screen's size in pixels; a window larger than the desktop is shrunk to fit, keeping its shape.
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  std::string title = "Magic Academy";
  // In a window, the frame's shape (width over height), kept whatever the window's shape: the rest of the window
  // is black. 0: the shape the window opens with.
  float aspect = 0;
  // The font file for texts; empty: the environment variable KR_FONT, then a font of the system's (see FindFont).
  std::string font;
  // In a window, SDL's accelerated renderer when the machine has one; offscreen is always SDL's software one.
  bool accelerated = true;
  // False: a frame is drawn only when asked (RenderNow), for runs that want a picture now and then and should
  // pay for no other frame.
  bool drawEveryFrame = true;
};

// The renderer of the running engine. Nothing draws until something attaches one (the game executable, or a
// test that wants pixels); headless runs without it touch no part of SDL's video. Once attached it draws every
// frame in the engine's render phase (see FrameRenderer), or only when asked (RenderSettings::drawEveryFrame);
// it sets the screen's size (cameras and canvases follow it), measures texts with the real font, and with a
// window feeds the window's events to the engine in the dispatch phase (see SdlEventPump). It lives until
// Detach or until its engine ends. Main thread only.
class RenderSystem {
 public:
  // Null, with the reason in `error`, when no engine runs, one is attached already, or SDL cannot give what
  // the settings ask (a window with no display).
  static RenderSystem* Attach(const RenderSettings& settings, std::string* error = nullptr);
  static void Detach();
  // The renderer of the running engine; null when none is attached.
  static RenderSystem* Current();

  // The first font file found: the setting when given, then KR_FONT, then the usual fonts of Debian's font
  // packages (DejaVu, Liberation, FreeFont, Noto), then any .ttf under /usr/share/fonts; "" when there is none.
  static std::string FindFont(const std::string& setting = {});

  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  bool hasWindow() const;
  // Frames drawn by the window's accelerated renderer rather than SDL's software renderer.
  bool accelerated() const;
  // SDL's id of the window; 0 offscreen.
  uint32_t windowId() const;
  int width() const;
  int height() const;
  const std::string& fontPath() const { return fontPath_; }
  // What the device facts of a driver name: the graphics API ("SDL software", ...), the device that draws,
  // the largest texture side (0 when unknown) and the display's refresh rate (0 offscreen).
  std::string graphicsApi() const;
  std::string graphicsDeviceName() const;
  int maxTextureSize() const;
  int refreshRate() const;
  // The draw calls (batches), triangles and vertices of the last frame's picture (this frame's once it is
  // drawn); 0 when that frame was not drawn.
  struct FrameCounts {
    int batches = 0, triangles = 0, vertices = 0;
  };
  FrameCounts lastFrameCounts() const;
  const FrameRenderer::Stats& stats() const { return frame_->stats(); }
  bool drawsEveryFrame() const { return drawsEveryFrame_; }

  // Draws the frame now (the render phase does this every frame, unless frames are drawn only when asked).
  void RenderNow();
  // The last frame drawn: 8-bit red, green and blue, rows from the top.
  bool ReadPixels(std::vector<uint8_t>& rgb) const;
  // The last frame drawn as a PNG file's bytes (red, green and blue, no alpha).
  bool EncodePng(std::vector<uint8_t>& png, std::string* error = nullptr) const;
  // Writes it to a file (whole or not at all), making the folder when missing.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr) const;

  // The window's drawable size changed (in pixels): the frame keeps the shape the window was opened with and
  // fills as much of it as that shape allows, centred, with black bars beside it; the screen takes the frame's
  // size, so cameras, canvases and pointers all follow the one frame. Offscreen, the picture takes this size.
  void Resize(int width, int height);
  // The frame's place in the window, in window pixels from the top left (the whole picture offscreen).
  struct View {
    int x = 0, y = 0, width = 0, height = 0;
  };
  View view() const;

 private:
  RenderSystem();
  // The picture follows a size the game gave the screen since (a lower resolution is drawn small and shown
  // scaled up in the same place).
  void FollowScreen();
  float aspect_ = 0;  // width over height of the frame in a window
  std::unique_ptr<SdlRenderDevice> device_;
  std::unique_ptr<FrameRenderer> frame_;
  std::unique_ptr<SdlEventPump> pump_;
  std::string fontPath_;
  bool measuresTexts_ = false;
  bool drawsEveryFrame_ = true;
  int64_t drawnFrame_ = -1;  // the frame count of the last picture
};

}  // namespace engine
