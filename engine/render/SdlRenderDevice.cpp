/*
 * Draws coloured and textured triangles and rectangles through SDL, either in software into a
 * surface or on an accelerated renderer into a texture. One State owns the SDL objects and the
 * caches of images, open fonts, text textures and text widths. Create chooses the path; a frame
 * then runs from Clear through SetClip and the draw calls to Present, which copies the picture
 * into the window and ages the text caches. Changing the size drops every texture, so ids obtained
 * earlier must be asked for again.
 */
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/input/Screen.h"
#include "engine/platform/Device.h"

namespace engine {

namespace {

// Open fonts kept at most; each size of a file is one open font, reopened when needed again.
constexpr size_t kMaxOpenFonts = 48;
// Text textures and widths not used for this many frames are dropped.
constexpr int64_t kTextKeepFrames = 90;

// A slot with a null texture is free; its id waits in freeSlots.
struct TextureSlot {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool opaque = false;  // no pixel lets anything through: copied without blending
};

// A text drawn once into a texture. `lastFrame` is the frame of its last use, by which Present
// decides when to drop it.
struct TextEntry {
  TextureId texture = 0;
  int width = 0, height = 0;
  int64_t lastFrame = 0;
};

// Widths are kept apart from the text textures because they do not depend on the renderer and so
// outlive a resize.
struct WidthEntry {
  int width = 0;
  int64_t lastFrame = 0;
};

// `lastFrame` lets Font close the one unused for longest when too many are open.
struct OpenFont {
  TTF_Font* font = nullptr;
  int64_t lastFrame = 0;
};

// Values outside 0 to 1 are clamped first, as the cast would wrap them; 0.5 becomes 127.5 and
// rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Texts are looked up every frame by font and string; the lookup builds no key.
using TextKey = std::pair<FontId, std::string>;
// The is_transparent marks here and in TextKeyEqual let find take a string_view pair, with no
// std::string built.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(const std::pair<FontId, std::string_view>& k) const {
    return std::hash<std::string_view>()(k.second) * 31u + static_cast<size_t>(k.first);
  }
  // Goes through the view version so that a stored key and a lookup for the same text hash alike;
  // otherwise find would miss entries.
  size_t operator()(const TextKey& k) const { return (*this)(std::pair<FontId, std::string_view>(k.first, k.second)); }
};
struct TextKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.first == b.first && std::string_view(a.second) == std::string_view(b.second);
  }
};
template <class V>
using TextMap = std::unordered_map<TextKey, V, TextKeyHash, TextKeyEqual>;
// The result points into `text`, so it may be used only while that string lives, and not stored as
// a key.
std::pair<FontId, std::string_view> LookUp(FontId font, const std::string& text) { return {font, text}; }

}  // namespace

// Holds all the device owns. In software `target` is set and `frame` is null; when accelerated it
// is the other way round. The destructor also tidies up a State that Create gave up on halfway.
struct SdlRenderDevice::State {
  SDL_Window* window = nullptr;
  // Software: SDL's software renderer draws into `target`, a surface of ours. Accelerated (a window on a
  // machine with a GPU): the window's renderer draws into `frame`, a texture, copied to the window on Present.
  SDL_Surface* target = nullptr;
  SDL_Texture* frame = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool accelerated = false;
  int width = 1, height = 1;
  PixelRect view;  // empty: the whole window
  bool videoStarted = false;
  bool ttfStarted = false;
  // Counts calls of Present and serves as the clock for the caches' `lastFrame`.
  int64_t frameCount = 0;
  DrawCounts counts;

  std::vector<TextureSlot> slots;  // TextureId - 1
  // Ids to hand out again, the last freed first, so `slots` does not grow with every new text.
  std::vector<TextureId> freeSlots;
  std::unordered_map<std::string, TextureId> images;  // path + grey flag; 0 remembers a failure
  std::vector<std::string> fontFiles;
  // Index into fontFiles, or -1 for a file that could not be opened, so it is not tried again.
  std::unordered_map<std::string, int> fontFileByPath;
  std::unordered_map<FontId, OpenFont> fonts;
  TextMap<TextEntry> texts;
  TextMap<WidthEntry> widths;
  // Kept between calls, so that DrawTriangles seldom has to allocate.
  std::vector<SDL_Vertex> scratch;

