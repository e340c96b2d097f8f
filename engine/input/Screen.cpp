#include "engine/input/Screen.h"

#include <algorithm>

#include "engine/input/PerEngine.h"

namespace engine {

namespace {
struct ScreenState {
  explicit ScreenState(Engine&) {}
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = 420;
  unsigned version = 1;
  bool fullScreen = false;
  int sleepTimeout = Screen::SystemSetting;
  std::optional<Rect> safeArea;
};
ScreenState* State() { return PerEngine<ScreenState>::Get(); }
}  // namespace

int Screen::width() {
  auto* s = State();
  return s ? s->width : kDefaultWidth;
}

int Screen::height() {
  auto* s = State();
  return s ? s->height : kDefaultHeight;
}

float Screen::dpi() {
  auto* s = State();
  return s ? s->dpi : 420;
}

unsigned Screen::version() {
  auto* s = State();
  return s ? s->version : 0;
}

void Screen::SetResolution(int width, int height) {
  auto* s = State();
  if (!s) return;
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == s->width && height == s->height) return;
  s->width = width;
  s->height = height;
  ++s->version;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (auto* s = State()) s->fullScreen = fullScreen;
  SetResolution(width, height);
}

bool Screen::fullScreen() {
  auto* s = State();
  return s && s->fullScreen;
}

void Screen::SetSleepTimeout(int seconds) {
  if (auto* s = State()) s->sleepTimeout = seconds;
}

int Screen::sleepTimeout() {
  auto* s = State();
  return s ? s->sleepTimeout : SystemSetting;
}

void Screen::SetDpi(float dpi) {
  if (auto* s = State()) s->dpi = dpi;
}

Rect Screen::safeArea() {
  auto* s = State();
  if (s && s->safeArea) return *s->safeArea;
  return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height()));
}

void Screen::SetSafeArea(std::optional<Rect> area) {
  if (auto* s = State()) s->safeArea = area;
}

}  // namespace engine
