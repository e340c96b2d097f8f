#pragma once

// The integrity check of a save file: a CRC-32 of the finished buffer, kept after it.
//
// Where it lives: the file is the finished FlatBuffers buffer followed by eight bytes, the CRC-32 (zlib's, of
// every byte of the buffer, little-endian) and then the tag "KSC1". Nothing before the buffer changes: its root
// offset stays the first word, so builds that know no check, `flatc --raw-binary` and the verifier all read the
// file as before (a buffer is read through its offsets; bytes past its end are never reached). A file without
// the tag was written before the check and is read whole, as it always was.
//
// Steps, kept apart from building and reading the buffer: AppendIntegrityCheck after the buffer is finished,
// CheckIntegrity before the buffer is verified.

#include <cstdint>
#include <span>
#include <vector>

namespace Kestrune::Data {

inline constexpr uint8_t kIntegrityTag[4] = {'K', 'S', 'C', '1'};
inline constexpr size_t kIntegrityTrailerSize = 8;

enum class IntegrityState {
  Unchecked,  // no check at the end: a file from before the check, read as it is
  Passed,     // the buffer matches its check
  Failed,     // the buffer was changed after it was written
};

struct IntegrityResult {
  IntegrityState state = IntegrityState::Unchecked;
  std::span<const uint8_t> buffer;  // the finished buffer without the check (the whole file when unchecked)
  explicit operator bool() const { return state != IntegrityState::Failed; }
};

uint32_t SaveCrc32(std::span<const uint8_t> bytes);

// Appends the check of the finished buffer `bytes` to it.
void AppendIntegrityCheck(std::vector<uint8_t>& bytes);

// Splits a file into its buffer and its check and compares them.
IntegrityResult CheckIntegrity(std::span<const uint8_t> file);

}  // namespace Kestrune::Data