  // The order matters: textures go before their renderer, the renderer before the surface or
  // window it draws on, and the fonts before TTF_Quit. The two flags see to it that only what was
  // started is shut down.
  ~State() {
    DropTextures();
    for (auto& [id, f] : fonts) TTF_CloseFont(f.font);
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The window's own accelerated renderer, drawing into a texture; false (and nothing kept) when the machine
  // has none, so the software path is used.
  bool MakeAccelerated(int w, int h) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    // The renderer's own flags are checked too, as drawing here needs both acceleration and a
    // texture as target.
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
        (info.flags & SDL_RENDERER_TARGETTEXTURE) && MakeFrame(w, h)) {
      accelerated = true;
      Log::Info("Renderer: drawing with the accelerated renderer '{}'", info.name ? info.name : "?");
      return true;
    }
    Log::Info("Renderer: no accelerated renderer for the window ({}); drawing in software", SDL_GetError());
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    return false;
  }

  // Makes the texture that frames are drawn into and leaves it set as the render target. On
  // failure `frame` is null and the width and height keep their old values.
  bool MakeFrame(int w, int h) {
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
    if (!frame || SDL_SetRenderTarget(renderer, frame) != 0) {
      if (frame) SDL_DestroyTexture(frame);
      frame = nullptr;
      return false;
    }
    // The copy to the window replaces what is there, so alpha left in the frame cannot mix with
    // the window's content.
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    width = std::max(1, w);
    height = std::max(1, h);
    return true;
  }

  bool MakeTarget(int w, int h, std::string& error) {
    width = std::max(1, w);
    height = std::max(1, h);
    target = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
      error = std::string("cannot make a drawing surface: ") + SDL_GetError();
      return false;
    }
    // The renderer writes straight into the surface's memory, so `target` has to outlive it.
    renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
      error = std::string("cannot make SDL's software renderer: ") + SDL_GetError();
      return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
  }

  // Textures belong to the renderer; they go with it.
  void DropTextures() {
    for (auto& slot : slots)
      if (slot.texture) SDL_DestroyTexture(slot.texture);
    // With the slots gone, an old id finds nothing, or a different picture once new textures are
    // added. Open fonts and widths stay, as they do not belong to the renderer.
    slots.clear();
    freeSlots.clear();
    images.clear();
    texts.clear();
  }

  // Takes over the texture and returns its index plus one, so that 0 can mean no texture. The
  // first texture gets id 1, in slots[0].
  TextureId AddTexture(SDL_Texture* texture, int w, int h, bool opaque) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (!freeSlots.empty()) {
      TextureId id = freeSlots.back();
      freeSlots.pop_back();
      slots[static_cast<size_t>(id - 1)] = {texture, w, h, opaque};
      return id;
    }
    slots.push_back({texture, w, h, opaque});
    return static_cast<TextureId>(slots.size());
  }

  // The id must be one in use: it is not checked, and freeing it twice would hand the same id to
  // two textures.
  void FreeTexture(TextureId id) {
    auto& slot = slots[static_cast<size_t>(id - 1)];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = {};
    freeSlots.push_back(id);
  }

  // Null for 0, an id out of range or a freed one. The pointer goes into the vector, so it holds
  // only until the next AddTexture.
  const TextureSlot* Slot(TextureId id) const {
    if (id <= 0 || static_cast<size_t>(id) > slots.size()) return nullptr;
    const TextureSlot& s = slots[static_cast<size_t>(id - 1)];
    return s.texture ? &s : nullptr;
  }

  // Returns the open font for an id, opening it when needed, or null. The id packs file and size:
  // were kMaxFontSize 199, id 224 would be file 224 / 200 - 1 = 0 at size 224 % 200 = 24. Use the
  // pointer before asking for another font, since that call may close this one.
  TTF_Font* Font(FontId id) {
    if (id <= 0) return nullptr;
    auto it = fonts.find(id);
    if (it != fonts.end()) {
      it->second.lastFrame = frameCount;
      return it->second.font;
    }
    int file = id / (kMaxFontSize + 1) - 1;
    int size = id % (kMaxFontSize + 1);
    // An id below kMaxFontSize + 1 gives file -1.
    if (file < 0 || static_cast<size_t>(file) >= fontFiles.size()) return nullptr;
    // Makes room by closing the font whose last use lies furthest back; a plain scan will do for
    // so few.
    if (fonts.size() >= kMaxOpenFonts) {
      auto oldest = fonts.begin();
      for (auto f = fonts.begin(); f != fonts.end(); ++f)
        if (f->second.lastFrame < oldest->second.lastFrame) oldest = f;
      TTF_CloseFont(oldest->second.font);
      fonts.erase(oldest);
    }
    TTF_Font* font = TTF_OpenFont(fontFiles[static_cast<size_t>(file)].c_str(), size);
    if (!font) return nullptr;
    fonts[id] = {font, frameCount};
    return font;
  }
};

