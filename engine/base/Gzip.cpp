/*
 * Packs and unpacks gzip data by driving a zlib stream in a loop. Both directions feed input in
 * slices of at most kSlice bytes, write into a string that doubles when full, and cut it at the
 * end to the bytes written.
 */
#include "engine/base/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace engine {

namespace {
// Window bits for deflate/inflate: 15 bits of window, plus 16 for the gzip wrapper instead of zlib's own.
constexpr int kGzipWindowBits = 15 + 16;
// zlib counts in uInt; feed larger inputs in slices.
constexpr size_t kSlice = size_t(1) << 30;
}  // namespace

std::string Gzip::Compress(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip: could not start the compressor");
  }
  std::string out;
  // Only a first guess, based on one slice; the inner loop grows the string when more output
  // comes.
  out.resize(std::min<size_t>(deflateBound(&z, static_cast<uLong>(std::min(bytes.size(), kSlice))), kSlice) + 64);
  size_t written = 0;
  size_t offset = 0;
  int status = Z_OK;
  do {
    const size_t in = std::min(bytes.size() - offset, kSlice);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
    z.avail_in = static_cast<uInt>(in);
    offset += in;
    // Z_FINISH goes with the slice that reaches the end. Empty input gets there on the first pass,
    // so it still yields a complete member with header and trailer.
    const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      if (written == out.size()) out.resize(out.size() * 2);
      const size_t room = std::min(out.size() - written, kSlice);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
      z.avail_out = static_cast<uInt>(room);
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) {
        deflateEnd(&z);
        throw std::runtime_error("gzip: compression failed");
      }
      // A full output buffer may mean that deflate holds more, so the slice counts as consumed
      // only when room is left over. The last slice also has to reach Z_STREAM_END, which means
      // the trailer is written.
      written += room - z.avail_out;
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  } while (offset < bytes.size());
  deflateEnd(&z);
  out.resize(written);
  return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view data, size_t maxSize) {
  // Keeps maxSize + 1 below from wrapping to 0 when the caller passes SIZE_MAX.
  maxSize = std::min(maxSize, SIZE_MAX - 1);
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return std::nullopt;
  std::string out;
  // With 1000 bytes of data and maxSize 3000 this starts at min(4000, 3001) = 3001 bytes.
  out.resize(std::min<size_t>(std::max<size_t>(data.size() * 4, 256), maxSize + 1));
  size_t written = 0;
  size_t offset = 0;
  int status = Z_OK;
  while (true) {
    if (z.avail_in == 0 && offset < data.size()) {
      const size_t in = std::min(data.size() - offset, kSlice);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
      z.avail_in = static_cast<uInt>(in);
      offset += in;
    }
    if (written == out.size()) {
      // One byte past the cap is room enough to notice that the data is too large.
      if (out.size() > maxSize) break;
      out.resize(std::min(out.size() * 2, maxSize + 1));
    }
    const size_t room = std::min(out.size() - written, kSlice);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
    z.avail_out = static_cast<uInt>(room);
    status = inflate(&z, Z_NO_FLUSH);
    written += room - z.avail_out;
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR is not fatal: this call could not progress, and the next turn may bring more
    // input or room.
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    // No progress possible: the input is used up before the stream ended.
    if (status == Z_BUF_ERROR && z.avail_in == 0 && offset == data.size()) break;
  }
  // inflate stops at the end of the member, so input left in the slice or not yet fed is trailing
  // data.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0 && offset == data.size();
  inflateEnd(&z);
  if (!whole || written > maxSize) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace engine
