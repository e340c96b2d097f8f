/*
 * Encodes raw RGB pixels as a PNG in memory: an SDL surface wraps the pixels, and SDL_image writes
 * through a custom stream whose callbacks append to the caller's vector, reached through data1.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

// An SDL stream that appends what is written to a byte vector.
Sint64 VectorSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); }
// Reports the end whatever offset is asked, since writes only append.
Sint64 VectorSeek(SDL_RWops* rw, Sint64, int) { return VectorSize(rw); }
size_t VectorRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t VectorWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size * count);
  return count;
}
int VectorClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool PngFile::Encode(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& png,
                     std::string* error) {
  png.clear();
  // Three bytes per pixel, so 2 x 2 needs exactly 12; widening before multiplying avoids int
  // overflow.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    if (error) *error = "the picture's size does not match its pixels";
    return false;
  }
  // The surface borrows the pixels without copying, so rgb must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), width, height, 24,
                                                            width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = false;
  if (rw) {
    rw->size = VectorSize;
    rw->seek = VectorSeek;
    rw->read = VectorRead;
    rw->write = VectorWrite;
    rw->close = VectorClose;
    rw->hidden.unknown.data1 = &png;
    // The 1 has SDL_image close the stream, which frees rw through VectorClose; freeing it here
    // too would be a double free.
    ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
  }
  if (!ok && error) *error = IMG_GetError();
  SDL_FreeSurface(surface);
  // A failed write may have appended part of a PNG already.
  if (!ok) png.clear();
  return ok;
}

}  // namespace engine