SdlRenderDevice::SdlRenderDevice(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defaulted here and not in the header, since deleting the State needs its full definition.
SdlRenderDevice::~SdlRenderDevice() = default;

// Builds the device in steps, each failure returning null with the reason in `error`. The State is
// owned by a local unique_ptr until the end, so an early return releases whatever was already
// started.
std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Create(const Options& options, std::string& error) {
  auto s = std::make_unique<State>();
  int w = std::max(1, options.width), h = std::max(1, options.height);
  if (options.window) {
    // With no display SDL quietly falls back to a driver that shows nothing; a window nobody can see is a
    // failure unless that driver was asked for by name (tests do).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool named = asked && *asked;
#if defined(__linux__) && !defined(__ANDROID__)
    auto set = [](const char* name) { const char* v = SDL_getenv(name); return v && *v; };
    if (!named && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
      error = "there is no display to open a window on";
      return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start SDL's video: ") + SDL_GetError();
      return nullptr;
    }
    // Set as soon as SDL's video is up, so that the returns below shut it down again.
    s->videoStarted = true;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool blind = driver == "offscreen" || driver == "dummy";
    // The display variables may be set and SDL still end up on such a driver, so the driver it
    // chose is checked as well.
    if (blind && !named) {
      error = "there is no display to open a window on";
      return nullptr;
    }
    // A window larger than the desktop is shrunk to fit it, keeping the shape of the screen. The drivers that
    // show nothing have no desktop to fit.
    SDL_Rect usable;
    // The limit is nine tenths of the usable height. For 3200 by 1800 on a desktop with 1000
    // usable, k = 900 / 1800 = 0.5 and the window opens at 1600 by 900.
    if (!blind && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
      float k = static_cast<float>(usable.h) * 0.9f / static_cast<float>(h);
      w = std::max(1, static_cast<int>(static_cast<float>(w) * k));
      h = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    }
    s->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    // On a high density display the window has more pixels than the size asked for; from here w
    // and h are pixels, so the frame is made at full sharpness.
    SDL_GetWindowSizeInPixels(s->window, &w, &h);
    // A desktop window comes with a pointer, before it first moves.
    Device::SetMousePresent(true);
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  s->ttfStarted = true;
  IMG_Init(IMG_INIT_PNG);
  // The drivers that show nothing (tests name them) keep to software, so their pixels match headless ones.
  const char* driver = s->window ? SDL_GetCurrentVideoDriver() : nullptr;
  // Offscreen the driver is null, so this is false and the software path is taken.
  const bool showing = driver && std::string_view(driver) != "dummy" && std::string_view(driver) != "offscreen";
  // When this fails it leaves no renderer behind, and the software path below starts afresh.
  if (options.accelerated && showing && s->MakeAccelerated(w, h)) return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(s)));
  if (!s->MakeTarget(w, h, error)) return nullptr;
  return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(s)));
}

bool SdlRenderDevice::hasWindow() const { return s_->window != nullptr; }
uint32_t SdlRenderDevice::windowId() const { return s_->window ? SDL_GetWindowID(s_->window) : 0; }

// A window 800 points wide with 1600 pixels gives 2. Without a window, or when a width comes back
// as 0, it gives 1.
float SdlRenderDevice::pixelsPerPoint() const {
  if (!s_->window) return 1;
  int pw = 0, ph = 0, w = 0, h = 0;
  SDL_GetWindowSizeInPixels(s_->window, &pw, &ph);
  SDL_GetWindowSize(s_->window, &w, &h);
  return w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1;
}

