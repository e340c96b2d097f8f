#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

// The SDL2 backend. Every frame is drawn by SDL's software renderer into a surface of our own, so the pixels
// are the same with and without a display and can be read back at any time. With a window the surface is
// copied to the window's surface on Present. Offscreen, SDL's video subsystem is never started: no display and
// no video driver are needed. Images come through SDL_image, texts through SDL_ttf.
class SdlRenderDevice final : public RenderDevice {
 public:
  struct Options {
    bool window = false;
    int width = 1080;
    int height = 1920;
    std::string title = "Magic Academy";
  };
  // Null, with the reason in `error`, when SDL cannot give what was asked (no display for a window).
  static std::unique_ptr<SdlRenderDevice> Create(const Options& options, std::string& error);
  ~SdlRenderDevice() override;

  bool hasWindow() const;
  // SDL's id of the window (0 offscreen), for the event pump.
  uint32_t windowId() const;
  // The window's size in pixels over its size in the points that mouse events use (1 offscreen).
  float pixelsPerPoint() const;
  // The window's size in pixels now (after a resize event, before Resize).
  bool WindowPixelSize(int& width, int& height) const;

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
