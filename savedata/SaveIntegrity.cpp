/*
 * Appends a CRC-32 trailer to a finished save buffer and later splits it off and compares, with
 * one checksum function serving both directions.
 */
#include "savedata/SaveIntegrity.h"

#include <algorithm>

#include <zlib.h>

namespace Kestrune::Data {

uint32_t SaveCrc32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), bytes.data(), bytes.size()));
}

void AppendIntegrityCheck(std::vector<uint8_t>& bytes) {
  // Computed before the first push_back, so the sum covers the buffer alone.
  const uint32_t crc = SaveCrc32(bytes);
  // Low byte first: 0x11223344 is appended as 44 33 22 11.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(crc >> shift));
  bytes.insert(bytes.end(), std::begin(kIntegrityTag), std::end(kIntegrityTag));
}

IntegrityResult CheckIntegrity(std::span<const uint8_t> file) {
  // The size test must come first: stepping back from the end of a shorter file could leave the
  // span.
  if (file.size() < kIntegrityTrailerSize ||
      !std::equal(std::begin(kIntegrityTag), std::end(kIntegrityTag), file.end() - sizeof(kIntegrityTag)))
    return {IntegrityState::Unchecked, file};
  const std::span<const uint8_t> buffer = file.first(file.size() - kIntegrityTrailerSize);
  const uint8_t* stored = file.data() + buffer.size();
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(stored[i]) << (8 * i);
  // A failed result still carries the buffer, so callers must test the state.
  if (crc != SaveCrc32(buffer)) return {IntegrityState::Failed, buffer};
  return {IntegrityState::Passed, buffer};
}

}  // namespace Kestrune::Data