// False without a window, with both arguments left as they were; callers put a fallback in them
// first.
bool SdlRenderDevice::WindowPixelSize(int& width, int& height) const {
  if (!s_->window) return false;
  SDL_GetWindowSizeInPixels(s_->window, &width, &height);
  return true;
}

// Only stored: it takes effect in the next Present and in WindowToFrame.
void SdlRenderDevice::SetView(const PixelRect& view) { s_->view = view; }

const PixelRect& SdlRenderDevice::view() const { return s_->view; }

void SdlRenderDevice::WindowToFrame(float x, float y, float& frameX, float& frameY) const {
  // For a view at (0, 150) of 1000 by 500 and a frame of 500 by 250, window pixel (500, 400)
  // becomes (500 * 500 / 1000, 250 * 250 / 500) = (250, 125). A point on the bars comes out
  // negative or past the frame's size.
  PixelRect v = s_->view;
  // An empty view has no size to divide by, so the frame's own size is used, one pixel to one.
  if (v.empty()) v = {0, 0, s_->width, s_->height};
  frameX = (x - static_cast<float>(v.x)) * static_cast<float>(s_->width) / static_cast<float>(v.width);
  frameY = (y - static_cast<float>(v.y)) * static_cast<float>(s_->height) / static_cast<float>(v.height);
}

int SdlRenderDevice::width() const { return s_->width; }
int SdlRenderDevice::height() const { return s_->height; }
bool SdlRenderDevice::accelerated() const { return s_->accelerated; }

// Replaces the picture drawn on by an empty one of the new size. False means the size could not be
// made and the frame is now meant to be 1 by 1, which width and height then report.
bool SdlRenderDevice::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Returning early keeps the loaded textures; going on would mean reading images and drawing
  // texts again.
  if (width == s_->width && height == s_->height) return true;
  s_->DropTextures();
  if (s_->accelerated) {
    // The renderer is turned away from the old frame before that frame is destroyed.
    SDL_SetRenderTarget(s_->renderer, nullptr);
    SDL_DestroyTexture(s_->frame);
    s_->frame = nullptr;
    if (s_->MakeFrame(width, height)) return true;
    Log::Error("Renderer: cannot make a {}x{} frame: {}", width, height, SDL_GetError());
    s_->MakeFrame(1, 1);  // something to draw on
    return false;
  }
  // The renderer goes first, because it still refers to the surface.
  SDL_DestroyRenderer(s_->renderer);
  SDL_FreeSurface(s_->target);
  s_->renderer = nullptr;
  s_->target = nullptr;
  std::string error;
  if (!s_->MakeTarget(width, height, error)) {
    Log::Error("Renderer: {}", error);
    s_->MakeTarget(1, 1, error);  // something to draw on
    return false;
  }
  return true;
}

// Starts a picture: the draw counts begin again at zero here, and no clip from the picture before
// limits the new one. The colour's alpha is ignored, so the background is solid.
void SdlRenderDevice::Clear(Color c) {
  s_->counts = {};
  SDL_RenderSetClipRect(s_->renderer, nullptr);
  SDL_SetRenderDrawColor(s_->renderer, Channel(c.r), Channel(c.g), Channel(c.b), 255);
  SDL_RenderClear(s_->renderer);
}

// Null lifts the clip. A negative width or height, as from two areas that do not meet, becomes 0.
void SdlRenderDevice::SetClip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(s_->renderer, nullptr);
    return;
  }
  SDL_Rect r{clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height)};
  SDL_RenderSetClipRect(s_->renderer, &r);
}

// Every three vertices make a triangle. Texture 0 means plain vertex colours, while an id that
// names no texture draws nothing.
void SdlRenderDevice::DrawTriangles(TextureId texture, const RenderVertex* vertices, int count) {
  if (count < 3) return;
  const TextureSlot* slot = texture ? s_->Slot(texture) : nullptr;
  if (texture && !slot) return;
  auto& out = s_->scratch;
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const RenderVertex& v = vertices[i];
    // SDL wants colours as bytes, so each vertex is converted; positions and texture coordinates
    // pass through unchanged.
    out[static_cast<size_t>(i)] = {{v.x, v.y}, {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)}, {v.u, v.v}};
  }
  if (slot) {
    // Modulation and the blend mode may have been changed by a rectangle copy.
    SDL_SetTextureColorMod(slot->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(slot->texture, 255);
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawBlendMode(s_->renderer, SDL_BLENDMODE_BLEND);
  }
  // Vertices left over after the last full triangle are dropped: with 7, 6 are drawn and counted
  // as 2 triangles.
  SDL_RenderGeometry(s_->renderer, slot ? slot->texture : nullptr, out.data(), count - count % 3, nullptr, 0);
  ++s_->counts.batches;
  s_->counts.triangles += count / 3;
  s_->counts.vertices += count - count % 3;
}

