/*
 * Draws a frame by walking the live scene objects and sending textured rectangles and triangles to
 * a RenderDevice. Draw resets the per-frame state and clears the target. It then paints sprites,
 * tilemaps and particles camera by camera, and after them the canvases in sorted order. World and
 * UI objects alike become pixel quads through ToPixels, which depends on the view in force, and go
 * out through DrawQuad or Push under the current clip. Triangles collect in a batch that must be
 * flushed before anything bypasses it or changes the clip, or the painting order is lost. Art that
 * cannot be loaded is replaced by a coloured, named shape. Scene pointers are gathered anew for
 * each frame, while text layouts and font lookups are kept between frames.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/render/Placeholder.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Tilemap.h"
#include "engine/world/TransparencySort.h"

namespace engine {

namespace {

// Each role is a bit of its own, so a walk can test for several at once, as CollectWorld does with
// kSprite | kTilemap | kParticles. The bits also justify the static_casts in the walks: a
// component is cast to a class only after its bit was found set.
enum Kind : uint16_t {
  kCanvas = 1,
  kGroup = 2,
  kMask = 4,
  kRectMask = 8,
  kImage = 16,
  kText = 32,
  kSprite = 64,
  kTilemap = 128,
  kParticles = 256,
};

// The drawing roles of a component's type, found once per type: the walks visit every component every frame.
uint16_t KindsOf(const Component* c) {
  // Keyed by the dynamic type, so a second Image costs one lookup instead of nine dynamic_casts. A
  // type with no role is stored as 0, which makes its later lookups just as cheap. The
  // dynamic_casts also match derived classes, so a subclass of Image gets kImage. The map is a
  // plain static without a lock, so calls must not run concurrently.
  static std::unordered_map<const std::type_info*, uint16_t> cache;
  const std::type_info* type = &typeid(*c);
  if (auto it = cache.find(type); it != cache.end()) return it->second;
  uint16_t k = 0;
  if (dynamic_cast<const Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<const CanvasGroup*>(c)) k |= kGroup;
  if (dynamic_cast<const Mask*>(c)) k |= kMask;
  if (dynamic_cast<const RectMask2D*>(c)) k |= kRectMask;
  if (dynamic_cast<const Image*>(c)) k |= kImage;
  if (dynamic_cast<const Text*>(c)) k |= kText;
  if (dynamic_cast<const SpriteRenderer*>(c)) k |= kSprite;
  if (dynamic_cast<const TilemapRenderer*>(c)) k |= kTilemap;
  if (dynamic_cast<const ParticleSystemRenderer*>(c)) k |= kParticles;
  cache.emplace(type, k);
  return k;
}

// Corners in target pixels: bottom left, top left, top right, bottom right (of the thing drawn, not the screen).
struct Quad {
  Vector2 p[4];
};

// With `on` false there is no limit and `rect` carries no meaning; an empty rect with `on` true
// means that nothing can show. The two cases must stay apart, which is why VisitUi and
// DrawCanvases test both before they give up on a subtree.
struct Clip {
  bool on = false;
  PixelRect rect;
  bool operator==(const Clip&) const = default;
};

// The first mask met becomes the clip as it is, since an unset clip limits nothing. Later masks
// can only shrink it, so nested masks never let a child show outside an outer one.
Clip Intersect(const Clip& a, const PixelRect& r) {
  if (!a.on) return {true, r};
  return {true, a.rect.Intersect(r)};
}

// The weights add up to 1, so white stays white and black stays black, while pure red {1, 0, 0}
// becomes 0.299 in all three channels. Alpha is passed through, so greying does not change how
// transparent a thing is.
Color Grey(Color c) {
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A point of the quad at fractions (a along the bottom edge, b up the left edge).
Vector2 At(const Quad& q, float a, float b) { return q.p[0] + (q.p[3] - q.p[0]) * a + (q.p[1] - q.p[0]) * b; }

// Corners come out in Quad's own order, so the result can be passed on like any other quad. For
// example, (0.25, 0, 0.75, 1) gives the middle half of the width at full height, and this holds
// for turned quads too because At works along the quad's edges.
Quad SubQuad(const Quad& q, float a0, float b0, float a1, float b1) {
  return {{At(q, a0, b0), At(q, a0, b1), At(q, a1, b1), At(q, a1, b0)}};
}

// A texture name from the data may not leave the data folder.
bool SafeDataPath(const std::string& p) {
  // Rejects absolute paths, backslashes and colons before looking at the parts, so that '/' is the
  // one separator left to split on.
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos) return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, equal
  // to the size, finds an empty part and refuses the path. "art/../x" is refused at its second
  // part.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string_view part(p.data() + start, (slash == std::string::npos ? p.size() : slash) - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Where a ray from `c` (inside or on the unit square) at `angle` degrees leaves the square.
Vector2 RayToSquare(Vector2 c, float angle) {
  float rad = angle * std::numbers::pi_v<float> / 180.0f;
  float dx = std::cos(rad), dy = std::sin(rad);
  // Takes the nearest wall the ray is heading for. From {0.5, 0.5} at 0 degrees, the right wall is
  // 0.5 away, giving {1, 0.5}. Directions under 1e-6 count as parallel to a wall: the cosine of 90
  // degrees comes out as a tiny non-zero number, and from the corner {0, 0} a slightly negative
  // one would put the left wall at distance 0 and collapse the ray onto its start.
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  if (t > 1e8f) t = 0;
  return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

// The filled part of a radially filled image as triangles in the unit square (x right, y up).
void FillTriangles(Image::FillMethod method, int origin, float amount, bool clockwise, std::vector<Vector2>& out) {
  out.clear();
  if (amount <= 0) return;
  auto rect = [&](float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}});
  };
  // A full fill is two plain triangles. Going on with a 360 degree sweep would be wrong as well as
  // slower, since its start and end are the same direction.
  if (amount >= 1) {
    rect(0, 0, 1, 1);
    return;
  }
  // Radial: a sweep around a centre, from a start direction, clockwise or not, over 90, 180 or 360 degrees.
  Vector2 centre;
  float start = 0, total = 360;
  // The origin indexes the four-entry tables below, so a value outside 0 to 3 is pulled to the
  // nearest valid one instead of reading past them.
  origin = std::clamp(origin, 0, 3);
  if (method == Image::FillMethod::Radial360) {
    static constexpr float starts[] = {-90, 0, 90, 180};  // bottom, right, top, left
    centre = {0.5f, 0.5f};
    start = starts[origin];
  } else {
    // The range of directions [low, low + total] seen from the centre; clockwise starts at its high end.
    static constexpr Vector2 centres90[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom left
    static constexpr float lows90[] = {0, -90, 180, 90};
    static constexpr Vector2 centres180[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    static constexpr float lows180[] = {0, -90, 180, 90};
    bool quarter = method == Image::FillMethod::Radial90;
    total = quarter ? 90.0f : 180.0f;
    centre = quarter ? centres90[origin] : centres180[origin];
    float low = quarter ? lows90[origin] : lows180[origin];
    start = clockwise ? low + total : low;
  }
  float dir = clockwise ? -1.0f : 1.0f;
  // Example: Radial360 from the top (origin 2), clockwise, amount 0.25 gives start 90, dir -1 and
  // sweep 90. The corner {1, 1} lies at 45 degrees, which is offset 45 and inside the sweep; the
  // other corners lie at 135 or more. The offsets 0, 45, 90 make two triangles that cover the top
  // right quarter.
  float sweep = total * amount;
  // Angles where the outline turns: the two ends of the sweep and the corners inside it.
  float offsets[6];
  // Six slots are exactly enough: the two ends of the sweep and at most four corners.
  int n = 0;
  offsets[n++] = 0;
  static constexpr Vector2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (Vector2 k : corners) {
    Vector2 d = k - centre;
    // For a quarter fill the centre is itself a corner; it has no direction from itself, so it
    // cannot be a turning point.
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    // Measures how far the corner is from the start in the direction of the sweep. Adding 720
    // before fmod keeps the number positive, as fmod would otherwise return a negative remainder:
    // -45 becomes 675 and then 315.
    float off = std::fmod((a - start) * dir + 720.0f, 360.0f);
    // Corners that fall on either end are left out, because the ends are added anyway and a repeat
    // would only produce a triangle without area.
    if (off > 1e-4f && off < sweep - 1e-4f) offsets[n++] = off;
  }
  offsets[n++] = sweep;
  for (int i = 1; i < n; ++i)  // a handful of values
    for (int j = i; j > 0 && offsets[j - 1] > offsets[j]; --j) std::swap(offsets[j - 1], offsets[j]);
  // Between neighbouring offsets the outline is a straight piece of the square's edge, so one
  // triangle from the centre fills that slice exactly. This relies on the offsets being sorted.
  for (int i = 0; i + 1 < n; ++i) {
    Vector2 a = RayToSquare(centre, start + dir * offsets[i]);
    Vector2 b = RayToSquare(centre, start + dir * offsets[i + 1]);
    out.insert(out.end(), {centre, a, b});
  }
}

}  // namespace

// Holds all drawing state behind the public class. Most methods read `view`, `clip`, `width` and
// `height` without being passed them, so they give meaningful results only while Draw is running
// and has set these up.
struct FrameRenderer::Impl {
  explicit Impl(RenderDevice& d) : device(d) {}

  RenderDevice& device;
  int fontFile = -1;
  std::unordered_map<std::string, int> fontFileByName;
  Stats stats;
  // Counts calls of Draw. It is compared with CachedText::lastFrame to find layouts that have gone
  // out of use.
  int64_t frame = 0;
  float width = 0, height = 0;

  // Triangles waiting to go to the device with one texture and the clip in force.
  TextureId batchTexture = 0;
  // Everything in here was pushed under the current `clip` and belongs to `batchTexture`. Push and
  // SetClip keep this true by flushing before either one changes.
  std::vector<RenderVertex> batch;
  Clip clip;

  // The projection in use: null for overlay canvases, whose world units are pixels from the bottom left.
  const CanvasCamera* view = nullptr;
  // Set only while DrawWorld runs. DrawTilemap asks it whether the projection is orthographic,
  // which the CanvasCamera pointer in `view` is not used for.
  const Camera* worldCamera = nullptr;

  // `kind` is kept beside the renderer because DrawWorld picks the cast from it. `depth` is left
  // at 0 on collection and filled in once a camera's sort axis is known. The pointers are not
  // owned, and the list is refilled at the start of DrawWorld, so they must not be used between
  // frames.
  struct WorldItem {
    Renderer* renderer;
    uint16_t kind;
    int layer;
    int order;
    Vector3 position;
    float depth;  // along the sort axis of the camera drawing them
  };
  std::vector<WorldItem> items;
  std::vector<Camera*> cameras;
  struct CanvasItem {
    Canvas* canvas;
    const CanvasCamera* camera;
    bool overlay;
    float depth;
    int layer, order, nesting, enableOrder;
  };
  std::vector<CanvasItem> canvases;
  // A layout together with the inputs it was built from. LayoutOf compares all of them, so a new
  // input that affects the layout must be added both here and to that comparison, or stale lines
  // will be drawn.
  struct CachedText {
    std::string text;
    Color color;
    bool rich = true;
    FontId font = 0;
    float maxWidth = 0;
    float lineHeight = 0;
    TextLayout layout;
    int64_t lastFrame = 0;
  };
  std::unordered_map<int, CachedText> texts;
  // `y` is the cell centre's height on screen in pixels, used for sorting, while `localCentre`
  // stays in the tilemap's space because a sprite is placed around it before projection.
  struct Cell {
    float y;
    int z;
    Vector3Int cell;
    Quad quad;
    Vector3 localCentre;
  };
  std::vector<Cell> cells;
  // Scratch storage for FillTriangles. Like `cells` and `path`, it is a member so that its memory
  // is reused from one call to the next.
  std::vector<Vector2> fill;
  std::string path;
  std::unordered_set<std::string> refusedPaths;

  // Flips y: scene and screen points count up from the bottom, while the device's pixels count
  // down from the top. On a target 600 high, a point at y 100 lands at 500.
  Vector2 ToPixels(Vector3 world) const {
    Vector3 s = view ? view->WorldToScreenPoint(world) : world;
    return {s.x, height - s.y};
  }

  // ---- device calls

  void Flush() {
    if (!batch.empty()) device.DrawTriangles(batchTexture, batch.data(), static_cast<int>(batch.size()));
    batch.clear();
  }

  // Waiting triangles were meant for the old clip, so they must go out before the device is told
  // of the new one. Equal clips return early, which lets UI elements under the same mask stay in
  // one batch.
  void SetClip(const Clip& c) {
    if (c == clip) return;
    Flush();
    clip = c;
    device.SetClip(c.on ? &c.rect : nullptr);
  }

  void Push(TextureId texture, std::initializer_list<RenderVertex> vertices) {
    if (texture != batchTexture) {
      Flush();
      batchTexture = texture;
    }
    batch.insert(batch.end(), vertices);
  }

  // Tests the quad's bounding box against the clip, or against the whole target when there is
  // none. It errs towards drawing: a turned quad whose box merely touches the area is kept. As it
  // reads the current clip, SetClip has to come before it.
  bool Offscreen(const Quad& q) const {
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const Vector2& p : q.p) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    float cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
    if (clip.on) {
      cx0 = static_cast<float>(clip.rect.x), cy0 = static_cast<float>(clip.rect.y);
      cx1 = cx0 + static_cast<float>(clip.rect.width), cy1 = cy0 + static_cast<float>(clip.rect.height);
    }
    return x1 < cx0 || y1 < cy0 || x0 > cx1 || y0 > cy1;
  }

  // The corners of a quad that is an unturned rectangle on screen (perhaps mirrored) as that rectangle.
  static bool AxisAligned(const Quad& q, RenderRect& rect, TextureRegion& uv) {
    constexpr float e = 1e-3f;
    if (std::fabs(q.p[0].x - q.p[1].x) > e || std::fabs(q.p[2].x - q.p[3].x) > e || std::fabs(q.p[1].y - q.p[2].y) > e ||
        std::fabs(q.p[0].y - q.p[3].y) > e)
      return false;
    // The device takes a rectangle with a positive size, so mirroring moves from the corners into
    // the texture coordinates. When the right corners are left of the left ones, u is swapped;
    // when the top edge is lower on screen than the bottom edge, v is. `uv` is left alone if the
    // test above fails, so the caller can still use it for triangles.
    if (q.p[3].x < q.p[0].x) std::swap(uv.u0, uv.u1);
    if (q.p[1].y > q.p[0].y) std::swap(uv.v0, uv.v1);
    float x0 = std::min(q.p[0].x, q.p[3].x), y0 = std::min(q.p[0].y, q.p[1].y);
    rect = {x0, y0, std::fabs(q.p[3].x - q.p[0].x), std::fabs(q.p[1].y - q.p[0].y)};
    return true;
  }

  void DrawQuad(TextureId texture, const Quad& q, TextureRegion uv, Color c) {
    RenderRect rect;
    if (AxisAligned(q, rect, uv)) {
      // DrawRect goes straight to the device, so triangles queued earlier must be sent first or
      // they would end up on top of this rectangle.
      Flush();
      device.DrawRect(texture, rect, uv, c);
      return;
    }
    // v1 belongs to the bottom corners and v0 to the top ones because texture rows are counted
    // from the top. The two triangles share the diagonal from top left to bottom right.
    RenderVertex bl{q.p[0].x, q.p[0].y, c, uv.u0, uv.v1};
    RenderVertex tl{q.p[1].x, q.p[1].y, c, uv.u0, uv.v0};
    RenderVertex tr{q.p[2].x, q.p[2].y, c, uv.u1, uv.v0};
    RenderVertex br{q.p[3].x, q.p[3].y, c, uv.u1, uv.v1};
    Push(texture, {tl, tr, br, br, bl, tl});
  }

  PixelRect PixelBounds(const Quad& q) const {
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const Vector2& p : q.p) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Edges round to the nearest pixel rather than outwards: 10.4 to 20.6 becomes 10 to 21, a
    // width of 11. Two masks that share an edge therefore round it to the same pixel and neither
    // overlap nor leave a gap. A turned rectangle yields its bounding box, so a turned mask clips
    // to that box.
    int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
    int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
  }

  Quad RectQuad(const RectTransform* rt) const {
    Vector3 wc[4];
    // The corners are taken over by index, so this relies on GetWorldCorners filling them in
    // Quad's order: bottom left, top left, top right, bottom right.
    rt->GetWorldCorners(wc);
    return {{ToPixels(wc[0]), ToPixels(wc[1]), ToPixels(wc[2]), ToPixels(wc[3])}};
  }

  // ---- art

  // The texture of a sprite and the part of it the sprite covers; 0 when the sprite has no readable image.
  TextureId TextureOf(const Sprite* sprite, bool grey, TextureRegion& uv) {
    const std::string& tex = sprite->texture();
    if (tex.empty()) return 0;
    if (!SafeDataPath(tex)) {
      // The insert succeeds only the first time a path is seen, so a bad name is logged once
      // rather than on each frame it would be drawn.
      if (refusedPaths.insert(tex).second)
        Log::Warning("Renderer: the texture '{}' of sprite '{}' is not a file inside the data folder; a placeholder is drawn",
                     tex, sprite->name());
      return 0;
    }
    path = AssetStore::DataFolder();
    path += '/';
    path += tex;
    TextureId id = device.LoadTexture(path, grey);
    int tw = 0, th = 0;
    if (!id || !device.TextureSize(id, tw, th) || tw <= 0 || th <= 0) return 0;
    const SpriteRect& r = sprite->rect();
    // A sprite without a usable rectangle of its own keeps the default region instead of one with
    // no area.
    if (r.width <= 0 || r.height <= 0) {
      uv = {};
      return id;
    }
    float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // Sprite rectangles count y from the bottom of the texture; texture coordinates from the top.
    uv = {r.x / fw, (fh - r.y - r.height) / fh, (r.x + r.width) / fw, (fh - r.y) / fh};
    return id;
  }

  // Answers are remembered under the name as given, fallbacks included, so the disk is checked
  // once per name and a file that appears later is not picked up. A fallback stores the default
  // font of that moment, so `fontFile` must be set before the first call, as the constructor does.
  // A name without an extension is tried with ".ttf": "Title" looks for "Title.ttf".
  int FontFileFor(const std::string& name) {
    if (name.empty()) return fontFile;
    auto it = fontFileByName.find(name);
    if (it != fontFileByName.end()) return it->second;
    int file = fontFile;
    // A font named by the data is a file in the data folder; anything else (a font asset that is not there)
    // falls back to the default font.
    std::string candidate = name;
    if (std::filesystem::path(candidate).extension().empty()) candidate += ".ttf";
    if (SafeDataPath(candidate)) {
      std::string full = AssetStore::DataFolder() + "/" + candidate;
      std::error_code ec;
      if (std::filesystem::is_regular_file(full, ec)) {
        int f = device.AddFontFile(full);
        if (f >= 0) file = f;
      }
    }
    fontFileByName.emplace(name, file);
    return file;
  }

  // One line of text centred at a point in a box of `maxWidth` by `maxHeight`: its size follows the box's height
  // within readable bounds, shrinks to fit the width down to the smallest readable size, and what is still too
  // wide is cut at the box's edge (its start shows) instead of running over the neighbours. Nothing in a box too
  // low for the smallest size.
  static constexpr int kLabelMinPx = 12;
  // The lower bound must stay even: DrawLabel rounds sizes down to even numbers after applying it,
  // and an odd minimum would slip below itself.
  static constexpr int kLabelMaxPx = 28;
  void DrawLabel(const std::string& text, Vector2 centre, float maxWidth, float maxHeight, Vector2 axisU,
                 Vector2 axisD, Color color) {
    if (fontFile < 0 || text.empty() || color.a <= 0) return;
    if (maxHeight < static_cast<float>(kLabelMinPx) || maxWidth < static_cast<float>(kLabelMinPx)) return;
    // Example: a box 40 high gives 20 px. If the text measures 120 wide there and the box is 80,
    // the size becomes 20 * 80 / 120 = 13, then 12 after rounding to even. Width is measured once
    // and scaled in proportion, so the cut further down also catches any small error in that
    // estimate.
    int px = std::clamp(static_cast<int>(maxHeight * 0.5f), kLabelMinPx, kLabelMaxPx);
    int w = device.TextWidth(RenderDevice::Font(fontFile, px), text);
    if (w > maxWidth && w > 0)
      px = std::max(kLabelMinPx, static_cast<int>(static_cast<float>(px) * maxWidth / static_cast<float>(w)));
    px &= ~1;  // even sizes only: fewer fonts open
    int tw = 0, th = 0;
    TextureId tex = device.TextTexture(RenderDevice::Font(fontFile, px), text, tw, th);
    if (!tex || tw <= 0 || th <= 0) return;
    float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    float shownW = std::min(fw, std::floor(maxWidth)), shownH = std::min(fh, std::floor(maxHeight));
    // The cut keeps the start of the line and the middle of its height (where the letters are).
    TextureRegion uv{0, (fh - shownH) / (2 * fh), shownW / fw, (fh + shownH) / (2 * fh)};
    // `axisU` and `axisD` are unit vectors along the line and down it, in pixels, so the same code
    // writes level labels and labels that turn with their shape. The quad has the size of the part
    // shown, which keeps the letters unscaled.
    Vector2 origin = centre - axisU * (shownW / 2) - axisD * (shownH / 2);
    Vector2 across = axisU * shownW, down = axisD * shownH;
    DrawQuad(tex, {{origin + down, origin, origin + across, origin + across + down}}, uv, color);
  }

  // A shape in the name's colour (tinted) with a darker rim and the name on it. `screenLabel` writes the
  // name level on screen (for diamonds) instead of along the shape.
  void DrawPlaceholder(const std::string& name, const Quad& q, Color tint, bool grey, bool screenLabel) {
    Color base = Placeholder::ColorOf(name);
    Color fillColor{base.r * tint.r, base.g * tint.g, base.b * tint.b, tint.a};
    if (grey) fillColor = Grey(fillColor);
    if (fillColor.a <= 0.002f) return;
    ++stats.placeholders;
    Vector2 centre = (q.p[0] + q.p[1] + q.p[2] + q.p[3]) * 0.25f;
    float across = Length(q.p[2] - q.p[1]), up = Length(q.p[1] - q.p[0]);
    float smallest = std::min(across, up);
    if (smallest > 6) {
      float rim = std::clamp(smallest * 0.05f, 1.0f, 3.0f);
      Color dark{fillColor.r * 0.6f, fillColor.g * 0.6f, fillColor.b * 0.6f, fillColor.a};
      // Shrinking about the centre by k leaves a rim of that width across the shorter side: 40
      // pixels give a rim of 2 and k = 0.9, so the inner side is 36. Along a longer side the rim
      // grows in proportion. Shapes of 6 pixels or less get no rim, as little else would remain.
      float k = 1 - 2 * rim / smallest;
      Quad inner;
      for (int i = 0; i < 4; ++i) inner.p[i] = centre + (q.p[i] - centre) * k;
      RenderRect outer, in;
      TextureRegion none;
      // For an opaque shape, the strips look the same as a dark quad covered by the inner one. A
      // translucent shape takes the other branch, where the dark quad shows through the inner one.
      if (AxisAligned(q, outer, none) && AxisAligned(inner, in, none) && fillColor.a >= 1) {
        // The rim as four strips around the inside: each pixel is filled once.
        Flush();
        float top = in.y - outer.y, left = in.x - outer.x;
        float bottom = outer.y + outer.height - (in.y + in.height), right = outer.x + outer.width - (in.x + in.width);
        device.DrawRect(0, {outer.x, outer.y, outer.width, top}, none, dark);
        device.DrawRect(0, {outer.x, in.y + in.height, outer.width, bottom}, none, dark);
        device.DrawRect(0, {outer.x, in.y, left, in.height}, none, dark);
        device.DrawRect(0, {in.x + in.width, in.y, right, in.height}, none, dark);
        device.DrawRect(0, in, none, fillColor);
      } else {
        DrawQuad(0, q, {}, dark);
        DrawQuad(0, inner, {}, fillColor);
      }
    } else {
      DrawQuad(0, q, {}, fillColor);
    }
    Color label = Placeholder::LabelColorOn(fillColor);
    // The name fades together with its shape rather than staying solid over a vanishing one.
    label.a = fillColor.a;
    if (screenLabel) {
      PixelRect b = PixelBounds(q);
      DrawLabel(name, centre, static_cast<float>(b.width) * 0.55f, static_cast<float>(b.height) * 0.55f, {1, 0}, {0, 1},
                label);
    } else if (across > 0 && up > 0) {
      DrawLabel(name, centre, across * 0.9f, up * 0.9f, (q.p[2] - q.p[1]) / across, (q.p[0] - q.p[1]) / up, label);
    }
  }

  // ---- world

  void CollectWorld(GameObject* go, bool underCanvas) {
    // An inactive object ends the walk for its whole subtree. `underCanvas` is passed by value, so
    // a canvas marks its own descendants and not the siblings visited afterwards. Sprites and
    // tilemaps below a canvas are still collected here as world items.
    if (!go->activeInHierarchy()) return;
    for (const auto& comp : go->components()) {
      uint16_t k = KindsOf(comp.get());
      if (!k) continue;
      if ((k & kCanvas) && comp->isActiveAndEnabled()) underCanvas = true;
      if (!(k & (kSprite | kTilemap | kParticles))) continue;
      auto* r = static_cast<Renderer*>(comp.get());
      // Particles under a canvas are drawn with the canvas, in its order.
      if (!r->enabled() || ((k & kParticles) && underCanvas)) continue;
      items.push_back({r, k, SortingLayer::GetLayerValueFromName(r->sortingLayerName()), r->sortingOrder(),
                       go->transform()->position(), 0});
    }
    for (Transform* child : go->transform()->children()) CollectWorld(child->gameObject(), underCanvas);
  }

  static std::pair<Color, bool> MaterialOf(const std::shared_ptr<Material>& m) {
    if (!m) return {Color::White(), false};
    return {m->color, m->IsGrey()};
  }

  void DrawSprite(SpriteRenderer* sr) {
    const auto& sprite = sr->sprite();
    if (!sprite) return;
    Transform* t = sr->transform();
    Vector2 size = sprite->worldSize(), pivot = sprite->pivot();
    // The pivot is a fraction of the size that lies at the object's origin. With a size of 2 by 3
    // and a pivot of {0.5, 0}, x runs from -1 to 1 and y from 0 to 3, so the sprite stands on its
    // position.
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    Quad q{{ToPixels(t->TransformPoint({x0, y0, 0})), ToPixels(t->TransformPoint({x0, y1, 0})),
            ToPixels(t->TransformPoint({x1, y1, 0})), ToPixels(t->TransformPoint({x1, y0, 0}))}};
    // Comes before the material and the texture, so a sprite out of sight never causes its image
    // to be loaded.
    if (Offscreen(q)) return;
    auto [tint, grey] = MaterialOf(sr->sharedMaterial());
    Color c = sr->color() * tint;
    if (c.a <= 0.002f) return;
    ++stats.sprites;
    TextureRegion uv;
    if (TextureId tex = TextureOf(sprite.get(), grey, uv)) {
      // Flipping swaps texture coordinates and leaves the corners alone, so the picture is
      // mirrored within the same rectangle, even when the pivot is off centre.
      if (sr->flipX()) std::swap(uv.u0, uv.u1);
      if (sr->flipY()) std::swap(uv.v0, uv.v1);
      DrawQuad(tex, q, uv, c);
    } else {
      // A turned or sheared shape (a floor drawn as a diamond) keeps its name level on screen.
      RenderRect rect;
      TextureRegion none;
      DrawPlaceholder(sprite->name(), q, c, grey, !AxisAligned(q, rect, none));
    }
  }

  void DrawTilemap(TilemapRenderer* tr) {
    auto* map = tr->gameObject()->GetComponent<Tilemap>();
    if (!map || map->tileCount() == 0) return;
    CellLayout layout = CellLayout::Rectangle;
    Vector3 size{1, 1, 0}, gap{};
    if (Grid* g = map->layoutGrid()) {
      layout = g->cellLayout();
      size = g->cellSize();
      gap = g->cellGap();
    }
    Transform* t = map->transform();
    // Local to world is affine; with an orthographic camera so is world to screen, so one basis serves every cell.
    Vector3 o = t->TransformPoint({0, 0, 0});
    // The images of the three unit steps, from which any local point is a weighted sum. Without an
    // orthographic camera this still holds up to world space, but each point then needs its own
    // projection, which is the second path of toPixels.
    Vector3 ax = t->TransformPoint({1, 0, 0}) - o, ay = t->TransformPoint({0, 1, 0}) - o, az = t->TransformPoint({0, 0, 1}) - o;
    bool affine = worldCamera && worldCamera->orthographic();
    Vector2 p0 = ToPixels(o), px = ToPixels(o + ax) - p0, py = ToPixels(o + ay) - p0, pz = ToPixels(o + az) - p0;
    auto toPixels = [&](Vector3 l) {
      if (affine) return p0 + px * l.x + py * l.y + pz * l.z;
      return ToPixels(o + ax * l.x + ay * l.y + az * l.z);
    };
    auto local = [&](float x, float y, float z) { return Grid::CellToLocalInterpolated(layout, size, gap, {x, y, z}); };

    cells.clear();
    for (Vector3Int c : map->Cells()) {
      float x = static_cast<float>(c.x), y = static_cast<float>(c.y), z = static_cast<float>(c.z);
      Vector3 centre;
      Quad q;
      // An isometric cell is a diamond, so its corners are the grid points around it and its
      // centre is half a step along both axes. Other layouts use an upright rectangle of the
      // cell's size from its lower corner, which leaves the gap between cells free.
      if (layout == CellLayout::Isometric) {
        centre = local(x + 0.5f, y + 0.5f, z);
        q = {{toPixels(local(x, y, z)), toPixels(local(x, y + 1, z)), toPixels(local(x + 1, y + 1, z)),
              toPixels(local(x + 1, y, z))}};
      } else {
        Vector3 ll = local(x, y, z);
        centre = {ll.x + size.x * 0.5f, ll.y + size.y * 0.5f, ll.z + size.z * 0.5f};
        q = {{toPixels(ll), toPixels({ll.x, ll.y + size.y, ll.z}), toPixels({ll.x + size.x, ll.y + size.y, ll.z}),
              toPixels({ll.x + size.x, ll.y, ll.z})}};
      }
      cells.push_back({toPixels(centre).y, c.z, c, q, centre});
    }
    // Farther up the screen first, so that what stands lower overlaps it; higher layers over lower ones.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
      // Pixel y grows downwards, so a smaller y is farther up and is painted first. The last
      // comparison, by cell coordinates, makes the order independent of how the map lists its
      // cells, so overlapping tiles do not change places between frames.
      if (a.y != b.y) return a.y < b.y;
      if (a.z != b.z) return a.z < b.z;
      return std::tie(a.cell.x, a.cell.y) < std::tie(b.cell.x, b.cell.y);
    });
    auto [materialColor, grey] = MaterialOf(tr->sharedMaterial());
    Color mapColor = map->color() * materialColor;
    for (const Cell& cell : cells) {
      std::shared_ptr<Tile> tile = map->GetTile(cell.cell);
      if (!tile) continue;
      Color c = tile->color * mapColor;
      if (c.a <= 0.002f) continue;
      if (tile->sprite) {
        TextureRegion uv;
        if (TextureId tex = TextureOf(tile->sprite.get(), grey, uv)) {
          // The sprite stands with its pivot at the cell's centre.
          Vector2 s = tile->sprite->worldSize(), pv = tile->sprite->pivot();
          Vector3 centre = cell.localCentre;
          float x0 = centre.x - pv.x * s.x, x1 = centre.x + (1 - pv.x) * s.x;
          float y0 = centre.y - pv.y * s.y, y1 = centre.y + (1 - pv.y) * s.y;
          Quad q{{toPixels({x0, y0, centre.z}), toPixels({x0, y1, centre.z}), toPixels({x1, y1, centre.z}),
                  toPixels({x1, y0, centre.z})}};
          if (Offscreen(q)) continue;
          ++stats.tiles;
          DrawQuad(tex, q, uv, c);
          continue;
        }
      }
      // The cell's outline is used when a tile has no sprite or the sprite's image cannot be read.
      // It is tested separately because a sprite may reach well beyond its cell.
      if (Offscreen(cell.quad)) continue;
      ++stats.tiles;
      DrawPlaceholder(tile->sprite ? tile->sprite->name() : tile->name(), cell.quad, c, grey,
                      layout == CellLayout::Isometric);
    }
  }

  void DrawBurst(ParticleSystemRenderer* r) {
    auto* ps = r->gameObject()->GetComponent<ParticleSystem>();
    if (!ps || !ps->HasLiveParticles(false)) return;
    Transform* t = r->transform();
    Vector3 at = t->position();
    Vector2 centre = ToPixels(at);
    float reach = 0.5f * std::fabs(t->lossyScale().x);
    // The size follows the object's x scale through the current projection, but is held between 12
    // and 80 pixels, so a burst stays visible when small and does not fill the screen when large.
    float radius = std::clamp(Length(ToPixels(at + Vector3{reach, 0, 0}) - centre), 12.0f, 80.0f);
    Quad bounds{{centre + Vector2{-radius, radius}, centre - Vector2{radius, radius}, centre + Vector2{radius, -radius},
                 centre + Vector2{radius, radius}}};
    if (Offscreen(bounds)) return;
    float life = std::max(0.05f, ps->startLifetime);
    // The position within the current lifetime, from 0 up to but not including 1, starting over
    // each lifetime: time 1.5 with a lifetime of 1 gives 0.5. The dots are then at 0.65 of the
    // radius with 0.6 of their alpha. The minimum of 0.05 above keeps a lifetime of zero from
    // dividing by zero.
    float phase = std::fmod(std::max(0.0f, ps->time()), life) / life;
    auto [tint, grey] = MaterialOf(r->sharedMaterial());
    Color c = Placeholder::ColorOf(r->gameObject()->name()) * tint;
    if (grey) c = Grey(c);
    c.a *= 1 - 0.8f * phase;
    if (c.a <= 0.002f) return;
    ++stats.particles;
    float spread = radius * (0.3f + 0.7f * phase);
    float dot = std::max(2.0f, radius * 0.14f * (1 - 0.5f * phase));
    for (int k = 0; k < 8; ++k) {
      float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4 + phase * 0.6f;
      Vector2 p = centre + Vector2{std::cos(a), std::sin(a)} * spread;
      // A small diamond.
      DrawQuad(0, {{p + Vector2{-dot, 0}, p + Vector2{0, -dot}, p + Vector2{dot, 0}, p + Vector2{0, dot}}}, {}, c);
    }
  }

  void DrawWorld(Engine& engine) {
    // Objects are collected once and drawn for each camera, so the list must not depend on which
    // camera is drawing; visibility is decided later by Offscreen in the draw methods.
    items.clear();
    std::vector<Scene*> scenes = engine.scenes().LoadedScenes();
    scenes.push_back(engine.scenes().PersistentScene());
    for (Scene* scene : scenes)
      if (scene)
        for (GameObject* root : scene->GetRootGameObjects()) CollectWorld(root, false);
    bool sorted = false;
    Vector3 sortedAxis;
    for (Camera* cam : cameras) {
      // Cameras mostly share one axis: the list is sorted again only when it changes.
      const auto* sort = cam->gameObject()->GetComponent<TransparencySort>();
      Vector3 axis = sort ? sort->axis : TransparencySort::kDefaultAxis;
      if (!sorted || !(axis == sortedAxis)) {
        for (WorldItem& item : items) item.depth = Vector3::Dot(item.position, axis);
        // The sort is stable, so objects equal in layer, order and depth keep a steady order
        // instead of flickering. With an axis of {0, 1, 0}, an object at y 5 is drawn before one
        // at y 2, which then covers it.
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
          if (a.layer != b.layer) return a.layer < b.layer;
          if (a.order != b.order) return a.order < b.order;
          return a.depth > b.depth;  // the farthest first
        });
        sorted = true;
        sortedAxis = axis;
      }
      view = cam;
      worldCamera = cam;
      ++stats.cameras;
      for (const WorldItem& item : items) {
        if (item.kind & kSprite) DrawSprite(static_cast<SpriteRenderer*>(item.renderer));
        else if (item.kind & kTilemap) DrawTilemap(static_cast<TilemapRenderer*>(item.renderer));
        else DrawBurst(static_cast<ParticleSystemRenderer*>(item.renderer));
      }
    }
    worldCamera = nullptr;
    Flush();
  }

  // ---- UI

  void DrawImage(Image* img, float groupAlpha, const Clip& at) {
    RectTransform* rt = img->rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    // Written as a negated comparison so that a width or height that is not a number is turned
    // away as well.
    if (!(r.width > 0) || !(r.height > 0)) return;
    Quad q = RectQuad(rt);
    // Must precede Offscreen, which tests against the clip in force and would otherwise use the
    // one left by the previous element.
    SetClip(at);
    if (Offscreen(q)) return;
    Color c = img->color() * img->tint();
    c.a *= img->crossFadeAlpha() * groupAlpha;
    bool grey = false;
    if (Material* m = img->material()) {
      c = c * m->color;
      grey = m->IsGrey();
    }
    if (c.a <= 0.002f) return;
    ++stats.images;
    Sprite* sprite = img->sprite();
    float a0 = 0, b0 = 0, a1 = 1, b1 = 1;
    if (sprite && img->preserveAspect() && sprite->size().x > 0 && sprite->size().y > 0) {
      // Fits the sprite inside the rectangle and centres it. A square sprite in a 200 by 100
      // rectangle has aspects 1 and 2, so half is 0.25 and the picture covers 0.25 to 0.75 of the
      // width at full height.
      float spriteAspect = sprite->size().x / sprite->size().y, rectAspect = r.width / r.height;
      if (rectAspect > spriteAspect) {
        float half = 0.5f * spriteAspect / rectAspect;
        a0 = 0.5f - half, a1 = 0.5f + half;
      } else {
        float half = 0.5f * rectAspect / spriteAspect;
        b0 = 0.5f - half, b1 = 0.5f + half;
      }
    }
    Quad region = SubQuad(q, a0, b0, a1, b1);
    TextureRegion uv;
    TextureId tex = sprite ? TextureOf(sprite, grey, uv) : 0;
    bool placeholder = sprite && !tex;
    Image::FillMethod method = img->fillMethod();
    bool filled = img->type() == Image::Type::Filled && img->fillAmount() < 1;
    if (filled && (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical)) {
      // A straight fill is the same picture cut short: a smaller rectangle with less of the texture.
      float f = img->fillAmount();
      if (f <= 0) return;
      // Origin 1 fills from the right or the top, and other values fill from the left or the
      // bottom. At 0.25 from the right, lo is 0.75 and hi is 1, and the texture is cut to the same
      // share. For a vertical fill the share is counted from v1, the bottom of the picture,
      // towards v0.
      bool fromEnd = img->fillOrigin() == 1;
      float lo = fromEnd ? 1 - f : 0, hi = fromEnd ? 1 : f;
      bool horizontal = method == Image::FillMethod::Horizontal;
      region = horizontal ? SubQuad(region, lo, 0, hi, 1) : SubQuad(region, 0, lo, 1, hi);
      TextureRegion full = uv;
      if (horizontal) uv.u0 = full.u0 + (full.u1 - full.u0) * lo, uv.u1 = full.u0 + (full.u1 - full.u0) * hi;
      else uv.v1 = full.v1 + (full.v0 - full.v1) * lo, uv.v0 = full.v1 + (full.v0 - full.v1) * hi;
      // The region and its texture part are already cut, so from here on the image is drawn like
      // an unfilled one.
      filled = false;
    }
    if (!filled) {
      if (tex) DrawQuad(tex, region, uv, c);
      else if (placeholder) DrawPlaceholder(sprite->name(), region, c, grey, false);
      else DrawQuad(0, region, {}, grey ? Grey(c) : c);
      return;
    }
    // What remains is a radial fill below 1. Its triangles are laid out in a unit square and
    // mapped through At, so they follow a turned region, and they use the texture as it would lie
    // on the whole region.
    FillTriangles(method, img->fillOrigin(), img->fillAmount(), img->fillClockwise(), fill);
    Color fc = c;
    if (placeholder) {
      Color base = Placeholder::ColorOf(sprite->name());
      fc = {base.r * c.r, base.g * c.g, base.b * c.b, c.a};
    }
    // With a texture the greying was requested when it was loaded, so only a plain or placeholder
    // colour has to be greyed here.
    if (grey && !tex) fc = Grey(fc);
    for (size_t i = 0; i + 2 < fill.size(); i += 3) {
      RenderVertex v[3];
      for (int k = 0; k < 3; ++k) {
        Vector2 f = fill[i + static_cast<size_t>(k)];
        Vector2 p = At(region, f.x, f.y);
        v[k] = {p.x, p.y, fc, uv.u0 + (uv.u1 - uv.u0) * f.x, uv.v1 + (uv.v0 - uv.v1) * f.y};
      }
      Push(tex, {v[0], v[1], v[2]});
    }
    // DrawPlaceholder paints whole shapes, so a partly filled one gets its count and its name
    // here. The label comes after the triangles so that it lies on top of them.
    if (placeholder) {
      ++stats.placeholders;
      float across = Length(region.p[2] - region.p[1]), up = Length(region.p[1] - region.p[0]);
      Color label = Placeholder::LabelColorOn(fc);
      label.a = fc.a;
      if (across > 0 && up > 0)
        DrawLabel(sprite->name(), (region.p[0] + region.p[2]) * 0.5f, across * 0.9f, up * 0.9f,
                  (region.p[2] - region.p[1]) / across, (region.p[0] - region.p[1]) / up, label);
    }
  }

  const TextLayout& LayoutOf(const Text* text, FontId font, float maxWidth, float lineHeight) {
    // A new entry has empty text, which DrawText has already turned away, so it cannot match by
    // accident. The reference returned stays valid during the frame: inserting into an
    // unordered_map does not move its elements, and old entries are erased only at the end of
    // Draw.
    CachedText& cached = texts[text->GetInstanceID()];
    cached.lastFrame = frame;
    if (cached.font == font && cached.text == text->text() && cached.color == text->color() &&
        cached.rich == text->supportRichText() && cached.maxWidth == maxWidth && cached.lineHeight == lineHeight)
      return cached.layout;
    cached.font = font;
    cached.text = text->text();
    cached.color = text->color();
    cached.rich = text->supportRichText();
    cached.maxWidth = maxWidth;
    cached.lineHeight = lineHeight;
    cached.layout = TextLayout::Build(text->Spans(), maxWidth, lineHeight, [&](const std::string& s) {
      return static_cast<float>(device.TextWidth(font, s));
    });
    return cached.layout;
  }

  void DrawText(Text* text, float groupAlpha, const Clip& at) {
    RectTransform* rt = text->rectTransform();
    if (!rt || fontFile < 0 || text->text().empty()) return;
    Rect r = rt->rect();
    Vector2 topLeft = ToPixels(rt->TransformPoint({r.xMin(), r.yMax(), 0}));
    Vector2 unitRight = ToPixels(rt->TransformPoint({r.xMin() + 1, r.yMax(), 0})) - topLeft;
    Vector2 unitDown = ToPixels(rt->TransformPoint({r.xMin(), r.yMax() - 1, 0})) - topLeft;
    float scale = Length(unitRight);
    if (!(scale > 1e-4f)) return;
    // Text is rendered at its size on screen instead of being stretched: size 20 at a scale of 1.5
    // uses a 30 px font. From here on, lengths are in pixels, which is why the box is multiplied
    // by the scale before the layout.
    int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * scale));
    if (px < 1) return;
    px = std::min(px, RenderDevice::kMaxFontSize);
    FontId font = RenderDevice::Font(FontFileFor(text->font()), px);
    int lineSkip = 0, ascent = 0;
    if (!device.FontMetrics(font, lineSkip, ascent)) return;
    // Tint and fading are applied to the runs while drawing and are not part of the cached layout,
    // so a text that fades does not have its lines built again on each frame.
    Color tint = text->tint();
    float alpha = text->crossFadeAlpha() * groupAlpha;
    bool grey = false;
    if (Material* m = text->material()) {
      tint = tint * m->color;
      grey = m->IsGrey();
    }
    if (tint.a * alpha <= 0.002f) return;
    float boxW = r.width * scale, boxH = r.height * scale;
    const TextLayout& layout = LayoutOf(text, font, boxW, static_cast<float>(lineSkip) * text->lineSpacing());
    if (layout.lines.empty()) return;
    int anchor = static_cast<int>(text->alignment());
    // Relies on the alignment values running row by row from the top left: 4 gives column 1 and
    // row 1, the middle, and 8 gives the bottom right. Text taller than its box gets a negative
    // top when centred, -15 for 80 in 50, and so overflows evenly on both sides.
    int column = anchor % 3, row = anchor / 3;
    float top = row == 0 ? 0 : row == 1 ? (boxH - layout.height()) / 2 : boxH - layout.height();
    // One text pixel along the rectangle's axes.
    Vector2 right = unitRight / scale, down = unitDown / Length(unitDown);
    float left = column == 0 ? 0 : column == 1 ? (boxW - layout.width) / 2 : boxW - layout.width;
    // The visibility test has to cover lines that run out of the box. A centred layout 300 wide in
    // a box of 200 has left = -50, so the block spans -50 to 250; a narrower layout uses the box
    // itself.
    Vector2 blockTopLeft = topLeft + right * std::min(0.0f, left) + down * top;
    Vector2 across = right * std::max(layout.width, boxW), tall = down * layout.height();
    Quad block{{blockTopLeft + tall, blockTopLeft, blockTopLeft + across, blockTopLeft + across + tall}};
    SetClip(at);
    if (Offscreen(block)) return;
    ++stats.texts;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLayout::Line& line = layout.lines[i];
      // Each line is aligned by its own width, so in a centred text the short lines are centred
      // too instead of sharing the left edge of the longest one.
      float x = column == 0 ? 0 : column == 1 ? (boxW - line.width) / 2 : boxW - line.width;
      float y = top + layout.lineHeight * static_cast<float>(i);
      for (const TextLayout::Run& run : line.runs) {
        int tw = 0, th = 0;
        TextureId tex = device.TextTexture(font, run.text, tw, th);
        if (!tex) continue;
        Color c = run.color * tint;
        c.a *= alpha;
        if (grey) c = Grey(c);
        Vector2 o = topLeft + right * (x + run.x) + down * y;
        Vector2 w = right * static_cast<float>(tw), h = down * static_cast<float>(th);
        DrawQuad(tex, {{o + h, o, o + w, o + w + h}}, {}, c);
      }
    }
  }

  void VisitUi(GameObject* go, float alpha, const Clip& at, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    const auto& comps = go->components();
    // The first pass over the components only gathers group alpha, clips and hiding, and the
    // second one draws. In a single pass, a group or mask listed after an image would act too late
    // for it.
    float product = 1;
    bool ignoreParents = false, hideOwn = false, any = false;
    // `below` is for the children, while the object's own graphics are drawn with `at`: a mask
    // limits what is under it, not itself.
    Clip below = at;
    for (const auto& comp : comps) {
      uint16_t k = KindsOf(comp.get());
      if (!k || !comp->isActiveAndEnabled()) continue;
      any = true;
      Component* c = comp.get();
      if (k & kCanvas) {
        auto* canvas = static_cast<Canvas*>(c);
        // Leaves the whole subtree, which DrawCanvases visits separately in its sorted place.
        // `isRoot` is what lets that later visit past this line; without it such a canvas would
        // never be drawn.
        if (!isRoot && canvas->sortingCanvas() == canvas) return;  // drawn as a canvas of its own
      } else if (k & kGroup) {
        auto* g = static_cast<CanvasGroup*>(c);
        product *= g->alpha();
        ignoreParents = ignoreParents || g->ignoreParentGroups();
      } else if (k & (kMask | kRectMask)) {
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) below = Intersect(below, PixelBounds(RectQuad(rt)));
        if ((k & kMask) && !static_cast<Mask*>(c)->showMaskGraphic()) hideOwn = true;
      }
    }
    // With 0.5 from the parents and 0.8 here the result is 0.4, or 0.8 when a group ignores its
    // parents. The value is handed down, so children do not need to look up the hierarchy.
    float a = ignoreParents ? product : alpha * product;
    if (any && !hideOwn)
      for (const auto& comp : comps) {
        uint16_t k = KindsOf(comp.get());
        if (!(k & (kImage | kText | kParticles)) || !comp->isActiveAndEnabled()) continue;
        if (k & kImage) DrawImage(static_cast<Image*>(comp.get()), a, at);
        else if (k & kText) DrawText(static_cast<Text*>(comp.get()), a, at);
        else if (static_cast<Renderer*>(comp.get())->enabled()) {
          SetClip(at);
          DrawBurst(static_cast<ParticleSystemRenderer*>(comp.get()));
        }
      }
    // Stands after the object's own graphics, which are not subject to this clip, and saves
    // walking a subtree that could not be seen.
    if (below.on && below.rect.empty()) return;  // a mask with no room: nothing below it shows
    for (Transform* child : go->transform()->children()) VisitUi(child->gameObject(), a, below, false);
  }

  void DrawCanvases() {
    canvases.clear();
    for (Canvas* c : Canvas::allCanvases()) {
      // A canvas that does not sort by itself is reached through its parent in VisitUi; listing it
      // here too would draw it twice.
      if (c->sortingCanvas() != c) continue;
      Canvas* root = c->rootCanvas();
      bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay ||
                     (root->renderMode() == RenderMode::ScreenSpaceCamera && !root->eventCamera());
      const CanvasCamera* camera = overlay ? nullptr : root->eventCamera();
      if (!overlay && !camera) camera = Camera::main();  // a world canvas without a camera of its own
      if (!overlay && !camera) continue;
      int nesting = 0;
      for (Transform* t = c->transform(); t; t = t->parent()) ++nesting;
      canvases.push_back({c, camera, overlay, camera ? camera->cameraDepth() : 0, c->sortingLayerValue(),
                          c->sortingOrder(), nesting, c->enableOrder()});
    }
    auto key = [](const CanvasItem& i) {
      // Compared from left to right. False sorts before true, so canvases seen by a camera are
      // painted before the overlays. Then come camera depth, layer and order; on a tie the less
      // nested canvas goes first, so a child canvas covers its parent.
      return std::make_tuple(i.overlay, i.depth, i.layer, i.order, i.nesting, i.enableOrder);
    };
    std::sort(canvases.begin(), canvases.end(), [&](const CanvasItem& a, const CanvasItem& b) { return key(a) < key(b); });
    for (const CanvasItem& item : canvases) {
      // Must be set before the mask clips below are worked out, as RectQuad projects through it.
      view = item.camera;
      ++stats.canvases;
      Transform* parent = item.canvas->transform()->parent();
      // The visit starts in the middle of the hierarchy, so what VisitUi would have passed down
      // from the ancestors has to be gathered first: their group alpha here, and their clips in
      // the loop below.
      float alpha = parent ? CanvasGroup::GroupAlpha(parent->gameObject()) : 1;
      // Masks above a canvas that sorts by itself still clip it.
      Clip start;
      for (Transform* p = parent; p; p = p->parent()) {
        auto* rt = dynamic_cast<RectTransform*>(p);
        if (!rt) continue;
        for (const auto& comp : p->gameObject()->components())
          if ((KindsOf(comp.get()) & (kMask | kRectMask)) && comp->isActiveAndEnabled())
            start = Intersect(start, PixelBounds(RectQuad(rt)));
      }
      if (start.on && start.rect.empty()) continue;
      VisitUi(item.canvas->gameObject(), alpha, start, true);
    }
    Flush();
    // Puts the device back to no clip, so neither `clip` nor the device carries a mask over once
    // the canvases are done.
    SetClip({});
    view = nullptr;
  }

  void Draw() {
    ++frame;
    stats = {};
    width = static_cast<float>(device.width());
    height = static_cast<float>(device.height());
    cameras.clear();
    for (Camera* c : Camera::allCameras())
      if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Lower depth is painted first, and the cameras after it paint over it without clearing. That
    // is why the background colour below comes from the first one alone.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    batch.clear();
    // The stored clip and the device's are reset together; if they disagreed, SetClip could take a
    // needed change for a repeat and skip it.
    clip = {};
    device.SetClip(nullptr);
    device.Clear(cameras.empty() ? Color::Black() : cameras.front()->backgroundColor());
    if (Engine* engine = Engine::Current()) {
      DrawWorld(*engine);
      DrawCanvases();
    }
    // Drops layouts of texts that were destroyed or have not been laid out lately. At frame 240,
    // an entry last used at 100 goes, while one used at 120 stays until a later sweep. Sweeping
    // every 120 frames spares the other frames the walk over the map.
    if (frame % 120 == 0) std::erase_if(texts, [this](const auto& e) { return e.second.lastFrame < frame - 120; });
  }
};

// Without a usable font the renderer still works: `fontFile` stays negative, and DrawText and
// DrawLabel return before doing anything.
FrameRenderer::FrameRenderer(RenderDevice& device, const std::string& fontPath) : impl_(std::make_unique<Impl>(device)) {
  if (!fontPath.empty()) {
    impl_->fontFile = device.AddFontFile(fontPath);
    if (impl_->fontFile < 0) Log::Warning("Renderer: cannot open the font '{}'; texts are not drawn", fontPath);
  }
}

// Defined here because destroying the unique_ptr needs the complete Impl, which exists only in
// this file.
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::Draw() { impl_->Draw(); }

bool FrameRenderer::hasFont() const { return impl_->fontFile >= 0; }

// The reference is to the live counters, which the next Draw resets and counts again; copy them to
// compare two frames.
const FrameRenderer::Stats& FrameRenderer::stats() const { return impl_->stats; }

// Lays the text out at its own font size with no screen scale, so the result is in the same units
// as `width`. It needs neither a view nor a running frame, and it bypasses the layout cache, so
// each call builds the lines again. Empty text, or a font that cannot be used, measures {0, 0}.
Vector2 FrameRenderer::MeasureText(const Text& text, float width) {
  int file = impl_->FontFileFor(text.font());
  if (file < 0 || text.text().empty()) return {0, 0};
  FontId font = RenderDevice::Font(file, std::clamp(text.fontSize(), 1, RenderDevice::kMaxFontSize));
  int lineSkip = 0, ascent = 0;
  if (!impl_->device.FontMetrics(font, lineSkip, ascent)) return {0, 0};
  RenderDevice& device = impl_->device;
  TextLayout layout = TextLayout::Build(text.Spans(), width, static_cast<float>(lineSkip) * text.lineSpacing(),
                                        [&](const std::string& s) { return static_cast<float>(device.TextWidth(font, s)); });
  return {layout.width, layout.height()};
}

}  // namespace engine
