#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

// The SDL2 backend, one drawing path through SDL_Renderer. Offscreen (headless runs, screenshots, golden images)
// every frame is drawn by SDL's software renderer into a surface of our own, so the pixels are exact and can be
// read back at any time, and SDL's video subsystem is never started. In a window on a machine with a GPU the
// window's accelerated renderer draws into a texture that goes to the window on Present (software frames of a
// phone-sized screen are too slow for 60 a second); without one, or under the video drivers that show nothing,
// the software frame is copied to the window's surface. Images come through SDL_image, texts through SDL_ttf.
class SdlRenderDevice final : public RenderDevice {
 public:
  struct Options {
    bool window = false;
    int width = 1080;
    int height = 1920;
    std::string title = "Magic Academy";
    // In a window, the accelerated renderer when the machine has one.
    bool accelerated = true;
  };
  // Null, with the reason in `error`, when SDL cannot give what was asked (no display for a window).
  static std::unique_ptr<SdlRenderDevice> Create(const Options& options, std::string& error);
  ~SdlRenderDevice() override;

  bool hasWindow() const;
  // Drawing with the window's accelerated renderer (false: SDL's software renderer).
  bool accelerated() const;
  // SDL's id of the window (0 offscreen), for the event pump.
  uint32_t windowId() const;
  // The window's size in pixels over its size in the points that mouse events use (1 offscreen).
  float pixelsPerPoint() const;
  // The window's size in pixels now (after a resize event, before Resize).
  bool WindowPixelSize(int& width, int& height) const;
  // Where the frame goes in the window, in window pixels from the top left; the frame is scaled to fill it and
  // the rest of the window is black. The whole window until set.
  void SetView(const PixelRect& view);
  const PixelRect& view() const;
  // A point of the window in window pixels from the top left, as a point of the frame in frame pixels from the
  // top left: the inverse of what Present does, so that a pointer lands on what is drawn under it.
  void WindowToFrame(float x, float y, float& frameX, float& frameY) const;
  // SDL's name of the renderer drawing the frames ("software", "opengl", ...) and its largest texture side.
  std::string RendererName() const;
  int MaxTextureSize() const;
  // The renderer and, in a window, SDL's video driver under it ("opengl on x11").
  std::string DeviceName() const;
  // The display's refresh rate under the window, in Hz; 0 offscreen or when SDL does not know it.
  int RefreshRate() const;

  // What was drawn since the frame's Clear: one batch per draw call, a rectangle as two triangles.
  struct DrawCounts {
    int batches = 0, triangles = 0, vertices = 0;
  };
  const DrawCounts& Counts() const;

  int width() const override;
  int height() const override;
  bool Resize(int width, int height) override;
  void Clear(Color color) override;
  void SetClip(const PixelRect* clip) override;
  void DrawTriangles(TextureId texture, const RenderVertex* vertices, int count) override;
  void DrawRect(TextureId texture, const RenderRect& rect, const TextureRegion& region, Color color) override;
  TextureId LoadTexture(const std::string& path, bool grey) override;
  bool TextureSize(TextureId texture, int& width, int& height) const override;
  int AddFontFile(const std::string& path) override;
  bool FontMetrics(FontId font, int& lineSkip, int& ascent) override;
  int TextWidth(FontId font, const std::string& utf8) override;
  TextureId TextTexture(FontId font, const std::string& utf8, int& width, int& height) override;
  void Present() override;
  bool ReadPixels(std::vector<uint8_t>& rgb) const override;

 private:
  struct State;
  explicit SdlRenderDevice(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace engine