void SdlRenderDevice::DrawRect(TextureId texture, const RenderRect& rect, const TextureRegion& region, Color c) {
  ++s_->counts.batches;
  s_->counts.triangles += 2;
  s_->counts.vertices += 4;
  // Kept as floats, so a rectangle may lie between pixels.
  SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
  Uint8 r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
  if (!texture) {
    // Opaque colour needs no blending, which is several times faster.
    SDL_SetRenderDrawBlendMode(s_->renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(s_->renderer, r, g, b, a);
    SDL_RenderFillRectF(s_->renderer, &dst);
    return;
  }
  const TextureSlot* slot = s_->Slot(texture);
  if (!slot) return;
  float fw = static_cast<float>(slot->width), fh = static_cast<float>(slot->height);
  // The region is in fractions of the texture: in one 64 wide, u from 0.25 to 0.5 gives texels 16
  // to 32. Min and max put a mirrored region in order; the flip below brings the mirroring back.
  int x0 = static_cast<int>(std::lround(std::min(region.u0, region.u1) * fw));
  int x1 = static_cast<int>(std::lround(std::max(region.u0, region.u1) * fw));
  int y0 = static_cast<int>(std::lround(std::min(region.v0, region.v1) * fh));
  int y1 = static_cast<int>(std::lround(std::max(region.v0, region.v1) * fh));
  // A region thinner than a texel would round to nothing, so at least one texel is copied.
  SDL_Rect src{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  // Colour and alpha stay on the texture between calls, so they are set for each copy.
  SDL_SetTextureColorMod(slot->texture, r, g, b);
  SDL_SetTextureAlphaMod(slot->texture, a);
  // Blending can be skipped only when neither the picture nor the tint lets anything through.
  SDL_SetTextureBlendMode(slot->texture, slot->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int flip = (region.u0 > region.u1 ? SDL_FLIP_HORIZONTAL : 0) | (region.v0 > region.v1 ? SDL_FLIP_VERTICAL : 0);
  if (flip) SDL_RenderCopyExF(s_->renderer, slot->texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else SDL_RenderCopyF(s_->renderer, slot->texture, &src, &dst);
}

// Returns the image's texture, loading it on first use, or 0 when that fails. The failure is
// remembered as well, so a bad file is not read every frame; a resize empties the cache and it is
// tried once more.
TextureId SdlRenderDevice::LoadTexture(const std::string& path, bool grey) {
  // The grey version is a texture of its own, so both can be loaded at the same time.
  std::string key = path + (grey ? "\n#grey" : "");
  if (auto it = s_->images.find(key); it != s_->images.end()) return it->second;
  TextureId id = 0;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (!grey) Log::Warning("Renderer: cannot read the image '{}' ({}); a placeholder is drawn", path, IMG_GetError());
  } else {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb && grey) {
      SDL_LockSurface(argb);
      for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes and may be more than four times the width, so rows are stepped in
        // bytes before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
          Uint32 p = row[x];
          Uint32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
          // The weights add up to 256, so the shift divides them out: white stays 255, and pure
          // red gives 255 * 77 / 256 = 76.
          Uint32 l = (r * 77 + g * 150 + b * 29) >> 8;
          // Alpha is kept, and the one brightness goes into all three colours.
          row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
      }
      SDL_UnlockSurface(argb);
    }
    if (argb) {
      // One pixel with alpha below 255 settles it and ends both loops. DrawRect uses the answer to
      // copy without blending.
      bool opaque = true;
      SDL_LockSurface(argb);
      for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w && opaque; ++x) opaque = (row[x] >> 24) == 255;
      }
      SDL_UnlockSurface(argb);
      if (SDL_Texture* t = SDL_CreateTextureFromSurface(s_->renderer, argb)) id = s_->AddTexture(t, argb->w, argb->h, opaque);
      SDL_FreeSurface(argb);
    }
  }
  s_->images.emplace(std::move(key), id);
  return id;
}

// Width and height are written only when the texture exists.
bool SdlRenderDevice::TextureSize(TextureId texture, int& width, int& height) const {
  const TextureSlot* slot = s_->Slot(texture);
  if (!slot) return false;
  width = slot->width;
  height = slot->height;
  return true;
}

// Returns the file's index for use in font ids, the same one each time for the same path, or -1
// when the file is no usable font.
int SdlRenderDevice::AddFontFile(const std::string& path) {
  if (auto it = s_->fontFileByPath.find(path); it != s_->fontFileByPath.end()) return it->second;
  // Opened once just to see that it can be read; Font opens it again at the sizes needed.
  TTF_Font* probe = TTF_OpenFont(path.c_str(), 12);
  int index = -1;
  if (probe) {
    TTF_CloseFont(probe);
    index = static_cast<int>(s_->fontFiles.size());
    s_->fontFiles.push_back(path);
  }
  s_->fontFileByPath.emplace(path, index);
  return index;
}

// Gives false, and leaves both numbers alone, when the font cannot be opened.
bool SdlRenderDevice::FontMetrics(FontId font, int& lineSkip, int& ascent) {
  TTF_Font* f = s_->Font(font);
  if (!f) return false;
  lineSkip = TTF_FontLineSkip(f);
  ascent = TTF_FontAscent(f);
  return true;
}

// Width in pixels of one line of text, from the cache when it was measured before. Empty text or a
// font id of 0 or less gives 0.
int SdlRenderDevice::TextWidth(FontId font, const std::string& utf8) {
  if (utf8.empty() || font <= 0) return 0;
  if (auto it = s_->widths.find(LookUp(font, utf8)); it != s_->widths.end()) {
    it->second.lastFrame = s_->frameCount;
    return it->second.width;
  }
  TTF_Font* f = s_->Font(font);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) w = 0;
  // A failed measurement is stored as 0 too, so it is not repeated while the entry is in use.
  s_->widths[TextKey(font, utf8)] = {w, s_->frameCount};
  return w;
}

// Returns a texture holding the text, with its size, or 0 with both sizes 0. Failures are not
// remembered here, so the next call tries again.
TextureId SdlRenderDevice::TextTexture(FontId font, const std::string& utf8, int& width, int& height) {
  width = height = 0;
  if (utf8.empty() || font <= 0) return 0;
  if (auto it = s_->texts.find(LookUp(font, utf8)); it != s_->texts.end()) {
    it->second.lastFrame = s_->frameCount;
    width = it->second.width;
    height = it->second.height;
    return it->second.texture;
  }
  TTF_Font* f = s_->Font(font);
  if (!f) return 0;
  // Drawn in white, so that the colour given to DrawRect tints it and one texture serves every
  // colour.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return 0;
  TextureId id = 0;
  if (SDL_Texture* t = SDL_CreateTextureFromSurface(s_->renderer, surface)) {
    // Marked as not opaque, because the space around the letters is transparent.
    id = s_->AddTexture(t, surface->w, surface->h, false);
    width = surface->w;
    height = surface->h;
  }
  SDL_FreeSurface(surface);
  if (id) s_->texts[TextKey(font, utf8)] = {id, width, height, s_->frameCount};
  return id;
}

// Ends a frame: shows it in the window when there is one, then moves the frame clock on, which
// happens offscreen too.
void SdlRenderDevice::Present() {
  // SDL may still hold queued draw calls, and the surface is read directly below, so they are
  // carried out first.
  SDL_RenderFlush(s_->renderer);
  if (s_->window) {
    // The game asked the display to stay awake while it runs.
    if (Screen::sleepTimeout() == Screen::NeverSleep && SDL_IsScreenSaverEnabled()) SDL_DisableScreenSaver();
    int ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(s_->window, &ww, &wh);
    const PixelRect& v = s_->view;
    SDL_Rect dst = v.empty() ? SDL_Rect{0, 0, s_->width, s_->height} : SDL_Rect{v.x, v.y, v.width, v.height};
    // The bars need painting only when the picture leaves some of the window uncovered.
    const bool bars = dst.x > 0 || dst.y > 0 || dst.x + dst.w < ww || dst.y + dst.h < wh;
    if (s_->accelerated) {
      // Copying the frame to the window needs the window as target; drawing into the frame while
      // reading from it would not work.
      SDL_SetRenderTarget(s_->renderer, nullptr);
      if (bars) {
        SDL_SetRenderDrawColor(s_->renderer, 0, 0, 0, 255);
        SDL_RenderClear(s_->renderer);
      }
      SDL_RenderCopy(s_->renderer, s_->frame, nullptr, &dst);
      SDL_RenderPresent(s_->renderer);
      // Set back so that the next frame's draws, and ReadPixels, use the frame again.
      SDL_SetRenderTarget(s_->renderer, s_->frame);
    } else if (SDL_Surface* screen = SDL_GetWindowSurface(s_->window)) {
      if (bars) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
      // A plain copy when the sizes match; otherwise the frame is scaled to fill its place.
      if (dst.w == s_->width && dst.h == s_->height) SDL_BlitSurface(s_->target, nullptr, screen, &dst);
      else SDL_BlitScaled(s_->target, nullptr, screen, &dst);
      SDL_UpdateWindowSurface(s_->window);
    }
  }
  ++s_->frameCount;
  // Looking through the caches every 30 frames is enough. A text last used at frame 10 survives
  // the check at 90, where the limit is 0, and goes at 120, where it is 30.
  if (s_->frameCount % 30 == 0) {
    int64_t oldest = s_->frameCount - kTextKeepFrames;
    for (auto it = s_->texts.begin(); it != s_->texts.end();) {
      if (it->second.lastFrame < oldest) {
        // Frees the texture before the entry that holds its id is erased.
        s_->FreeTexture(it->second.texture);
        it = s_->texts.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(s_->widths, [oldest](const auto& e) { return e.second.lastFrame < oldest; });
  }
}

// Fills `rgb` with three bytes a pixel and no padding between rows, so 4 by 2 pixels take 24
// bytes. It reads the picture at the frame's size, without the window's bars or scaling.
bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgb) const {
  SDL_RenderFlush(s_->renderer);
  if (s_->accelerated) {
    rgb.resize(static_cast<size_t>(s_->width) * static_cast<size_t>(s_->height) * 3);
    // Reads from the current render target, which is the frame, as Present and MakeFrame leave it
    // set.
    return SDL_RenderReadPixels(s_->renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), s_->width * 3) == 0;
  }
  SDL_Surface* t = s_->target;
  rgb.resize(static_cast<size_t>(t->w) * static_cast<size_t>(t->h) * 3);
  return SDL_ConvertPixels(t->w, t->h, t->format->format, t->pixels, t->pitch, SDL_PIXELFORMAT_RGB24, rgb.data(),
                           t->w * 3) == 0;
}

// Empty when there is no renderer or SDL cannot describe it.
std::string SdlRenderDevice::RendererName() const {
  SDL_RendererInfo info{};
  if (!s_->renderer || SDL_GetRendererInfo(s_->renderer, &info) != 0 || !info.name) return {};
  return info.name;
}

int SdlRenderDevice::MaxTextureSize() const {
  SDL_RendererInfo info{};
  if (!s_->renderer || SDL_GetRendererInfo(s_->renderer, &info) != 0) return 0;
  // The software renderer sets no limit of its own.
  return std::max(info.max_texture_width, info.max_texture_height);
}

const SdlRenderDevice::DrawCounts& SdlRenderDevice::Counts() const { return s_->counts; }

std::string SdlRenderDevice::DeviceName() const {
  std::string name = RendererName();
  const char* driver = s_->window ? SDL_GetCurrentVideoDriver() : nullptr;
  // The video driver is added only for a window; offscreen the name is the renderer's alone.
  if (driver) name += std::string(" on ") + driver;
  return name;
}

int SdlRenderDevice::RefreshRate() const {
  SDL_DisplayMode mode{};
  // Offscreen, or when SDL cannot tell the window's mode, the rate is 0.
  if (!s_->window || SDL_GetWindowDisplayMode(s_->window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace engine
